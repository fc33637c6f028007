#pragma once

#include <QDateTime>
#include <map>
#include <vector>

#include "band.h"
#include "expression.h"
#include "pages.h"
#include "progress.h"

namespace zerib::report {

class Report;

// Thrown out of a run whose progress callback answered false; Report::prepare turns it into
// its result.
struct RunCancelled {};

// One run of a report: walks the rows and lays the bands out into pages.
//
// Page: the page header, the title (first page), the column header, then the bands of the rows
// from top to bottom (in page columns when the page has several), the page footer at the
// bottom. A band that does not fit moves to the next column or page; a band that its
// stretching texts made too long is split between their lines and goes on on the next page.
//
// The progress callback hears of every few rows and every new page; when it answers false
// the run stops with RunCancelled.
class ReportRun {
  public:
    explicit ReportRun(Report& report, ProgressCallback progress = {});
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;
    ~ReportRun();

    PreparedReport execute();

    int pageNumber() const { return pageNumber_; }
    int detailNumber() const { return detailNumber_; }
    const QDateTime& printedAt() const { return printedAt_; }

  private:
    void collectBands();
    std::vector<ExprValue> groupValues() const;
    void printGroupHeaders(std::size_t from);
    void printGroupFooters(std::size_t downTo);
    void printRow();
    void printSubDetail(SubDetailBand& sub);
    void rowDone();
    void tellProgress();

    // A band's turn: before-print event, then the band and its children; afterwards the
    // aggregates that reset after the band start again.
    void printChain(Band& band);
    bool printBand(Band& band);
    void placeBand(Band& band);
    void resetAfterTurn(Band& band);
    void accumulate(std::vector<ExpressionField*>& aggregates);

    void startPage();
    void finishPage(bool last);
    void newPage();
    void nextColumnOrPage();
    bool pageBodyEmpty() const;
    double footerReserve() const;
    void placeItems(std::vector<BandOutput::Placed>& items, const Band& band, double x,
                    double width, double height, bool first, bool last);

    Report& report_;
    ProgressCallback progress_;
    RunProgress done_;
    Band* pageHeader_ = nullptr;
    Band* title_ = nullptr;
    Band* columnHeader_ = nullptr;
    Band* detail_ = nullptr;
    Band* summary_ = nullptr;
    Band* pageFooter_ = nullptr;
    std::vector<GroupBand*> groups_;
    std::vector<SubDetailBand*> subDetails_;
    // Aggregating expressions by the rows they add up: the report's (nullptr) or a sub-detail's.
    std::map<const SubDetailBand*, std::vector<ExpressionField*>> aggregates_;

    PreparedReport out_;
    QDateTime printedAt_;
    int pageNumber_ = 0;
    int detailNumber_ = 0;
    std::size_t pageIndex_ = 0;
    double y_ = 0;
    double columnTop_ = 0;
    double bodyBottom_ = 0;
    double pageMaxY_ = 0;
    int column_ = 0;
    bool inPageFrame_ = false;  // page header or footer: placed without breaking
    bool columnar_ = false;     // the bands of the rows, which fill page columns
};

}  // namespace zerib::report
