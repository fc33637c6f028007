#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/progress.h"
#include "platform/report/report.h"
#include "printing/layoutframe.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}
namespace zerib::report {
class Image;
class Memo;
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::printing {

class CopyCounter;

// The frame every document layout stands on: the page (A4, 10 mm margins, Arial 10 pt), the
// public fields the print routine sets, the run's events, the printer kept with the layout
// for the session, and the frame's helpers (document key, logo, summary texts, copy block,
// print counter). A layout reads its document by itself at the start of every run.
class DocumentLayout : public report::Report {
  public:
    ~DocumentLayout() override;

    // The class name the registry and the print routine know the layout by ("Tqregyeb").
    const std::string& className() const { return className_; }

    // ---- public fields, set before every run
    std::string DocTypeCode;
    std::string DocNumber;
    int DocVersion = 0;  // read only by layouts that select by version
    int CopyCount = 1;
    // The stored NYOMTPELD minus the number of the copy being printed; above 0 the sheet is a
    // copy of an earlier print.
    int PreviousPrintCount = 0;
    bool IsPreview = false;
    bool ShowDiscount = false;
    bool ShowSupplierCodes = false;
    bool ShowPrices = true;
    // Set by a print routine that counts the printed copy as the pages go out (the layout
    // counts copies): once the pages are made, ClaimCopy takes the count on ClaimedCount;
    // false when another copy was counted since the sheet's figures were read, and the routine
    // has set the fields to the count it took, so the pages are made once more. The count
    // commits as the pages go out and the after-print event waits for it instead of raising
    // the counter itself.
    CopyCounter* ClaimedCount = nullptr;
    std::function<bool()> ClaimCopy;

    bool selectsByVersion() const { return selectsByVersion_; }
    bool countsCopies() const { return countsCopies_; }

    // The set-up of a run: resets what a run builds up, opens the document's data, fills
    // titles, texts and visibility. Runs at the start of every run (report's beforePrint).
    virtual void QuickRepBeforePrint() = 0;
    // After a printed run (report's afterPrint); also called directly after a confirmed
    // dot-matrix print. A counting layout raises the document's print counter unless the
    // run was a preview; every layout closes its queries.
    virtual void QuickRepAfterPrint();

    // Print (IsPreview cleared), preview (IsPreview set), the printer set-up dialog, and one
    // run written as a PDF file (IsPreview as set; counts nothing).
    report::RunResult Print();
    report::RunResult Preview(bool modal = true);
    bool PrinterSetup();
    report::RunResult ExportPdf(const std::filesystem::path& file);
    report::ReportPrinter& printer();

  protected:
    struct Traits {
        bool selectsByVersion = false;
        bool countsCopies = false;
    };
    DocumentLayout(core::Td& td, std::string className, Traits traits);

    DocKey docKey() const;
    // Opens a query by the document key (and further named values).
    void openByDocKey(db::Query& query, const std::vector<std::string>& extraNames = {},
                      const std::vector<db::Value>& extraValues = {}) const;
    // Loads the configured logo into the picture and gives it the size; empty under
    // dot-matrix printing or without the file.
    void loadLogo(report::Image& logo, LogoSize size) const;
    // The long text or the end text into the first memo, the notices and the end text into
    // the second; both cleared first.
    void fillSummaryTexts(report::Memo& first, report::Memo& second, std::string_view longText,
                          const std::vector<std::string>& notices) const;
    // Closes the layout's queries; called after a printed run.
    virtual void closeQueries() {}

    core::Td& td;

  private:
    std::string className_;
    bool selectsByVersion_;
    bool countsCopies_;
    // The preview after the printer, so it goes first: its windows print on the printer.
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::printing
