/*
 * Sums sales lines into week, month, quarter and whole-period pairs of quantity and value, and
 * stores one row for each run of lines with the same article. Build creates the work table and has
 * fill load it, unless the last completed build used an equal filter; ResultSql then makes the
 * statement that reads the table. The pair indexes, the column names from pairColumns and the
 * positional insert parameters all depend on one shared order, so a change to one has to be made
 * in the others too.
 */
#include "reports/iocert.h"

#include <array>
#include <utility>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "reports/eveseladas.h"

namespace zerib::reports {

namespace {

// The pairs of one article: 53 weeks, 12 months, 4 quarters and the whole period.
constexpr int kMonthPairs = kPeriodWeeks;
// With 53 weeks the pair indexes are 0 to 52 for weeks, 53 to 64 for months, 65 to 68 for quarters
// and 69 for the whole period, 70 pairs in all.
constexpr int kQuarterPairs = kMonthPairs + 12;
constexpr int kTotalPair = kQuarterPairs + 4;
constexpr int kPairs = kTotalPair + 1;

// Both start at 0, so a period without sales is written as 0.
struct Pair {
    double Quantity = 0;
    double Value = 0;
};

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// The work-table column of each pair without its "ME" or "FT" prefix, in pair order.
std::vector<std::string> pairColumns() {
    // The order has to match the index constants above, since fill writes the pairs by position
    // and never by name.
    std::vector<std::string> out;
    for (int w = 1; w <= kPeriodWeeks; ++w) out.push_back("HET" + std::to_string(w));
    for (int m = 1; m <= 12; ++m) out.push_back("HONAP" + twoDigits(m));
    for (int q = 1; q <= 4; ++q) out.push_back("NEGYEDEV" + std::to_string(q));
    out.push_back("MIND");
    return out;
}

// Changes ASCII letters only, which is enough for the column names it is given: "MEHET1" becomes
// "mehet1".
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The article columns, in the order of the insert's first parameters.
constexpr std::array<const char*, 7> kArticleColumns{
    "ARUKOD", "ARUNEV", "ARUNEV2", "M_EGYSEG", "ATLAGAR", "CSOPORTKOD", "CSOPORTNEV"};

// "INSERT INTO " the table with the article columns and both columns of every pair, each
// written from a parameter named like it.
std::string insertSql(const std::string& table) {
    std::string columns, params;
    for (const char* c : kArticleColumns) {
        columns += std::string(columns.empty() ? "" : ", ") + c;
        params += std::string(params.empty() ? "" : ", ") + ":" + lower(c);
    }
    for (const std::string& p : pairColumns())
        for (const char* kind : {"ME", "FT"}) {
            // Quantity goes before value, the order in which fill sets them. Seven article columns
            // and two for each of 70 pairs make 147 parameters.
            columns += std::string(", ") + kind + p;
            params += ", :" + lower(kind + p);
        }
    return "INSERT INTO " + table + " (" + columns + ") VALUES (" + params + ")";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> IocertPeriodColumns(int periods) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto add = [&](const std::string& column, const std::string& name) {
        for (const char* kind : {"ME", "FT"}) out.emplace_back(kind + column, kind + name);
    };
    // Weeks give 106 entries, months 24 and quarters 8; a value other than 0 or 1 is taken as
    // quarters.
    if (periods == 0) {
        for (int w = 1; w <= kPeriodWeeks; ++w)
            add("HET" + std::to_string(w), "HET" + std::to_string(w));
    } else if (periods == 1) {
        // The months are named without a leading zero: MEHONAP1 … MEHONAP12.
        for (int m = 1; m <= 12; ++m) add("HONAP" + twoDigits(m), "HONAP" + std::to_string(m));
    } else {
        for (int q = 1; q <= 4; ++q)
            add("NEGYEDEV" + std::to_string(q), "NEGYEDEV" + std::to_string(q));
    }
    return out;
}

IocertRun::IocertRun(core::Td& td)
    : Clock([] { return text::formatDateTime("hh.nn.ss", text::now()); }),
      td_(td),
      work_(td, "TMP_") {}

void IocertRun::log(const char* step) {
    // The clock is asked only when a log is attached, so without one it may be left unset.
    if (Log) Log(step + Clock());
}

bool IocertRun::Build(const IocertFilter& filter) {
    // The whole filter is compared, so a changed SelectList also causes a rebuild although fill
    // does not read it.
    if (last_ && *last_ == filter && !work_.Name().empty()) return false;
    // The old filter is forgotten before the table is touched and the new one is kept only after
    // the commit. A build that throws in between is therefore not taken for a finished one, and
    // the next call builds again.
    last_.reset();
    log(kIocertLogStart);
    std::vector<core::WorkTableColumn> columns{
        {"ARUKOD", "T_ARUKOD"},
        {"M_EGYSEG", td_.ColumnSqlType("ARU", "M_EGYSEG")},
        {"ARUNEV", td_.ColumnSqlType("ARU", "NEV")},
        {"ARUNEV2", td_.ColumnSqlType("ARU", "NEV2")},
        {"CSOPORTKOD", td_.ColumnSqlType("ARU", "CSOPORT1")},
        {"CSOPORTNEV", td_.ColumnSqlType("SZ_ACSOP1", "NEV")},
        {"ATLAGAR", "TORT"}};
    for (const std::string& p : pairColumns())
        for (const char* kind : {"ME", "FT"}) columns.push_back({kind + p, "TORT"});
    work_.Prepare(columns);
    log(kIocertLogTable);
    db::Transaction build(td_.db1);
    fill(filter, EveseladasHasMainGroups(td_));
    build.commit();
    last_ = filter;
    return true;
}

// Relies on the lines of an article standing next to each other: each run of equal codes becomes
// one row, so a code that came back later would be inserted a second time.
void IocertRun::fill(const IocertFilter& f, bool mainGroups) {
    db::Statement insert(td_.db1, insertSql(work_.Name()));
    log(kIocertLogInsert);
    const std::vector<std::vector<db::Value>> rows =
        PeriodSalesLines(td_, f.DateTo, f.SalesTypes, f.CustomerCondition);
    log(kIocertLogSelected);

    db::Statement article(td_.db1, mainGroups ? kIocert_q_articleMain : kIocert_q_article);
    const std::string mainList = mainGroups ? f.MainGroups : std::string();
    const int total = static_cast<int>(rows.size());
    std::size_t i = 0;
    while (i < rows.size()) {
        const std::string code = rows[i][kSalesArticle].asString();
        // An article that is not found keeps these five blank texts, and its sales can still be
        // written if the group filter lets it through.
        std::vector<db::Value> names(5, db::Value(std::string()));
        std::string mainGroup;
        article.setParam("kod", code);
        article.open();
        if (article.fetch()) {
            for (std::size_t c = 0; c < names.size(); ++c)
                names[c] = db::Value(article.value(c).asString());
            // The sixth column exists only in the query with main groups.
            if (mainGroups) mainGroup = article.value(5).asString();
        }
        article.close();
        const bool counts = ArticleGroupCounts(f.Groups, mainList, names[3].asString(), mainGroup,
                                               MainGroupRule::AlsoRequired);
        std::array<Pair, kPairs> pairs{};
        double cost = 0;
        // Lines of an article that does not count are still walked through, so that the index
        // reaches the next article and the progress covers every selected line.
        for (; i < rows.size() && rows[i][kSalesArticle].asString() == code; ++i) {
            if (counts) {
                const std::vector<db::Value>& r = rows[i];
                // The stock direction turns the sign: a direction of -1 with quantity 5 gives +5
                // sold, a direction of +1 gives -5. The value takes the same sign, so at a net
                // price of 200 these are 1000 and -1000.
                const double quantity = -r[kSalesStock].asDouble() * r[kSalesQuantity].asDouble();
                const double value = r[kSalesNet].asDouble() * quantity;
                const SalePeriods p = SalePeriodsOf(r[kSalesDate].asString());
                // A period the day has none of (week 54) adds to no pair of that kind.
                const int hit[] = {kTotalPair, p.Week ? p.Week - 1 : -1,
                                   p.Month ? kMonthPairs + p.Month - 1 : -1,
                                   p.Quarter ? kQuarterPairs + p.Quarter - 1 : -1};
                for (int h : hit)
                    if (h >= 0) {
                        pairs[static_cast<std::size_t>(h)].Quantity += quantity;
                        pairs[static_cast<std::size_t>(h)].Value += value;
                    }
                // A zero never replaces an earlier cost: 120, 0, 130, 0 leaves 130.
                if (r[kSalesCost].asDouble() != 0) cost = r[kSalesCost].asDouble();
            }
            if (Progress) Progress(static_cast<int>(i) + 1, total);
        }
        if (!counts) continue;
        // Parameters in the insert's order: the article columns, then the pairs.
        std::size_t at = 0;
        insert.setParam(at++, code);
        insert.setParam(at++, names[0]);
        insert.setParam(at++, names[1]);
        insert.setParam(at++, names[2]);
        // The cost stands between the unit and the group code, as in kArticleColumns, although it
        // comes from the sales lines and not from the article query.
        insert.setParam(at++, cost);
        insert.setParam(at++, names[3]);
        insert.setParam(at++, names[4]);
        for (const Pair& p : pairs) {
            insert.setParam(at++, p.Quantity);
            insert.setParam(at++, p.Value);
        }
        insert.execute();
    }
}

std::string IocertRun::ResultSql(int order, int periods) const {
    std::string sql = std::string("SELECT ") + kIocertResultLeading;
    std::vector<std::string> quantities, values;
    for (const auto& [column, name] : IocertPeriodColumns(periods)) {
        // The leading columns and each period column end in a comma, so the totals can follow
        // directly. MEHONAP01 is read here and shown as MEHONAP1.
        sql += "CAST( SUM(" + column + ") AS INTEGER) " + name + ",";
        (column.starts_with("ME") ? quantities : values).push_back(column);
    }
    // The totals are the sums of the period figures shown beside them.
    sql += PeriodShownTotal(quantities, "MEMIND") + " ME_OSSZESEN," +
           PeriodShownTotal(values, "FTMIND") + " FT_OSSZESEN FROM " + work_.Name() + " GROUP BY " +
           kIocertResultGroup + " ORDER BY " + (order == 1 ? "ARUNEV, ARUNEV2" : "ARUKOD");
    return sql;
}

}  // namespace zerib::reports
