/*
 * Composes the SQL of the search form's three kinds of search and runs it on a query. Each builder
 * returns the statement text together with its named values, and nothing touches the result query
 * until both are handed over at the end. Table and column names cannot be bound as parameters, so
 * in the text search they are checked by name and against the table's real columns. Values go in
 * as parameters cast to their own length.
 */
#include "keres.h"

#include <algorithm>

#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// The column as a checked name of a column the table has.
std::string tableColumn(core::Td& td, const std::string& table, const std::string& column) {
    // The name is checked before it is used in the column lookup or the error text, and the
    // checked form is what callers put into the SQL.
    const std::string name = core::checkedSqlName(column);
    int length = 0;
    bool notNull = false;
    std::string type;
    if (!td.ColumnInfo(table, name, length, notNull, type))
        throw db::DatabaseError("Ismeretlen mező a kereséshez: " + table + "." + name);
    return name;
}

// The items of a comma list as SqlInList takes them: the list trimmed, a trailing comma adds
// no item, the items themselves untrimmed.
std::vector<std::string> listItems(std::string_view text) {
    // An empty item inside the list is kept: "A,,B," gives "A", "" and "B". A list that is blank
    // after trimming gives no items, which means no group filter.
    const std::string list = text::trim(text);
    std::vector<std::string> items;
    if (list.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) {
            if (start < list.size()) items.push_back(list.substr(start));
            return items;
        }
        items.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
}

// A bound text as a comparison operand. The engine would describe a bare parameter with the
// compared column's length and refuse a longer value with a truncation error; cast to the
// value's own length, a longer text simply matches nothing.
std::string bound(const std::string& name, const std::string& value) {
    // A length of 0 is not valid for VARCHAR, so an empty value is cast to length 1. For the value
    // "%ab%" and the name "minta" the result is "CAST(:minta AS VARCHAR(4))".
    return "CAST(:" + name + " AS VARCHAR(" +
           std::to_string(std::max<std::size_t>(value.size(), 1)) + "))";
}

}  // namespace

// For the text "ab" mode "E" gives "ab%", "K" gives "%ab%", and every other mode is treated as a
// search at the end, "%ab".
std::string SearchPattern(std::string_view mode, std::string_view text) {
    const std::string t(text);
    if (mode == "E") return t + "%";
    if (mode == "K") return "%" + t + "%";
    return "%" + t;
}

SearchStatement TextSearchStatement(core::Td& td, const TextSearch& search) {
    const std::string table = core::checkedSqlName(search.table);
    // This test comes before any indexing. It also rejects an empty column list, which is why
    // front() can be used below.
    if (search.columnIndex < 0 ||
        search.columnIndex >= static_cast<int>(search.columnFields.size()))
        throw db::DatabaseError("Nincs kiválasztva oszlop a kereséshez.");
    const std::string column = tableColumn(td, table, search.columnFields[search.columnIndex]);
    const std::string key = tableColumn(td, table, search.columnFields.front());
    const std::string pattern = SearchPattern(search.mode, search.text);
    const std::vector<std::string> groups = listItems(search.groups);

    SearchStatement s;
    // KOD is always the first column of the result; when it is also the searched column it is not
    // selected a second time.
    s.sql = column == "KOD" ? "Select KOD\n" : "Select KOD," + column + "\n";
    s.sql += "From " + table + " Where\n";
    // And binds tighter than or in SQL. Without this outer bracket the group condition would apply
    // only to the lower-case comparison, and rows matching the first pattern would come from any
    // group.
    if (!groups.empty()) s.sql += "(";
    s.sql += "(" + column + " like " + bound("minta", pattern) + ")\n";
    s.params.emplace_back("minta", pattern);
    // Ignoring case adds a second comparison, with column and pattern both in lower case, beside
    // the one with the text as typed.
    if (!search.caseMatters) {
        const std::string lower = text::toLower(pattern);
        s.sql += "or ( lower(" + column + ") like " + bound("kisminta", lower) + ")\n";
        s.params.emplace_back("kisminta", lower);
    }
    if (!groups.empty()) {
        s.sql += ") and (CSOPORT1 IN (";
        // Two groups give "CAST(:csop1 ...), CAST(:csop2 ...)", and each name is added to the
        // parameters in the same pass, so text and values cannot drift apart.
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const std::string name = "csop" + std::to_string(i + 1);
            s.sql += (i ? ", " : "") + bound(name, groups[i]);
            s.params.emplace_back(name, groups[i]);
        }
        s.sql += "))\n";
    }
    s.sql += "Order by " + (search.order == "K" ? key : column);
    return s;
}

SearchStatement PartnerCodeStatement(const PartnerCodeSearch& search) {
    const std::string second = search.secondCode ? ",P.MGBKOD" : "";
    SearchStatement s;
    // Without prices the rows of different dates would look alike, so Distinct folds them into
    // one. With prices the condition on the latest mikortol further down does that work, keeping
    // the newest row for each partner code, customer group and article.
    s.sql = search.withPrices ? "Select P.ARUKOD KOD, P.PARUKOD" + second +
                                    ", A.NEV ARUNEV, U.NEV UGYFEL, P.ELADAR, P.MIKORTOL\n"
                              : "Select Distinct P.ARUKOD KOD, P.PARUKOD" + second +
                                    ", A.NEV ARUNEV, U.NEV UGYFEL\n";
    s.sql += "From ARUIKOD P, ARU A, SZ_UGYCSOP U\n";
    const std::string value = search.exact ? search.code : "%" + search.code + "%";
    // With a second code this operand is used twice under the one name "kod", so the value is
    // listed only once in the parameters.
    const std::string op = (search.exact ? "= " : " like ") + bound("kod", value);
    s.sql += search.secondCode ? "Where (P.PARUKOD" + op + " OR P.MGBKOD" + op + ")\n"
                               : "Where P.PARUKOD" + op + "\n";
    s.params.emplace_back("kod", value);
    s.sql += "AND U.KOD=P.UGYFEL\nAND A.KOD=P.ARUKOD\n";
    if (search.withPrices)
        s.sql +=
            "and p.mikortol=(select Max(mikortol) from aruikod p2 where p2.parukod=p.parukod\n"
            "and p2.ugyfel=p.ugyfel and p2.arukod=p.arukod)\n";
    return s;
}

// Upper-casing comes first so that a lower-case "ö" is replaced too: "5Ö12ö" becomes "50120".
std::string CorrectedBarcode(std::string_view text) {
    std::string code = text::toUpper(text);
    const std::string wrongZero = "Ö";
    // The letter takes more than one byte in UTF-8, so its whole size is replaced by the single
    // "0", and the search goes on right after that zero.
    for (std::size_t at = code.find(wrongZero); at != std::string::npos;
         at = code.find(wrongZero, at + 1))
        code.replace(at, wrongZero.size(), "0");
    return code;
}

// The barcode is used as given. CorrectedBarcode is not applied here, so a caller with keyboard
// input has to call it first.
SearchStatement BarcodeStatement(std::string_view barcode, BarcodeMatch match) {
    SearchStatement s;
    s.sql = "Select distinct  A.ARUKOD KOD, A.VONALKOD, B.NEV ARUNEV\nFrom ARUEAN A, ARU B\n";
    const std::string code(barcode);
    const std::string value = match == BarcodeMatch::Exact       ? code
                              : match == BarcodeMatch::Beginning ? code + "%"
                                                                 : "%" + code + "%";
    s.sql += std::string(match == BarcodeMatch::Exact ? "Where A.VONALKOD= "
                                                      : "Where A.VONALKOD like ") +
             bound("ean", value) + "\n";
    s.params.emplace_back("ean", value);
    s.sql += "AND B.KOD=A.ARUKOD";
    return s;
}

// The text is set before the values because the parameters are found by the names in the
// statement. Each name in params must therefore occur in the SQL.
void OpenSearch(db::Query& query, const SearchStatement& statement) {
    query.Close();
    query.SQL().SetText(statement.sql);
    for (const auto& [name, value] : statement.params) query.ParamByName(name).SetAsString(value);
    query.Open();
}

}  // namespace zerib::masterdata
