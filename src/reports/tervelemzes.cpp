/*
 * Builds the statements that show a year's base data, the plan computed from it, and the plan
 * against the actual sales. Check has to come first, since the other methods put the extra columns
 * and the kept customer condition into their SQL as text. The base and plan statements are grouped
 * selects over the stored rows. The comparison works in two stages: one work table gets a row per
 * customer and article, and a second one sums it by the chosen grouping for the returned statement
 * to read. The first table is reused while the settings that shape it stay the same; the second is
 * refilled on each call.
 */
#include "reports/tervelemzes.h"

#include <set>
#include <utility>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/queryuser.h"
#include "core/sqlinparams.h"
#include "core/sqlname.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

std::string mm(int month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

// The prefix goes before every item and the separator only between items, so {UGYFEL, ARUKOD} with
// "T." gives "T.UGYFEL, T.ARUKOD". An empty list gives an empty text.
std::string joined(const std::vector<std::string>& items, const std::string& prefix,
                   const char* separator = ", ") {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : separator) + prefix + item;
    return out;
}

// The planned sales and margin of a month over the plan rows T and their base rows B.
std::string planSales(const std::string& m) {
    // The percentage is applied to each row before summing, so articles with different percentages
    // can share a group. Base sales of 1000 with a change of 5 give 1.05 * 1000 = 1050.
    return "Sum((1+T.BEV" + m + "/100)* B.ARBEV" + m + ")";
}
// The margin percentage works on the base margin, independently of the sales percentage. Sales of
// 1000 at a cost of 700 with a change of 10 give 1.1 * 300 = 330.
std::string planMargin(const std::string& m) {
    return "Sum((1+T.ART" + m + "/100)* (B.ARBEV" + m + "-B.ELABE" + m + "))";
}

// Columns of UGYFEL can only be shown when the customer is part of the grouping, which Check tests
// through this.
bool holdsCustomer(const std::vector<std::string>& grouping) {
    for (const std::string& c : grouping)
        if (c == "UGYFEL") return true;
    return false;
}

// The filters of the tab as conditions on one table's columns, every code bound.
struct Conditions {
    // Both texts are made to be appended: each join starts with a space and each condition with "
    // AND ", so a statement needs a first condition of its own before Where.
    std::string Joins;
    std::string Where;
    TervStatement Params;

    // Names and values are parallel lists, so they must only grow together.
    void bind(const std::string& name, const db::Value& value) {
        Params.Names.push_back(name);
        Params.Values.push_back(value);
    }
    // Numbers the names from 0 (f0, f1, and so on), which has to agree with the names
    // core::InParamList writes for the same prefix and list.
    void bindList(const char* prefix, const std::vector<std::string>& items) {
        for (std::size_t i = 0; i < items.size(); ++i)
            bind(prefix + std::to_string(i), db::Value(items[i]));
    }
};

// Names the columns the filters compare, as seen in one particular statement. Group alone decides
// whether the current groups are used, so MainGroup and Group must be both given or both empty;
// empty means "" here, since the first character is read and a null pointer would not do.
struct FilterColumns {
    const char* Customer;   // the row's customer code
    const char* MainGroup;  // empty: through the article's current group
    const char* Group;      // empty: the article's current group
    const char* Article;
};

// The customer condition joins UGYFEL: a typed code is compared as itself, without one the
// kept condition of the filter dialog applies; extra columns join it too.
Conditions conditionsOf(const TervAnalysisSettings& s, const FilterColumns& c, bool joinCustomer) {
    // A typed customer code wins over the kept condition, which then has no effect. The joins are
    // added only when a filter or an extra column needs them, and the caller must append both
    // Joins and Where, as Where may refer to tables that Joins brings in.
    Conditions out;
    const TervFilter& f = s.Filter;
    const std::string customer = text::trim(f.Customer);
    const std::string article = text::trim(f.Article);
    const auto mainGroups = core::CommaListItems(f.MainGroups);
    const auto groups = core::CommaListItems(f.Groups);
    const bool byCondition = customer.empty() && !text::trim(s.KeptCondition).empty();
    if (byCondition || joinCustomer)
        out.Joins += std::string(" join UGYFEL on UGYFEL.KOD = ") + c.Customer;
    if (!customer.empty()) {
        out.Where += std::string(" AND ") + c.Customer + " = :ugyfel";
        out.bind("ugyfel", db::Value(customer));
    } else if (byCondition) {
        // The brackets keep the condition together, so an OR inside it cannot loosen the other
        // conditions it is combined with by AND.
        out.Where += " AND " + core::ConfinedCondition("UGYFEL", "(" + s.KeptCondition + ")");
    }
    // Left joins keep the row even if its article or group is missing, but the IN test on the
    // missing value is not true, so such rows still drop out once a group filter is set.
    const bool current = !*c.Group;
    if (current && (!mainGroups.empty() || !groups.empty()))
        out.Joins += std::string(" left join ARU on ARU.KOD = ") + c.Article +
                     " left join SZ_ACSOP1 on SZ_ACSOP1.KOD = ARU.CSOPORT1";
    if (!mainGroups.empty()) {
        out.Where += std::string(" AND ") + (current ? "SZ_ACSOP1.CSOPORT" : c.MainGroup) +
                     core::InParamList("f", mainGroups.size());
        out.bindList("f", mainGroups);
    }
    if (!groups.empty()) {
        out.Where += std::string(" AND ") + (current ? "ARU.CSOPORT1" : c.Group) +
                     core::InParamList("g", groups.size());
        out.bindList("g", groups);
    }
    if (!article.empty()) {
        out.Where += std::string(" AND ") + c.Article + " = :arukod";
        out.bind("arukod", db::Value(article));
    }
    return out;
}

// The alias T stands for TERV_BAZIS in BaseSql and for TERV in PlanSql. Both tables store the
// groups under the same names, so one set of columns serves both.
constexpr FilterColumns kStoredGroups{"T.UGYFEL", "T.ARUFOCSOP", "T.ARUCSOPORT", "T.ARUKOD"};
constexpr FilterColumns kPlanCurrentGroups{"T.UGYFEL", "", "", "T.ARUKOD"};
// These are the table names used inside the sales line statement of TervLinesSql, which has no
// alias T.
constexpr FilterColumns kLineCurrentGroups{"FORGFEJ.UGYFELKOD", "", "", "FORGSOR.ARUKOD"};

// The same text goes into the select list, the grouping and the ordering, so every column shown
// without a sum is also grouped by. Any extra columns follow the key columns.
std::string groupingSelect(const TervAnalysisSettings& s, const std::string& alias) {
    std::string out = joined(TervGrouping(s.Order, s.Detail), alias);
    if (!s.ExtraColumns.empty()) out += ", " + joined(s.ExtraColumns, "UGYFEL.");
    return out;
}

// Takes over the filter parameters and adds the year ones after them. Joins and Where are not
// carried along, so they must already be part of the SQL passed in.
TervStatement withYears(Conditions&& c,
                        const std::vector<std::pair<std::string, std::string>>& years,
                        std::string sql) {
    TervStatement out = std::move(c.Params);
    out.Sql = std::move(sql);
    for (const auto& [name, year] : years) {
        out.Names.push_back(name);
        out.Values.push_back(db::Value(text::trim(year)));
    }
    return out;
}

// The types of the summary's key columns. They match those of the same columns in the line table,
// from which the values are copied.
std::string columnType(const std::string& column) {
    if (column == "UGYFEL") return "VARCHAR(7)";
    if (column == "ARUKOD") return "T_ARUKOD";
    return "VARCHAR(3)";
}

}  // namespace

// Row is the order and column the level of detail; the listed sequence is also the sort sequence.
// Some combinations leave the customer out, such as order 1 with detail 1, which groups by main
// group alone. The reference points to a static table and stays valid.
const std::vector<std::string>& TervGrouping(int order, int detail) {
    static const std::vector<std::string> table[5][4] = {
        {{"UGYFEL"},
         {"UGYFEL", "ARUFOCSOP"},
         {"UGYFEL", "ARUFOCSOP", "ARUCSOPORT"},
         {"UGYFEL", "ARUFOCSOP", "ARUCSOPORT", "ARUKOD"}},
        {{"ARUFOCSOP", "UGYFEL"},
         {"ARUFOCSOP"},
         {"ARUFOCSOP", "UGYFEL", "ARUCSOPORT"},
         {"ARUFOCSOP", "UGYFEL", "ARUCSOPORT", "ARUKOD"}},
        {{"ARUFOCSOP", "ARUCSOPORT", "UGYFEL"},
         {"ARUFOCSOP"},
         {"ARUFOCSOP", "ARUCSOPORT"},
         {"ARUFOCSOP", "ARUCSOPORT", "UGYFEL", "ARUKOD"}},
        {{"ARUFOCSOP", "ARUCSOPORT", "ARUKOD", "UGYFEL"},
         {"ARUFOCSOP"},
         {"ARUFOCSOP", "ARUCSOPORT"},
         {"ARUFOCSOP", "ARUCSOPORT", "ARUKOD", "UGYFEL"}},
        {{"ARUKOD", "UGYFEL"},
         {"ARUKOD", "ARUFOCSOP"},
         {"ARUKOD", "ARUFOCSOP", "ARUCSOPORT"},
         {"ARUKOD"}},
    };
    // A value out of range falls back instead of failing: order 7 with detail -1 becomes
    // table[0][1], customer and main group.
    const int o = order < 0 || order > 4 ? 0 : order;
    const int d = detail < 0 || detail > 3 ? 1 : detail;
    return table[o][d];
}

// Reads back what TervExtraColumnsText writes: everything up to the first dot is dropped, so
// "UGYFEL.NEV" and "NEV" both give "NEV". An item with nothing after the dot is left out.
std::vector<std::string> TervExtraColumnsOf(const std::string& text) {
    std::vector<std::string> out;
    for (std::string item : core::CommaListItems(text)) {
        if (const std::size_t dot = item.find('.'); dot != std::string::npos)
            item = text::trim(item.substr(dot + 1));
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

std::string TervExtraColumnsText(const std::vector<std::string>& columns) {
    std::string out;
    for (const std::string& c : columns) out += ",UGYFEL." + c;
    return out;
}

// The edit field may show one of two fixed texts in place of a condition. These say nothing new,
// so the kept condition stays; anything else replaces it, and an emptied field clears it.
std::string TervKeptCondition(const std::string& editText, const std::string& kept) {
    if (editText == kTervNoCondition || editText == kTervAll) return kept;
    return text::trim(editText);
}

void OpenTervStatement(db::Query& list, const TervStatement& statement) {
    list.Close();
    list.SQL().Assign({statement.Sql});
    core::Td::OpenQueryParams(list, statement.Names, false, statement.Values);
}

TervAnalysis::TervAnalysis(core::Td& td)
    : td_(td),
      lines_(td, "TMP_", core::WorkTableOptions{std::vector<std::string>{"UGYFEL", "ARUKOD"}}),
      summary_(td, "TMP_S_") {}

// Stops at the first problem, shows its message and returns false. The extra columns become part
// of the SQL text, so each has to be a plain name and an existing column of UGYFEL.
bool TervAnalysis::Check(const TervAnalysisSettings& s) {
    for (const std::string& c : s.ExtraColumns) {
        if (!core::isPlainSqlName(c) || td_.ColumnSqlType("UGYFEL", c) == "-") {
            core::showUserMessage(kTervNoSuchColumn + c);
            return false;
        }
    }
    if (!s.ExtraColumns.empty() && !holdsCustomer(TervGrouping(s.Order, s.Detail))) {
        core::showUserMessage(kTervExtraNeedsCustomer);
        return false;
    }
    // The kept customer condition is glued into the statements: one condition, and only what
    // the user's query user may read.
    if (text::trim(s.Filter.Customer).empty() && !text::trim(s.KeptCondition).empty()) {
        // The condition is tried on a count over UGYFEL. A refusal can come back as text or as a
        // DatabaseError, and both end up here so that one message path serves them. The test is
        // skipped when a customer code is typed, because conditionsOf then ignores the condition.
        std::string refused;
        try {
            refused = core::TypedConditionRefusal(
                td_, "select count(*) from UGYFEL where " +
                         core::checkedSqlCondition(td_.db1, s.KeptCondition));
        } catch (const db::DatabaseError& e) {
            refused = e.what();
        }
        if (!refused.empty()) {
            core::showUserMessage(refused);
            return false;
        }
    }
    return true;
}

// Shows the stored base rows without any plan. The sums are cast to whole numbers, and the result
// columns carry the month without a leading zero: ARBEV01 is returned as ARBEV1, and sales less
// cost as ARRES1.
TervStatement TervAnalysis::BaseSql(const TervAnalysisSettings& s) const {
    Conditions c = conditionsOf(s, kStoredGroups, !s.ExtraColumns.empty());
    const std::string grouping = groupingSelect(s, "T.");
    std::string sql = "SELECT " + grouping;
    for (int m = 1; m <= 12; ++m) {
        sql += ",CAST( SUM(T.ARBEV" + mm(m) + ") AS INTEGER) ARBEV" + std::to_string(m);
        sql += ",CAST( SUM(T.ARBEV" + mm(m) + "-T.ELABE" + mm(m) + ") AS INTEGER) ARRES" +
               std::to_string(m);
    }
    sql += " FROM TERV_BAZIS T" + c.Joins + " WHERE T.EV = :bazisev" + c.Where + " GROUP BY " +
           grouping + " ORDER BY " + grouping;
    return withYears(std::move(c), {{"bazisev", s.BaseYear}}, std::move(sql));
}

// Each plan row is matched to the base row of the same customer and article, with the two years
// fixed in the condition. A plan row without a base row in that year drops out, as there is
// nothing to apply its percentages to.
TervStatement TervAnalysis::PlanSql(const TervAnalysisSettings& s) const {
    Conditions c = conditionsOf(s, kStoredGroups, !s.ExtraColumns.empty());
    const std::string grouping = groupingSelect(s, "T.");
    std::string sql = "Select " + grouping;
    for (int m = 1; m <= 12; ++m) {
        const std::string k = mm(m);
        sql += ", " + planSales(k) + " T_ARBEV" + k;
        if (s.WithBase) sql += ", Sum(B.ARBEV" + k + ") B_ARBEV" + k;
        sql += ", " + planMargin(k) + " T_ARRES" + k;
        if (s.WithBase) sql += ", Sum(B.ARBEV" + k + "-B.ELABE" + k + ") B_ARRES" + k;
    }
    sql += " From TERV T join TERV_BAZIS B on B.UGYFEL = T.UGYFEL and B.ARUKOD = T.ARUKOD" +
           c.Joins + " Where T.EV = :tervev and B.EV = :bazisev" + c.Where + " Group By " +
           grouping + " Order By " + grouping;
    return withYears(std::move(c), {{"tervev", s.PlanYear}, {"bazisev", s.BaseYear}},
                     std::move(sql));
}

TervStatement TervAnalysis::PlanActual(const TervAnalysisSettings& s) {
    // The column choice and WithBase do not affect the line table, so they are blanked in the key.
    // A change in these alone then reuses the lines.
    TervAnalysisSettings key = s;
    key.Columns = {};
    key.WithBase = false;
    reused_ = last_ && *last_ == key && !lines_.Name().empty();
    if (!reused_) {
        // The old key is dropped before the build and the new one is set only after it. If
        // buildLines throws, the next call cannot mistake a half-built table for a finished one.
        last_.reset();
        buildLines(s);
        last_ = key;
    }
    fillSummary(s);

    const std::vector<std::string>& grouping = TervGrouping(s.Order, s.Detail);
    std::string sql = "Select " + joined(grouping, "S.");
    if (!s.ExtraColumns.empty()) sql += ", " + joined(s.ExtraColumns, "UGYFEL.");
    for (int m = 1; m <= 12; ++m)
        for (std::size_t i = 0; i < 8; ++i)
            if (s.Columns[i]) sql += ", S." + std::string(kTervMonthlyColumns[i]) + mm(m);
    // The yearly totals exist only for planned and actual sales, so they follow the switches of
    // the first two monthly columns.
    if (s.Columns[0]) sql += ", S.TERV_SUM";
    if (s.Columns[1]) sql += ", S.TENY_SUM";
    sql += " From " + summary_.Name() + " S";
    // A left join, so that a customer missing from UGYFEL keeps its figures and just shows empty
    // extra columns.
    if (!s.ExtraColumns.empty()) sql += " left join UGYFEL on UGYFEL.KOD = S.UGYFEL";
    // Sorts by position because the grouping columns are the first ones selected; three of them
    // give "1,2,3".
    std::string positions;
    for (std::size_t i = 1; i <= grouping.size(); ++i)
        positions += (i > 1 ? "," : "") + std::to_string(i);
    sql += " Order By " + positions;
    // No parameters are needed here, since the filters were already applied when the lines were
    // collected.
    return {sql, {}, {}};
}

void TervAnalysis::buildLines(const TervAnalysisSettings& s) {
    std::vector<core::WorkTableColumn> columns{{"EV", "VARCHAR(4) NOT NULL"},
                                               {"UGYFEL", "VARCHAR(7) NOT NULL"},
                                               {"ARUKOD", "T_ARUKOD NOT NULL"},
                                               {"ARUFOCSOP", "VARCHAR(3) NOT NULL"},
                                               {"ARUCSOPORT", "VARCHAR(3) NOT NULL"}};
    for (int m = 1; m <= 12; ++m)
        for (const char* c : kTervMonthlyColumns) columns.push_back({c + mm(m), "TORT"});
    // The name of the table is read only after Prepare and then used in the insert and update
    // texts.
    lines_.Prepare(columns);
    const std::string table = lines_.Name();

    // The plan per customer and article, filtered by the articles' current groups.
    Conditions pc = conditionsOf(s, kPlanCurrentGroups, false);
    std::string planSql = "Select T.UGYFEL, T.ARUKOD";
    for (int m = 1; m <= 12; ++m)
        planSql += ", " + planSales(mm(m)) + " ARBEV" + mm(m) + ", " + planMargin(mm(m)) +
                   " ARRES" + mm(m);
    // Grouping by customer and article gives one row per pair, which is what the insert below and
    // the later update by the same pair rely on.
    planSql += " From TERV T join TERV_BAZIS B on B.UGYFEL = T.UGYFEL and B.ARUKOD = T.ARUKOD" +
               pc.Joins + " Where T.EV = :tervev and B.EV = :bazisev" + pc.Where +
               " Group By T.UGYFEL, T.ARUKOD Order By T.UGYFEL, T.ARUKOD";
    const TervStatement plan =
        withYears(std::move(pc), {{"tervev", s.PlanYear}, {"bazisev", s.BaseYear}}, planSql);
    db::Statement planRead(td_.db1, plan.Sql);
    for (std::size_t i = 0; i < plan.Names.size(); ++i)
        planRead.setParam(plan.Names[i], plan.Values[i]);
    std::vector<std::vector<db::Value>> planRows;
    planRead.open();
    while (planRead.fetch()) planRows.push_back(planRead.takeRow());
    planRead.close();
    planRows_ = static_cast<int>(planRows.size());

    // The actual lines of the plan year, filtered alike.
    Conditions lc = conditionsOf(s, kLineCurrentGroups, false);
    db::Statement lineRead(td_.db1,
                           TervLinesSql(lc.Joins, lc.Where, core::CommaListItems(s.Types).size()));
    // The type list is bound from the same s.Types whose items were counted for the statement. The
    // filter parameters are set afterwards under their own names.
    BindTervLines(lineRead, text::trim(s.PlanYear), s.Types);
    for (std::size_t i = 0; i < lc.Params.Names.size(); ++i)
        lineRead.setParam(lc.Params.Names[i], lc.Params.Values[i]);
    std::vector<std::vector<db::Value>> lineRows;
    lineRead.open();
    while (lineRead.fetch()) lineRows.push_back(lineRead.takeRow());
    lineRead.close();
    actualLines_ = static_cast<int>(lineRows.size());
    const std::vector<TervLineSums> actual = SumTervLines(lineRows, LineProgress);

    std::string insertSql = "insert into " + table + " (EV, UGYFEL, ARUKOD, ARUFOCSOP, ARUCSOPORT";
    std::string values = ") values (:ev, :ugyfel, :arukod, :arufocsop, :arucsoport";
    for (int m = 1; m <= 12; ++m)
        for (const char* c : kTervMonthlyColumns) {
            insertSql += std::string(", ") + c + mm(m);
            values += std::string(", :") + c + mm(m);
        }
    // Adds the actual figures to a row that already holds the plan. With 1050 planned, 0 actual so
    // far and :s = 980, TENY_ERT becomes 980 and ELT_ERT 0 + 980 - 1050 = -70.
    std::string updateSql = "update " + table + " set ";
    for (int m = 1; m <= 12; ++m) {
        const std::string k = mm(m);
        // Firebird reads every right-hand side from the row as it was.
        updateSql += (m > 1 ? ", " : "") + std::string("TENY_ERT") + k + " = TENY_ERT" + k +
                     " + :s" + k + ", ELT_ERT" + k + " = TENY_ERT" + k + " + :s" + k +
                     " - TERV_ERT" + k + ", TENY_ARR" + k + " = TENY_ARR" + k + " + :a" + k +
                     ", ELT_ARR" + k + " = TENY_ARR" + k + " + :a" + k + " - TERV_ARR" + k;
    }
    updateSql += " where UGYFEL = :ugyfel and ARUKOD = :arukod";

    db::Transaction build(td_.db1);
    TervGroups groups(td_);
    db::Statement insert(td_.db1, insertSql + values + ")");
    db::Statement update(td_.db1, updateSql);
    // Remembers the pairs already inserted from the plan. Both sides use trimmed codes, as
    // SumTervLines does; otherwise a sale could miss its plan row and be inserted as a second one.
    std::set<std::pair<std::string, std::string>> planned;
    // The values lie month by month, 8 to a month in the order of kTervMonthlyColumns: the second
    // column of March is at 2 * 8 + 1 = 17. The groups come from the current article data, not
    // from the plan row.
    auto insertRow = [&](const std::string& customer, const std::string& article,
                         const std::array<double, 8 * 12>& monthly) {
        const auto& [groupCode, mainGroup] = groups.Of(article);
        insert.setParam("ev", text::trim(s.BaseYear));
        insert.setParam("ugyfel", customer);
        insert.setParam("arukod", article);
        insert.setParam("arufocsop", mainGroup);
        insert.setParam("arucsoport", groupCode);
        for (int m = 1; m <= 12; ++m)
            for (std::size_t i = 0; i < 8; ++i)
                insert.setParam(kTervMonthlyColumns[i] + mm(m),
                                monthly[static_cast<std::size_t>(m - 1) * 8 + i]);
        insert.execute();
    };
    int done = 0;
    for (const std::vector<db::Value>& r : planRows) {
        const std::string customer = text::trim(r[0].asString());
        const std::string article = text::trim(r[1].asString());
        std::array<double, 8 * 12> monthly{};
        for (std::size_t m = 0; m < 12; ++m) {
            // After the two key columns the plan select returns sales and margin in turn, so
            // February (m = 1) is read from columns 4 and 5.
            monthly[m * 8 + 0] = r[2 + m * 2].asDouble();  // TERV_ERT
            monthly[m * 8 + 4] = r[3 + m * 2].asDouble();  // TERV_ARR
        }
        insertRow(customer, article, monthly);
        planned.insert({customer, article});
        if (PlanProgress) PlanProgress(++done, planRows_);
    }
    // SumTervLines returns each customer and article once, so a planned row is updated a single
    // time and an unplanned one is inserted a single time.
    for (const TervLineSums& a : actual) {
        if (planned.count({a.Customer, a.Article})) {
            for (int m = 1; m <= 12; ++m) {
                const auto i = static_cast<std::size_t>(m - 1);
                update.setParam("s" + mm(m), a.Sales[i]);
                update.setParam("a" + mm(m), a.Sales[i] - a.Cost[i]);
            }
            update.setParam("ugyfel", a.Customer);
            update.setParam("arukod", a.Article);
            update.execute();
            continue;
        }
        // Sales without a plan: planned 0, the whole actual is the difference.
        std::array<double, 8 * 12> monthly{};
        for (std::size_t m = 0; m < 12; ++m) {
            // The percentage columns stay 0 in this table. Percentages cannot be added up, so
            // fillSummary works them out from the sums.
            monthly[m * 8 + 1] = monthly[m * 8 + 2] = a.Sales[m];
            monthly[m * 8 + 5] = monthly[m * 8 + 6] = a.Sales[m] - a.Cost[m];
        }
        insertRow(a.Customer, a.Article, monthly);
    }
    build.commit();
}

// Sums the line table by the chosen grouping. The column definitions and the select list are built
// side by side in the same order, so a column added to one must be added to the other at the same
// place.
void TervAnalysis::fillSummary(const TervAnalysisSettings& s) {
    const std::vector<std::string>& grouping = TervGrouping(s.Order, s.Detail);
    std::vector<core::WorkTableColumn> columns;
    for (const std::string& g : grouping) columns.push_back({g, columnType(g)});
    std::string select = "Select " + joined(grouping, "T.");
    for (int m = 1; m <= 12; ++m) {
        const std::string k = mm(m);
        for (const char* kind : {"ERT", "ARR"}) {
            const std::string plan = std::string("TERV_") + kind + k;
            const std::string actual = std::string("TENY_") + kind + k;
            // The difference is summed afresh from actual less plan, and the percentage gets a 0.0
            // that the updates below replace where there is a plan.
            select += ", Sum(" + plan + ") " + plan + ", Sum(" + actual + ") " + actual + ", Sum(" +
                      actual + "-" + plan + ") ELT_" + kind + k + ", 0.0 ESZ_" + kind + k;
            for (const char* prefix : {"TERV_", "TENY_", "ELT_", "ESZ_"})
                columns.push_back({prefix + std::string(kind) + k, "TORT"});
        }
    }
    std::vector<std::string> planMonths, actualMonths;
    for (int m = 1; m <= 12; ++m) {
        planMonths.push_back("TERV_ERT" + mm(m));
        actualMonths.push_back("TENY_ERT" + mm(m));
    }
    // The totals add the 12 months of sales only; the margin has no yearly column.
    select += ", Sum(" + joined(planMonths, "", "+") + ") TERV_SUM, Sum(" +
              joined(actualMonths, "", "+") + ") TENY_SUM";
    columns.push_back({"TERV_SUM", "TORT"});
    columns.push_back({"TENY_SUM", "TORT"});
    select += " From " + lines_.Name() + " T Group By " + joined(grouping, "T.");

    summary_.Prepare(columns);
    db::Transaction fill(td_.db1);
    summary_.Fill(select);
    // The differences in percent of the plan; a month without plan keeps 0.
    int done = 0;
    for (int m = 1; m <= 12; ++m)
        for (const char* kind : {"ERT", "ARR"}) {
            const std::string k = std::string(kind) + mm(m);
            // The percentage is taken from the summed figures. Two articles planned at 100 and 300
            // with actuals of 110 and 270 give -20 / 400 * 100 = -5, where averaging their own +10
            // and -10 would give 0. The condition also prevents a division by zero.
            db::Statement percent(td_.db1, "UPDATE " + summary_.Name() + " SET ESZ_" + k + "=ELT_" +
                                               k + "/TERV_" + k + "*100 WHERE TERV_" + k + "<>0");
            percent.execute();
            // The total of 24 is 12 months times the two kinds, sales and margin, with one update
            // each.
            if (UpdateProgress) UpdateProgress(++done, 24);
        }
    fill.commit();
}

}  // namespace zerib::reports
