#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

// The filter of the stock repairs: article range, warehouse and article groups, as SQL
// conditions with bound parameters (one per group code), never as spliced text.
namespace zerib::stock {

// The codes of a comma list, trimmed; empty items (a trailing comma) are dropped.
std::vector<std::string> splitCodeList(std::string_view list);

struct SqlFilter {
    std::string conditions;  // " and ..." for each part given; empty for no limit
    std::vector<std::pair<std::string, db::Value>> params;

    void add(std::string condition) { conditions += " and " + condition; }
    void bind(std::string name, db::Value value) {
        params.emplace_back(std::move(name), std::move(value));
    }
    // "column in (:g0, :g1, ...)" over the codes, bound as prefix0, prefix1, ...; nothing
    // when the list is empty.
    void addInList(const std::string& column, const std::vector<std::string>& codes,
                   const std::string& prefix);
};

}  // namespace zerib::stock
