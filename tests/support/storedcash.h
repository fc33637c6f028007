#pragma once
// The cash entry's pieces the tests store vouchers with: a desk as the entry offers it, a line
// filled from a stored document as the entry's picker fills it, and a whole voucher cancelled by
// the cash storno.

#include <string>

#include "core/dat.h"
#include "finance/cashdesks.h"
#include "finance/pdat.h"
#include "finance/ptfel.h"

namespace zerib::test {

// The desk of that code as the cash entry offers it to the user; a failure when it is not.
finance::CashDesk OfferedCashDesk(core::Td& td, const std::string& code);

// A line settling the stored document's last version as the picker fills it: its type, number,
// invoice number, currency and customer; a receipt for what the partner owes, a payment for what
// the company owes.
finance::CashEntry CashLineSettling(core::Td& td, const std::string& type,
                                    const std::string& number);

// The whole voucher of the desk cancelled by the cash storno; the cancelling voucher's number.
std::string StornoCashVoucherOf(finance::TP& P, const finance::CashDesk& desk,
                                const std::string& kind, const std::string& voucher);

}  // namespace zerib::test
