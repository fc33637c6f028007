/*
 * Builds the payment form by giving the base the same title for both copies.
 */
#include "finance/ui/qrpbizki5.h"

namespace zerib::finance {

Tqr_pbizki5::Tqr_pbizki5(core::Td& td)
    : CashVoucherFormLayout(td, CashVoucherLayout::PaymentForm, kPaymentTitle,
                            {kPaymentTitle, kPaymentTitle}) {}

}  // namespace zerib::finance
