#pragma once

#include <string>

// The condition dialog over one table: the user puts together a condition, an output column
// list and a sort order without writing SQL; the caller inserts the answer into its own
// statements.
namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

// Shows the table list form on the table; true when the user accepted a condition. Where,
// SelectList and OrderBy receive the texts (values typed by the user enter them as SQL
// literals with their apostrophes doubled).
bool AskTableFilter(core::Td& td, const std::string& TableName, std::string& Where,
                    std::string& SelectList, std::string& OrderBy);

}  // namespace zerib::masterdata
