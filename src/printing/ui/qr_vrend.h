#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"
#include "printing/vszallev.h"

namespace zerib::printing {

// The customer order as an order confirmation (EBR) and, with prices, the picking document
// (EBF) handed over as delivery note or confirmation; the opener gives the title. The lines
// in the document's currency, the ship-to address of the customer's site, the quote it was
// made from, the end-value items, the cash discount and the grand total, then the end text
// and the long text. It prints the version asked for and counts no copies.
class Tqrvrend : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrvrend";
    explicit Tqrvrend(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgfejduma;
    db::Query q_forgveg;
    db::Query q_ugyfelth;
    db::Query q_ugyfel;
    db::Query q_vezerlo;

    std::string EndValueMask;
    double ExchangeRate = 1;
    double GrossTotal = 0;    // the gross sum as printed
    AmountPrinting Printing;  // the values' currency, decimals and masks (net, gross)
    double LineNetPrice = 0;  // the net price the line prints at (PrintedNetPrice)
    PrintedAmounts Line;      // the line being printed
    PrintedAmounts Goods;     // the sums of the printed lines

    report::Image* i_logo;
    report::Label* qrl_cegfax;  // "Fax:", or the company's web address in its place
    report::DataField* qrdb_cegfax;
    report::Label* qrl_szallcim;
    report::Label* qrl_szallcimszoveg;
    report::Label* qrl_ajanlat;
    report::DataField* qrdb_ajanlatsz;
    report::Label* qrl_nemvegleges;
    report::Band* ColumnHeaderBand1;
    report::Band* ChildBand1;  // the end-value block
    report::Memo* m_nev;
    report::Memo* m_netto;
    report::Memo* m_brutto;
    report::Memo* QRMemo1;  // the end text, then the long text

  protected:
    void closeQueries() override;

  private:
    void buildHeader(report::Band& header);
    void buildTitle(report::Band& band);
    void buildLines();
    void buildTotals();
    void fillEndValues();
    // An amount shown in the currency when the document has one.
    // In a currency a unit price is the line's net price there (with VAT when withVat).
    report::TextElement& amount(report::TextElement& element, bool withVat);

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource customerRows_{q_ugyfel};
    report::DatasetSource companyRows_;
    bool foreign_ = false;
    std::vector<report::Element*> currency_;
    std::vector<report::Element*> discount_;
};

}  // namespace zerib::printing
