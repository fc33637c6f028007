/*
 * Turns the filter text of a dictionary pick into a "where" clause with one bound value at the
 * most.
 */
#include "szotwhere.h"

#include <algorithm>
#include <cctype>

#include "platform/text/utf8.h"

namespace zerib::masterdata {

PickFilter DictionaryFilter(std::string_view szotwhere, const EditText& editText) {
    std::string filter(szotwhere);
    PickFilter result;
    if (const std::size_t hash = filter.find('#'); hash != std::string::npos) {
        std::size_t end = hash + 1;
        while (end < filter.size() &&
               (std::isalnum(static_cast<unsigned char>(filter[end])) || filter[end] == '_'))
            ++end;
        const std::string name = filter.substr(hash + 1, end - hash - 1);
        // A "#" with no name character after it counts as a missing edit.
        const std::optional<std::string> value = name.empty() ? std::nullopt : editText(name);
        if (!value) return {};
        filter.replace(hash, end - hash, ":" + name);
        result.values.emplace_back(name, *value);
    }
    // Runs after the replacement, so "KOD=#AR$" ends as "where KOD=:AR"; a text of "$" alone gives
    // no clause.
    filter.erase(std::remove(filter.begin(), filter.end(), '$'), filter.end());
    filter = text::trim(filter);
    if (!filter.empty()) result.where = "where " + filter;
    return result;
}

}  // namespace zerib::masterdata
