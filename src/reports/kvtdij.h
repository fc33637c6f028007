#pragma once

// The environmental product-fee statement: the sold lines of articles of foreign origin in a
// period with the packaging weight each carries, and the kilograms per packaging type.

#include <functional>
#include <string>
#include <vector>

#include "core/codetables.h"
#include "core/worktable.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

struct KvtdijFilter {
    std::string DateFrom, DateTo;  // yyyy.mm.dd
    // Export sales instead of domestic ones; only then do the two lists below apply.
    bool Export = false;
    std::string Documents;  // comma list of document numbers
    std::string Customers;  // comma list of customer codes
};

// The greatest number of packaging rows of one article (0 without any): the number of
// packaging-type and weight column pairs of the work table.
int KvtdijLevel(core::Td& td);

// The work table's columns with level pairs CSOMKOD<i>/KG<i>. A run whose level grew makes
// the table again.
std::vector<core::WorkTableColumn> KvtdijColumns(core::Td& td, int level);

// The codes of the export document types (not domestic, booked, customer side, moving stock).
std::vector<std::string> KvtdijExportTypes(core::Td& td);

// The pick of an export document: FORGFEJ rows of the export types, each type bound, the
// version in force of the stored documents only.
core::PickFilter KvtdijDocumentPickFilter(core::Td& td);

// Fills the prepared work table with the period's sold lines (the active version of each
// document, not cancelled) and sets each line's packaging weights, in one transaction.
// progress(done, total) runs once a line. Returns the number of lines.
int PrepareKvtdij(core::Td& td, core::ReportWorkTable& table, const KvtdijFilter& filter, int level,
                  const std::function<void(int done, int total)>& progress = {});

// The lines of the work table in the order they are shown and stored.
std::string KvtdijLinesSql(const std::string& table);
// The kilograms per packaging type, rounded to 2 decimals; empty for level 0 (no weights).
std::string KvtdijTotalsSql(const std::string& table, int level);

}  // namespace zerib::reports
