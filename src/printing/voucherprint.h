#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

namespace zerib::printing {

// The cash voucher of a document's finance item, which finance prints. Finance registers its
// routine at start-up; until then the calls are recorded and nothing is printed.
struct CashVoucherServices {
    // Makes the cash-voucher entry form when it is not there yet.
    std::function<void(core::Td&)> EnsureEntryForm;
    std::function<void(core::Td&, const std::string& PTipus, const std::string& PBizonylat,
                       const std::string& PenztarKod, bool Print)>
        PrintCashVoucher;
};
// Registers finance's routines for as long as the guard lives; the previous ones come back
// afterwards.
class CashVoucherInstallation {
  public:
    explicit CashVoucherInstallation(CashVoucherServices services);
    ~CashVoucherInstallation();
    CashVoucherInstallation(const CashVoucherInstallation&) = delete;
    CashVoucherInstallation& operator=(const CashVoucherInstallation&) = delete;

  private:
    CashVoucherServices previous_;
};
// The calls, each doing nothing but recording while nothing is registered.
void EnsureCashVoucherForm(core::Td& td);
void PrintCashVoucher(core::Td& td, const std::string& PTipus, const std::string& PBizonylat,
                      const std::string& PenztarKod, bool Print);
// The calls made while finance had registered nothing ("PP+ P000001 01 print"), newest last.
const std::vector<std::string>& UnregisteredVoucherCalls();

}  // namespace zerib::printing
