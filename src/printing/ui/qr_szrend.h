#pragma once

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The supplier order (BBR): the ordering company and the supplier, the lines with list prices
// in the document's currency and net, VAT and gross amounts in forints, the sums, and the long
// text or, without one, the type's end text. It prints the version asked for and counts no
// copies.
class Tqrszrend : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrszrend";
    explicit Tqrszrend(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgfejduma;
    db::Query q_szallmod;
    db::Query q_ugyfel;

    report::Image* i_logo;
    report::Label* qrl_nemvegleges;
    report::Label* qrl_eng;
    report::Memo* QRMemo1;  // the long text, or the type's end text

  protected:
    void closeQueries() override;

  private:
    void buildHeader();
    void buildTitle();
    void buildLines();
    void buildSummary();

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource shippingRows_{q_szallmod};
    report::DatasetSource supplierRows_{q_ugyfel};
    report::DatasetSource companyRows_;
    std::vector<report::Element*> prices_;
    std::vector<report::Element*> currency_;
    std::vector<std::string*> listPrices_;     // masks in the document's currency
    std::vector<std::string*> forintAmounts_;  // masks in forints
};

}  // namespace zerib::printing
