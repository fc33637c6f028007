/*
 * Turns a typed comma list into a parameterised IN test: the count of CommaListItems goes to
 * InParamList for the text, then BindInParams fills the same names, so prefix and count must agree
 * in both.
 */
#include "core/sqlinparams.h"

#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

std::vector<std::string> CommaListItems(std::string_view list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The "<=" also visits the empty piece after a closing comma: "A,B," gives A, B and a dropped
    // blank.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string item = text::trim(list.substr(start, end - start));
        if (!item.empty()) items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

std::string InParamList(std::string_view prefix, std::size_t count) {
    std::string sql = " IN (";
    for (std::size_t i = 0; i < count; ++i)
        sql += (i ? ", :" : ":") + std::string(prefix) + std::to_string(i);
    return sql + ")";
}

void BindInParams(db::Statement& statement, std::string_view prefix,
                  const std::vector<std::string>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        statement.setParam(std::string(prefix) + std::to_string(i), items[i]);
}

}  // namespace zerib::core
