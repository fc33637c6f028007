#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/expszamla.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The export and EU invoice (EEK, EUK) and their credit notes (VEK, VUK) in Hungarian and
// English, on A4 landscape: currency prices and values beside the forint ones, the lines in
// groups by customs code, the VAT breakdown by code in forints. Reads the printed version;
// counts printed copies of that version only.
class Tqrexpszamla : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrexpszamla";
    explicit Tqrexpszamla(core::Td& td);

    void QuickRepBeforePrint() override;
    void QuickRepAfterPrint() override;

    db::Query q_forgfej;
    db::Query q_forgfejduma;
    db::Query q_forgsor;
    db::Query q_forgveg;
    db::Query q_ceg;
    db::Query q_sz_biztip;
    db::Query q_sz_banksz;
    db::Query q_szallmod;
    db::Query q_fizmod;
    db::Query q_ugyfel;

    // ---- the run's state, reset by every run
    std::string CreditSign;
    int CurrencyDecimals = 2;
    std::string AmountMask;
    std::string GrandTotalText;  // the currency grand total as printed
    ExportEndValueRows EndValueRows;

  protected:
    void closeQueries() override;

  private:
    // The owing amount's row in the summary, and the height of a summary row.
    static constexpr double kOwingTop = 58, kSummaryRow = 18;

    void buildPageHeader();
    void buildTitleBand();
    void buildDocumentBands();
    void buildLineBands();
    void buildSummaryBand();
    void buildSummaryFigures(report::Band& s);
    void openDocument();
    void setUpHeaderMarks();
    void setUpColumns();
    void setUpEndValueRows();
    // The owing amount and the cash-discount row above it as the printed grand total leaves
    // them.
    ExportOwing owing() const;
    void setUpBreakdownAndMemo();
    // The credit sign on an amount as it prints.
    void signAmount(report::TextElement& element);
    // A column of a row; empty or 0 without the row or the column.

    report::Image* i_logo;
    report::Label *qrl_cim, *qrl_storno, *qrl_alapbiz, *qrl_original, *qrl_masolat, *qrl_copy;
    report::Label *qrl_issue, *qrl_per, *qrl_printpld, *qrl_peldany, *qrl_sumpld, *qrl_version;
    report::DataField *qrdb_alapbizsz, *qrdb_nyomtpeld, *qrdb_verzio, *qrdb_szallevsz;
    report::Label *qrl_profszam, *qrl_proforma, *qrl_fax, *qrl_vpid, *qrl_euadoszam, *qrl_euvat;
    report::Label *qrl_vevoadoszam, *qrl_vatno;
    report::DataField* qrdb_fax;
    report::Element* qrdb_szkod;
    report::Band *QRBand3, *QRGroup1Footer, *QRBand4;
    report::GroupBand* QRGroup1;
    report::Label *qrl_eloleg, *qrl_elolegbef, *qrl_elolegszamla, *qrl_fizetendo;
    report::Label *qrl_scontocim, *qrl_sconto;
    report::DataField *qrdb_eloleg, *qrdb_elolegek;
    report::Label *qrl_afacim, *qrl_afacim2, *qrl_alap, *qrl_kulcs, *qrl_ado, *qrl_afahuf;
    report::Memo* m_megjegyzes;
    report::Label *qrl_forgveg, *qrl_forgvegertek, *qrl_forgvegbrutto, *qrl_forgvegnetto;
    report::Label* qrl_forgvegftbrutto;
    // The summary's elements below the end-value rows at their places without rows, and the
    // band's height so; the rows push them down, and the cash-discount row pushes the owing
    // amount and what follows it.
    std::vector<std::pair<report::Element*, double>> belowEndValueRows_;
    double summaryHeight_ = 0;
    std::vector<report::Element*> forintElements_;

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_{q_ceg};
    report::DatasetSource bankRows_{q_sz_banksz};
    report::DatasetSource shippingRows_{q_szallmod};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource customerRows_{q_ugyfel};
};

}  // namespace zerib::printing
