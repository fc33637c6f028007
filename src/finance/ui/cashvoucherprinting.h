#pragma once

#include <map>
#include <memory>
#include <string>

#include "finance/cashvoucherprint.h"
#include "printing/voucherprint.h"

namespace zerib::core {
class Td;
}

// Printing a cash voucher on its layout, the routine the print dialog of the documents and the
// finance forms call.
namespace zerib::finance {

class CashVoucherLayoutBase;

// The four layouts, each made on first use, registered behind the printing interface for as
// long as the object lives.
class CashVoucherPrinting {
  public:
    explicit CashVoucherPrinting(core::Td& td);
    ~CashVoucherPrinting();
    CashVoucherPrinting(const CashVoucherPrinting&) = delete;
    CashVoucherPrinting& operator=(const CashVoucherPrinting&) = delete;

    // Prints the voucher (all lines of the kind, number and desk) on its layout, every copy
    // as one job, or previews one copy. Nothing in the database changes. A voucher of a desk
    // the user may not print from (ReadCashVoucherTotal) is refused, the user told why.
    void PrintCashVoucher(const std::string& PTipus, const std::string& PBizonylat,
                          const std::string& PenztarKod, bool Print);
    CashVoucherLayoutBase& Layout(CashVoucherLayout kind);

  private:
    core::Td& td_;
    std::map<CashVoucherLayout, std::unique_ptr<CashVoucherLayoutBase>> layouts_;
    printing::CashVoucherInstallation installation_;
};

// Registers the voucher printing for the rest of the session.
void InstallCashVoucherPrinting(core::Td& td);

}  // namespace zerib::finance
