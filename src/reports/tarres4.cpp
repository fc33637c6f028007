/*
 * Builds a work table of sales per customer, year and article group, with quantity, net value,
 * cost and margin for each quarter, and makes the statement that reads it back. Build returns
 * early when the filter values it compares match those of the last completed build. Otherwise it
 * prepares the table, reads the customers, and goes through the document lines by year and
 * customer, adding them to their rows through Rows. ResultLines reads the table Build filled, so
 * Build comes first; Detail and Order matter only there and can change without a new build.
 */
#include "reports/tarres4.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/queryuser.h"
#include "core/sqlinparams.h"
#include "core/usermessage.h"
#include "core/yearfiles.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// The sales and customer-return types; a return's stock direction turns its figures negative.
// The version in force of each stored document; one still in entry counts nowhere.
const std::string ktarres4_lines =
    "SELECT F.TELJKELT, COALESCE(F.KESZLIRANY, T.RKESZLET, 0), S.ARUKOD,"
    " COALESCE(S.NETTOAR, 0), COALESCE(S.ATLAGAR, 0), COALESCE(S.MENNYISEG, 0)"
    " FROM FORGFEJ F"
    " JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO"
    " LEFT JOIN SZ_BIZTIP T ON T.KOD = F.TIPUS"
    " WHERE F.TIPUS IN ('EBK', 'EBN', 'EBD', 'EBT', 'EBY', 'EEK', 'VBK', 'VBN', 'VBD', 'VBY',"
    " 'VEK') AND F.STORNOJEL = 'N' AND " +
    core::StoredVersionCondition("F") +
    " AND F.UGYFELKOD = :ugyfelkod"
    " AND F.TELJKELT >= :teljkelttol AND F.TELJKELT <= :teljkeltig";

// The left join keeps an article whose group code has no SZ_ACSOP1 row: the code is still
// returned, with a null name that Build stores as an empty text.
constexpr const char* ktarres4_group =
    "SELECT ARU.CSOPORT1, SZ_ACSOP1.NEV FROM ARU"
    " LEFT JOIN SZ_ACSOP1 ON SZ_ACSOP1.KOD = ARU.CSOPORT1 WHERE ARU.KOD = :arukod";
constexpr const char* ktarres4_dealer = "SELECT NEV2 FROM SZ_JUZER WHERE KOD = :kod";
constexpr const char* ktarres4_agent = "SELECT NEV FROM SZ_UGYNOK WHERE KOD = :kod";

// The order is the one Customer::row is indexed by. The text stops before FROM because Build
// appends the extra columns, which therefore begin at index 4.
constexpr const char* ktarres4_customers =
    "SELECT UGYFEL.KOD, UGYFEL.NEV, UGYFEL.UZLETKOTO, UGYFEL.UGYNOK";
// One of the two assignments is enough. Null, an empty text and '-' count as not assigned, and the
// outer parentheses keep the OR from loosening the conditions around it.
constexpr const char* ktarres4_assigned =
    " AND ((UGYFEL.UZLETKOTO IS NOT NULL AND UGYFEL.UZLETKOTO <> '' AND UGYFEL.UZLETKOTO <> '-')"
    " OR (UGYFEL.UGYNOK IS NOT NULL AND UGYFEL.UGYNOK <> '' AND UGYFEL.UGYNOK <> '-'))";

// Rows::insertSql lower-cases these names to make its parameters, so a name changed here must
// change in Rows::add and in Build's column list too.
const std::vector<std::string> kFixedColumns = {"UGYFELKOD", "EV",        "CSOPORT1",
                                                "UGYFELNEV", "DOLGOZO",   "DOLGOZONEV",
                                                "UGYNOK",    "UGYNOKNEV", "CSOPORT1NEV"};
// A quarter number is added to each name, giving the columns MENNYISEG1 to ARRES4.
const std::array<const char*, 4> kAmounts = {"MENNYISEG", "NETTOERTEK", "ATLAGARON", "ARRES"};

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Looks up one text by its key with a statement that has a :kod parameter. No row and a null first
// column both give an empty text, and closing the statement lets the caller use it again for the
// next key.
std::string firstValue(db::Statement& s, const std::string& key) {
    s.setParam("kod", key);
    s.open();
    std::string v = s.fetch() && !s.value(0).isNull() ? s.value(0).asString() : "";
    s.close();
    return v;
}

// The extra customer columns the work table can take ("UGYFEL.VAROS" or "VAROS"): a fixed
// column's name is left out.
std::vector<std::string> extraColumns(const Tarres4Filter& f) {
    std::vector<std::string> out;
    for (std::string c : core::CommaListItems(f.ExtraColumns)) {
        // Drops everything up to the first dot and upper-cases the rest, so "ugyfel.varos" becomes
        // VAROS. The comparison with the fixed names needs that spelling; "UGYFEL.UGYNOK" becomes
        // UGYNOK and is left out.
        c = text::toUpper(c.substr(c.find('.') == std::string::npos ? 0 : c.find('.') + 1));
        bool fixed = false;
        for (const auto& k : kFixedColumns) fixed = fixed || k == c;
        if (!fixed) out.push_back(c);
    }
    return out;
}

// Holds the filter fields that decide the table's contents. A field that Build starts to use must
// be added here, or a change of it would be answered with the old table.
ReportRunValues buildValues(const Tarres4Filter& f) {
    ReportRunValues v;
    v.Filters = {{"e_evtol", std::to_string(f.YearFrom)},
                 {"me_4tol", std::to_string(f.QuarterFrom)},
                 {"e_evig", std::to_string(f.YearTo)},
                 {"me_4ig", std::to_string(f.QuarterTo)},
                 {"e_csoport1", f.Groups},
                 {"e_dolgozo", f.Dealers},
                 {"e_ugynok", f.Agents},
                 {"l_uplusmezok", f.ExtraColumns},
                 {"e_sokugyfel", f.CustomerWhere},
                 {"cb_ugyfel", f.OnlyAssigned ? "I" : "N"}};
    return v;
}

struct Customer {
    std::vector<db::Value> row;  // KOD, NEV, UZLETKOTO, UGYNOK, the extra columns
    std::string dealerName, agentName;
};

// The work table's statements, prepared once per build.
class Rows {
  public:
    // There is one update per quarter because a column name cannot be a parameter: updates_[0]
    // adds to MENNYISEG1, NETTOERTEK1 and ATLAGARON1.
    Rows(core::Td& td, const std::string& table, const std::vector<std::string>& extras)
        : insert_(td.db1, insertSql(table, extras)) {
        for (int q = 1; q <= 4; ++q) {
            const std::string n = std::to_string(q);
            updates_[q - 1] = std::make_unique<db::Statement>(
                td.db1, "UPDATE " + table + " SET MENNYISEG" + n + " = MENNYISEG" + n +
                            " + :mennyiseg, NETTOERTEK" + n + " = NETTOERTEK" + n +
                            " + :nettoertek, ATLAGARON" + n + " = ATLAGARON" + n +
                            " + :atlagaron WHERE UGYFELKOD = :ugyfelkod AND EV = :ev"
                            " AND CSOPORT1 = :csoport1");
        }
    }
    // Adds one document line's figures to the row of its customer, year and group. The quarter
    // must be 1 to 4, since it selects the statement without a check.
    void add(const Customer& c, const std::string& year, const std::string& group,
             const std::string& groupName, int quarter, double qty, double value, double cost) {
        db::Statement& u = *updates_[quarter - 1];
        u.setParam("mennyiseg", qty);
        u.setParam("nettoertek", value);
        u.setParam("atlagaron", cost);
        u.setParam("ugyfelkod", c.row[0]);
        u.setParam("ev", year);
        u.setParam("csoport1", group);
        // The row count tells whether the row exists. The first line for a key changes nothing, so
        // the row is inserted with its keys and descriptive columns, and the update, whose
        // parameters are still set, runs again to add the amounts.
        if (u.execute().rowsAffected() > 0) return;
        insert_.setParam("ugyfelkod", c.row[0]);
        insert_.setParam("ev", year);
        insert_.setParam("csoport1", group);
        insert_.setParam("ugyfelnev", c.row[1]);
        insert_.setParam("dolgozo", c.row[2]);
        insert_.setParam("dolgozonev", c.dealerName);
        insert_.setParam("ugynok", c.row[3]);
        insert_.setParam("ugynoknev", c.agentName);
        insert_.setParam("csoport1nev", groupName);
        // Row index 4 goes to :x0 and index 5 to :x1, matching the numbering in insertSql.
        for (std::size_t i = 4; i < c.row.size(); ++i)
            insert_.setParam("x" + std::to_string(i - 4), c.row[i]);
        insert_.execute();
        u.execute();
    }

  private:
    // Static because the constructor calls it while the members are still being initialized. With
    // one extra column VAROS the columns end in "CSOPORT1NEV, VAROS" and the values in
    // ":csoport1nev, :x0".
    static std::string insertSql(const std::string& table, const std::vector<std::string>& extras) {
        std::string cols, vals;
        for (const auto& c : kFixedColumns) {
            cols += (cols.empty() ? "" : ", ") + c;
            vals += (vals.empty() ? ":" : ", :") + text::toLower(c);
        }
        for (std::size_t i = 0; i < extras.size(); ++i) {
            cols += ", " + extras[i];
            vals += ", :x" + std::to_string(i);
        }
        return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
    }
    db::Statement insert_;
    std::array<std::unique_ptr<db::Statement>, 4> updates_;
};

}  // namespace

Tarres4Period Tarres4PeriodOf(const Tarres4Filter& f, std::string_view today) {
    Tarres4Period p;
    // Quarter 2 starts in month 3 * (2 - 1) + 1 = 4, so 2023 gives "2023.04.01"; an end quarter 3
    // takes the last day of month 9.
    p.From = std::to_string(f.YearFrom) + "." + twoDigits(3 * (f.QuarterFrom - 1) + 1) + ".01";
    p.To = core::LastDayOfMonthText(std::to_string(f.YearTo) + "." + twoDigits(3 * f.QuarterTo));
    // The period never ends after today. This compares texts, which follows the calendar only
    // while both dates have the same layout with leading zeros.
    if (std::string(today) < p.To) p.To = std::string(today);
    return p;
}

// Gives the quarter before today's: a day in May gives 1. In the first quarter the result is 0,
// which is not a quarter, so the caller has to be ready for it.
int Tarres4DefaultEndQuarter(std::string_view today) {
    std::string first, last;
    return core::QuarterMonths(today, first, last) - 1;
}

// A value on either bound is kept. With bounds 1 and 4, a value of 4 stays and 0 is replaced by
// position.
int ResetToUpDown(int value, int min, int max, int position) {
    return value < min || value > max ? position : value;
}

// The option names the same three columns by which Rows::add finds a row.
Tarres4Analysis::Tarres4Analysis(core::Td& td)
    : td_(td), table_(td, "TMP_", core::WorkTableOptions{{"UGYFELKOD", "EV", "CSOPORT1"}}) {}

// Returns true after a new build and false when the earlier table is used again, in which case
// customerCount_ also keeps its earlier value.
bool Tarres4Analysis::Build(const Tarres4Filter& f, std::string_view today,
                            const std::function<void(int, int)>& progress) {
    const ReportRunValues values = buildValues(f);
    if (!table_.Name().empty() && !previous_.MustBuild(values)) return false;
    // Before anything is made or read: a refused condition stops the run here.
    const std::string customerCondition =
        core::CheckedTypedCondition(td_, "UGYFEL", f.CustomerWhere);
    // Placed after the condition check, so a refused condition leaves the earlier table usable,
    // and before Prepare, so a later failure cannot leave values that match a half-filled table.
    previous_.Forget();

    const std::vector<std::string> extras = extraColumns(f);
    // The types come from the source tables' own columns. The three key columns are NOT NULL, so
    // an article without a group is stored under an empty text.
    std::vector<core::WorkTableColumn> columns = {
        {"UGYFELKOD", td_.ColumnSqlType("UGYFEL", "KOD") + " NOT NULL"},
        {"EV", "VARCHAR(4) NOT NULL"},
        {"CSOPORT1", core::ArticleGroupColumn(td_, "CSOPORT1").Type + " NOT NULL"},
        {"UGYFELNEV", td_.ColumnSqlType("UGYFEL", "NEV")},
        {"DOLGOZO", td_.ColumnSqlType("UGYFEL", "UZLETKOTO")},
        {"DOLGOZONEV", td_.ColumnSqlType("SZ_JUZER", "NEV2")},
        {"UGYNOK", td_.ColumnSqlType("UGYFEL", "UGYNOK")},
        {"UGYNOKNEV", td_.ColumnSqlType("SZ_UGYNOK", "NEV")},
        {"CSOPORT1NEV", td_.ColumnSqlType("SZ_ACSOP1", "NEV")}};
    for (int q = 1; q <= 4; ++q)
        for (const char* a : kAmounts) columns.push_back({a + std::to_string(q), "TORT"});
    for (const auto& c : extras) columns.push_back(core::SourceColumn(td_, "UGYFEL", c));
    const std::string table = table_.Prepare(columns);

    db::Transaction tr(td_.db1);

    // The customers, with their dealer's and agent's names.
    std::string sql = ktarres4_customers;
    // The extras are selected in the order in which they are inserted later, because their values
    // are passed on by position.
    for (const auto& c : extras) sql += ", UGYFEL." + c;
    sql += " FROM UGYFEL WHERE UGYFEL.VEVO = 'I'";
    if (f.OnlyAssigned) sql += ktarres4_assigned;
    if (!customerCondition.empty()) sql += " AND " + customerCondition;
    const auto dealers = core::CommaListItems(f.Dealers);
    const auto agents = core::CommaListItems(f.Agents);
    // The prefixes keep the two lists' parameters apart, and BindInParams below must get the same
    // prefixes and lists. An empty list adds no condition.
    if (!dealers.empty()) sql += " AND UGYFEL.UZLETKOTO" + core::InParamList("d", dealers.size());
    if (!agents.empty()) sql += " AND UGYFEL.UGYNOK" + core::InParamList("a", agents.size());
    std::vector<Customer> customers;
    {
        db::Statement s(td_.db1, sql);
        core::BindInParams(s, "d", dealers);
        core::BindInParams(s, "a", agents);
        db::Statement dealer(td_.db1, ktarres4_dealer), agent(td_.db1, ktarres4_agent);
        // The customers are read to the end and the cursor closed before the names are looked up.
        // A null code is not looked up and its name stays empty.
        s.open();
        while (s.fetch()) customers.push_back({s.row(), "", ""});
        s.close();
        for (auto& c : customers) {
            if (!c.row[2].isNull()) c.dealerName = firstValue(dealer, c.row[2].asString());
            if (!c.row[3].isNull()) c.agentName = firstValue(agent, c.row[3].asString());
        }
    }
    customerCount_ = static_cast<int>(customers.size());

    const auto groupList = core::CommaListItems(f.Groups);
    const std::set<std::string> groups(groupList.begin(), groupList.end());
    std::map<std::string, std::pair<std::string, std::string>> groupOf;  // article -> group, name
    // Groups are read from the current database even for lines of another year, so an article
    // falls under one group throughout the result.
    db::Statement groupRead(td_.db1, ktarres4_group);
    Rows rows(td_, table, extras);

    const Tarres4Period period = Tarres4PeriodOf(f, today);
    const int workingYear = std::stoi(td_.WorkingYear);
    // A customer counts once for each year: 200 customers over 2022 and 2023 make 400 steps.
    const int total = customerCount_ * (f.YearTo - f.YearFrom + 1);
    int done = 0;
    for (int year = f.YearFrom; year <= f.YearTo; ++year) {
        db::Connection* conn = &td_.db1;
        // The working year is read from the database already open, another year from its own copy
        // through td_.regi.
        if (year != workingYear) {
            const std::string path = core::YearCopyPath(td_.DatabasePath, year);
            if (!core::ConnectPreviousYearDb(td_, path)) {
                core::showUserMessage(std::to_string(year) + ". évi adatbázis nem érhető el (" +
                                      path + ")");
                // An unreachable year is reported and passed over. Its customers count as done, so
                // the progress can still reach the total.
                done += customerCount_;
                if (progress) progress(done, total);
                continue;
            }
            conn = &td_.regi;
        }
        // Prepared inside the loop because the connection depends on the year. It is destroyed at
        // the end of the round, before td_.regi is connected to another copy or disconnected.
        db::Statement lines(*conn, ktarres4_lines);
        lines.setParam("teljkelttol", period.From);
        lines.setParam("teljkeltig", period.To);
        for (const auto& c : customers) {
            lines.setParam("ugyfelkod", c.row[0]);
            lines.open();
            while (lines.fetch()) {
                const std::string article = lines.value(2).asString();
                auto it = groupOf.find(article);
                if (it == groupOf.end()) {
                    groupRead.setParam("arukod", article);
                    groupRead.open();
                    // An article that is not found keeps this empty pair and is cached too, so it
                    // is not looked up again.
                    std::pair<std::string, std::string> g;
                    if (groupRead.fetch()) {
                        if (!groupRead.value(0).isNull()) g.first = groupRead.value(0).asString();
                        if (!groupRead.value(1).isNull()) g.second = groupRead.value(1).asString();
                    }
                    groupRead.close();
                    it = groupOf.emplace(article, g).first;
                }
                // With a group filter set, articles without a group are passed over as well,
                // unless the empty code is in the list.
                if (!groups.empty() && !groups.contains(it->second.first)) continue;
                const std::string date = lines.value(0).asString();
                std::string first, last;
                const int quarter = core::QuarterMonths(date, first, last);
                // Without a quarter the line has no columns to go to, and add would index outside
                // its statements.
                if (quarter < 1) continue;
                // The stock direction is negated so that goods going out count as sales. Direction
                // -1 with 5 pieces at net 100 and cost 70 adds 5, 500 and 350; a return with
                // direction 1 adds -5, -500 and -350. Direction 0 adds zeros.
                const double s = -static_cast<double>(lines.value(1).asInteger());
                const double qty = lines.value(5).asDouble();
                // The year stored is that of the document's date, not the loop's year.
                rows.add(c, date.substr(0, 4), it->second.first, it->second.second, quarter,
                         qty * s, qty * lines.value(3).asDouble() * s,
                         qty * lines.value(4).asDouble() * s);
            }
            lines.close();
            if (progress) progress(++done, total);
        }
    }
    if (td_.regi.isConnected()) td_.regi.disconnect();

    // Margins are worked out once from the finished sums, so 500 net and 350 cost give 150. It has
    // to follow the last add, which does not touch the ARRES columns.
    db::Statement(td_.db1, "UPDATE " + table +
                               " SET ARRES1 = NETTOERTEK1 - ATLAGARON1,"
                               " ARRES2 = NETTOERTEK2 - ATLAGARON2,"
                               " ARRES3 = NETTOERTEK3 - ATLAGARON3,"
                               " ARRES4 = NETTOERTEK4 - ATLAGARON4")
        .execute();
    tr.commit();
    // Kept only after the commit, so the next run can rely on a complete table.
    previous_.Keep(values);
    return true;
}

// Detail 0 lists the table's rows as stored; another value sums them per year, by article group
// when Order is 1 and otherwise by customer.
std::vector<std::string> Tarres4Analysis::ResultLines(const Tarres4Filter& f) const {
    const std::string& t = table_.Name();
    if (f.Detail == 0)
        return {"SELECT * FROM " + t, f.Order == 1 ? "ORDER BY CSOPORT1, UGYFELNEV, EV"
                                                   : "ORDER BY UGYFELNEV, EV, CSOPORT1"};
    // The key serves both the select list and GROUP BY, as a selected column that is not summed
    // must be grouped. Grouping by UGYFELKOD keeps customers of the same name apart.
    const std::string key = f.Order == 1 ? "CSOPORT1, CSOPORT1NEV, EV" : "UGYFELKOD, UGYFELNEV, EV";
    std::vector<std::string> lines{"SELECT " + key + ",",
                                   "Sum(MENNYISEG1+MENNYISEG2+MENNYISEG3+MENNYISEG4) MENNYISEG,",
                                   "Sum(NETTOERTEK1+NETTOERTEK2+NETTOERTEK3+NETTOERTEK4) ELADERT,",
                                   "Sum(ATLAGARON1+ATLAGARON2+ATLAGARON3+ATLAGARON4) BESZERT,",
                                   "Sum(ARRES1+ARRES2+ARRES3+ARRES4) ARRES,"};
    for (int q = 1; q <= 4; ++q) {
        const std::string n = std::to_string(q);
        // The value and cost sums get the names ELADERT and BESZERT, with the quarter number
        // added. The last quarter has no comma because FROM follows.
        lines.push_back("Sum(MENNYISEG" + n + ") MENNYISEG" + n + ", Sum(NETTOERTEK" + n +
                        ") ELADERT" + n + ", Sum(ATLAGARON" + n + ") BESZERT" + n + ", Sum(ARRES" +
                        n + ") ARRES" + n + (q < 4 ? "," : ""));
    }
    lines.push_back("FROM " + t);
    lines.push_back("Group By " + key);
    lines.push_back(f.Order == 1 ? "ORDER BY CSOPORT1, EV" : "ORDER BY UGYFELNEV, EV");
    return lines;
}

}  // namespace zerib::reports
