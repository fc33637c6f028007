#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The consignment contract (EBB) and its return (VBB): the company as principal, the customer
// as consignee, the goods with prices, the contract terms of the program folder's text file
// on the first page and the type's end text after the sums. It reads the version in force
// and counts no copies.
class Tqrveseti : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrveseti";
    explicit Tqrveseti(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_sz_biztip;
    db::Query q_sz_banksz;

    report::Image* i_logo;
    report::Label* qrl_visszaru;
    report::Label* qrl_storno;
    report::Label* qrl_alapbiz;
    report::DataField* qrdb_alapbizsz;
    report::Label* qrl_szamlaszam;
    report::Memo* m_feltetelek;  // the contract terms
    report::Memo* m_vegszoveg;   // the document type's end text
    report::Band* ChildBand1;    // the comment under the title band

  protected:
    void closeQueries() override;

  private:
    void showPrices();

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_;
    std::vector<report::Element*> priced_;    // hidden without prices
    std::vector<report::Element*> discount_;  // hidden without a discount to show
};

}  // namespace zerib::printing
