/*
 * Builds the receipt form by giving the base three copy titles, the cash slip's in the middle.
 */
#include "finance/ui/qrpbizbe5.h"

namespace zerib::finance {

Tqr_pbizbe5::Tqr_pbizbe5(core::Td& td)
    : CashVoucherFormLayout(td, CashVoucherLayout::ReceiptForm, kReceiptTitle,
                            {kReceiptTitle, std::string(" ") + kCashSlipTitle, kReceiptTitle}) {}

}  // namespace zerib::finance
