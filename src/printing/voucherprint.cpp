/*
 * Passes cash-voucher calls on to whichever routines are installed at the moment, held in one
 * process-wide slot. A guard swaps its routines into that slot and puts the former ones back,
 * while print calls that find no routine are kept as text.
 */
#include "printing/voucherprint.h"

namespace zerib::printing {

namespace {

CashVoucherServices& voucherServices() {
    static CashVoucherServices services;
    return services;
}

std::vector<std::string>& voucherCalls() {
    static std::vector<std::string> calls;
    return calls;
}

}  // namespace

CashVoucherInstallation::CashVoucherInstallation(CashVoucherServices services)
    : previous_(std::move(voucherServices())) {
    voucherServices() = std::move(services);
}

// Guards must end in the reverse order of their creation, or an older set of routines would
// overwrite a newer one.
CashVoucherInstallation::~CashVoucherInstallation() {
    voucherServices() = std::move(previous_);
}

void EnsureCashVoucherForm(core::Td& td) {
    if (voucherServices().EnsureEntryForm) voucherServices().EnsureEntryForm(td);
}

void PrintCashVoucher(core::Td& td, const std::string& PTipus, const std::string& PBizonylat,
                      const std::string& PenztarKod, bool Print) {
    if (const auto& print = voucherServices().PrintCashVoucher) {
        print(td, PTipus, PBizonylat, PenztarKod, Print);
        return;
    }
    voucherCalls().push_back(PTipus + " " + PBizonylat + " " + PenztarKod +
                             (Print ? " print" : " preview"));
}

// The reference is to the live list, so later unregistered calls show up in it.
const std::vector<std::string>& UnregisteredVoucherCalls() {
    return voucherCalls();
}

}  // namespace zerib::printing
