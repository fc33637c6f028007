#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/exporta2.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The export and EU invoice (EEK, EUK) and its credit note (VEK, VUK) of the DROVIK and HWRT
// editions on A4 portrait, every caption in Hungarian with the English one in italics: each
// line in the document currency and in forints, the lines in groups by customs code with
// their totals, the advance and the amount owed, the VAT breakdown in whole forints or the
// note that the customer pays the VAT. Reads the printed version; a printed copy counts on
// every version of the document.
class Tqrexporta2 : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrexporta2";
    explicit Tqrexporta2(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgveg;
    db::Query q_fizmod;
    db::Query q_ugyfel;
    db::Query q_sz_bank;
    db::Query q_sz_biztip;
    db::Query q_ceg;
    db::Query q_gysz;
    db::Query q_idegenkod;

    // ---- the run's state, reset by every run
    std::string AmountSign;
    int CurrencyDecimals = 2;
    std::string AmountMask;
    // The currency gross total as printed (the lines and the end-value items), before the sign.
    double GrossAmount = 0;
    ExportEndValueRows EndValueRows;

  protected:
    void closeQueries() override;

  private:
    static constexpr const char* kCurrencyGross = "DEVIZAERT * (1 + AFASZORZO)";
    static constexpr const char* kCurrencyGrossSum = "Sum(DEVIZAERT * (1 + AFASZORZO))";
    // The owing amount's row in the summary, and the height of the cash-discount row above it.
    static constexpr double kOwingTop = 60, kDiscountRow = 28;

    void buildPageHeader();
    void buildPageFooter();
    void buildTitleBand();
    void buildDocumentBands();
    void buildColumnHeader();
    void buildLineBands();
    void buildSummaryBand();
    void buildBreakdown(report::Band& s);
    void openDocument();
    void setUpMarks();
    void setUpColumns();
    void setUpBreakdown();
    void setUpNotes();
    void setUpSummaryRows();
    // The owing amount and the cash-discount row above it as the printed total leaves them,
    // before the sign.
    ExportOwing owing() const;
    // A Hungarian caption with the English one in italics below it.
    void caption(report::Band& band, const std::string& name, report::Box box,
                 const std::string& hungarian, const std::string& english);
    // The sign handler of every amount.
    void signAmount(report::TextElement& element);

  public:
    // A column of the current row; empty or 0 without the row or the column.

  private:
    report::Label *qrl_helyesbito, *qrl_correction, *qrl_cim, *qrl_title, *qrl_storno;
    report::Label *qrl_masolat, *qrl_copy, *qrl_peldany, *qrl_copyno, *qrl_per, *qrl_printpld;
    report::Label *qrl_sumpld, *qrl_szcim, *qrl_szcimen;
    report::DataField *qrdb_nyomtpeld, *qrdb_szirszam, *qrdb_szvaros, *qrdb_szutca;
    report::Label *qrl_eloleg, *qrl_elolegbef, *qrl_owing, *qrl_fizetendocim, *qrl_fizetendo;
    report::Label *qrl_scontocim, *qrl_scontocimen, *qrl_sconto;
    report::Label *qrl_aruertek, *qrl_aruertekcimen;
    report::Label *qrl_forgveg, *qrl_forgvegertek, *qrl_forgvegbrutto, *qrl_forgvegnetto;
    report::Label* qrl_forgvegftbrutto;
    report::Band* QRBand4;
    // The summary's elements at their places without end-value rows and without a cash
    // discount, and the band's height so: the rows push them all down, the discount row the
    // owing amount and what follows it.
    std::vector<std::pair<report::Element*, double>> summaryTops_;
    double summaryHeight_ = 0;
    report::DataField *qrdb_eloleg, *qrdb_elolegek, *qrdb_odevizanem;
    report::Label *qrl_afacim, *qrl_afacim2, *qrl_alap, *qrl_kulcs, *qrl_ado, *qrl_vevofizeti;
    report::Band* ChildBand4;
    report::Memo* m_megjegyzes;
    std::vector<report::ExpressionField*> amounts_;

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_{q_ceg};
    report::DatasetSource bankRows_{q_sz_bank};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource customerRows_{q_ugyfel};
    report::DatasetSource partnerCodeRows_{q_idegenkod};
};

}  // namespace zerib::printing
