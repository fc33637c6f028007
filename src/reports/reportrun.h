#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace zerib::db {
class Query;
}

namespace zerib::reports {

// What one run of a report was asked for: the filter texts and options by control name, and
// the breakdown chosen.
struct ReportRunValues {
    std::map<std::string, std::string> Filters;
    int Breakdown = -1;
    bool operator==(const ReportRunValues&) const = default;
};

// The values of the last run a report form built. A run asked for the same values again goes
// straight to the output with what the last run prepared, even when the data changed since:
// the user reruns to print again, and changes a filter to see new figures. Nothing is kept
// after the form is shown again, so the first run of every showing builds.
class PreviousRun {
  public:
    // Whether the run must build its statements and work table again.
    bool MustBuild(const ReportRunValues& now) const { return !kept_ || !(*kept_ == now); }
    // After a run that built completely; a run that failed half-way keeps nothing.
    void Keep(ReportRunValues values) { kept_ = std::move(values); }
    // On every showing of the form.
    void Forget() { kept_.reset(); }

  private:
    std::optional<ReportRunValues> kept_;
};

// Hands the result statement to a layout's dataset before a preview, a print or a store: the
// dataset is closed and gets the result's SQL lines and parameter values, so it runs the same
// statement again when the layout opens it.
void HandStatementTo(db::Query& result, db::Query& layoutRows);

}  // namespace zerib::reports
