/*
 * Turns the filters of an article list into a bound insert over ARU and keeps the work table that
 * receives the selected articles. SettleRun has to come first, as it settles the price group and
 * may switch listedOnly off, and both shape the insert. BuildWorkTable then compares the filters
 * with the last build and does nothing, empties the table or creates a new one before it runs
 * InsertStatement. That insert names no columns, so createWorkTable and InsertStatement must list
 * the same columns in the same order. Typed filter values travel as parameters in BoundSql.
 */
#include "arulista.h"

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/queryuser.h"
#include "core/sqlname.h"
#include "masterdata/cikktorzsarak.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// Splits at commas, trims each piece and drops the empty ones, so "10, ,20," gives "10" and "20".
std::vector<std::string> listItems(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = text::trim(list.substr(start, end - start));
        if (!item.empty()) items.push_back(item);
        // After the last item end is the size of the list, so start lands behind it and the loop
        // ends.
        start = end + 1;
    }
    return items;
}

// " and COLUMN in (:p0,:p1)" with each item of the comma list bound.
void addInList(BoundSql& sql, std::string& line, const char* column, const std::string& prefix,
               const std::string& list) {
    const std::vector<std::string> items = listItems(list);
    // No items means no restriction; an empty "in ()" would not be valid SQL.
    if (items.empty()) return;
    std::string names;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The prefix keeps the parameters of several lists in one statement apart: "10,20" with
        // csop1_ gives csop1_0 and csop1_1, while the second group's list starts at csop2_0.
        const std::string name = prefix + std::to_string(i);
        names += (i ? ",:" : ":") + name;
        sql.values.emplace_back(name, items[i]);
    }
    line += std::string(" and ") + column + " in (" + names + ")";
}

// A bound compares as many leading characters, in lower case, as the bound has.
void addPrefixBound(BoundSql& sql, std::string& line, const char* column, const char* op,
                    const std::string& name, const std::string& value) {
    const std::string bound = text::trim(value);
    if (bound.empty()) return;
    // Cutting the column to the bound's length lets an upper bound take in whatever starts with
    // it: "Ab" gives Substr(Lower(KOD),1,2) <= 'ab', which AB99 meets although the whole code
    // sorts after "ab". The length is counted in characters because an accented letter takes more
    // than one byte.
    line += std::string(" and Substr(Lower(") + column + "),1," +
            std::to_string(text::charCount(bound)) + ") " + op + " :" + name;
    sql.values.emplace_back(name, text::toLower(bound));
}

// The ticked states joined with "or", in brackets because InsertStatement appends further
// conditions with "and", which binds tighter. Active and inactive together select AKTIV 'I' or
// 'N'. With nothing ticked the result is 1=1, which restricts nothing; CheckFilters reports that
// case as NoState.
std::string stateCondition(const ArticleListFilters& filters) {
    std::string states;
    const std::pair<bool, const char*> boxes[] = {
        {filters.active, "I"}, {filters.phasingOut, "K"}, {filters.inactive, "N"}};
    for (const auto& [ticked, state] : boxes)
        if (ticked)
            states +=
                (states.empty() ? "ARU.AKTIV='" : " or ARU.AKTIV='") + std::string(state) + "' ";
    return states.empty() ? "1=1" : "(" + states + ")";
}

// The declared type of a column, or the number domain when the column is missing.
std::string typeOr(core::Td& td, const char* table, const char* column, const char* fallback) {
    const std::string type = td.ColumnSqlType(table, column);
    return type == "-" ? fallback : type;
}

}  // namespace

// Takes over the other order in a copy and leaves the rest to the defaulted ==, so a field added
// to the struct is compared without a change here. Fields that do not reach the insert, such as
// stock or priceKind, count too and lead to a rebuild.
bool ArticleListFilters::SameRows(const ArticleListFilters& other) const {
    ArticleListFilters mine = *this;
    mine.order = other.order;
    return mine == other;
}

// Looks only at the texts that narrow ARU; the states, the customer and the warehouses do not
// count as article filters. A text of blanks is empty.
bool ArticleListFilters::NoArticleFilter() const {
    for (const std::string* text : {&codeFrom, &codeTo, &nameFrom, &nameTo, &groups1, &groups2,
                                    &groups3, &markings, &name2, &freeCondition})
        if (!text::trim(*text).empty()) return false;
    return true;
}

FilterFault CheckFilters(const ArticleListFilters& filters) {
    // A single character needs no comma: "A" and "A,B" pass, "AB" is reported.
    if (text::charCount(filters.markings) > 1 && filters.markings.find(',') == std::string::npos)
        return FilterFault::MarkingList;
    if (!filters.active && !filters.phasingOut && !filters.inactive) return FilterFault::NoState;
    return FilterFault::None;
}

std::string BoundSql::text() const {
    std::string sql;
    // The line end separates the pieces, so a line need not end or begin with a blank of its own.
    for (const std::string& line : lines) sql += line + "\n";
    return sql;
}

void BoundSql::bindTo(db::Statement& statement) const {
    // The statement must be made from the text() of this same object, since the values find their
    // parameters by name.
    for (const auto& [name, value] : values) statement.setParam(name, value);
}

// Without a Group By the sums come back as one row, holding NULL where no stock row matched. An
// empty warehouse list adds no condition, so only localOnly can then narrow the warehouses.
BoundSql StockQuery(bool hasConsumption, bool localOnly, const std::string& warehouses) {
    BoundSql sql;
    sql.lines = {"Select Sum(RAKTARON-FOGLALVA) KESZLET, ", "Sum(FOGLALVA) KOMISSIO,",
                 "Sum(SZ_RENDELT) SZALLREND,"};
    if (hasConsumption) {
        sql.lines.insert(sql.lines.end(), {"Sum(FOGYAS) FOGYAS,", "Sum(FOGYASEEV) FOGYASEEV"});
    } else {
        // Zeros under the same names keep the columns of the result the same with and without
        // consumption data.
        sql.lines.insert(sql.lines.end(), {"0 FOGYAS,", "0 FOGYASEEV"});
    }
    sql.lines.insert(sql.lines.end(), {"From KESZLET, SZ_RAKTAR", "Where ARUKOD = :arukod",
                                       "And SZ_RAKTAR.KOD = KESZLET.RAKTAR"});
    if (localOnly) sql.lines.emplace_back("and SZ_RAKTAR.HELYI='I'");
    std::string line;
    addInList(sql, line, "RAKTAR", "raktar", warehouses);
    // addInList begins its text with a blank, which is cut off here: "1,2" leaves "and RAKTAR in
    // (:raktar0,:raktar1)".
    if (!line.empty()) sql.lines.push_back(line.substr(1));
    return sql;
}

std::optional<ListCustomer> ReadListCustomer(core::Td& td, const std::string& code) {
    db::Statement q(td.db1, "Select NEV, CSOPORT, CSOPORT2 From UGYFEL Where KOD = :kod");
    q.setParam("kod", code);
    q.open();
    // An unknown code gives nothing at all, which differs from a known customer with NULL columns,
    // whose texts are empty.
    if (!q.fetch()) return std::nullopt;
    auto text = [&q](int column) {
        return q.value(column).isNull() ? std::string() : q.value(column).asString();
    };
    return ListCustomer{text(0), text(1), text(2)};
}

std::vector<std::string> ExtraFieldNames(const std::string& extraFields) {
    std::vector<std::string> names;
    for (const std::string& item : listItems(extraFields)) {
        // Only the part after the last point is kept: "aru.megj, szin" gives MEGJ and SZIN. An
        // item that ends in a point leaves no name and is dropped.
        const std::size_t point = item.rfind('.');
        const std::string name =
            text::toUpper(text::trim(point == std::string::npos ? item : item.substr(point + 1)));
        // A column name cannot be bound as a parameter; these go into the text of the probe, the
        // create and the insert, hence the check.
        if (!name.empty()) names.push_back(core::checkedSqlName(name));
    }
    return names;
}

// With a customer or a group given, PriceGroup and PriceGroup2 stay as the caller set them. Run it
// before BuildWorkTable, because listedOnly takes part in the comparison with the last build and
// PriceGroup can be bound in the insert.
void ArticleList::SettleRun(ArticleListFilters& filters, const std::string& multiplierText) {
    PriceMultiplier = core::ParseNumberDef(multiplierText, 1);
    if (text::trim(filters.customer).empty() && text::trim(filters.customerGroup).empty()) {
        PriceGroup = kAnyCustomerGroup;
        PriceGroup2.clear();
        filters.listedOnly = false;
    }
}

bool ArticleList::HasGroup3() const {
    // Kept after the first call, so the create and the insert of this object agree on whether
    // CSOPORT3 is there.
    if (!group3_) group3_ = td_.ColumnSqlType("ARU", "CSOPORT3") != "-";
    return *group3_;
}

// Article columns copy their declared type from ARU, while most amounts use the TORT domain. A
// column added here needs its value at the same place in InsertStatement, which fills the table by
// position.
void ArticleList::createWorkTable(const std::string& extraFields) {
    const std::string name = core::checkedSqlName(core::TempTableName(td_.LoginUserCode, "TMP_"));
    std::vector<std::string> lines = {"CREATE TABLE " + name + " (", "KOD T_ARUKOD"};
    auto column = [&](const std::string& column, const std::string& type) {
        lines.push_back("," + column + " " + type);
    };
    auto aruColumn = [&](const char* name) { column(name, td_.ColumnSqlType("ARU", name)); };
    for (const char* aru : {"SZKOD", "NEV", "NEV2", "M_EGYSEG", "KSHNEV", "KSHKOD", "AFAKULCS",
                            "FOCSOPORT", "CSOPORT1", "CSOPORT2"})
        aruColumn(aru);
    if (HasGroup3()) aruColumn("CSOPORT3");
    for (const char* packing : {"CS_EGYSEG", "CS_EGYSEG2", "CS_EGYSEG3"})
        column(packing, "Integer");
    for (const char* aru : {"GYARIKOD", "RAKFOHELY", "KEPNEV"}) aruColumn(aru);
    for (const char* number :
         {"KESZLET", "KOMISSIO", "SZALLREND", "FOGYAS", "FOGYASEEV", "DEVBESZAR", "DEVARAKCIO"})
        column(number, "TORT");
    const std::string currency = td_.ColumnSqlType("AR", "DEVIZANEM");
    column("DEVIZANEM", currency);
    for (const char* number : {"BESZAR", "MINIMALAR", "ENGSZAZ", "AFASZORZO"})
        column(number, "TORT");
    column("PARTNERKOD", "Varchar(15)");
    column("MGBKOD", "varchar(10)");
    for (const char* number : {"LISTAAR", "PARTNERAR", "AFASAR"}) column(number, "TORT");
    column("EDEVIZANEM", currency);
    column("EAN", "varchar(240)");
    column("BESZORZO", typeOr(td_, "SZ_ACSOP1", "BESZORZO", "TORT"));
    column("arfolyam", typeOr(td_, "AR", "ARFOLYAM", "TORT"));
    column("SZORZO", typeOr(td_, "AR", "SZORZO", "TORT"));
    column("CCSZORZO", typeOr(td_, "AR", "CCSZORZO", "TORT"));
    for (const char* weight : {"SULY", "BSULY", "GY_SULY", "GY_BSULY", "R_SULY"})
        column(weight, "TORT");

    // Only text and number columns of the user's choice can be carried; the engine tells their
    // types from a statement that selects them.
    extraSelect_.clear();
    const std::vector<std::string> extras = ExtraFieldNames(extraFields);
    if (!extras.empty()) {
        std::string list;
        for (const std::string& extra : extras) list += (list.empty() ? "" : ", ") + extra;
        // Only the descriptions of the fields are read, no row is fetched. They come in the order
        // of the select list, so fields[i] describes extras[i].
        db::Statement probe(td_.db1, "Select " + list + " From ARU Where KOD is null");
        probe.open();
        const std::vector<db::FieldInfo> fields = probe.fields();
        probe.close();
        for (std::size_t i = 0; i < fields.size() && i < extras.size(); ++i) {
            std::string type;
            switch (fields[i].type) {
                case db::FieldInfo::Type::Text:
                case db::FieldInfo::Type::FixedText:
                    type = "varchar(" + std::to_string(fields[i].charLength) + ")";
                    break;
                case db::FieldInfo::Type::Integer:
                    type = "Integer";
                    break;
                case db::FieldInfo::Type::Float:
                    type = "Float";
                    break;
                default:
                    // Skips both steps below, so a column of another type is absent from the table
                    // and from extraSelect_ alike and the insert by position stays in step.
                    continue;
            }
            lines.push_back(", " + extras[i] + " " + type);
            extraSelect_ += ", " + extras[i];
        }
    }
    // The key holds each article to one row, and the UPDATE OR INSERT of the hand pick finds an
    // existing row by it.
    lines.push_back(",Constraint Pk_" + name + " Primary Key (KOD)");
    lines.emplace_back(")");
    std::string ddl;
    for (const std::string& line : lines) ddl += line + "\n";
    td_.db1.executeImmediate(ddl);
    // From here on the insert goes into the new table. An earlier table is not dropped at this
    // point; its name stays in SessionTempTables.
    workTable_ = name;
    tableExtraFields_ = extraFields;
    td_.SessionTempTables.push_back(name);
}

// Needs a table made by createWorkTable, which also sets extraSelect_. Only the article's own data
// is read from ARU; stock, price and partner columns start as 0 or empty text.
BoundSql ArticleList::InsertStatement(const ArticleListFilters& filters) const {
    BoundSql sql;
    sql.lines = {
        "Insert Into " + workTable_,
        std::string("Select KOD, SZKOD, NEV, NEV2, M_EGYSEG, KSHNEV, KSHKOD, AFAKULCS, FOCSOPORT, "
                    "CSOPORT1, CSOPORT2") +
            (HasGroup3() ? ", CSOPORT3" : ""),
        ", CS_EGYSEG, CS_EGYSEG2, CS_EGYSEG3,GYARIKOD, RAKFOHELY, KEPNEV",
        ",0 KESZLET, 0 KOMISSIO, 0 SZALLREND, 0 FOGYAS, 0 FOGYASEEV, 0 DEVBESZAR,0 DEVARAKCIO",
        ",'' DEVIZANEM, 0 BESZAR, 0 MINIMALAR,0 ENGSZAZ,",
        "0 AFASZORZO, '' PARTNERKOD, '' MGBKOD,0 LISTAAR, 0 PARTNERAR, 0 AFASAR, '' EDEVIZANEM",
        ", '' EAN",
        ",0 BESZORZO,0 arfolyam,0 SZORZO,0 CCSZORZO",
        ",SULY, BSULY, GY_SULY, GY_BSULY, R_SULY"};
    // The text starts with a comma and so continues the select list; the extra columns stand last
    // in the table as well.
    if (!extraSelect_.empty()) sql.lines.push_back(extraSelect_);
    sql.lines.emplace_back("From ARU");
    sql.lines.push_back("Where " + stateCondition(filters));
    // Each condition added here starts with "and", which works because stateCondition yields a
    // condition in every case, if need be 1=1.
    std::string further;
    addPrefixBound(sql, further, "KOD", ">=", "kodtol", filters.codeFrom);
    addPrefixBound(sql, further, "KOD", "<=", "kodig", filters.codeTo);
    addPrefixBound(sql, further, "NEV", ">=", "nevtol", filters.nameFrom);
    addPrefixBound(sql, further, "NEV", "<=", "nevig", filters.nameTo);
    addInList(sql, further, "CSOPORT1", "csop1_", filters.groups1);
    addInList(sql, further, "CSOPORT2", "csop2_", filters.groups2);
    if (HasGroup3()) addInList(sql, further, "CSOPORT3", "csop3_", filters.groups3);
    addInList(sql, further, "JELOLES", "jel", filters.markings);
    const std::string name2 = text::trim(filters.name2);
    if (!name2.empty()) {
        // Matches anywhere in the second name, unlike the bounds above: "Kék" becomes "%kék%".
        further += " and Lower(NEV2) like :nev2";
        sql.values.emplace_back("nev2", "%" + text::toLower(name2) + "%");
    }
    const std::string free = core::CheckedTypedCondition(td_, "ARU", filters.freeCondition);
    if (!free.empty()) further += " and " + free;
    sql.lines.push_back(further);
    // The partner's own list: only the articles that have a row of the price group.
    if (IsDrovikEdition(td_) && filters.listedOnly &&
        !(text::trim(filters.customer).empty() && text::trim(filters.customerGroup).empty())) {
        sql.lines.emplace_back(
            "AND 0 < (SELECT COUNT(*) FROM ARUIKOD WHERE ARUIKOD.ARUKOD=ARU.KOD AND "
            "ARUIKOD.UGYFEL=:arcsop)");
        // The subquery looks for this group in ARUIKOD, so PriceGroup must already belong to the
        // chosen customer or group.
        sql.values.emplace_back("arcsop", PriceGroup);
    }
    return sql;
}

bool ArticleList::BuildWorkTable(const ArticleListFilters& filters, const std::string& extraFields,
                                 bool pickMode) {
    // A change of order alone ends here, since the order is applied when the table is read. The
    // extra fields are compared as typed, so even another spelling of the same columns leads to a
    // new table.
    if (!workTable_.empty() && tableExtraFields_ == extraFields && filters.SameRows(lastFilters_))
        return false;
    // A refused condition leaves the work table and the last run's filters as they were.
    if (!pickMode) core::CheckedTypedCondition(td_, "ARU", filters.freeCondition);
    // Other extra columns need another table definition; with the same ones the table fits and
    // emptying it is enough.
    if (workTable_.empty() || tableExtraFields_ != extraFields) {
        createWorkTable(extraFields);
    } else {
        db::Statement(td_.db1, "Delete From " + workTable_).execute();
    }
    if (!pickMode) {
        const BoundSql insert = InsertStatement(filters);
        db::Statement statement(td_.db1, insert.text());
        insert.bindTo(statement);
        statement.execute();
    }
    lastFilters_ = filters;
    tableExtraFields_ = extraFields;
    return true;
}

}  // namespace zerib::masterdata
