/*
 * Holds the checks and statements the article list and its store are built on. Table and column
 * names pass through checkedSqlName before they enter a statement, while article and manufacturer
 * codes are bound as parameters. The checks only report what they find, as a count, a flag or a
 * field name, and leave the message and the refusal to the caller. FillNewArticle is the one
 * function here that changes a dataset row.
 */
#include "cikktorzs.h"

#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

constexpr const char* selectSameManufacturerCode =
    "Select KOD, NEV, NEV2 From ARU Where GYARIKOD = :gyarikod and KOD <> :kod";
// Counts rows instead of summing quantities, so 5 in one row and -5 in another still count as
// stock.
constexpr const char* countStockRows =
    "Select Count(*) DARAB from keszlet where (ZAROMENNY <> 0 OR RAKTARON <> 0) and arukod = "
    ":arukod";

// Continues searching behind the inserted text, so a replacement that contains the searched text
// isn't replaced again. The searched text must not be empty, or the loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string valueText(const db::Value& value) {
    return value.isNull() ? std::string() : text::trim(value.asString());
}

}  // namespace

std::vector<std::string> ArticleFieldListQuery(std::string_view table) {
    return {"Select * From " + core::checkedSqlName(table) + " where kod is null"};
}

std::vector<std::string> ArticleBrowseQuery(std::string_view table, bool activeOnly,
                                            const std::vector<std::string>& sortFields,
                                            int sortIndex) {
    const std::string name = core::checkedSqlName(table);
    std::vector<std::string> sql{"Select * From " + name};
    if (activeOnly) {
        sql.emplace_back("Where");
        // The condition is an "or" without parentheses, so a further "and" appended after it would
        // bind to its second half only.
        sql.emplace_back(kActiveArticlesCondition);
    }
    if (sortFields.empty()) return sql;
    const std::string first = name + "." + core::checkedSqlName(sortFields.front());
    // Index 0 or one outside the list sorts by the first field alone. With fields KOD and NEV on
    // ARU, index 1 gives "order by ARU.NEV,ARU.KOD", the first field settling equal names.
    if (sortIndex <= 0 || sortIndex >= static_cast<int>(sortFields.size()))
        sql.push_back("order by " + first);
    else
        sql.push_back("order by " + name + "." + core::checkedSqlName(sortFields[sortIndex]) + "," +
                      first);
    return sql;
}

SameManufacturerCode FindSameManufacturerCode(core::Td& td, const std::string& manufacturerCode,
                                              const std::string& ownCode) {
    db::Statement q(td.db1, selectSameManufacturerCode);
    q.setParam("gyarikod", manufacturerCode);
    q.setParam("kod", ownCode);
    q.open();
    SameManufacturerCode same;
    while (q.fetch()) {
        // Only the first fetched row supplies the code and names; later ones just raise the count.
        // The statement has no order, so which article comes first is up to the database.
        if (same.count++ > 0) continue;
        same.code = valueText(q.value("KOD"));
        same.name = valueText(q.value("NEV"));
        same.name2 = valueText(q.value("NEV2"));
    }
    return same;
}

std::string SameManufacturerQuestion(const SameManufacturerCode& same) {
    return "Van már " + std::to_string(same.count) + " db ilyen gyári kód\rPl. " + same.code + " " +
           same.name + " " + same.name2 + " \rBiztos, hogy tárolható?";
}

bool ArticleHasStock(core::Td& td, const std::string& articleCode) {
    db::Statement q(td.db1, countStockRows);
    q.setParam("arukod", articleCode);
    q.open();
    return q.fetch() && !q.value("DARAB").isNull() && q.value("DARAB").asInteger() > 0;
}

bool IsSumpikEdition(const core::Td& td) {
    return td.CegValue("KOD") == "SUMPIK";
}

std::string SumpikStoredCode(const std::string& code) {
    // The length is taken in characters, not bytes, because "ö" is two bytes in UTF-8.
    // "ö12345678901" has 12 characters in 13 bytes and stays as it is; with one more digit it is
    // stored with a leading 0.
    if (text::decodeUtf8(code).size() < 13) return code;
    return replaceAll(replaceAll(code, "ö", "0"), "Ö", "0");
}

std::string SumpikSearchText(const std::string& text) {
    // Upper-casing comes first, so a single replacement covers both cases of the letter.
    return replaceAll(text::toUpper(text), "Ö", "0");
}

std::optional<std::string> FirstEmptyRequiredField(const db::Dataset& row,
                                                   std::string_view requiredFields) {
    std::size_t start = 0;
    // An empty item, as in "KOD,,NEV", is skipped. The last item ends at the text's length, which
    // moves start past it and stops the loop.
    while (start <= requiredFields.size()) {
        std::size_t end = requiredFields.find(',', start);
        if (end == std::string_view::npos) end = requiredFields.size();
        const std::string name = text::trim(requiredFields.substr(start, end - start));
        // A value of blanks only counts as empty too. The name is returned trimmed, ready for a
        // field lookup.
        if (!name.empty())
            if (const db::Field* field = row.FindField(name);
                field && text::trim(field->AsString()).empty())
                return name;
        start = end + 1;
    }
    return std::nullopt;
}

void FillNewArticle(core::Td& td, db::Dataset& row, const std::vector<VezerloRow>& rows) {
    int length = 0;
    bool notNull = false;
    std::string type;
    // The call serves as a test for the column; the length, null flag and type it fills in aren't
    // used.
    if (!td.ColumnInfo("VEZERLO", "DEF_VALUE", length, notNull, type)) {
        if (db::Field* active = row.FindField("AKTIV")) active->SetAsString("I");
        if (db::Field* kind = row.FindField("JELLEG")) kind->SetAsString("E");
        return;
    }
    for (const VezerloRow& entry : rows) {
        // Entries without a field or a value leave the row as it is. When the column exists but no
        // entry sets AKTIV or JELLEG, the "I" and "E" above are not applied either.
        if (entry.field.empty() || entry.defaultValue.empty()) continue;
        if (db::Field* field = row.FindField(entry.field)) field->SetAsString(entry.defaultValue);
    }
}

}  // namespace zerib::masterdata
