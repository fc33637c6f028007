/*
 * Lists what is on open import supplier orders, itemised or summed per supplier and article. Each
 * list is a fixed set of SQL lines with one empty line, which OrderedListStatement fills with the
 * conditions of the filters in use while collecting the matching parameters. OpenOrderedList then
 * assigns the text, binds the values by name and opens the query. The free condition is the one
 * filter that enters as SQL text, after its alias has been changed and core::CheckedTypedCondition
 * has processed it.
 */
#include "orders/ordered.h"

#include <cctype>

#include "core/dat.h"
#include "core/docentry.h"
#include "core/queryuser.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

// The stored orders' versions in force: a document still in entry counts nowhere.
const std::vector<std::string> kOrderedWhere = {
    "FROM FORGFEJ F, FORGSOR S, ARU A",
    "WHERE F.TIPUS='BIR' AND " + core::StoredVersionCondition("F"),
    "AND S.TIPUS=F.TIPUS AND S.BIZONYLAT=F.BIZONYLAT AND S.VERZIO= F.VERZIO AND A.KOD = "
    "S.ARUKOD",
};

std::vector<std::string> listSql(const char* select, const char* last) {
    std::vector<std::string> sql = {select};
    sql.insert(sql.end(), kOrderedWhere.begin(), kOrderedWhere.end());
    sql.emplace_back();
    sql.emplace_back(last);
    return sql;
}

constexpr const char* kOrderedSupplierName = "Select NEV From UGYFEL Where KOD = :kod";

// The codes of a group list, split as the quoted lists of the other filters split them: the
// text trimmed, a trailing comma adds no item, items are not trimmed.
std::vector<std::string> listItems(const std::string& list) {
    // " 10,20," gives "10" and "20"; "10, 20" keeps the blank in " 20"; "10,,20" has an empty item
    // in the middle.
    const std::string t = text::trim(list);
    std::vector<std::string> items;
    if (t.empty()) return items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = t.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(t.substr(start, comma - start));
    if (start < t.size()) items.push_back(t.substr(start));
    return items;
}

// The cast is needed because isalnum is undefined for negative values, which the bytes of accented
// letters can be where char is signed.
bool namePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

}  // namespace

const std::vector<std::string>& OrderedItemisedSql() {
    static const std::vector<std::string> sql = listSql(
        "SELECT F.BIZONYLAT,F.VERZIO,F.TELJKELT,F.UGYFELKOD,F.UGYFELNEV,F.ENGEDSZAZ2 ,S.ARUKOD,"
        "A.SZKOD,S.ARUNEV,S.ARUNEV2,S.MENNYISEG,S.INPUTAR,S.MENNYISEG*S.INPUTAR ERTEK,S.ENGEDMENY "
        ",A.NAME",
        "ORDER BY S.ARUKOD,F.TELJKELT");
    return sql;
}

const std::vector<std::string>& OrderedSummedSql() {
    static const std::vector<std::string> sql = listSql(
        "SELECT F.UGYFELKOD,F.UGYFELNEV ,S.ARUKOD,A.SZKOD,S.ARUNEV,S.ARUNEV2,SUM(S.MENNYISEG) "
        "MENNYISEG,SUM(S.MENNYISEG*S.INPUTAR) ERTEK ,A.NAME",
        "GROUP BY F.UGYFELKOD,F.UGYFELNEV,S.ARUKOD,A.SZKOD,S.ARUNEV,S.ARUNEV2,A.NAME");
    return sql;
}

std::string OnArticleAlias(const std::string& condition) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < condition.size(); ++i) {
        const char c = condition[i];
        // A doubled quote inside a text flips the flag twice, so the text still counts as quoted
        // after it.
        if (c == '\'') quoted = !quoted;
        // "ARU.X = 'ARU.'" becomes "A.X = 'ARU.'". The character before is tested so that a longer
        // name such as "XARU." stays whole, and the match is case-sensitive.
        if (!quoted && condition.compare(i, 4, "ARU.") == 0 &&
            (i == 0 || !namePart(condition[i - 1]))) {
            out += "A.";
            // Together with the loop's own step this passes the four characters of "ARU.".
            i += 3;
            continue;
        }
        out += c;
    }
    return out;
}

OrderedStatement OrderedListStatement(core::Td& td, const OrderedFilters& f) {
    OrderedStatement s;
    s.sql = f.itemised ? OrderedItemisedSql() : OrderedSummedSql();
    std::string line;
    // Adds the condition and its parameter together or, for an empty value, neither, so that no
    // parameter is bound that the text does not name.
    const auto bound = [&](const std::string& value, const char* sql, const char* name) {
        if (value.empty()) return;
        line += sql;
        s.params.emplace_back(name, value);
    };
    bound(f.articleFrom, " and S.ARUKOD >= :cikktol", "cikktol");
    bound(f.articleTo, " and S.ARUKOD <= :cikkig", "cikkig");
    // The alias is changed before the check because the statement knows the table as A, and the
    // check is made against that same "ARU A".
    if (const std::string condition =
            core::CheckedTypedCondition(td, "ARU A", OnArticleAlias(f.condition));
        !condition.empty())
        line += " AND " + condition;
    const struct {
        const std::string& list;
        const char* column;
        const char* prefix;
    } groups[] = {{f.groups1, "A.CSOPORT1", "csop1_"},
                  {f.groups2, "A.CSOPORT2", "csop2_"},
                  {f.groups3, "A.CSOPORT3", "csop3_"}};
    // "10,20" in the first list gives " and A.CSOPORT1 in (:csop1_0, :csop1_1)". The prefix of
    // each column keeps the parameter names of the three lists apart, and a list without codes
    // adds no condition.
    for (const auto& g : groups) {
        const std::vector<std::string> codes = listItems(g.list);
        if (codes.empty()) continue;
        line += std::string(" and ") + g.column + " in (";
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const std::string name = g.prefix + std::to_string(i);
            line += (i ? ", :" : ":") + name;
            s.params.emplace_back(name, codes[i]);
        }
        line += ")";
    }
    bound(f.dateFrom, " and F.TELJKELT >= :datumtol", "datumtol");
    bound(f.dateTo, " and F.TELJKELT <= :datumig", "datumig");
    bound(f.supplier, " and F.UGYFELKOD = :ugyfel", "ugyfel");
    s.sql[kOrderedFilterLine] = line;
    return s;
}

std::string OrderedSupplierName(core::Td& td, const std::string& code) {
    db::Query name(td.db1, "q_ugyfelnev");
    name.SQL().Assign({kOrderedSupplierName});
    core::Td::OpenQueryParams(name, {"kod"}, false, {code});
    return name.IsEmpty() ? std::string() : name.FieldByName("NEV").AsString();
}

void OpenOrderedList(core::Td& td, db::Query& list, const OrderedFilters& filters) {
    // Built before the query is closed: if the free condition is refused, the exception leaves the
    // list as it was.
    const OrderedStatement s = OrderedListStatement(td, filters);
    list.Close();
    list.SQL().Assign(s.sql);
    for (const auto& [name, value] : s.params) list.ParamByName(name).SetValue(value);
    list.Open();
}

}  // namespace zerib::orders
