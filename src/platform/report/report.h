#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "band.h"
#include "pages.h"
#include "pagesetup.h"
#include "progress.h"
#include "style.h"

namespace zerib::db {
class Dataset;
}

namespace zerib::report {

class DataSource;
class ReportRun;

struct ReportOptions {
    bool printIfEmpty = true;     // without rows the headers and the summary still print
    bool firstPageHeader = true;  // the page header prints on the first page too
    bool lastPageFooter = true;   // the page footer prints on the last page too
};

// A banded report layout. A layout is a class derived from Report that builds its bands and
// elements in its constructor and sets its events; one instance lives for the session.
//
// A run (prepare) runs beforePrint, walks the rows and produces the pages. The pages go out
// through the layout's ReportPrinter (which keeps its printer settings for the session), its
// ReportPreview or exportPdf, each of which makes its own run. Copies are runs made by the
// caller, one print each.
class Report {
  public:
    explicit Report(std::string title = {});
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // The report title: system data prints it, and it names the print job.
    std::string title;
    PageSetup page;
    ReportOptions options;
    // The base font of bands and elements (Arial 10 pt).
    Font font;

    // The rows the detail band prints, not owned; without rows the detail prints once.
    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* source);
    // A dataset of the layout; the report opens it when it is closed at the start of a run.
    void setDataSource(db::Dataset& dataset);

    // Page header, title, column header, detail, summary or page footer.
    Band& addBand(BandType type, std::string name, double height);
    // Groups nest in the order they are added, the first outermost.
    GroupBand& addGroup(std::string name, std::string expression, double height);
    SubDetailBand& addSubDetail(std::string name, DataSource& rows, double height);

    // The first band of the type (not counting child bands and group footers).
    Band* band(BandType type) const;
    Band* findBand(std::string_view name) const;
    Element* findElement(std::string_view name) const;
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }

    // Runs at the start of every run: every copy, every preview.
    std::function<void(Report&)> beforePrint;
    // Runs once the pages of a print job are made, just before they go to the printer (or
    // to the file chosen in its place); a run without pages sends nothing and runs none.
    // False: what the pages show changed since they were made (the hook has set the report's
    // fields to what it found), so they are made once more, and it runs again before they go.
    std::function<bool(Report&)> beforeOutput;
    // Runs when a print job to the printer has finished (also one started from the preview
    // window), never after a preview or a PDF. A layout whose after-print work must also be
    // callable directly keeps it in a method of its own and points this at it.
    std::function<void(Report&)> afterPrint;
    // Runs when a preview window that showed the pages of a run closes; a preview cancelled
    // while the report was being made runs none.
    std::function<void(Report&)> afterPreview;

    // The state of the run in progress, for events.
    int pageNumber() const;
    int detailNumber() const;  // detail rows printed so far
    QDateTime printedAt() const;

    // One run into pages.
    PreparedReport prepare();
    // One run into pages that tells progress as it goes; nothing when the callback cancelled it.
    std::optional<PreparedReport> prepare(const ProgressCallback& progress);

  private:
    friend class ReportRun;
    Band* findBand(const Band& band, std::string_view name) const;

    DataSource* source_ = nullptr;
    std::unique_ptr<DataSource> ownedSource_;
    std::vector<std::unique_ptr<Band>> bands_;
    ReportRun* run_ = nullptr;
};

}  // namespace zerib::report
