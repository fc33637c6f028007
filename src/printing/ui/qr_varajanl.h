#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/layoutoptions.h"
#include "printing/vszallev.h"

namespace zerib::printing {

// The plain customer quote (EBA): the offered articles with the manufacturer's and the
// customer's own article codes, prices in the document's currency and, when asked, in
// forints, the volume, the end-value items with the grand total, and the long text or the
// type's end text. It
// prints the version asked for and counts no copies.
class Tqrvarajanl : public DocumentLayout, public ExtraLayoutFields {
  public:
    static constexpr const char* ClassName = "Tqrvarajanl";
    explicit Tqrvarajanl(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgfejduma;
    db::Query q_forgveg;
    db::Query q_ugyfel;

    std::string AmountMask;
    double ExchangeRate = 1;
    AmountPrinting Printing;  // the values' currency, decimals and mask
    double LineNetPrice = 0;  // the net price the line prints at (PrintedNetPrice)
    PrintedAmounts Line;      // the line being printed
    PrintedAmounts Goods;     // the sums of the printed lines

    report::Image* i_logo;
    report::Label* qrl_ugyfelfax;  // "Fax:", or the customer's e-mail address in its place
    report::DataField* qrdb_ugyfelfax;
    report::Label* qrl_cegfax;  // "Fax:", or the company's web address in its place
    report::DataField* qrdb_cegfax;
    report::Label* qrl_email;
    report::Label* qrl_juzer;
    report::Label* qrl_juzeremail;
    report::Memo* m_nev;  // the end-value block: names, nets, grosses
    report::Memo* m_netto;
    report::Memo* m_brutto;
    report::Memo* QRMemo1;  // the long text or the end text

  protected:
    void closeQueries() override;

  private:
    void buildHeader(report::Band& header);
    void buildTitle(report::Band& band);
    void buildLines();
    void buildTotals();
    std::string partnerCode();
    void fillEndValues();
    // An amount in the amount mask, shown in the currency when the document has one.
    // In a currency a unit price is the line's net price there (with VAT when withVat).
    report::TextElement& amount(report::TextElement& element, bool withVat);

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource customerRows_{q_ugyfel};
    report::DatasetSource companyRows_;
    bool foreign_ = false;
    bool gross_shown_ = false;
    std::vector<report::Element*> discount_;
    std::vector<report::Element*> forint_;
    std::vector<report::Element*> gross_;
    std::vector<report::Element*> currency_;
    std::vector<report::TextElement*> amounts_;  // printed in the amount mask
};

}  // namespace zerib::printing
