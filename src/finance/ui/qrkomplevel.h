#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "finance/komplevel.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

// The offsetting letter: the own company and the partner, every item of one offsetting with
// its signed amount (plus where the partner owed, minus where the company did), the balance
// and who is to pay it.
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::finance {

class TP;

class TQR_komplevel : public report::Report {
  public:
    explicit TQR_komplevel(TP& P);

    // Opens the items of the offsetting and reads the parties the letter prints.
    void SetOffsetting(const std::string& Pbizonylat);

    db::Query q_level;
    core::ListPageHeader header;
    double Sum = 0;  // of the items printed so far

  private:
    void fillParties();

    TP& P_;
    LetterParty own_, partner_;
    report::Label* L_egyenleg;
    report::Label* L_osszeg;
    report::Label* L_fizetes;
    report::Label* L_deviza;
    struct PartyLabels {
        report::Label *nev, *irszam, *varos, *utca, *szamlaszam, *adoszam;
    } ownLabels_{}, partnerLabels_{};
};

// The letter as a form shows it: the layout made on first use and kept, the preview modal.
class OffsettingLetterPreview {
  public:
    explicit OffsettingLetterPreview(TP& P);
    ~OffsettingLetterPreview();
    void Show(const std::string& Pbizonylat);
    TQR_komplevel& Layout();

  private:
    TP& P_;
    std::unique_ptr<TQR_komplevel> layout_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
