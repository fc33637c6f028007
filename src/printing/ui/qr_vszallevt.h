#pragma once

#include "platform/db/query.h"
#include "printing/ui/qr_vszallev.h"

namespace zerib::printing {

// The delivery note of the edition that labels its goods by barcode: the customer delivery
// note with every article's barcode and the customer group's own code of it in the second
// line, and under the totals only the cash discount with the total after it. Reads and counts
// like the ordinary note: the printed version, every printed copy raising every version.
class Tqrvszallevt : public Tqrvszallev {
  public:
    static constexpr const char* ClassName = "Tqrvszallevt";
    explicit Tqrvszallevt(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_ean;
    db::Query q_parukod;
    db::Query q_csoport;

    report::Label* qrl_kshkod;  // the line's statistical name and code
    report::Label* qrl_eankod;  // barcode and partner code of the line

  protected:
    void closeQueries() override;

  private:
    std::string barcodeAndPartnerCode();
    void fillCashDiscount();

    std::string customerGroup_;
    std::string cashDiscountCaption_;
};

}  // namespace zerib::printing
