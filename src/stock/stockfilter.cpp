/*
 * Turns a typed list of codes into an SQL condition, the codes travelling as named parameters
 * beside the text.
 */
#include "stockfilter.h"

#include "platform/text/utf8.h"

namespace zerib::stock {

// "A1, ,B2," gives A1 and B2. After the last item start is one past the size, which ends the loop.
std::vector<std::string> splitCodeList(std::string_view list) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        std::string code = text::trim(list.substr(start, end - start));
        if (!code.empty()) codes.push_back(std::move(code));
        start = end + 1;
    }
    return codes;
}

void SqlFilter::addInList(const std::string& column, const std::vector<std::string>& codes,
                          const std::string& prefix) {
    // No codes means no limit; an empty "in ()" would not be valid SQL.
    if (codes.empty()) return;
    std::string list;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string name = prefix + std::to_string(i);
        list += (i ? ", :" : ":") + name;
        bind(name, db::Value(codes[i]));
    }
    add(column + " in (" + list + ")");
}

}  // namespace zerib::stock
