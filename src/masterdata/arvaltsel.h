#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/value.h"

// The article selection of the price changes and price lists: groups as a comma list and an
// article code range, turned into a condition whose values are bound parameters, so a code
// with a quote in it is a value, never SQL.
namespace zerib::db {
class Query;
}

namespace zerib::masterdata {

struct PriceSelection {
    std::string Groups;  // comma list of SZ_ACSOP1 codes
    std::string CodeFrom;
    std::string CodeTo;
};

// A condition text with the values of its parameters.
struct BoundCondition {
    std::vector<std::string> parts;  // one per given condition, without the joining word
    std::vector<std::pair<std::string, db::Value>> params;

    bool empty() const { return parts.empty(); }
    // The parts joined by " and ", each prefixed by prefix (" and " or "").
    std::string joined(std::string_view separator) const;
};

// The group codes of a comma list: trimmed, empty items dropped.
std::vector<std::string> GroupCodes(std::string_view groups);

// The conditions on the article: its group column in the groups, its code column from and
// to. Parameters :selfrom, :selto, :selgrp0.. .
BoundCondition SelectionCondition(const PriceSelection& selection, std::string_view codeColumn,
                                  std::string_view groupColumn);

// Sets the condition's parameters on the query (after its SQL is assigned).
void BindCondition(db::Query& query, const BoundCondition& condition);

// The group pick's rule: the code followed by "," appended unless it already is in the list.
std::string AppendGroupCode(std::string_view groups, std::string_view code);

}  // namespace zerib::masterdata
