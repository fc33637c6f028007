#pragma once
// The reports over a random history that state money per agent, per customer, per article and
// per due date: the agent turnover and its commission, the agent premium list, the margin
// analyses (per document line and per customer, group and quarter), the purchase value of the
// goods sold, the key customers' purchases, the financial balance's forecast and the
// consignment reports (the settlement list and the sales report). Each figure is compared with
// what the history's own model (historymodel.h) worked out from what the history typed, never
// with a routine of the program; a document still in entry that any of them states is broken.

#include <map>
#include <string>
#include <vector>

#include "randomhistory.h"

namespace zerib::core {
class Td;
}

namespace zerib::test::history {

class HistoryModel;
class StockModel;

// Figures by key; a key missing on one side counts 0 there.
using Sums = std::map<std::string, double>;
// Each key whose figures differ by more than the tolerance broken under the promise.
void compare(std::vector<Broken>& broken, const std::string& promise, const Sums& got,
             const Sums& want, double tolerance);
// A document a report states while it is still in entry (its number a temporary one), at this
// desk or another, is broken under the promise: it counts nowhere until it is stored. True for
// such a document (the caller then leaves the row), false for a stored one.
bool CountedInEntry(std::vector<Broken>& broken, const std::string& promise,
                    const std::string& type, const std::string& number);

struct ReportReach {
    core::Td& td;
    const HistoryModel& model;
    const StockModel& stock;  // the stock as the model expects it
    std::string year;   // the working year, "yyyy"
    std::string today;  // the day the history is checked on, "yyyy.mm.dd"
};

// The promises of these reports over the history's database once its events are applied.
std::vector<Broken> ReportsOverTheHistory(const ReportReach& reach);

// The monthly turnover bonus of the month the history sold most in, settled by the program: per
// customer and article group the month's sales and the three bonuses at the customer's rates,
// and the total his letter states (its group bonuses each to the forint, added), against the
// model. The settlement offsets the bonus against open invoices (it writes their cash
// discount): run it after every other promise.
std::vector<Broken> MonthlyBonusOverTheHistory(const ReportReach& reach);

}  // namespace zerib::test::history
