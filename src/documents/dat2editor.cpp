/*
 * Picks the VEZERLO rows a record editor shows and the columns it reads, and settles how texts
 * typed there are sized and normalized. VezerloFieldList builds its list from RecordEditorRows, so
 * fields and rows follow one rule of merging and order. The functions share no state: apart from
 * the rows read through td, each works from its arguments alone.
 */
#include "dat2editor.h"

#include <algorithm>
#include <cctype>

#include "core/dat.h"
#include "masterdata/szotwhere.h"
#include "platform/text/utf8.h"

// Which rows an editor shows and how its edits are sized; the statements are in
// dat2editorstore.cpp.
namespace zerib::documents {

namespace {

constexpr const char* kReturnModule = "VISSZARU";

}  // namespace

bool IsReturnEditor(std::string_view Extra) {
    return !Extra.empty() && (Extra.front() == 'V' || Extra.front() == 'S');
}

std::vector<masterdata::VezerloRow> RecordEditorRows(core::Td& td, std::string_view Modul,
                                                     std::string_view Extra) {
    std::vector<masterdata::VezerloRow> rows = masterdata::ReadVezerlo(td, Modul);
    // The return rows complete a module's editor; they do not make one for a module that has
    // no rows, whose editor shows the query's fields.
    if (rows.empty()) return rows;
    // The name is compared trimmed and in upper case. For the return module itself the rows are
    // already read, and adding them again would show them twice.
    if (text::toUpper(text::trim(Modul)) != kReturnModule) {
        std::vector<masterdata::VezerloRow> shared = masterdata::ReadVezerlo(td, kReturnModule);
        rows.insert(rows.end(), std::make_move_iterator(shared.begin()),
                    std::make_move_iterator(shared.end()));
        // The sort is stable, so where a module's row and a return row have the same order, the
        // module's own stays first.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.order < b.order; });
    }
    if (IsReturnEditor(Extra))
        std::erase_if(rows, [](const masterdata::VezerloRow& row) {
            const std::string use = text::toUpper(row.returnUse);
            return !use.empty() && use != "I";
        });
    return rows;
}

// The empty Extra skips the return document's filter, so rows hidden there still give their
// columns. "*" also comes back when there are rows but none names a field.
std::string VezerloFieldList(core::Td& td, std::string_view Modul) {
    std::string fields;
    for (const masterdata::VezerloRow& row : RecordEditorRows(td, Modul, "")) {
        if (row.field.empty()) continue;
        if (!fields.empty()) fields += ",";
        fields += row.field;
    }
    return fields.empty() ? "*" : fields;
}

int FieldEditWidth(const db::FieldDef& Field, std::string& TypeName) {
    TypeName = core::Td::FieldTypeName(Field.DataType);
    if (TypeName == "VARCHAR") return Field.Size;
    if (TypeName == "INTEGER" || TypeName == "SMALLINT") return 10;
    if (TypeName == "FLOAT") return 15;
    return 8;
}

std::string NormalizeEditValue(std::string_view Text, std::string_view TypeName) {
    std::string value(Text);
    const bool number = TypeName == "INTEGER" || TypeName == "FLOAT" || TypeName == "SMALLINT";
    if (number && value.empty()) return "0";
    if (TypeName == "FLOAT")
        if (const std::size_t comma = value.find(','); comma != std::string::npos)
            value[comma] = '.';
    return value;
}

std::string TableNameOfQuery(const db::Query& Query) {
    const std::vector<std::string>& lines = Query.SQL().lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string upper = text::toUpper(text::trim(lines[i]));
        // FROM must stand alone at the line's end: "SELECT KOD FROM" counts, a name such as
        // "DATEFROM" does not.
        const bool atEnd = upper.size() >= 4 && upper.ends_with("FROM") &&
                           (upper.size() == 4 || upper[upper.size() - 5] == ' ');
        const std::size_t inside = upper.find("FROM ");
        if (!atEnd && inside == std::string::npos) continue;
        std::string table;
        if (atEnd && (inside == std::string::npos || inside + 5 >= upper.size()))
            table = i + 1 < lines.size() ? text::trim(lines[i + 1]) : std::string();
        else
            table = text::trim(text::trim(lines[i]).substr(inside + 5));
        // Without a blank or comma find gives npos, and substr then keeps the whole name. "ARU A,
        // FORGFEJ F" is cut at the blank to "ARU".
        table = table.substr(0, table.find(' '));
        return table.substr(0, table.find(','));
    }
    return {};
}

core::PickFilter RecordPickFilter(std::string_view Szotwhere, const EditorText& Edits) {
    std::string where(Szotwhere);
    // "'#RAKTAR'" names the same value as "#RAKTAR": the value is bound, so its quotes go.
    if (const std::size_t hash = where.find('#');
        hash != std::string::npos && hash > 0 && where[hash - 1] == '\'') {
        std::size_t end = hash + 1;
        while (end < where.size() &&
               (std::isalnum(static_cast<unsigned char>(where[end])) || where[end] == '_'))
            ++end;
        // In "RAKTAR='#RAKTAR'" the hash is at 8 and end stops at the quote at 15, which leaves
        // "RAKTAR=#RAKTAR". The closing quote is erased first, since erasing the opening one would
        // shift end.
        if (end < where.size() && where[end] == '\'') {
            where.erase(end, 1);
            where.erase(hash - 1, 1);
        }
    }
    return masterdata::DictionaryFilter(where, Edits);
}

}  // namespace zerib::documents
