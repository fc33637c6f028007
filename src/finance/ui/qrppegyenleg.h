#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "finance/ppegyenleg.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::finance {

class TP;

// The cash book layout: the cash items of q_penzugy grouped by desk (PENZTARKOD), each group
// opened by the desk's balance before StartDate and closed by its sums, turnover and closing
// balance; the summary gives the same over the whole list. Receipts and payments print in the
// desk's own currency (PERTEK). The caller fills q_penzugy and sets the start date, the desk,
// the title and the parameter line before each run.
class TQR_PPegyenleg : public report::Report {
  public:
    TQR_PPegyenleg(core::Td& td, TP& P);
    ~TQR_PPegyenleg() override;

    db::Query q_penzugy;
    // The start of the period: the openings are the balances before it.
    std::string StartDate;
    // The desk of the list; empty for every forint desk, whose openings the summary adds up.
    std::string Desk;
    // The band of VAT totals under the summary; a cash book has none to show.
    bool ShowVatBand = true;

    void SetTitle(const std::string& text);
    void SetParamLine(const std::string& text);

    core::Td& td() const { return td_; }
    TP& P() const { return P_; }
    report::ReportPrinter& printer();
    report::ReportPreview& preview();

    core::ListPageHeader header;

  private:
    void QuickRepBeforePrint();
    void groupHeaderBeforePrint();
    void detailBeforePrint();
    void groupFooterBeforePrint();
    void summaryBeforePrint();

    core::Td& td_;
    TP& P_;
    CashBookSums group_;
    CashBookSums total_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;

    report::Label* L_hivparam;
    report::Label* L_penztar;
    report::Label* L_deviza;
    report::Label* L_nyito;
    report::Label* L_bevetel;
    report::Label* L_kiadas;
    report::Label* L_gbevetel;
    report::Label* L_gkiadas;
    report::Label* L_gforgalom;
    report::Label* L_gzaro;
    report::Label* L_sbevetel;
    report::Label* L_skiadas;
    report::Label* L_snyito;
    report::Label* L_sforgalom;
    report::Label* L_szaro;
    report::Band* QRBand_afa;
};

// The session's cash book layout, made on first use on the data module and its finance module.
TQR_PPegyenleg& CashBookLayout(core::Td& td);
// Lets the session's layout go (the data module it was made on is going).
void ReleaseCashBookLayout();

// The session's layout made ready for the cash entry's period list of one desk from a date (to
// may be empty): no VAT band, its title, parameter line, rows, start date and desk; nullptr
// with the refusal shown for a desk the user may not work with (OpenCashPeriodList).
TQR_PPegyenleg* PrepareCashPeriodList(core::Td& td, const std::string& from, const std::string& to,
                                      const std::string& desk, const std::string& deskComboText);
// The cash entry's period list of one desk from a date (to may be empty) on the cash book
// layout, shown in the preview until its window closes.
void ShowCashPeriodList(core::Td& td, const std::string& from, const std::string& to,
                        const std::string& desk, const std::string& deskComboText);

}  // namespace zerib::finance
