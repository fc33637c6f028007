/*
 * Turns a price selection into SQL condition parts with named parameters, and extends the
 * comma-separated group list. GroupCodes does the splitting for both, so blanks are treated alike.
 * A caller puts the parts into its statement first and then calls BindCondition to supply the
 * values.
 */
#include "masterdata/arvaltsel.h"

#include <algorithm>

#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

std::string BoundCondition::joined(std::string_view separator) const {
    std::string text;
    // The separator goes only between parts, so no parts give an empty text.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) text += separator;
        text += parts[i];
    }
    return text;
}

std::vector<std::string> GroupCodes(std::string_view groups) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    // With <=, a trailing comma causes one last pass over an empty piece, which is dropped: "A1,
    // ,B2," gives A1 and B2.
    while (start <= groups.size()) {
        const std::size_t comma = std::min(groups.find(',', start), groups.size());
        if (std::string code = text::trim(groups.substr(start, comma - start)); !code.empty())
            codes.push_back(std::move(code));
        start = comma + 1;
    }
    return codes;
}

BoundCondition SelectionCondition(const PriceSelection& selection, std::string_view codeColumn,
                                  std::string_view groupColumn) {
    BoundCondition condition;
    const std::vector<std::string> groups = GroupCodes(selection.Groups);
    if (!groups.empty()) {
        std::string list;
        // Two groups with the column CSOPORT1 give "CSOPORT1 in (:selgrp0, :selgrp1)", each code
        // under its own parameter.
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const std::string name = "selgrp" + std::to_string(i);
            list += (i ? ", :" : ":") + name;
            condition.params.emplace_back(name, db::Value(groups[i]));
        }
        condition.parts.push_back(std::string(groupColumn) + " in (" + list + ")");
    }
    if (const std::string from = text::trim(selection.CodeFrom); !from.empty()) {
        condition.parts.push_back(std::string(codeColumn) + " >= :selfrom");
        condition.params.emplace_back("selfrom", db::Value(from));
    }
    // Both bounds are inclusive, and a blank one adds no condition.
    if (const std::string to = text::trim(selection.CodeTo); !to.empty()) {
        condition.parts.push_back(std::string(codeColumn) + " <= :selto");
        condition.params.emplace_back("selto", db::Value(to));
    }
    return condition;
}

void BindCondition(db::Query& query, const BoundCondition& condition) {
    for (const auto& [name, value] : condition.params)
        if (db::Param* p = query.Params().FindParam(name)) p->SetValue(value);
}

std::string AppendGroupCode(std::string_view groups, std::string_view code) {
    const std::vector<std::string> codes = GroupCodes(groups);
    const std::string trimmed = text::trim(code);
    // A blank or already listed code returns the list unchanged. Otherwise the closing comma
    // prepares for the next code: "A1," plus B2 gives "A1,B2,".
    if (trimmed.empty() || std::find(codes.begin(), codes.end(), trimmed) != codes.end())
        return std::string(groups);
    return std::string(groups) + trimmed + ",";
}

}  // namespace zerib::masterdata
