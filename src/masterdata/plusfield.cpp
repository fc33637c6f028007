/*
 * Turns a short lookup description typed as text into a query and keeps the text it finds for the
 * current row. The description is first parsed into table, column, optional alias and key pairs,
 * and the SQL is then built with every name checked. On refresh the key fields of the current row
 * are read, and the database is asked only when their values differ from the remembered ones. The
 * values found are joined into one text.
 */
#include "plusfield.h"

#include <algorithm>

#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// There is always at least one part, so an empty text gives one empty string. "kod + nev" split at
// "+" gives "KOD" and "NEV".
std::vector<std::string> splitTrimmed(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text::toUpper(text::trim(text.substr(start, at - start))));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A name that must be a column of the table, as the engine spells it.
std::string checkedColumn(core::Td& td, const std::string& table, const std::string& column) {
    int length = 0;
    bool notNull = false;
    std::string type;
    if (!td.ColumnInfo(table, column, length, notNull, type))
        throw db::DatabaseError("Ismeretlen mező a kereséshez: " + table + "." + column);
    return core::checkedSqlName(column);
}

}  // namespace

// The full form "aru.nev@arunev,kod=arukod" gives table ARU, column NEV, alias ARUNEV, key column
// KOD and key field ARUKOD. Several keys are joined with "+" on both sides of the equals sign.
// Names are only split and upper-cased here; whether they exist is checked in LookupSql.
std::optional<LookupSpec> ParseLookup(std::string_view input, std::string_view shortTable,
                                      std::string_view field) {
    std::string text = text::trim(input);
    // An input without any separator is taken as a column of the short table. With "ARU" and
    // "ARUKOD" as the other arguments, "NEV" is expanded to "ARU.NEV,KOD=ARUKOD" and then parsed
    // like a full description.
    const bool bare = text.find_first_of(".,=") == std::string::npos;
    if (bare && !shortTable.empty() && !text.empty())
        text = std::string(shortTable) + "." + text + ",KOD=" + std::string(field);
    // Each separator is searched for from the previous one on, so they must come in the order dot,
    // comma, equals. The fallback to 0 only keeps the search position valid, since a missing
    // separator is rejected just below.
    const std::size_t dot = text.find('.');
    const std::size_t comma = text.find(',', dot == std::string::npos ? 0 : dot);
    const std::size_t equals = text.find('=', comma == std::string::npos ? 0 : comma);
    if (dot == std::string::npos || comma == std::string::npos || equals == std::string::npos)
        return std::nullopt;
    LookupSpec spec;
    spec.table = text::toUpper(text::trim(std::string_view(text).substr(0, dot)));
    const std::string column = text.substr(dot + 1, comma - dot - 1);
    const std::size_t at = column.find('@');
    spec.column = text::toUpper(text::trim(std::string_view(column).substr(0, at)));
    if (at != std::string::npos)
        spec.alias = text::toUpper(text::trim(std::string_view(column).substr(at + 1)));
    spec.keyColumns =
        splitTrimmed(std::string_view(text).substr(comma + 1, equals - comma - 1), '+');
    spec.keyFields = splitTrimmed(std::string_view(text).substr(equals + 1), '+');
    // Key columns and key fields belong together by position, so unequal counts leave some key
    // without a partner.
    if (spec.keyColumns.size() != spec.keyFields.size()) return std::nullopt;
    return spec;
}

// A spec with column NEV, table ARU and key column KOD gives "Select NEV from ARU Where KOD =
// Cast(:K0 As VarChar(...)) Order By NEV". An unknown column ends in a DatabaseError. The alias is
// checked as a name only, because it need not be a column of the table.
std::string LookupSql(core::Td& td, const LookupSpec& spec) {
    const std::string table = core::checkedSqlName(spec.table);
    const std::string column = checkedColumn(td, table, spec.column);
    std::string sql = "Select " + column;
    if (!spec.alias.empty()) sql += " " + core::checkedSqlName(spec.alias);
    sql += " from " + table + " Where ";
    for (std::size_t i = 0; i < spec.keyColumns.size(); ++i) {
        if (i) sql += " and ";
        // The value is compared as text, so a typed key longer than the column finds nothing
        // rather than failing.
        sql += checkedColumn(td, table, spec.keyColumns[i]) + " = Cast(:K" + std::to_string(i) +
               " As VarChar(" + std::to_string(LookupText::keptKeyLength) + "))";
    }
    return sql + " Order By " + column;
}

// Empty and repeated values are left out and the first occurrence sets the order: "A", "", "B",
// "A" gives "A, B".
std::string JoinLookupValues(const std::vector<std::string>& values) {
    std::vector<std::string> shown;
    for (const std::string& value : values) {
        if (value.empty() || std::find(shown.begin(), shown.end(), value) != shown.end()) continue;
        shown.push_back(value);
    }
    std::string text;
    for (const std::string& value : shown) text += (text.empty() ? "" : ", ") + value;
    return text;
}

// Returns true when the text was read again and false when the key is unchanged and the old text
// still holds.
bool LookupText::refresh(core::Td& td, const FieldText& currentRow) {
    std::vector<std::string> keyValues;
    std::string key;
    for (const std::string& field : spec_.keyFields) {
        keyValues.push_back(currentRow(field));
        key += keyValues.back();
    }
    // An unset key_ differs from an empty key, so the first call runs the query even when all key
    // fields are empty.
    if (key_ && *key_ == key) return false;
    // The column checks in LookupSql need the database, so the statement is built at the first
    // query and then reused.
    if (sql_.empty()) sql_ = LookupSql(td, spec_);
    db::Statement q(td.db1, sql_);
    // The names K0, K1 and so on must match those LookupSql wrote, in the order of the key pairs.
    for (std::size_t i = 0; i < keyValues.size(); ++i)
        q.setParam("K" + std::to_string(i), keyValues[i]);
    q.open();
    std::vector<std::string> values;
    while (q.fetch()) values.push_back(text::trim(q.value(0).asString()));
    // The key is stored only after the rows have been read. If the query throws, the old key and
    // text remain and the next refresh tries again.
    ++queries_;
    key_ = key.substr(0, keptKeyLength);
    text_ = JoinLookupValues(values);
    return true;
}

// Resetting the key makes the next refresh query again even for the same row; the built statement
// is kept.
void LookupText::clear() {
    key_.reset();
    text_.clear();
}

}  // namespace zerib::masterdata
