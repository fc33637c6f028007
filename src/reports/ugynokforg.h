#pragma once
// The agent turnover: for an invoice-date range, the invoices and credit documents made out by
// the agents recorded on the documents, with net and gross value, the agent's commission at the
// rate stored on the document (in the document's currency) and what was paid so far.

#include <cstdint>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "reports/reportrun.h"

namespace zerib::core {
class Td;
}  // namespace zerib::core

namespace zerib::reports {

inline constexpr const char* kUgynokforgCaption = "Ügynöki forgalom kimutatás";

struct UgynokforgFilter {
    std::string Agents;            // a comma list of agent codes
    std::string DateFrom, DateTo;  // invoice dates, "yyyy.mm.dd"
    bool AllAgents = true;         // " Minden ügynök"
};

// The period the form offers when its dates are empty: the first of today's month to today.
UgynokforgFilter UgynokforgDefaultPeriod(const std::string& today);

// The list is built again only when an agent, a date or the tick changed.
ReportRunValues UgynokforgRunValues(const UgynokforgFilter& filter);

// The work table's columns; the customer name sorts in Hungarian order.
std::vector<core::WorkTableColumn> UgynokforgColumns(core::Td& td);

// Fills the prepared work table with the period's documents of the agents, each with its
// commission and paid amount, in one transaction. Returns the number of rows.
std::int64_t ComputeUgynokforg(core::Td& td, core::ReportWorkTable& table,
                               const UgynokforgFilter& filter);

// The result shown in the grid, stored by "File-ba" and printed.
std::vector<std::string> UgynokforgResultLines(const core::ReportWorkTable& table);

}  // namespace zerib::reports
