/*
 * Sets up the list-style receipt by handing its kind and title to the base.
 */
#include "finance/ui/qrpbizbe2.h"

namespace zerib::finance {

Tqr_pbizbe2::Tqr_pbizbe2(core::Td& td)
    : CashVoucherListLayout(td, CashVoucherLayout::ReceiptList, kReceiptTitle) {}

}  // namespace zerib::finance
