/*
 * Turns a closed year's sales lines into monthly base rows per customer and article (TERV_BAZIS)
 * and stores the entered monthly percentages against those rows in TERV. The generation reads the
 * lines from the year's own database through td.regi, sums them in memory and only then replaces
 * the rows in the live database td.db1, taking the article groups from there through a cache.
 * Storing a plan starts from the base rows, so the base has to be generated before percentages can
 * be written. The line statement, its binding, the summing and the group cache also serve the
 * analysis of plan against actual sales.
 */
#include "reports/terv.h"

#include <map>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/sqlinparams.h"
#include "core/yearfiles.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"
#include "reports/eveseladas.h"

namespace zerib::reports {

namespace {

constexpr const char* kMonthNames[12] = {"Január",     "Február", "Március",  "Április",
                                         "Május",      "Június",  "Július",   "Augusztus",
                                         "Szeptember", "Október", "November", "December"};

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// "ARBEV01, …, ARBEV12" as columns, or as parameters with a leading colon.
std::string monthList(const char* prefix, const char* before = "") {
    // Each item brings its own leading comma, so the list can directly follow the fixed columns of
    // an insert. monthList("BEV", ":") gives ", :BEV01, :BEV02" and so on to ", :BEV12".
    std::string out;
    for (int m = 1; m <= 12; ++m) out += std::string(", ") + before + prefix + twoDigits(m);
    return out;
}

// The list for an update's set clause. Unlike monthList it has no leading comma, and each
// parameter bears the name of its column, so one binding loop serves both insert and update.
std::string monthAssignments(const char* prefix) {
    std::string out;
    for (int m = 1; m <= 12; ++m) {
        const std::string column = prefix + twoDigits(m);
        out += (out.empty() ? "" : ", ") + column + " = :" + column;
    }
    return out;
}

}  // namespace

// The condition text stops where the list of types has to follow, so an empty list still needs an
// IN clause to keep the statement well formed.
std::string TervLinesSql(const std::string& joins, const std::string& conditions,
                         std::size_t typeCount) {
    return std::string(kEveseladas_q_lines) + joins + " " + kEveseladas_q_linesWhereTypes +
           (typeCount ? core::InParamList("t", typeCount) : std::string(" IN ('')")) + conditions +
           kTerv_q_linesOrder;
}

// The type parameters are named from the prefix t, as in TervLinesSql. The typeCount given there
// must therefore be the number of items this same text splits into, or names and values do not
// match.
void BindTervLines(db::Statement& lines, const std::string& year, const std::string& types) {
    lines.setParam("tol", year + ".01.01");
    lines.setParam("ig", year + ".12.31");
    core::BindInParams(lines, "t", core::CommaListItems(types));
}

std::vector<TervLineSums> SumTervLines(const std::vector<std::vector<db::Value>>& lines,
                                       const std::function<void(int done, int total)>& progress) {
    // Codes that differ only by trailing blanks are one article and one customer.
    std::map<std::pair<std::string, std::string>, TervLineSums> sums;
    const int total = static_cast<int>(lines.size());
    for (int i = 0; i < total; ++i) {
        const std::vector<db::Value>& r = lines[static_cast<std::size_t>(i)];
        const std::string article = text::trim(r[0].asString());
        const std::string customer = text::trim(r[7].asString());
        // The first line of a pair creates its entry with all months at zero. This happens before
        // the month is checked, so a line whose date gives no month adds nothing but still leaves
        // a row for its article and customer.
        TervLineSums& s = sums[{article, customer}];
        s.Article = article;
        s.Customer = customer;
        // The month is cut out of the date text by position: "2023.04.15" gives "04", which goes
        // to index 3. Text that is not a number becomes 0 and fails the range check.
        const int month = core::DigitsToIntDef(r[4].asString().substr(5, 2), 0);
        if (month >= 1 && month <= 12) {
            // Sales leave the stock (RKESZLET -1) and count positive; returns subtract.
            const double quantity = r[1].asDouble() * -r[5].asDouble();
            // With a stock sign of -1, 10 pieces at 250 add 10 * 1 * 250 = 2500. With a sign of
            // +1, 2 pieces returned at 250 add 2 * -1 * 250 = -500.
            s.Sales[static_cast<std::size_t>(month - 1)] += r[2].asDouble() * quantity;
            s.Cost[static_cast<std::size_t>(month - 1)] += r[3].asDouble() * quantity;
        }
        if (progress) progress(i + 1, total);
    }
    // The map keeps the pairs sorted, so the result comes out by article and then customer
    // whatever the order of the input lines.
    std::vector<TervLineSums> out;
    out.reserve(sums.size());
    for (auto& entry : sums) out.push_back(std::move(entry.second));
    return out;
}

// Holds one statement for all the lookups and the answers already read. Defining it here keeps the
// statement class out of the header.
struct TervGroups::Cache {
    explicit Cache(core::Td& td) : read(td.db1, kTerv_q_group) {}
    db::Statement read;
    std::map<std::string, std::pair<std::string, std::string>> known;
};

TervGroups::TervGroups(core::Td& td) : cache_(std::make_unique<Cache>(td)) {}
// Defaulted here and not in the header because the unique_ptr can only delete Cache where the type
// is complete.
TervGroups::~TervGroups() = default;

// An article that is not found is remembered as a pair of empty texts, so it is not asked again
// either. The returned reference stays valid while other articles are added, since a std::map does
// not move its elements, but it ends with this object.
const std::pair<std::string, std::string>& TervGroups::Of(const std::string& article) {
    auto it = cache_->known.find(article);
    if (it != cache_->known.end()) return it->second;
    std::pair<std::string, std::string> groups;
    db::Statement& read = cache_->read;
    read.setParam("kod", article);
    read.open();
    if (read.fetch()) groups = {read.value(0).asString(), read.value(1).asString()};
    read.close();
    return cache_->known.emplace(article, std::move(groups)).first->second;
}

std::string TervBaseDbPath(const core::Td& td, const std::string& baseYear) {
    return core::YearCopyPath(td.DatabasePath, text::toInt(baseYear));
}

void OpenTervPlan(db::Query& list, const std::string& planYear) {
    list.Close();
    list.SQL().Assign({kTerv_q_plan});
    core::Td::OpenQueryParams(list, {"ev"}, false, {text::trim(planYear)});
}

bool TervHasBase(core::Td& td, const std::string& baseYear) {
    db::Statement count(td.db1, kTerv_q_baseCount);
    count.setParam("ev", text::trim(baseYear));
    count.open();
    return count.fetch() && count.value(0).asInteger() > 0;
}

TervOutcome GenerateTervBazis(core::Td& td, const std::string& baseYear, const std::string& types,
                              const std::function<void(int done, int total)>& progress) {
    const std::string year = text::trim(baseYear);
    // The year is tested as part of a date before TervBaseDbPath turns it into a number.
    if (!core::IsValidDateText(year + ".01.01", true)) return TervOutcome::Refused;
    if (year == text::trim(td.WorkingYear)) {
        core::ShowErrorText(kTervOnlyClosedYear);
        return TervOutcome::Refused;
    }
    const std::string path = TervBaseDbPath(td, year);
    // The lines are read through td.regi further down, so the year's database has to be connected
    // before anything is asked of the user.
    if (!core::ConnectPreviousYearDb(td, path)) {
        core::ShowErrorText(kTervNoBaseDb + path + ")");
        return TervOutcome::Refused;
    }
    // Answer 0 means go ahead and any other answer cancels. The second question is put only when
    // the year already has base rows.
    if (core::AskChoice(kTervAskStart) != 0) return TervOutcome::Cancelled;
    if (TervHasBase(td, year) && core::AskChoice(kTervAskRegenerate) != 0)
        return TervOutcome::Cancelled;

    db::Statement lines(td.regi, TervLinesSql("", "", core::CommaListItems(types).size()));
    BindTervLines(lines, year, types);
    std::vector<std::vector<db::Value>> rows;
    lines.open();
    while (lines.fetch()) rows.push_back(lines.takeRow());
    lines.close();
    const std::vector<TervLineSums> sums = SumTervLines(rows, progress);

    // The lines are already read and summed at this point, so the transaction covers just the
    // delete and the inserts. Both belong to it, so the old rows are given up only together with
    // the arrival of the new ones.
    db::Transaction build(td.db1);
    TervGroups groups(td);
    db::Statement insert(td.db1,
                         "insert into TERV_BAZIS (EV, UGYFEL, ARUKOD, ARUFOCSOP, "
                         "ARUCSOPORT" +
                             monthList("ARBEV") + monthList("ELABE") +
                             ") values (:ev, :ugyfel, :arukod, :arufocsop, :arucsoport" +
                             monthList("ARBEV", ":") + monthList("ELABE", ":") + ")");
    db::Statement remove(td.db1, kTerv_q_baseDelete);
    remove.setParam("ev", year);
    remove.execute();
    for (const TervLineSums& s : sums) {
        // The pair holds the article group first and the main group second, while the table lists
        // ARUFOCSOP, the main group, first. Swapping the two names would store them in each
        // other's columns.
        const auto& [groupCode, mainGroup] = groups.Of(s.Article);
        insert.setParam("ev", year);
        insert.setParam("ugyfel", s.Customer);
        insert.setParam("arukod", s.Article);
        insert.setParam("arufocsop", mainGroup);
        insert.setParam("arucsoport", groupCode);
        for (int m = 1; m <= 12; ++m) {
            insert.setParam("ARBEV" + twoDigits(m), s.Sales[static_cast<std::size_t>(m - 1)]);
            insert.setParam("ELABE" + twoDigits(m), s.Cost[static_cast<std::size_t>(m - 1)]);
        }
        insert.execute();
    }
    build.commit();
    return TervOutcome::Done;
}

// The first 12 fields are sales and the next 12 margin, so the index gives both parts of the
// message: field 14 is margin, and 14 % 12 = 2 names Március. Reading stops at the first field
// that fails, so no partial set is returned.
std::optional<TervPercents> ReadTervPercents(const TervPercentTexts& texts) {
    TervPercents out{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            out[i] = text::toFloat(texts[i]);
        } catch (const text::ConversionError&) {
            core::ShowErrorText(std::string("Nem szám: ") + (i < 12 ? "Eladás" : "Árréstömeg") +
                                ", " + kMonthNames[i % 12] + " (\"" + texts[i] + "\")");
            return std::nullopt;
        }
    }
    return out;
}

std::string TervPercentText(double value) {
    return text::formatFloat("0.##", value);
}

// Each filter that is set narrows the base rows further, and an empty one adds no condition. With
// no matching base row nothing is written and the result is 0.
int StoreTervPlan(core::Td& td, const TervStoreRequest& request,
                  const std::function<void(int done, int total)>& progress) {
    const TervFilter& f = request.Filter;
    const std::string customer = text::trim(f.Customer);
    const std::string articleCode = text::trim(f.Article);
    const std::vector<std::string> mainGroups = core::CommaListItems(f.MainGroups);
    const std::vector<std::string> groups = core::CommaListItems(f.Groups);
    std::string sql = kTerv_q_baseRows;
    if (!customer.empty()) sql += " and UGYFEL = :ugyfel";
    if (!mainGroups.empty()) sql += " and ARUFOCSOP" + core::InParamList("f", mainGroups.size());
    if (!groups.empty()) sql += " and ARUCSOPORT" + core::InParamList("g", groups.size());
    if (!articleCode.empty()) sql += " and ARUKOD = :arukod";
    db::Statement base(td.db1, sql);
    base.setParam("ev", text::trim(request.BaseYear));
    // A parameter exists in the statement only when its filter was set, so the binding repeats the
    // tests used while building the text.
    if (!customer.empty()) base.setParam("ugyfel", customer);
    core::BindInParams(base, "f", mainGroups);
    core::BindInParams(base, "g", groups);
    if (!articleCode.empty()) base.setParam("arukod", articleCode);
    std::vector<std::vector<db::Value>> rows;
    base.open();
    while (base.fetch()) rows.push_back(base.takeRow());
    base.close();

    const std::string planYear = text::trim(request.PlanYear);
    db::Transaction store(td.db1);
    db::Statement exists(td.db1, kTerv_q_planExists);
    // The update changes only the percentages. The groups stored when the plan row was inserted
    // stay as they were.
    db::Statement update(td.db1, "update TERV set " + monthAssignments("BEV") + ", " +
                                     monthAssignments("ART") +
                                     " where EV = :ev and UGYFEL = :ugyfel and ARUKOD = :arukod");
    db::Statement insert(td.db1, "insert into TERV (EV, UGYFEL, ARUKOD, ARUFOCSOP, ARUCSOPORT" +
                                     monthList("BEV") + monthList("ART") +
                                     ") values (:ev, :ugyfel, :arukod, :arufocsop, :arucsoport" +
                                     monthList("BEV", ":") + monthList("ART", ":") + ")");
    auto bindKeyAndPercents = [&](db::Statement& s, const std::vector<db::Value>& r) {
        s.setParam("ev", planYear);
        s.setParam("ugyfel", r[0]);
        s.setParam("arukod", r[1]);
        for (int m = 1; m <= 12; ++m) {
            s.setParam("BEV" + twoDigits(m), request.Percents[static_cast<std::size_t>(m - 1)]);
            // The margin percentages follow the 12 of sales, so January (m = 1) is at index 12 and
            // December at 23.
            s.setParam("ART" + twoDigits(m), request.Percents[static_cast<std::size_t>(m + 11)]);
        }
    };
    int written = 0;
    const int total = static_cast<int>(rows.size());
    for (int i = 0; i < total; ++i) {
        const std::vector<db::Value>& r = rows[static_cast<std::size_t>(i)];
        // The existence test runs inside the same transaction as the writes, so it also sees rows
        // inserted earlier in this loop.
        exists.setParam("ev", planYear);
        exists.setParam("ugyfel", r[0]);
        exists.setParam("arukod", r[1]);
        exists.open();
        const bool there = exists.fetch() && exists.value(0).asInteger() > 0;
        exists.close();
        if (!there) {
            bindKeyAndPercents(insert, r);
            insert.setParam("arufocsop", r[2]);
            insert.setParam("arucsoport", r[3]);
            insert.execute();
            ++written;
        } else if (request.Overwrite) {
            bindKeyAndPercents(update, r);
            update.execute();
            ++written;
        }
        // Rows left alone because Overwrite is off still advance the progress, although they are
        // not counted in the returned number.
        if (progress) progress(i + 1, total);
    }
    store.commit();
    return written;
}

}  // namespace zerib::reports
