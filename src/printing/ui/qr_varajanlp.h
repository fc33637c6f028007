#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/layoutoptions.h"
#include "printing/vszallev.h"

namespace zerib::printing {

// The customer quote (EBA) with a picture of every offered article from the picture folder,
// prices in the quote's currency and, when asked, in forints, the customer's own article
// codes and the long text or the type's end text. A picture that is not there gives the
// folder's "no picture" file, and without that the box stays empty: a missing picture never
// stops the quote. Prints the version asked for and counts no copies.
class Tqrvarajanlp : public DocumentLayout, public ExtraLayoutFields {
  public:
    static constexpr const char* ClassName = "Tqrvarajanlp";
    explicit Tqrvarajanlp(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgfejduma;
    db::Query q_ugyfel;

    double ExchangeRate = 1;
    bool InCurrency = false;
    AmountPrinting Printing;  // the values' currency, decimals and mask
    double LineNetPrice = 0;  // the net price the line prints at (PrintedNetPrice)
    PrintedAmounts Line;      // the line being printed
    PrintedAmounts Goods;     // the sums of the printed lines

    report::Image* i_logo;
    report::Image* i_kep;  // the line's article picture
    report::Label *qrl_ugyfelfax, *qrl_ugyfelemail;
    report::DataField* qrdb_ugyfelfax;
    report::Label *qrl_cegfax, *qrl_email, *qrl_juzer, *qrl_juzeremail;
    report::DataField* qrdb_cegfax;
    report::Label *qrl_energoszt, *qrl_rendkod, *qrl_parukod;
    report::DataField *qrdb_energoszt, *qrdb_arunev2;
    report::Memo* m_leiras;  // the long description (descriptions layout only)
    report::Memo* QRMemo1;   // the long text or the end text

  protected:
    // The quote with a long description of every article under its prices.
    Tqrvarajanlp(core::Td& td, const char* className, bool descriptions);
    void closeQueries() override;

  private:
    void buildHeader(report::Band& header);
    void buildTitle(report::Band& title);
    void buildDetail(report::Band& detail);
    void buildSummary();
    void lineBeforePrint();
    // A unit price, in the currency the line's net price there (with VAT when withVat).
    report::TextElement& amount(report::TextElement& element, bool withVat);
    std::string header(const char* field) const;
    double headerNumber(const char* field) const;

    const bool descriptions_;
    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource customerRows_{q_ugyfel};
    report::DatasetSource companyRows_;
    std::vector<report::Element*> currency_;
    std::vector<report::Element*> discount_;
    std::vector<report::TextElement*> prices_;  // masked by the quote's currency
    report::TextElement* forintPrice_ = nullptr;
};

// The picture quote with a long description of every article read from its text file in
// the picture folder.
class Tqrvarajanlpl : public Tqrvarajanlp {
  public:
    static constexpr const char* ClassName = "Tqrvarajanlpl";
    explicit Tqrvarajanlpl(core::Td& td) : Tqrvarajanlp(td, ClassName, true) {}
};

}  // namespace zerib::printing
