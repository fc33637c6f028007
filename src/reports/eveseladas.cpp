/*
 * Sums a year's sales lines into a work table of period columns and writes the SQL that reports on
 * it. Build takes the lines from PeriodSalesLines, filters them by article group and adds them up
 * in rows keyed by customer name and group code; zeroRows may then add rows without sales.
 * ResultSql only produces statement text over that kept table, so a changed view needs no new
 * reading of documents. Build has to run first, because it also settles which extra customer
 * columns the later statements may name. When a customer limit applies, ResultSql fills a second
 * table with the ranked names and joins it, and TopSql lists that table.
 */
#include "reports/eveseladas.h"

#include <array>
#include <memory>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/queryuser.h"
#include "core/sqlname.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

constexpr const char* kNames = "UGYFELNEV";

// Pads to two digits to match the month column names: 5 gives "05" as in HONAP05, 10 stays "10".
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The columns every amount goes into: plain ones take the value, "A" ones the margin.
std::vector<std::string> amountColumns() {
    // Yields 140 names: 53 week, 12 month and 4 quarter pairs, plus the pair for the whole period.
    // The names must agree with those put together in fill and EveseladasPeriodColumns, since the
    // three build them separately.
    std::vector<std::string> out;
    for (int w = 1; w <= kPeriodWeeks; ++w) {
        out.push_back("HET" + std::to_string(w));
        out.push_back("AHET" + std::to_string(w));
    }
    for (int m = 1; m <= 12; ++m) {
        out.push_back("HONAP" + twoDigits(m));
        out.push_back("AHONAP" + twoDigits(m));
    }
    for (int q = 1; q <= 4; ++q) {
        out.push_back("NEGYEDEV" + std::to_string(q));
        out.push_back("ANEGYEDEV" + std::to_string(q));
    }
    out.push_back("MIND");
    out.push_back("AMIND");
    return out;
}

// The work-table type of a customer column; empty for a type the table cannot copy.
std::string extraColumnType(core::Td& td, const std::string& column) {
    const std::string type = td.ColumnSqlType("UGYFEL", column);
    // Text types keep their declared length, so a copied value fits; the number types below are
    // reduced to two.
    if (type.rfind("VARCHAR", 0) == 0 || type.rfind("CHAR", 0) == 0) return type;
    if (type == "SMALLINT" || type == "INTEGER" || type == "BIGINT") return "INTEGER";
    if (type == "FLOAT" || type == "DOUBLE PRECISION") return "FLOAT";
    return {};
}

// Puts the prefix before every item, not just the first: A and B with "W." give "W.A, W.B".
std::string joined(const std::vector<std::string>& items, const std::string& prefix = {}) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + prefix + item;
    return out;
}

}  // namespace

// Puts the statement together from the shared fragments and reads the whole result into memory.
// The select list and PeriodSalesColumn must keep the same order, because callers pick values by
// that index. The sort by article matters too: fill looks up a group only when the article
// changes.
std::vector<std::vector<db::Value>> PeriodSalesLines(core::Td& td, const std::string& dateTo,
                                                     const std::string& salesTypes,
                                                     const std::string& customerCondition) {
    const bool byCustomer = !customerCondition.empty();
    const std::string condition = core::CheckedTypedCondition(td, "UGYFEL", customerCondition);
    // UGYFEL is joined only when there is a condition to test on it. Without one, a line whose
    // customer code has no UGYFEL record still counts.
    db::Statement lines(
        td.db1,
        std::string(kEveseladas_q_lines) + (byCustomer ? kEveseladas_q_linesCustomer : "") +
            kEveseladas_q_linesWhere + "(" + core::QuoteListItems(salesTypes) + ") " +
            (byCustomer ? "and " + condition + " " : "") +
            kEveseladas_q_linesOrder);
    lines.setParam("tol", PeriodStartOf(dateTo));
    lines.setParam("ig", dateTo);
    std::vector<std::vector<db::Value>> rows;
    lines.open();
    while (lines.fetch()) rows.push_back(lines.takeRow());
    return rows;
}

// Works on the text: "2024.05.17" gives "2024.01.01".
std::string PeriodStartOf(const std::string& dateTo) {
    return dateTo.substr(0, 4) + ".01.01";
}

// Month is read only after QuarterMonths has returned a quarter, so a date it gives 0 for leaves
// both at 0 and the substr is not tried. For "2024.05.17" the two characters at position 5 are
// "05", hence month 5. A week outside 1 to 53 stays 0, which fill takes as having no week column.
SalePeriods SalePeriodsOf(std::string_view date) {
    SalePeriods p;
    double fraction = 0;
    const int w = core::WeekNumberOfDate(date, fraction);
    if (w >= 1 && w <= kPeriodWeeks) p.Week = w;
    std::string first, last;
    p.Quarter = core::QuarterMonths(date, first, last);
    if (p.Quarter) p.Month = core::DigitsToIntDef(date.substr(5, 2), 0);
    return p;
}

// An empty list sets no restriction, while a given list rejects an empty code. Take groups "A",
// main groups "X" and an article in group B under X: Replaces counts it because X alone decides,
// AlsoRequired does not because B is missing from the first list.
bool ArticleGroupCounts(std::string_view groups, std::string_view mainGroups,
                        const std::string& group, const std::string& mainGroup,
                        MainGroupRule rule) {
    const bool groupPasses =
        groups.empty() || (!group.empty() && core::ListHoldsItem(groups, group));
    if (mainGroups.empty()) return groupPasses;
    const bool mainPasses = !mainGroup.empty() && core::ListHoldsItem(mainGroups, mainGroup);
    return rule == MainGroupRule::Replaces ? mainPasses : groupPasses && mainPasses;
}

std::string EveseladasSalesTypes(core::Td& td) {
    db::Statement q(td.db1, kEveseladas_q_types);
    q.open();
    std::string out;
    while (q.fetch()) out += q.value(0).asString() + ",";
    return out;
}

bool EveseladasHasMainGroups(core::Td& td) {
    // A type of "-" is taken to mean that the column does not exist.
    return td.ColumnSqlType("SZ_ACSOP1", "CSOPORT") != "-";
}

// The two display texts stand for "nothing typed" and must not reach the SQL. An empty edit is
// returned as it is, so it replaces the kept condition with none.
std::string EveseladasKeptCondition(const std::string& editText, const std::string& kept) {
    if (editText == kEveseladasNoCondition || editText == kEveseladasAll) return kept;
    return editText;
}

std::vector<std::string> EveseladasExtraColumns(const std::string& selectList) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes size() so that the item after the last comma is handled; min turns a
    // failed find into the end of the text. For "UGYFEL.NEV,UGYFEL.VAROS" the passes start at 0
    // and 11, the next start is 24, past the size of 23, and the result is VAROS alone.
    while (start <= selectList.size()) {
        const std::size_t comma = std::min(selectList.find(',', start), selectList.size());
        std::string item = text::trim(selectList.substr(start, comma - start));
        if (const std::size_t dot = item.find('.'); dot != std::string::npos)
            item = item.substr(dot + 1);
        if (!item.empty() && item != "NEV") out.push_back(item);
        start = comma + 1;
    }
    return out;
}

// The first list is both selected and grouped by, the second sorts. Each sort column also has to
// be in the first list, or the grouped statement would order by a column it does not group.
// Combinations without a case of their own fall to the plain layout of their order.
std::pair<std::vector<std::string>, std::vector<std::string>> EveseladasLeading(int order,
                                                                                int detail) {
    if (order == 0) {
        switch (detail) {
            case 2:
                return {{"FOCSOPORT", "FOCSOPORTNEV", "CSOPORT1", "CSOPORTNEV"},
                        {"FOCSOPORT", "CSOPORT1"}};
            case 3:
                return {{"FOCSOPORT", "FOCSOPORTNEV", "UGYFELNEV"}, {"FOCSOPORT", "UGYFELNEV"}};
            default:
                return {{"FOCSOPORT", "FOCSOPORTNEV"}, {"FOCSOPORT"}};
        }
    }
    switch (detail) {
        case 1:
            return {{"UGYFELNEV", "FOCSOPORT", "FOCSOPORTNEV"}, {"UGYFELNEV", "FOCSOPORT"}};
        case 2:
            return {{"UGYFELNEV", "FOCSOPORT", "FOCSOPORTNEV", "CSOPORT1", "CSOPORTNEV"},
                    {"UGYFELNEV", "FOCSOPORT", "CSOPORT1"}};
        default:
            return {{"UGYFELNEV"}, {"UGYFELNEV"}};
    }
}

// Value and margin columns alternate, value first; valueAndMarginColumns separates them by that
// position. Any kind other than 0 and 1 gives quarters.
std::vector<std::pair<std::string, std::string>> EveseladasPeriodColumns(int periods) {
    std::vector<std::pair<std::string, std::string>> out;
    if (periods == 0) {
        for (int w = 1; w <= kPeriodWeeks; ++w)
            for (const char* p : {"HET", "AHET"}) {
                const std::string name = p + std::to_string(w);
                out.emplace_back(name, name);
            }
    } else if (periods == 1) {
        for (int m = 1; m <= 12; ++m) {
            out.emplace_back("HONAP" + twoDigits(m), "HO" + std::to_string(m));
            // The margin names keep four characters from month 10 on: AH10, AH11, AH12.
            out.emplace_back("AHONAP" + twoDigits(m),
                             m < 10 ? "AHO" + std::to_string(m) : "AH" + std::to_string(m));
        }
    } else {
        for (int q = 1; q <= 4; ++q)
            for (const char* p : {"NEGYEDEV", "ANEGYEDEV"}) {
                const std::string name = p + std::to_string(q);
                out.emplace_back(name, name);
            }
    }
    return out;
}

std::string PeriodShownTotal(const std::vector<std::string>& periodColumns,
                             const std::string& wholeColumn, const std::string& qualifier) {
    std::string shown, summed;
    for (const std::string& c : periodColumns) {
        shown += "CAST( SUM(" + qualifier + c + ") AS INTEGER) + ";
        summed += (summed.empty() ? "" : " + ") + ("SUM(" + qualifier + c + ")");
    }
    // Keeps the subtraction valid SQL when there are no period columns; the total is then the
    // whole column cast once.
    if (summed.empty()) summed = "0";
    return "(" + shown + "CAST( SUM(" + qualifier + wholeColumn + ") - (" + summed +
           ") AS INTEGER))";
}

namespace {

// The value and the margin columns of a period kind, in the work table's names.
std::pair<std::vector<std::string>, std::vector<std::string>> valueAndMarginColumns(int periods) {
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    const auto columns = EveseladasPeriodColumns(periods);
    // Even positions hold values, odd ones margins, following the order EveseladasPeriodColumns
    // emits.
    for (std::size_t i = 0; i < columns.size(); ++i)
        (i % 2 == 0 ? out.first : out.second).push_back(columns[i].first);
    return out;
}

}  // namespace

EveseladasRun::EveseladasRun(core::Td& td) : td_(td), work_(td, "TMP_"), top_(td, "TMP_U_") {}

// Besides describing the table, this refills extra_, which fill, zeroRows and ResultSql use to
// name columns, so it must run before them. Text types come from the source columns so that copied
// codes and names fit. The main-group columns exist even in a schema without main groups, which
// lets the other statements name them unconditionally.
std::vector<core::WorkTableColumn> EveseladasRun::columns(const EveseladasFilter& f,
                                                          bool mainGroups) {
    std::vector<core::WorkTableColumn> cols{
        {kNames, td_.ColumnSqlType("FORGFEJ", "UGYFELNEV")},
        {"CSOPORT1", td_.ColumnSqlType("SZ_ACSOP1", "KOD")},
        {"CSOPORTNEV", td_.ColumnSqlType("SZ_ACSOP1", "NEV")},
        {"FOCSOPORT", mainGroups ? td_.ColumnSqlType("SZ_AFOCSOP", "KOD") : "VARCHAR(3)"},
        {"FOCSOPORTNEV", mainGroups ? td_.ColumnSqlType("SZ_AFOCSOP", "NEV") : "VARCHAR(40)"}};
    for (const std::string& c : amountColumns()) cols.push_back({c, "TORT"});
    extra_.clear();
    for (const std::string& c : f.ExtraColumns) {
        const std::string type = extraColumnType(td_, c);
        // A column the table cannot hold is left out of every statement.
        if (type.empty()) continue;
        cols.push_back({c, type});
        extra_.push_back(c);
    }
    return cols;
}

bool EveseladasRun::Build(const EveseladasFilter& filter) {
    if (last_ && *last_ == filter && !work_.Name().empty()) return false;
    // Cleared before the work starts: if a step below throws, the next call with the same filter
    // builds again instead of accepting a half-made table.
    last_.reset();
    const bool mainGroups = EveseladasHasMainGroups(td_);
    work_.Prepare(columns(filter, mainGroups));
    db::Transaction build(td_.db1);
    // zeroRows must follow fill, since it compares its candidates with the rows already in the
    // table. Both run in one transaction, and the filter is remembered only after the commit.
    fill(filter, mainGroups);
    if (filter.ZeroCustomers || filter.ZeroMainGroups) zeroRows(filter, mainGroups);
    build.commit();
    last_ = filter;
    return true;
}

// Goes through the lines once, inserting a row the first time a customer name and group code meet
// and then adding the line's amounts to it by update.
void EveseladasRun::fill(const EveseladasFilter& f, bool mainGroups) {
    const std::vector<std::vector<db::Value>> rows =
        PeriodSalesLines(td_, f.DateTo, f.SalesTypes, f.CustomerCondition);

    db::Statement group(td_.db1, mainGroups ? kEveseladas_q_groupMain : kEveseladas_q_group);
    std::string insertSql = "insert into " + work_.Name() +
                            " (UGYFELNEV, CSOPORT1, CSOPORTNEV, FOCSOPORT, FOCSOPORTNEV";
    for (const std::string& c : extra_) insertSql += ", " + c;
    insertSql += ") select :ugyfelnev, :csoport1, :csoportnev, :focsoport, :focsoportnev";
    for (const std::string& c : extra_) insertSql += ", UGYFEL." + c;
    // RDB$DATABASE holds exactly one row, so the left join still yields a row when the customer
    // code has no UGYFEL record; the extra columns are then null.
    insertSql += " from RDB$DATABASE left join UGYFEL on UGYFEL.KOD = :ugyfelkod";
    db::Statement insert(td_.db1, insertSql);
    // One prepared update per week and month pair the lines reach (the quarter follows the
    // month); a day of week 54 adds to its month, quarter and year only.
    std::map<std::pair<int, int>, std::unique_ptr<db::Statement>> updates;
    // Builds the statement on first use and returns the same one afterwards. Week 20 with month 5
    // adds to MIND, HONAP05, NEGYEDEV2 and HET20 and to their "A" partners.
    auto updateFor = [&](const SalePeriods& p) -> db::Statement& {
        auto& slot = updates[{p.Week, p.Month}];
        if (!slot) {
            std::vector<std::string> plain{"MIND"};
            if (p.Month) {
                plain.push_back("HONAP" + twoDigits(p.Month));
                plain.push_back("NEGYEDEV" + std::to_string(p.Quarter));
            }
            if (p.Week) plain.push_back("HET" + std::to_string(p.Week));
            std::string sql = "update " + work_.Name() + " set ";
            for (const std::string& c : plain)
                sql += c + " = " + c + " + :v, A" + c + " = A" + c + " + :a, ";
            // Removes the ", " left after the last assignment.
            sql.erase(sql.size() - 2);
            sql += " where UGYFELNEV = :ugyfelnev and CSOPORT1 = :csoport1";
            slot = std::make_unique<db::Statement>(td_.db1, sql);
        }
        return *slot;
    };

    std::set<std::pair<std::string, std::string>> present;
    const int total = static_cast<int>(rows.size());
    std::string article;
    bool counts = false;
    std::string groupCode, groupName, mainCode, mainName;
    for (int i = 0; i < total; ++i) {
        const std::vector<db::Value>& r = rows[static_cast<std::size_t>(i)];
        // The test for the first row is needed because article starts empty and could equal an
        // empty first code. The lookup result and counts then hold for all following lines of the
        // same article.
        if (i == 0 || r[kSalesArticle].asString() != article) {
            article = r[kSalesArticle].asString();
            // Reset so that an article whose lookup finds nothing does not inherit the previous
            // one's group.
            groupCode = groupName = mainCode = mainName = "";
            group.setParam("kod", article);
            group.open();
            if (group.fetch()) {
                groupCode = group.value(0).asString();
                groupName = group.value(1).asString();
                if (mainGroups) {
                    mainCode = group.value(2).asString();
                    mainName = group.value(3).asString();
                }
            }
            group.close();
            counts = ArticleGroupCounts(f.Groups, mainGroups ? f.MainGroups : std::string(),
                                        groupCode, mainCode, MainGroupRule::Replaces);
        }
        if (counts) {
            // The stock value gives the sign, turned round so that stock going out counts as a
            // sale. With stock -1, quantity 3, net 100 and cost 60 the row gains 300 in value and
            // 120 in margin; with stock 1 it loses the same amounts.
            const double sign = -r[kSalesStock].asDouble();
            const double quantity = r[kSalesQuantity].asDouble(), net = r[kSalesNet].asDouble(),
                         cost = r[kSalesCost].asDouble();
            const std::string name = r[kSalesCustomerName].asString();
            // The row must exist before the update below, which would otherwise match nothing.
            // Extra columns come from the customer code of the first line seen; later lines with
            // the same name and group but another code join that row.
            if (present.insert({name, groupCode}).second) {
                insert.setParam("ugyfelnev", name);
                insert.setParam("csoport1", groupCode);
                insert.setParam("csoportnev", groupName);
                insert.setParam("focsoport", mainCode);
                insert.setParam("focsoportnev", mainName);
                insert.setParam("ugyfelkod", r[kSalesCustomerCode]);
                insert.execute();
            }
            db::Statement& update = updateFor(SalePeriodsOf(r[kSalesDate].asString()));
            update.setParam("v", sign * quantity * net);
            update.setParam("a", sign * quantity * (net - cost));
            update.setParam("ugyfelnev", name);
            update.setParam("csoport1", groupCode);
            update.execute();
        }
        // Called for lines that do not count as well, so the progress reaches total.
        if (Progress) Progress(i + 1, total);
    }
}

// Candidates are customers, customers crossed with main groups, or the names already in the table
// crossed with main groups, depending on the two switches. Those not yet present are inserted with
// empty group fields and no amounts.
void EveseladasRun::zeroRows(const EveseladasFilter& f, bool mainGroups) {
    const bool withMain = f.ZeroMainGroups && mainGroups;
    std::string sql;
    if (f.ZeroCustomers) {
        sql = "select UGYFEL.NEV UGYFELNEV";
        for (const std::string& c : extra_) sql += ", UGYFEL." + c;
        if (withMain) sql += ", SZ_AFOCSOP.KOD FOCSOPORT, SZ_AFOCSOP.NEV FOCSOPORTNEV";
        sql += withMain ? " from UGYFEL, SZ_AFOCSOP" : " from UGYFEL";
        sql += " where UGYFEL.VEVO = 'I'";
        if (!f.CustomerCondition.empty())
            sql += " and " + core::ConfinedCondition(
                                 "UGYFEL", core::checkedSqlCondition(td_.db1, f.CustomerCondition));
    } else {
        // Without main groups in the schema there is nothing to cross the names with.
        if (!withMain) return;
        // The distinct covers the extra columns too, so a name can come back more than once; the
        // pairs set below lets the first one through.
        sql = "select distinct T.UGYFELNEV";
        for (const std::string& c : extra_) sql += ", T." + c;
        sql += ", SZ_AFOCSOP.KOD FOCSOPORT, SZ_AFOCSOP.NEV FOCSOPORTNEV from " + work_.Name() +
               " T, SZ_AFOCSOP";
    }
    // What the table holds already: names, and names with their main groups.
    std::set<std::string> names;
    std::set<std::pair<std::string, std::string>> pairs;
    db::Statement held(td_.db1, "select distinct UGYFELNEV, FOCSOPORT from " + work_.Name());
    held.open();
    while (held.fetch()) {
        names.insert(held.value(0).asString());
        pairs.insert({held.value(0).asString(), held.value(1).asString()});
    }

    db::Statement candidates(td_.db1, sql);
    // All candidates are read before the first insert, because the select may run on the very
    // table being inserted into.
    std::vector<std::vector<db::Value>> rows;
    candidates.open();
    while (candidates.fetch()) rows.push_back(candidates.takeRow());

    std::string insertSql = "insert into " + work_.Name() +
                            " (UGYFELNEV, CSOPORT1, CSOPORTNEV, FOCSOPORT, FOCSOPORTNEV";
    for (const std::string& c : extra_) insertSql += ", " + c;
    insertSql += ") values (:ugyfelnev, '', '', :focsoport, :focsoportnev";
    for (std::size_t i = 0; i < extra_.size(); ++i) insertSql += ", :x" + std::to_string(i);
    insertSql += ")";
    db::Statement insert(td_.db1, insertSql);
    // Position of the main-group code, after the name and the extra columns: with two extras the
    // code is at 3 and its name at 4.
    const std::size_t mainAt = 1 + extra_.size();
    int done = 0;
    for (const std::vector<db::Value>& r : rows) {
        if (ZeroProgress) ZeroProgress(++done, static_cast<int>(rows.size()));
        const std::string name = r[0].asString();
        const std::string main = withMain ? r[mainAt].asString() : std::string();
        const bool there = withMain ? pairs.count({name, main}) > 0 : names.count(name) > 0;
        if (there) continue;
        // Recorded at once so that two customers sharing a name add one row, not two.
        names.insert(name);
        pairs.insert({name, main});
        insert.setParam("ugyfelnev", name);
        insert.setParam("focsoport", main);
        insert.setParam("focsoportnev", withMain ? r[mainAt + 1] : db::Value(std::string()));
        for (std::size_t i = 0; i < extra_.size(); ++i)
            insert.setParam("x" + std::to_string(i), r[1 + i]);
        insert.execute();
    }
}

// Ranks customers by their total over all their groups. The period kind is needed because the
// total is a sum of rounded figures and can differ slightly between weeks, months and quarters.
void EveseladasRun::makeTop(int limit, int periods) {
    top_.Prepare({{kNames, "VARCHAR(60)"}, {"OSSZESEN", "INTEGER"}, {"SORSZAM", "INTEGER"}});
    db::Transaction number(td_.db1);
    // A customer's total as the result shows it beside his period figures.
    top_.Fill("select UGYFELNEV, " +
              PeriodShownTotal(valueAndMarginColumns(periods).first, "MIND") + ", 0 from " +
              work_.Name() + " group by UGYFELNEV");
    // The name breaks ties, so equal totals rank the same way on each run. The names are collected
    // before the loop changes the table they come from.
    db::Statement walk(
        td_.db1, "select UGYFELNEV from " + top_.Name() + " order by OSSZESEN desc, UGYFELNEV");
    std::vector<std::string> names;
    walk.open();
    while (walk.fetch()) names.push_back(walk.value(0).asString());
    db::Statement keep(td_.db1,
                       "update " + top_.Name() + " set SORSZAM = :n where UGYFELNEV = :ugyfelnev");
    db::Statement drop(td_.db1, "delete from " + top_.Name() + " where UGYFELNEV = :ugyfelnev");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With limit 150 and 200 names, the first 150 get ranks 1 to 150 and the other 50 are
        // deleted. A limit of 0 or less empties the table, and the joined result with it.
        db::Statement& s = static_cast<int>(i) < limit ? keep : drop;
        if (static_cast<int>(i) < limit) s.setParam("n", static_cast<int>(i + 1));
        s.setParam("ugyfelnev", names[i]);
        s.execute();
    }
    number.commit();
}

// Needs a completed Build, and is more than a text builder when the limit applies: it then refills
// the top table on each call.
std::string EveseladasRun::ResultSql(const EveseladasView& view) {
    const bool limited = view.LimitApplies();
    if (limited) makeTop(view.Limit, view.Periods);
    auto [leading, order] = EveseladasLeading(view.Order, view.Detail);
    const bool customerRows = view.Order == 1 || view.Detail == 3;
    // Added to leading, the extra columns enter both the select list and GROUP BY, as SQL requires
    // of columns that are not summed. Where customers are not rows they are left out, since they
    // would split the group totals.
    if (customerRows) leading.insert(leading.end(), extra_.begin(), extra_.end());
    // The top-n table shares the name column: the work table's columns are qualified.
    const std::string w = limited ? "W." : "";
    std::string sql = "SELECT " + joined(leading, w) + ", ";
    for (const auto& [column, name] : EveseladasPeriodColumns(view.Periods))
        sql += "CAST( SUM(" + w + column + ") AS INTEGER) " + name + ", ";
    const auto [values, margins] = valueAndMarginColumns(view.Periods);
    sql += PeriodShownTotal(values, "MIND", w) + " OSSZESEN, " +
           PeriodShownTotal(margins, "AMIND", w) + " ARRES FROM " + work_.Name();
    // The inner join is what applies the limit: names deleted from the top table drop out here.
    // The rows keep the view's own order, not the rank.
    if (limited) sql += " W join " + top_.Name() + " U on U.UGYFELNEV = W.UGYFELNEV";
    sql += " GROUP BY " + joined(leading, w) + " ORDER BY " + joined(order, w);
    return sql;
}

// Lists what the last limited ResultSql call left in the table, so that call has to come first.
std::string EveseladasRun::TopSql() const {
    return "select UGYFELNEV, OSSZESEN, SORSZAM from " + top_.Name() + " order by SORSZAM";
}

}  // namespace zerib::reports
