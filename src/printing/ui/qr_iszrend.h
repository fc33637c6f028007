#pragma once

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/layoutoptions.h"

namespace zerib::printing {

// The import supplier order (BIR) in English: the company as the customer, the supplier, the
// lines in the order chosen in the print dialog with their discounts and prices in the
// order's currency, the line comments when asked for, then the rabat, sconto and total
// amount rows and the type's end text. It prints the version asked for and counts no copies.
class Tqriszrend : public DocumentLayout, public ExtraLayoutFields {
  public:
    static constexpr const char* ClassName = "Tqriszrend";
    explicit Tqriszrend(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_ugyfel;
    db::Query q_forgsorduma;

    report::Image* i_logo;
    report::Band* DetailBand1;
    report::Label* qrl_komment;  // the line's comment, third row of a line
    report::Memo* QRMemo1;       // the type's end text

  protected:
    void closeQueries() override;

  private:
    void buildHeader();
    void buildTitle();
    void buildLines();
    void buildSummary();
    void readLineComment();
    void fillSummary();

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource supplierRows_{q_ugyfel};
    report::DatasetSource companyRows_;
    std::vector<report::Element*> prices_;
    std::vector<report::Element*> rabatRow_;
    std::vector<report::Element*> scontoRow_;
    report::ExpressionField* qre_sumertek_ = nullptr;  // the sum of the line totals
    report::Label* qrl_fizetendo_ = nullptr;
};

}  // namespace zerib::printing
