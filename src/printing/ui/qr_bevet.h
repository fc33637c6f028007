#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/bevet.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/qr_bevetparts.h"

namespace zerib::printing {

// The goods receipt in forints: domestic receipts and supplier invoices and their returns to
// the supplier. Prints the version asked for, titled by its type; the invoice data only for
// a booked type; the line values as printed with the totals adding up the printed figures;
// the end-value items under the totals, then the type's end text. Counts no copies.
class Tqrbevet : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrbevet";
    explicit Tqrbevet(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgveg;
    db::Query q_sz_biztip;
    db::Query q_fizmod;

    // The running values: the current line's and the document's totals.
    ReceiptValues Values;

    ReceiptPageHeader Header;
    report::Label* qrl_ugyfelcim;
    report::Label* qrl_szallcim;
    report::Label* qrl_szallcimszoveg;
    report::Label* qrl_szkod;  // the second-row code caption
    report::DataField* qrdb_szkod;
    report::Band* ChildBand1;  // the comment
    report::Band* ChildBand2;  // the end-value block
    report::Band* SummaryBand1;
    report::Memo *m_nev, *m_netto, *m_afa, *m_brutto;
    report::Memo* QRMemo1;  // the end text

  protected:
    void closeQueries() override;

  private:
    void buildTitle(report::Band& band);
    void buildLines();
    void buildTotals();
    void fillEndValues();

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource companyRows_;
    std::vector<report::Element*> invoiceData_;  // shown for a booked type
    std::vector<report::Element*> currency_;     // shown for a currency other than forints
    std::vector<report::Element*> shipTo_;
    std::vector<report::Element*> advance_;
    std::vector<report::Element*> priced_;  // shown with prices
};

}  // namespace zerib::printing
