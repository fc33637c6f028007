#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/szamla.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// Consignment goods placed out (MB-) and taken back (MB+): the lines with net, VAT and gross
// values, the warehouse that takes them over, the consignment conditions and the end text; a
// return of consignment goods prints neither text. Counts no copies.
class Tqrrbizo : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrrbizo";
    explicit Tqrrbizo(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_sz_raktar;

    bool IsReturn = false;  // the document takes consignment goods back

    report::Image* i_logo;
    report::Label* qrl_cim;
    report::Label* qrl_storno;
    report::Label* qrl_alapbiz;
    report::DataField* qrdb_alapbizsz;
    report::Label* qrl_atvevo;
    report::Memo* m_bizoki;     // the consignment conditions
    report::Memo* m_vegszoveg;  // the document type's end text
    report::Band* ChildBand1;   // the comment under the page header

  protected:
    void closeQueries() override;

  private:
    // The line being printed, its values as they print, and what the printed values come to.
    LineAmounts Line_;
    LineAmounts Goods_;
    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_;
};

}  // namespace zerib::printing
