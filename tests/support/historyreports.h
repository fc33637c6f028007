#pragma once
// The reports over a random history that state money per agent, per customer, per article and
// per due date: the agent turnover and its commission, the agent premium list, the margin
// analyses (per document line and per customer, group and quarter) and the financial balance's
// forecast. Each figure is compared with what the history's own model (historymodel.h) worked
// out from what the history typed, never with a routine of the program.

#include <string>
#include <vector>

#include "randomhistory.h"

namespace zerib::core {
class Td;
}

namespace zerib::test::history {

class HistoryModel;
class StockModel;

struct ReportReach {
    core::Td& td;
    const HistoryModel& model;
    const StockModel& stock;  // the stock as the model expects it
    std::string year;   // the working year, "yyyy"
    std::string today;  // the day the history is checked on, "yyyy.mm.dd"
};

// The promises of these reports over the history's database once its events are applied.
std::vector<Broken> ReportsOverTheHistory(const ReportReach& reach);

}  // namespace zerib::test::history
