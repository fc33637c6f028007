/*
 * Sets up the list-style payment by handing its kind and title to the base.
 */
#include "finance/ui/qrpbizki2.h"

namespace zerib::finance {

Tqr_pbizki2::Tqr_pbizki2(core::Td& td)
    : CashVoucherListLayout(td, CashVoucherLayout::PaymentList, kPaymentTitle) {}

}  // namespace zerib::finance
