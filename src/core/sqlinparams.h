#pragma once

#include <string>
#include <string_view>
#include <vector>

// Code lists of the filter edits ("A,B,") bound item by item as parameters of an IN list, so a
// code is tested by membership and never spliced into the statement's text.
namespace zerib::db {
class Statement;
}

namespace zerib::core {

// The trimmed, non-empty items of a comma list.
std::vector<std::string> CommaListItems(std::string_view list);
// " IN (:prefix0, :prefix1, ...)" for count items.
std::string InParamList(std::string_view prefix, std::size_t count);
// Sets prefix0, prefix1, ... of the statement to the items.
void BindInParams(db::Statement& statement, std::string_view prefix,
                  const std::vector<std::string>& items);

}  // namespace zerib::core
