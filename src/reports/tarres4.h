#pragma once
// The quarterly margin analysis: quantity, net value, cost at average cost and margin per
// customer, year and article group, quarter by quarter, over a span of whole quarters that
// may reach back into closed years. Each year's documents are read from that year's
// database; customers, groups, users and agents come from the current one. The figures go
// into the user's work table, read back itemised or summed per customer or group and year.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/worktable.h"
#include "reports/reportrun.h"

namespace zerib::core {
class Td;
}  // namespace zerib::core

namespace zerib::reports {

struct Tarres4Filter {
    int YearFrom = 0, QuarterFrom = 1;
    int YearTo = 0, QuarterTo = 1;
    std::string Groups;         // article group codes, a comma list; empty: every group
    std::string Dealers;        // the customers' dealers (SZ_JUZER codes), a comma list
    std::string Agents;         // the customers' agents (SZ_UGYNOK codes), a comma list
    std::string ExtraColumns;   // further UGYFEL columns copied to every row, a comma list
    std::string CustomerWhere;  // a condition over UGYFEL; empty: none
    bool OnlyAssigned = false;  // only customers with a dealer or an agent
    int Order = 0;              // 0 customer name, year, group; 1 group, customer name, year
    int Detail = 0;             // 0 itemised; 1 and 2 summed per the order's key and year
};

// The dates the span covers: the first day of the start quarter and the earlier of today and
// the last day of the end quarter, as "yyyy.mm.dd".
struct Tarres4Period {
    std::string From;
    std::string To;
};
Tarres4Period Tarres4PeriodOf(const Tarres4Filter& filter, std::string_view today);

// The quarter before today's: 0 in the first quarter, which the up-down's range then resets.
int Tarres4DefaultEndQuarter(std::string_view today);
// A value typed beside an up-down: kept inside min..max, else the up-down's position.
int ResetToUpDown(int value, int min, int max, int position);

// The build over the years and its result, kept by the form for the session.
class Tarres4Analysis {
  public:
    explicit Tarres4Analysis(core::Td& td);

    // Fills the work table for the filter, unless the last build had the same filters (the
    // order and the level of detail only change the read-back). A year whose database cannot
    // be opened is named in a message and left out. The progress runs to customers x years.
    // The customer condition goes in as core::CheckedTypedCondition over UGYFEL gives it: a
    // refusal raises db::DatabaseError before anything is made. True when it built.
    bool Build(const Tarres4Filter& filter, std::string_view today,
               const std::function<void(int done, int total)>& progress = {});
    // The result statement for the filter's order and level of detail.
    std::vector<std::string> ResultLines(const Tarres4Filter& filter) const;
    // The next build builds whatever the filter.
    void Forget() { previous_.Forget(); }

    int CustomerCount() const { return customerCount_; }
    const std::string& TableName() const { return table_.Name(); }

  private:
    core::Td& td_;
    core::ReportWorkTable table_;
    PreviousRun previous_;
    int customerCount_ = 0;
};

}  // namespace zerib::reports
