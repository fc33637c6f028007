/*
 * Makes the discount list reachable as a form. Callers fill the three bound mode fields, and the
 * attempt to show the form passes them to the layout and runs the preview instead.
 */
#include "masterdata/ui/qr_vcsopengform.h"

#include "core/ui/formcatalog.h"
#include "masterdata/ui/qr_vcsopeng.h"
#include "platform/ui/application.h"

namespace zerib::masterdata {

TqrvcsopengHost::TqrvcsopengHost(core::Td& td) : ui::Form("qrvcsopeng"), td_(td) {
    bindMode("CustomerCode", &CustomerCode);
    bindMode("CustomerName", &CustomerName);
    bindMode("DiscountType", &DiscountType);
}

// Defined here, where the layout's full type is known to unique_ptr.
TqrvcsopengHost::~TqrvcsopengHost() = default;

Tqrvcsopeng& TqrvcsopengHost::Layout() {
    if (!layout_) layout_ = std::make_unique<Tqrvcsopeng>(td_);
    return *layout_;
}

bool TqrvcsopengHost::FormMayShow() {
    Tqrvcsopeng& layout = Layout();
    layout.SetPartner(CustomerCode, CustomerName, DiscountType);
    layout.Preview();
    // Refuses the host's own window; by now the preview has been called.
    return false;
}

void RegisterCustomerDiscountList() {
    core::RegisterFormClass<TqrvcsopengHost>("Tqrvcsopeng");
}

}  // namespace zerib::masterdata
