/*
 * Builds the filters, captions and SQL statements of a stock book list, and sums the movements
 * that stay outside the stock-kept goods. A request passes through NormalizedFilter, and
 * MustCompute then decides whether the work table has to be computed again. ListColumnsFor turns
 * the chosen orders and detail into select and sort columns, from which the statement builders
 * make monthly, period, current or export queries. Current stock is read straight from KESZLET,
 * the rest from the table named in BookStockState. That state also carries the last filter and the
 * first fulfilment date between calls.
 */
#include "stock/cmerleg.h"

#include <algorithm>

#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

bool isGiven(std::string_view text) {
    return !text::trim(text).empty();
}

// ", Árucsoportok:" + list / ", Árucsoport:" + code / the text for none.
std::string codesCaption(std::string_view text, const char* single, const char* plural,
                         const char* none) {
    if (!isGiven(text)) return none;
    return std::string(IsFilterList(text) ? plural : single) + std::string(text);
}

// Expects trimmed bounds, since it tests them with empty(). From "A10" with no upper bound it
// gives "Árukód:A10-tól utolsóig"; equal bounds give the code alone.
std::string articleCaption(const BookStockFilter& f) {
    if (f.articleFrom.empty() && f.articleTo.empty()) return "Árukód: mind";
    if (f.articleFrom == f.articleTo) return "Árukód:" + f.articleFrom;
    return "Árukód:" + (f.articleFrom.empty() ? std::string("elsőtől ") : f.articleFrom + "-tól ") +
           (f.articleTo.empty() ? std::string("utolsóig") : f.articleTo + "-ig");
}

void addCodes(SqlFilter& sql, const std::string& column, std::string_view text,
              const std::string& prefix) {
    // An empty column name means the source has no such column, and the list is then left out of
    // the conditions.
    if (column.empty()) return;
    // The prefix names the parameters of this list, so lists used in one statement need different
    // prefixes.
    sql.addInList(column, splitCodeList(text), prefix);
}

// Keeps the first place of a column. For sort columns that matters, as an earlier column outranks
// a later one.
void addOnce(std::vector<std::string>& list, const std::string& column) {
    if (std::find(list.begin(), list.end(), column) == list.end()) list.push_back(column);
}

// The four group orders give exactly one column each, and GroupColumn relies on this by taking the
// first. None gives an empty list.
std::vector<std::string> keyColumns(BookOrder order) {
    switch (order) {
        case BookOrder::ArticleCode:
            return {"ARUKOD"};
        case BookOrder::ArticleName:
            return {"NEV", "NEV2"};
        case BookOrder::MainGroup:
            return {"CSOPORT"};
        case BookOrder::Group1:
            return {"CSOPORT1"};
        case BookOrder::Group2:
            return {"CSOPORT2"};
        case BookOrder::Warehouse:
            return {"RAKTAR"};
        case BookOrder::None:
            break;
    }
    return {};
}

std::string joined(const std::vector<std::string>& columns, const std::string& prefix = {}) {
    std::string s;
    for (const auto& c : columns) s += (s.empty() ? "" : ", ") + prefix + c;
    return s;
}

// These names are valid both in KESZLET and in the work table. They are summed in the monthly list
// except ATLAGAR, an average, which goes through summedAverage.
constexpr const char* kBookColumns[] = {
    "NYITOMENNY", "NYITOERT", "ZAROMENNY", "ZAROERT", "ATLAGAR",    "ELABE",   "TULELAD",
    "BESZMENNY",  "BESZERT",  "ELADMENNY", "ELADERT", "EGYEBMENNY", "EGYEBERT"};

// The average cost of rows summed together (several warehouses, months or articles): what the
// goods on the shelf are worth over their quantity, the rows below or at zero holding none of
// them; with no row holding stock, the mean of the rows' averages (a single row's own).
std::string summedAverage(const std::string& prefix = {}) {
    // The Case has no Else, so rows without stock give null and Sum skips them. With 10 pieces
    // worth 1000 and -2 worth -500 the result is 1000 / 10 = 100, not 500 / 8 = 62.5. When no row
    // holds stock both sums are null, and Coalesce moves on to the mean without a division by
    // zero.
    const std::string held = "Case When " + prefix + "ZAROMENNY > 0 Then " + prefix;
    return "Coalesce(Sum(" + held + "ZAROERT End) / Sum(" + held + "ZAROMENNY End), Sum(" + prefix +
           "ATLAGAR) / Count(*))";
}

// The fallback covers an empty sort list, which arises when no order is chosen.
std::string orderClause(const BookListColumns& cols, const char* fallback) {
    return " Order By " + (cols.order.empty() ? std::string(fallback) : joined(cols.order));
}

// KESZLET of stock-kept articles with the work table's column names.
std::string currentRowsSource() {
    std::string s =
        "Select K.ARUKOD, K.RAKTAR, A.NEV, A.NEV2, A.M_EGYSEG, G.CSOPORT, A.CSOPORT1, "
        "A.CSOPORT2, G.NEV As CSOPORTNEV, J.KESZLETES";
    for (const char* c : kBookColumns) s += std::string(", K.") + c;
    // The text ends inside its Where clause, so callers can append filter conditions directly. The
    // left join keeps articles whose group has no row in SZ_ACSOP1; their main group and group
    // name are then null.
    return s +
           " From KESZLET K Join ARU A On A.KOD = K.ARUKOD Join SZ_JELLEG J On J.KOD = A.JELLEG "
           "Left Join SZ_ACSOP1 G On G.KOD = A.CSOPORT1 Where J.KESZLETES = 'I'";
}

// The aliases are those of currentRowsSource and have to change together with it. The main group
// comes from G because the article row supplies only the groups below it.
const FilterColumns kStockRowColumns{"K.ARUKOD", "K.RAKTAR", "A.CSOPORT1", "A.CSOPORT2",
                                     "G.CSOPORT"};

void addTotals(OutsideStockTotals& totals, core::Td& td, const std::string& sql,
               const SqlFilter& filter, const BookStockFilter& f) {
    // The given SQL must end in a Where clause and select the three flags followed by the amount,
    // since the values are read by position below.
    db::Statement s(td.db1, sql + filter.conditions + " Group By B.SZALLITOI, B.VEVOI, B.EGYEB");
    for (const auto& [name, value] : filter.params) s.setParam(name, value);
    s.setParam("ev", td.WorkingYear);
    s.setParam("datumtol", f.dateFrom);
    s.setParam("datumig", f.dateTo);
    s.open();
    while (s.fetch()) {
        // A sum over nothing but nulls is null and must not count as a found amount.
        if (s.value(3).isNull()) continue;
        const double value = s.value(3).asDouble();
        // The first flag set decides, so a type marked as both supplier and customer side counts
        // as a purchase. The Case that signs the article lines tests the flags in the same order.
        if (text::trim(s.value(0).asString()) == "I")
            totals.purchase += value;
        else if (text::trim(s.value(1).asString()) == "I")
            totals.sales += value;
        else if (text::trim(s.value(2).asString()) == "I")
            totals.other += value;
        else
            continue;
        // Reached only when an amount was added, so a total of zero can be told from having no
        // movement at all.
        totals.any = true;
    }
}

// Looks at articles, groups and warehouses only; the date range does not count as a filter here.
bool anyFilter(const BookStockFilter& f) {
    for (const std::string* t :
         {&f.articleFrom, &f.articleTo, &f.mainGroups, &f.groups, &f.groups2, &f.warehouses})
        if (isGiven(*t)) return true;
    return false;
}

}  // namespace

// Strips the trailing commas of a single code but leaves a real list as typed: "12 ," becomes
// "12", while "12,13," stays "12,13,".
std::string NormalizedFilterText(std::string_view text) {
    std::string t = text::trim(text);
    if (!IsFilterList(t)) {
        while (!t.empty() && t.back() == ',') t.pop_back();
        // Removing the comma can uncover a space, as in "12 ,", so the text is trimmed again.
        t = text::trim(t);
    }
    return t;
}

// Only a comma that remains after the trailing ones are dropped makes a list: "12," is a single
// code, "12,13" is a list.
bool IsFilterList(std::string_view text) {
    std::string t = text::trim(text);
    while (!t.empty() && t.back() == ',') t.pop_back();
    return t.find(',') != std::string::npos;
}

// Brings filters that differ only in outer spaces or a stray closing comma to the same value, so
// MustCompute can see them as equal. BookStockSqlFilter and the article caption also need the
// trimmed bounds, because they test them with empty().
BookStockFilter NormalizedFilter(const BookStockFilter& f) {
    BookStockFilter n = f;
    n.articleFrom = text::trim(f.articleFrom);
    n.articleTo = text::trim(f.articleTo);
    n.mainGroups = NormalizedFilterText(f.mainGroups);
    n.groups = NormalizedFilterText(f.groups);
    n.groups2 = NormalizedFilterText(f.groups2);
    n.warehouses = NormalizedFilterText(f.warehouses);
    n.dateFrom = text::trim(f.dateFrom);
    n.dateTo = text::trim(f.dateTo);
    return n;
}

std::string FilterCaption(const BookStockFilter& f) {
    return articleCaption(f) +
           codesCaption(f.mainGroups,
                        ", Árufőcsoport:", ", Árufőcsoportok:", ", Árufőcsoportok: mind") +
           codesCaption(f.groups, ", Árucsoport:", ", Árucsoportok:", ", Árucsoport: mind") +
           codesCaption(f.groups2, ", Árucsoport 2:", ", Árucsoport 2:", ", Árucsoport2: mind") +
           codesCaption(f.warehouses, ", Raktár:", ", Raktárak:", ", Raktárak: mind");
}

// Turns the filter into conditions for whichever column names the caller's query uses. Equal
// bounds become one equality, different ones up to two comparisons, and an empty bound leaves its
// side open. Dates are not included; queries that need them bind them separately.
SqlFilter BookStockSqlFilter(const BookStockFilter& f, const FilterColumns& columns) {
    SqlFilter sql;
    if (!f.articleFrom.empty() && f.articleFrom == f.articleTo) {
        sql.add(columns.article + " = :arukodtol");
        sql.bind("arukodtol", db::Value(f.articleFrom));
    } else {
        if (!f.articleFrom.empty()) {
            sql.add(columns.article + " >= :arukodtol");
            sql.bind("arukodtol", db::Value(f.articleFrom));
        }
        if (!f.articleTo.empty()) {
            sql.add(columns.article + " <= :arukodig");
            sql.bind("arukodig", db::Value(f.articleTo));
        }
    }
    addCodes(sql, columns.mainGroup, f.mainGroups, "focsop");
    addCodes(sql, columns.group, f.groups, "csop");
    addCodes(sql, columns.group2, f.groups2, "csop2_");
    addCodes(sql, columns.warehouse, f.warehouses, "raktar");
    return sql;
}

// The query runs once per state and its answer is kept. The kept date is returned without looking
// at the working year, so a state must not be carried over to another year.
std::string FirstFulfilmentDate(core::Td& td, BookStockState& state) {
    if (!state.firstFulfilment) {
        db::Statement s(td.db1,
                        "Select Min(F.TELJKELT) From FORGFEJ F Join SZ_BIZTIP B On B.KOD = "
                        "F.TIPUS Where F.EV = :ev and " +
                            core::StoredVersionCondition("F") +
                            " and F.STORNOJEL = 'N' and B.KONYVELNI = 'I'");
        s.setParam("ev", td.WorkingYear);
        s.open();
        std::string first;
        if (s.fetch()) {
            // Min over no rows still returns one row, holding null. The text then stays empty, and
            // the first of January of the working year is used.
            if (!s.value(0).isNull()) first = text::trim(s.value(0).asString());
            s.close();
        }
        state.firstFulfilment = first.empty() ? td.WorkingYear + ".01.01" : first;
    }
    return *state.firstFulfilment;
}

std::pair<std::string, std::string> CurrentPeriod(core::Td& td, BookStockState& state,
                                                  const std::string& today) {
    const std::string yearEnd = td.WorkingYear + ".12.31";
    // The dates are compared as text, which follows the calendar because year, month and day stand
    // in that order with fixed widths. For working year 2024 and today "2025.02.10" the period
    // ends at "2024.12.31".
    return {FirstFulfilmentDate(td, state), std::min(today, yearEnd)};
}

// Current stock without months is read directly from KESZLET and needs no computation. Otherwise
// the table is reused while the filter and the monthly choice are unchanged; a new order or detail
// only changes the statement over it.
bool MustCompute(const BookStockState& state, const BookStockRequest& r) {
    if (r.current && !r.monthly) return false;
    return state.table.empty() || !state.lastFilter || state.lastMonthly != r.monthly ||
           *state.lastFilter != r.filter;
}

bool IsGroupOrder(BookOrder order) {
    return order == BookOrder::MainGroup || order == BookOrder::Group1 ||
           order == BookOrder::Group2 || order == BookOrder::Warehouse;
}

// Secondary detail needs a second order that differs from the first; without one it falls back to
// Primary.
BookDetail EffectiveDetail(const BookStockRequest& r) {
    const bool hasSecondary = r.secondary != BookOrder::None && r.secondary != r.primary;
    return r.detail == BookDetail::Secondary && !hasSecondary ? BookDetail::Primary : r.detail;
}

// Chooses the columns that decide what one row of the list stands for, since the grouped
// statements group by cols.select. Primary Group1 with secondary ArticleCode and item detail sorts
// by CSOPORT1, ARUKOD, RAKTAR and selects the article's names and unit as well. For a group order
// without item detail only the key columns remain, giving one row per group.
BookListColumns ListColumnsFor(const BookStockRequest& r, bool hasMainGroups) {
    BookListColumns cols;
    for (const auto& c : keyColumns(r.primary)) addOnce(cols.order, c);
    if (r.secondary != r.primary)
        for (const auto& c : keyColumns(r.secondary)) addOnce(cols.order, c);
    // Sort columns must also be selected, because the grouped statements can sort only by what
    // they group by. Columns added to the order further down are added to the selection too.
    cols.select = cols.order;
    const bool items = EffectiveDetail(r) == BookDetail::Items;
    const bool byWarehouse = r.secondary == BookOrder::Warehouse;
    if (!IsGroupOrder(r.primary)) {
        for (const char* c : {"ARUKOD", "NEV", "NEV2", "M_EGYSEG"}) addOnce(cols.select, c);
        if (hasMainGroups) addOnce(cols.select, "CSOPORT");
        addOnce(cols.select, "CSOPORT1");
        // The warehouse splits the rows only at item detail; otherwise an article's warehouses are
        // summed into one row. With the warehouse as secondary order the column is already
        // present.
        if (items && !byWarehouse) {
            addOnce(cols.select, "RAKTAR");
            addOnce(cols.order, "RAKTAR");
        }
    } else if (items) {
        for (const char* c : {"ARUKOD", "NEV", "NEV2", "M_EGYSEG"}) addOnce(cols.select, c);
        addOnce(cols.order, "ARUKOD");
        // A warehouse order, primary or secondary, has already put RAKTAR in both lists.
        if (r.primary != BookOrder::Warehouse && !byWarehouse) {
            addOnce(cols.select, "RAKTAR");
            addOnce(cols.order, "RAKTAR");
        }
    }
    // The month comes last in the order, so the months of one article or group stand together.
    if (r.monthly) {
        addOnce(cols.select, "EVHO");
        addOnce(cols.order, "EVHO");
    }
    return cols;
}

// Groups the work table by the selected columns and returns the book columns under their own
// names, so a reader finds the same fields as in ungrouped rows. No parameters are needed, since
// the filter was applied when the table was computed.
BookListStatement MonthlyListStatement(const BookStockState& state, const BookListColumns& cols) {
    std::string sums;
    for (const char* c : kBookColumns)
        sums += std::string(", ") +
                (std::string(c) == "ATLAGAR" ? summedAverage() : std::string("Sum(") + c + ")") +
                " As " + c;
    // The oversold quantity of each row at its own average: a sum of several warehouses'
    // rows is not worth their summed quantity at any one average.
    sums += ", Sum(TULELAD * ATLAGAR) As TULELADERT";
    return {"Select " + joined(cols.select) + sums + " From " + state.table + " Group By " +
                joined(cols.select) + orderClause(cols, "ARUKOD"),
            {}};
}

BookListStatement PeriodListStatement(const BookStockState& state, const BookListColumns& cols) {
    // Here the rows are shown ungrouped, so only the sort columns are used and the selected ones
    // are ignored. The condition keeps to stock-kept articles.
    return {"Select * From " + state.table + " Where KESZLETES = 'I'" +
                orderClause(cols, "ARUKOD, RAKTAR"),
            {}};
}

BookListStatement CurrentListStatement(const BookStockFilter& filter, const BookListColumns& cols) {
    const SqlFilter f = BookStockSqlFilter(filter, kStockRowColumns);
    // The source is wrapped as X so that the sort can use plain column names, which inside it
    // belong to different aliases.
    return {"Select * From (" + currentRowsSource() + f.conditions + ") X" +
                orderClause(cols, "ARUKOD, RAKTAR"),
            f.params};
}

// Builds one grouped statement over either source, the work table or current stock, which works
// because both offer the same column names. Parameters go along only with current stock, where the
// filter is part of the source.
BookListStatement ExportStatement(const BookStockState& state, const BookStockRequest& r,
                                  bool fromWorkTable, const BookListColumns& cols) {
    BookListStatement out;
    std::string source;
    if (fromWorkTable) {
        source = state.table;
    } else {
        const SqlFilter f = BookStockSqlFilter(r.filter, kStockRowColumns);
        source = "(" + currentRowsSource() + f.conditions + ")";
        out.params = f.params;
    }
    const auto has = [&](const char* c) {
        return std::find(cols.select.begin(), cols.select.end(), c) != cols.select.end();
    };
    std::string sql = "Select " + joined(cols.select, "X.");
    // The name depends on the code being grouped by, so Max merely picks it without adding another
    // column to the grouping.
    if (has("CSOPORT1")) sql += ", Max(X.CSOPORTNEV) As CSOPORTNEV";
    if (has("CSOPORT")) sql += ", Max(M.NEV) As FOCSOPORTNEV";
    for (const char* c : {"NYITOERT", "BESZERT", "ELADERT", "ELABE"})
        sql += std::string(", Sum(X.") + c + ") As " + c;
    // The margin is calculated from the two sums, sales less ELABE, so it agrees with the amounts
    // exported in the same row.
    sql += ", Sum(X.ELADERT) - Sum(X.ELABE) As ARRESTOMEG";
    for (const char* c : {"EGYEBERT", "ZAROERT", "NYITOMENNY", "BESZMENNY", "ELADMENNY",
                          "EGYEBMENNY", "ZAROMENNY", "TULELAD"})
        sql += std::string(", Sum(X.") + c + ") As " + c;
    sql += ", " + summedAverage("X.") + " As ATLAGAR From " + source + " X";
    // A left join, so rows whose main group has no entry in SZ_AFOCSOP still appear, with an empty
    // name.
    if (has("CSOPORT")) sql += " Left Join SZ_AFOCSOP M On M.KOD = X.CSOPORT";
    // The list built by ListColumnsFor is never empty: a group order brings its key column and the
    // others bring ARUKOD.
    sql += " Group By " + joined(cols.select, "X.");
    sql += " Order By " + (cols.order.empty() ? std::string("X.ARUKOD") : joined(cols.order, "X."));
    out.sql = sql;
    return out;
}

// Sums two kinds of value for the period: lines of articles not kept in stock, and the end-value
// items of documents. The items belong to a whole document, not to an article or warehouse, so
// once such a filter is given they are left out and their totals keep their initial state.
OutsideStock OutsideStockTotalsFor(core::Td& td, const BookStockFilter& filter) {
    OutsideStock out;
    // Both queries share this clause, and addTotals binds its year and dates. It needs the aliases
    // F and B in each of them.
    const std::string period =
        " Where F.EV = :ev and " + core::StoredVersionCondition("F") +
        " and F.STORNOJEL = 'N' and B.KONYVELNI = 'I' and F.TELJKELT between :datumtol and "
        ":datumig";
    // The lines come from FORGSOR here, so the article and warehouse columns carry S instead of
    // the K used for current stock.
    const SqlFilter lineFilter = BookStockSqlFilter(
        filter, {"S.ARUKOD", "S.RAKTAR", "A.CSOPORT1", "A.CSOPORT2", "G.CSOPORT"});
    // Each line signed by the way its type moves the goods, as the book counts the purchases,
    // sales and other movements of stock-kept articles: what comes back takes off the sales,
    // what goes back to a supplier off the purchases, an issue off the other movements.
    addTotals(out.nonStockArticles, td,
              "Select B.SZALLITOI, B.VEVOI, B.EGYEB, Sum(S.MENNYISEG * S.NETTOAR * Case When "
              "B.SZALLITOI = 'I' Then B.KKESZLET When B.VEVOI = 'I' Then -B.KKESZLET Else "
              "B.KKESZLET End) From FORGFEJ F "
              "Join SZ_BIZTIP B On B.KOD = F.TIPUS Join FORGSOR S On S.TIPUS = F.TIPUS and "
              "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO Join ARU A On A.KOD = S.ARUKOD "
              "Join SZ_JELLEG J On J.KOD = A.JELLEG Left Join SZ_ACSOP1 G On G.KOD = A.CSOPORT1" +
                  period + " and J.KESZLETES <> 'I'",
              lineFilter, filter);
    // The items' forint values (FTERTEK; ERTEK is in the document's currency). A supplier-side
    // document's store spreads its end-value items onto its lines' prices: they are in its
    // goods' purchase value (and its other lines') already, unless it has no line of any value
    // to carry them.
    if (!anyFilter(filter))
        addTotals(out.endValueItems, td,
                  "Select B.SZALLITOI, B.VEVOI, B.EGYEB, Sum(V.FTERTEK * Coalesce(V.FAKTOR, 1)) "
                  "From FORGVEG V Join FORGFEJ F On F.TIPUS = V.TIPUS and F.BIZONYLAT = "
                  "V.BIZONYLAT and F.VERZIO = V.VERZIO Join SZ_BIZTIP B On B.KOD = F.TIPUS" +
                      period +
                      " and not (B.SZALLITOI = 'I' and Exists (Select 1 From FORGSOR S Where "
                      "S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO "
                      "and S.MENNYISEG * S.NETTOAR <> 0))",
                  {}, filter);
    return out;
}

// The article code stands in for orders that are not group orders, so a caller gets a usable
// column for them too.
std::string GroupColumn(BookOrder order) {
    return IsGroupOrder(order) ? keyColumns(order).front() : "ARUKOD";
}

// Looks up the name of a group or warehouse code for a heading. Orders other than the three group
// orders read SZ_RAKTAR, so it is meant to be called only where IsGroupOrder holds.
std::string GroupHeading(core::Td& td, BookOrder order, const std::string& code) {
    const char* table = order == BookOrder::MainGroup ? "SZ_AFOCSOP"
                        : order == BookOrder::Group1  ? "SZ_ACSOP1"
                        : order == BookOrder::Group2  ? "SZ_ACSOP2"
                                                      : "SZ_RAKTAR";
    db::Statement s(td.db1, std::string("Select NEV From ") + table + " Where KOD = :kod");
    s.setParam("kod", code);
    s.open();
    std::string name;
    // For an unknown code the name stays empty and the heading shows the code alone.
    if (s.fetch()) {
        name = text::trim(s.value(0).asString());
        s.close();
    }
    return std::string(order == BookOrder::Warehouse ? "Raktár:" : "Árucsop:") + code + " " + name;
}

// One row is enough for the answer, so the query stops at the first. ListColumnsFor takes such a
// flag to decide whether article lists carry the CSOPORT column.
bool HasMainGroups(core::Td& td) {
    db::Statement s(td.db1, "Select First 1 KOD From SZ_AFOCSOP");
    s.open();
    const bool any = s.fetch();
    if (any) s.close();
    return any;
}

}  // namespace zerib::stock
