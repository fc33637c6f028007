#pragma once
// The filter expressions of datasets; the layer's own.

#include <functional>
#include <memory>
#include <string_view>

#include "dataset.h"

namespace zerib::db::detail {

// Parses "ARUKOD='AB*' AND (AR>=100 OR NEV IS NULL)"; a syntax error raises DatabaseError.
// An empty text parses to nullptr (every row passes).
std::shared_ptr<const FilterNode> parseFilter(std::string_view text);

// Finds a field of the row being tested: its value and type, or nullptr for an unknown name.
using FilterLookup = std::function<const Value*(std::string_view name, FieldType& type)>;

// An unknown field name raises DatabaseError.
bool evaluateFilter(const FilterNode& node, const FilterLookup& lookup, bool caseInsensitive);

}  // namespace zerib::db::detail
