/*
 * Turns a report's bands and rows into pages of positioned items. execute() gathers the bands,
 * opens a page and walks the rows, printing group footers and headers where group values change.
 * Bands pass their beforePrint event and reach placeBand, which breaks columns and pages and hands
 * finished items to placeItems. These steps share the cursor y_, column_, columnTop_ and
 * bodyBottom_, which startPage has to set before a band of the rows is placed. A run object serves
 * one execute(), since collectBands adds to its lists and out_ is moved away.
 */
#include "run.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "datasource.h"
#include "report.h"
#include "rowfields.h"

namespace zerib::report {

namespace {

// Slack in layout units for the fit tests: positions come from millimetres and sums of heights,
// and rounding alone must not push a band that just fits to the next page.
constexpr double kEpsilon = 0.01;
// Rows between two progress reports: often enough for a progress bar and a cancel button,
// rare enough to cost nothing next to laying the rows out.
constexpr int kRowsPerProgress = 10;

double itemTop(const PageItem& item) {
    return std::visit(
        [](const auto& i) -> double {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return std::min(i.y1, i.y2);
            else
                return i.box.top;
        },
        item);
}

double itemBottom(const PageItem& item) {
    return std::visit(
        [](const auto& i) -> double {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return std::max(i.y1, i.y2);
            else
                return i.box.bottom();
        },
        item);
}

void offset(PageItem& item, double dx, double dy) {
    std::visit(
        [&](auto& i) {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                i.x1 += dx;
                i.x2 += dx;
                i.y1 += dy;
                i.y2 += dy;
            } else {
                i.box.left += dx;
                i.box.top += dy;
            }
        },
        item);
}

// Every band of the report: top-level bands, group footers and all child bands.
void forEachBand(const Report& report, const std::function<void(Band&)>& visit) {
    std::function<void(Band*)> chain = [&](Band* b) {
        for (; b; b = b->child()) visit(*b);
    };
    for (const auto& band : report.bands()) {
        chain(band.get());
        if (band->type() == BandType::GroupHeader) chain(static_cast<GroupBand&>(*band).footer());
    }
}

// The sub-detail whose rows a band's aggregates add up, found from the outermost parent, so a
// child under a sub-detail adds up that sub-detail's rows. Null stands for the report's own rows,
// as in the keys of aggregates_.
const SubDetailBand* subDetailOf(const Band& band) {
    const Band* b = &band;
    while (b->parent()) b = b->parent();
    return b->type() == BandType::SubDetail ? static_cast<const SubDetailBand*>(b) : nullptr;
}

}  // namespace

ReportRun::ReportRun(Report& report, ProgressCallback progress)
    : report_(report), progress_(std::move(progress)) {
    report_.run_ = this;
}

ReportRun::~ReportRun() {
    report_.run_ = nullptr;
}

// Groups keep the report's order, outermost first, and their index is the level that the header
// and footer steps count by. Of the bands kept in a single pointer, the last of a type wins.
void ReportRun::collectBands() {
    for (const auto& band : report_.bands()) {
        switch (band->type()) {
            case BandType::PageHeader:
                pageHeader_ = band.get();
                break;
            case BandType::Title:
                title_ = band.get();
                break;
            case BandType::ColumnHeader:
                columnHeader_ = band.get();
                break;
            case BandType::Detail:
                detail_ = band.get();
                break;
            case BandType::Summary:
                summary_ = band.get();
                break;
            case BandType::PageFooter:
                pageFooter_ = band.get();
                break;
            case BandType::GroupHeader:
                groups_.push_back(static_cast<GroupBand*>(band.get()));
                break;
            case BandType::SubDetail:
                subDetails_.push_back(static_cast<SubDetailBand*>(band.get()));
                break;
            default:
                break;
        }
    }
    forEachBand(report_, [&](Band& band) {
        for (const auto& element : band.elements()) {
            auto* e = dynamic_cast<ExpressionField*>(element.get());
            if (!e || !e->compiled().hasAggregates()) continue;
            // The compiled expression belongs to the field and outlives the run, so sums left by
            // an earlier run are cleared before this one adds up.
            e->compiled().reset();
            aggregates_[subDetailOf(band)].push_back(e);
        }
    });
}

PreparedReport ReportRun::execute() {
    printedAt_ = QDateTime::currentDateTime();
    if (report_.beforePrint) report_.beforePrint(report_);
    // The before-print event may have changed expressions, so they are read after it.
    collectBands();
    out_.title = report_.title;
    out_.setup = report_.page;
    out_.printedAt = printedAt_;

    DataSource* source = report_.dataSource();
    bool hasRows = true;
    if (source) {
        source->first();
        hasRows = !source->eof();
        done_.rowCount = source->rowCount();
    } else {
        done_.rowCount = 1;  // without rows the detail prints once
    }
    // An empty source gives a result with title and setup but no pages, unless the option asks for
    // a page with its headers and summary.
    if (!hasRows && !report_.options.printIfEmpty) return std::move(out_);

    startPage();
    columnar_ = true;
    if (hasRows) {
        std::vector<ExprValue> values = source ? groupValues() : std::vector<ExprValue>{};
        printGroupHeaders(0);
        for (;;) {
            printRow();
            rowDone();
            if (!source) break;
            source->next();
            if (source->eof()) break;
            std::vector<ExprValue> next = groupValues();
            // The first group value that differs gives the level, and the groups inside it end
            // too. With two groups, {1, 5} to {1, 6} is level 1 and turns the inner group alone;
            // {1, 5} to {2, 5} is level 0 and turns both.
            auto changed = std::mismatch(values.begin(), values.end(), next.begin()).first;
            if (changed != values.end()) {
                std::size_t level = std::size_t(changed - values.begin());
                // The footers belong to the group that ends: its last row is current for them.
                source->prior();
                printGroupFooters(level);
                source->next();
                values = std::move(next);
                printGroupHeaders(level);
            }
        }
        printGroupFooters(0);
    }
    // The summary spans the full width and starts below the longest column: if the first column
    // ends at 900 and the second at 300, it starts at 900.
    columnar_ = false;
    y_ = std::max(y_, pageMaxY_);
    column_ = 0;
    if (summary_) printChain(*summary_);
    finishPage(true);
    return std::move(out_);
}

std::vector<ExprValue> ReportRun::groupValues() const {
    std::vector<ExprValue> values;
    RowFields fields(report_, report_.dataSource());
    for (GroupBand* g : groups_) values.push_back(Expression(g->expression).evaluate(fields));
    return values;
}

void ReportRun::printGroupHeaders(std::size_t from) {
    for (std::size_t i = from; i < groups_.size(); ++i) printChain(*groups_[i]);
}

// Innermost first. The index is tested before it is decremented, so the loop also ends at level 0;
// with three groups and downTo 1, the footers 2 and 1 print.
void ReportRun::printGroupFooters(std::size_t downTo) {
    for (std::size_t i = groups_.size(); i-- > downTo;)
        if (Band* footer = groups_[i]->footer()) printChain(*footer);
}

// The row is added up before its band is placed, so a running sum in the detail includes its own
// row. A detail that is disabled or has no height still numbers and adds up its rows and lets the
// sub-details print.
void ReportRun::printRow() {
    if (!detail_) {
        ++detailNumber_;
        accumulate(aggregates_[nullptr]);
        return;
    }
    bool printable = detail_->enabled && detail_->height > 0;
    bool print = true;
    if (printable && detail_->beforePrint) detail_->beforePrint(*detail_, print);
    if (!print) {
        // A row its detail refused is neither numbered nor added up, nor are its sub-details.
        if (detail_->afterPrint) detail_->afterPrint(*detail_, false);
        resetAfterTurn(*detail_);
        return;
    }
    ++detailNumber_;
    accumulate(aggregates_[nullptr]);
    if (printable) placeBand(*detail_);
    resetAfterTurn(*detail_);
    for (SubDetailBand* sub : subDetails_) printSubDetail(*sub);
}

void ReportRun::rowDone() {
    ++done_.rows;
    if (done_.rows % kRowsPerProgress == 0) tellProgress();
}

void ReportRun::tellProgress() {
    if (!progress_) return;
    done_.pages = int(out_.pages.size());
    if (!progress_(done_)) throw RunCancelled{};
}

// The source is walked from its first row for each report row that printRow lets through. A
// disabled sub-detail still adds its rows up; a refused row is left out.
void ReportRun::printSubDetail(SubDetailBand& sub) {
    DataSource* rows = sub.source;
    for (rows->first(); !rows->eof(); rows->next()) {
        bool printable = sub.enabled && sub.height > 0;
        bool print = true;
        if (printable && sub.beforePrint) sub.beforePrint(sub, print);
        if (print) {
            accumulate(aggregates_[&sub]);
            if (printable) placeBand(sub);
        } else if (sub.afterPrint) {
            sub.afterPrint(sub, false);
        }
        resetAfterTurn(sub);
    }
}

// Children are reached through placeBand, so a band that is disabled or refused takes its children
// with it.
void ReportRun::printChain(Band& band) {
    printBand(band);
    resetAfterTurn(band);
}

bool ReportRun::printBand(Band& band) {
    if (!band.enabled || band.height <= 0) return false;
    bool print = true;
    if (band.beforePrint) band.beforePrint(band, print);
    if (!print) {
        if (band.afterPrint) band.afterPrint(band, false);
        return false;
    }
    placeBand(band);
    return true;
}

void ReportRun::placeBand(Band& band) {
    const PageSetup& setup = report_.page;
    bool inColumns = columnar_ && setup.columns > 1;
    // Reads column_ when called, so it has to be asked again after each break. In the second
    // column, column_ 1, the left edge is the margin plus one column width and one gap.
    auto across = [&] {
        double left = fromMm(setup.leftMargin);
        if (!inColumns) return std::pair(left, setup.usableWidth());
        return std::pair(left + column_ * (setup.columnWidth() + fromMm(setup.columnSpace)),
                         setup.columnWidth());
    };
    // A band moves only when the body already holds something; otherwise one taller than the page
    // would leave an empty page behind. Moving comes before the elements print, so pageNumber()
    // already counts the page the band lands on.
    if (!inPageFrame_) {
        if (band.forceNewPage && !pageBodyEmpty()) newPage();
        if (y_ + band.height > bodyBottom_ + kEpsilon && !pageBodyEmpty()) nextColumnOrPage();
    }

    BandOutput out;
    out.height = band.height;
    int flow = 0;
    for (const auto& element : band.elements()) {
        if (element->visible) element->print(out, flow);
        ++flow;
    }
    double height = std::max(band.height, out.height);
    auto [x, width] = across();

    // The band shows what lies within it: a fixed item mostly below the band's bottom is cut
    // off, so a band of height 1 runs its events and shows nothing.
    std::vector<BandOutput::Placed> items;
    for (auto& placed : out.items)
        if (placed.flow >= 0 ||
            (itemTop(placed.item) + itemBottom(placed.item)) / 2 <= height + kEpsilon)
            items.push_back(std::move(placed));
    bool first = true;
    while (!inPageFrame_ && height > bodyBottom_ - y_ + kEpsilon) {
        // Split: what fits stays here, the rest of each stretching text goes on from the top
        // of the next column or page.
        double room = bodyBottom_ - y_;
        std::vector<BandOutput::Placed> here, rest;
        for (auto& placed : items) {
            bool fits = placed.flow < 0 || itemBottom(placed.item) <= room + kEpsilon;
            (fits ? here : rest).push_back(std::move(placed));
        }
        items.clear();
        if (rest.empty() || (here.empty() && pageBodyEmpty())) {
            // Nothing left to split, or not even one line fits an empty page: print it all.
            items = std::move(here);
            items.insert(items.end(), std::make_move_iterator(rest.begin()),
                         std::make_move_iterator(rest.end()));
            break;
        }
        placeItems(here, band, x, width, room, first, false);
        first = false;
        // Each text moves up by the top of its first remaining line, which keeps the spacing of
        // its lines. With 16-unit lines at 0, 16, 32 and 48 and a room of 35, two lines stay; the
        // others shift by 32 to 0 and 16, and height becomes 32.
        std::map<int, double> shift;
        for (const auto& placed : rest) {
            double top = itemTop(placed.item);
            auto [it, added] = shift.emplace(placed.flow, top);
            if (!added) it->second = std::min(it->second, top);
        }
        height = 0;
        for (auto& placed : rest) {
            offset(placed.item, 0, -shift[placed.flow]);
            height = std::max(height, itemBottom(placed.item));
        }
        items = std::move(rest);
        nextColumnOrPage();
        std::tie(x, width) = across();
    }
    placeItems(items, band, x, width, height, first, true);
    // Runs once per band, however many parts it was split into, and before the child's turn.
    if (band.afterPrint) band.afterPrint(band, true);
    if (Band* child = band.child()) printChain(*child);
}

// Moves the items from band to page coordinates and draws the frame of this part: a split band
// gets its top rule on the first part, its bottom rule on the last and its side rules on each.
void ReportRun::placeItems(std::vector<BandOutput::Placed>& items, const Band& band, double x,
                           double width, double height, bool first, bool last) {
    auto& page = out_.pages[pageIndex_].items;
    for (auto& placed : items) {
        offset(placed.item, x, y_);
        page.push_back(std::move(placed.item));
    }
    const Frame& f = band.frame;
    auto line = [&](double x1, double y1, double x2, double y2) {
        page.push_back(LineItem{x1, y1, x2, y2, f.width, f.colour});
    };
    if (f.top && first) line(x, y_, x + width, y_);
    if (f.bottom && last) line(x, y_ + height, x + width, y_ + height);
    if (f.left) line(x, y_, x, y_ + height);
    if (f.right) line(x + width, y_, x + width, y_ + height);
    y_ += height;
    pageMaxY_ = std::max(pageMaxY_, y_);
}

void ReportRun::resetAfterTurn(Band& band) {
    for (Band* b = &band; b; b = b->child())
        for (const auto& element : b->elements())
            if (auto* e = dynamic_cast<ExpressionField*>(element.get()); e && e->resetAfterPrint)
                e->compiled().reset();
}

void ReportRun::accumulate(std::vector<ExpressionField*>& aggregates) {
    for (ExpressionField* e : aggregates)
        e->compiled().accumulate(RowFields(report_, e->band().rows()), e->rowMask);
}

void ReportRun::startPage() {
    // The page must exist and be counted before its headers print, since placeItems writes to it
    // and pageNumber() reports it.
    out_.pages.emplace_back();
    pageIndex_ = out_.pages.size() - 1;
    ++pageNumber_;
    const PageSetup& setup = report_.page;
    y_ = fromMm(setup.topMargin);
    column_ = 0;
    // On A4, 297 mm or 1122.5 units high, a 10 mm margin and a 20-unit footer put the end of the
    // body at 1064.7.
    bodyBottom_ = setup.height() - fromMm(setup.bottomMargin) - footerReserve();
    bool wasColumnar = columnar_;
    columnar_ = false;
    inPageFrame_ = true;
    if (pageHeader_ && (pageNumber_ > 1 || report_.options.firstPageHeader))
        printChain(*pageHeader_);
    if (title_ && pageNumber_ == 1) printChain(*title_);
    if (columnHeader_) printChain(*columnHeader_);
    inPageFrame_ = false;
    columnar_ = wasColumnar;
    columnTop_ = y_;
    pageMaxY_ = y_;
    tellProgress();
}

// The footer's height stays reserved even on a last page that omits it, as bodyBottom_ is fixed
// before the last page is known.
void ReportRun::finishPage(bool last) {
    if (!pageFooter_ || (last && !report_.options.lastPageFooter)) return;
    const PageSetup& setup = report_.page;
    bool wasColumnar = columnar_;
    columnar_ = false;
    inPageFrame_ = true;
    y_ = setup.height() - fromMm(setup.bottomMargin) - footerReserve();
    printChain(*pageFooter_);
    inPageFrame_ = false;
    columnar_ = wasColumnar;
}

void ReportRun::newPage() {
    finishPage(false);
    startPage();
}

void ReportRun::nextColumnOrPage() {
    if (columnar_ && column_ + 1 < report_.page.columns) {
        ++column_;
        y_ = columnTop_;
        return;
    }
    newPage();
}

// The top of a second column does not count as empty, so a band too tall for it can still move on
// to a fresh page.
bool ReportRun::pageBodyEmpty() const {
    return column_ == 0 && y_ <= columnTop_ + kEpsilon;
}

double ReportRun::footerReserve() const {
    double reserve = 0;
    for (Band* b = pageFooter_; b; b = b->child())
        if (b->enabled && b->height > 0) reserve += b->height;
    return reserve;
}

}  // namespace zerib::report
