/*
 * Holds the bands of a layout, finds them and their elements by type or name, and starts the runs
 * that turn them into pages. The layout adds its bands first; prepare() then hands the whole
 * report to a ReportRun, which does the work. While a run is on, run_ points to it, which lets
 * events ask for its page, row and time and makes a second run inside it an error.
 */
#include "report.h"

#include <stdexcept>

#include "datasetsource.h"
#include "names.h"
#include "run.h"

namespace zerib::report {

Report::Report(std::string title) : title(std::move(title)) {}

// Defined here because the header only declares DataSource, and ownedSource_ needs the complete
// type to delete it.
Report::~Report() = default;

// The caller keeps the source alive. A source made earlier from a dataset is destroyed here, so a
// pointer to it got from dataSource() is no longer valid.
void Report::setDataSource(DataSource* source) {
    source_ = source;
    ownedSource_.reset();
}

void Report::setDataSource(db::Dataset& dataset) {
    ownedSource_ = std::make_unique<DatasetSource>(dataset);
    source_ = ownedSource_.get();
}

// One band per type at most, and both checks throw before anything is added. The reference
// returned stays valid as more bands are added, because the list holds pointers.
Band& Report::addBand(BandType type, std::string name, double height) {
    switch (type) {
        case BandType::GroupHeader:
        case BandType::GroupFooter:
        case BandType::SubDetail:
        case BandType::Child:
            throw std::logic_error("groups, sub-details and child bands have their own add calls");
        default:
            break;
    }
    if (band(type)) throw std::logic_error("the report already has a band of that type");
    bands_.push_back(std::unique_ptr<Band>(new Band(*this, type, std::move(name), height)));
    return *bands_.back();
}

GroupBand& Report::addGroup(std::string name, std::string expression, double height) {
    auto* group = new GroupBand(*this, std::move(name), std::move(expression), height);
    bands_.push_back(std::unique_ptr<Band>(group));
    return *group;
}

SubDetailBand& Report::addSubDetail(std::string name, DataSource& rows, double height) {
    auto* sub = new SubDetailBand(*this, std::move(name), rows, height);
    bands_.push_back(std::unique_ptr<Band>(sub));
    return *sub;
}

Band* Report::band(BandType type) const {
    for (const auto& b : bands_)
        if (b->type() == type) return b.get();
    return nullptr;
}

// Follows the chain of child bands, starting with the band itself.
Band* Report::findBand(const Band& band, std::string_view name) const {
    for (Band* b = const_cast<Band*>(&band); b; b = b->child())
        if (sameName(b->name, name)) return b;
    return nullptr;
}

// Footers are not in bands_ but hang on their group, so they are searched separately, after the
// header and its children. With duplicate names the first match in this order wins.
Band* Report::findBand(std::string_view name) const {
    for (const auto& b : bands_) {
        if (Band* found = findBand(*b, name)) return found;
        if (b->type() == BandType::GroupHeader)
            if (Band* footer = static_cast<GroupBand&>(*b).footer())
                if (Band* found = findBand(*footer, name)) return found;
    }
    return nullptr;
}

Element* Report::findElement(std::string_view name) const {
    for (const auto& b : bands_) {
        std::vector<Band*> chains{b.get()};
        // The cast holds because addBand() refuses this type, which leaves addGroup() as the one
        // way to get it. A group without a footer adds a null pointer, which the loop below passes
        // over.
        if (b->type() == BandType::GroupHeader)
            chains.push_back(static_cast<GroupBand&>(*b).footer());
        for (Band* chain : chains)
            for (Band* band = chain; band; band = band->child())
                if (Element* e = band->findElement(name)) return e;
    }
    return nullptr;
}

int Report::pageNumber() const {
    return run_ ? run_->pageNumber() : 0;
}

int Report::detailNumber() const {
    return run_ ? run_->detailNumber() : 0;
}

QDateTime Report::printedAt() const {
    return run_ ? run_->printedAt() : QDateTime();
}

PreparedReport Report::prepare() {
    // Nothing can cancel a run without a callback.
    return *prepare(ProgressCallback{});
}

std::optional<PreparedReport> Report::prepare(const ProgressCallback& progress) {
    // Catches an event, such as beforePrint, that calls prepare() on its own report.
    if (run_) throw std::logic_error("a report cannot run inside its own run");
    ReportRun run(*this, progress);
    try {
        return run.execute();
    } catch (const RunCancelled&) {
        return std::nullopt;
    }
}

}  // namespace zerib::report
