/*
 * Works out, for the stock rows that pass a filter, how many days of sales the average stock
 * covers, and leaves the result in a work table. Run fills the table from KESZLET, reads its keys
 * back into memory and takes them one by one: it derives opening and closing stock from the stored
 * figures and the document movements, relates them to the sales, then updates or deletes the row.
 * The filling and the row changes share one transaction. ReadBackSql reads what Run has left, so
 * Run comes first.
 */
#include "reports/forgseb.h"

#include <chrono>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::reports {

namespace {

// "in (:p0, :p1, ...)" for the items of a comma list, the values bound by the caller.
std::string boundList(const std::string& list, const std::string& prefix,
                      std::vector<std::pair<std::string, std::string>>& params) {
    std::string out;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        if (!item.empty()) {
            // The number counts the parameters gathered so far by both lists, so names cannot
            // clash: groups "A,B" give :g0 and :g1, and a warehouse "1" after them gives :r2.
            const std::string name = prefix + std::to_string(params.size());
            params.emplace_back(name, item);
            out += (out.empty() ? "" : ", ") + (":" + name);
        }
        start = comma + 1;
    }
    return out;
}

// The caller sets the parameters first; a result without a row reads as 0. Closing lets the next
// stock row open the same statement again.
double fetchNumber(db::Statement& s) {
    s.open();
    const double value = s.fetch() ? s.value(0).asDouble() : 0;
    s.close();
    return value;
}

}  // namespace

// An opening of 10 and a closing of 20 over 30 days with 45 sold give 15 × 30 / 45 = 10. Sold is
// tested first because it is the divisor; a negative sold figure ends as 0 in the last step.
double TurnoverSpeed(double opening, double closing, double days, double sold) {
    if (sold == 0 || closing <= 0) return 0;
    const double speed = (opening + closing) / 2 * days / sold;
    return speed < 0 ? 0 : speed;
}

// The first day is not counted: 2024.01.01 to 2024.01.31 gives 30. Equal dates give 0, which makes
// the speed of every row 0.
int PeriodDays(const std::string& from, const std::string& to) {
    return (std::chrono::sys_days(core::DotDateToDate(to)) -
            std::chrono::sys_days(core::DotDateToDate(from)))
        .count();
}

ForgsebRun::ForgsebRun(core::Td& td)
    : td_(td), table_(td, "TMP_", core::WorkTableOptions{{"RAKTAR", "ARUKOD"}}) {}

const std::string& ForgsebRun::Run(const ForgsebFilter& f) {
    table_.Prepare({{"RAKTAR", "VARCHAR(3) NOT NULL"},
                    {"ARUKOD", "T_ARUKOD NOT NULL"},
                    {"NEV", "VARCHAR(50)"},
                    {"NEV2", "VARCHAR(50)"},
                    {"FORGSEB", "TORT"},
                    {"CSOPORT1", "T_CSOPORT1"}});
    std::vector<std::pair<std::string, std::string>> params;
    std::string where;
    if (const std::string in = boundList(f.Groups, "g", params); !in.empty())
        where += " and ARU.CSOPORT1 in (" + in + ")";
    if (const std::string in = boundList(f.Warehouses, "r", params); !in.empty())
        where += " and KESZLET.RAKTAR in (" + in + ")";
    if (!f.ArticleFrom.empty()) {
        where += " and KESZLET.ARUKOD >= :arutol";
        params.emplace_back("arutol", f.ArticleFrom);
    }
    if (!f.ArticleTo.empty()) {
        where += " and KESZLET.ARUKOD <= :aruig";
        params.emplace_back("aruig", f.ArticleTo);
    }
    std::vector<std::pair<std::string, db::Value>> bound;
    for (const auto& [name, value] : params) bound.emplace_back(name, value);

    db::Transaction run(td_.db1);
    table_.Fill(
        "select KESZLET.RAKTAR, KESZLET.ARUKOD, ARU.NEV, ARU.NEV2, 0, ARU.CSOPORT1 "
        "from KESZLET join ARU on ARU.KOD = KESZLET.ARUKOD where 1 = 1" +
            where,
        bound);

    // Working year 2024 gives 2024.01.01 and 2023.12.31. The dates are compared as text below,
    // which follows the calendar only because yyyy.mm.dd has a fixed width.
    const std::string year = td_.WorkingYear;
    const std::string yearStart = year + ".01.01";
    const std::string lastYearEnd = std::to_string(std::stoi(year) - 1) + ".12.31";
    const double days = PeriodDays(f.DateFrom, f.DateTo);
    // Each day counts once: the opening takes what moved before the from-date, the closing
    // what moved up to and including the to-date.
    db::Statement before(td_.db1, std::string(kForgseb_q_movement) +
                                      "and FORGFEJ.TELJKELT >= :a and FORGFEJ.TELJKELT < :b");
    db::Statement upTo(td_.db1, std::string(kForgseb_q_movement) +
                                    "and FORGFEJ.TELJKELT >= :a and FORGFEJ.TELJKELT <= :b");
    db::Statement after(td_.db1, std::string(kForgseb_q_movement) +
                                     "and FORGFEJ.TELJKELT > :a and FORGFEJ.TELJKELT <= :b");
    db::Statement stock(td_.db1, kForgseb_q_stock);
    db::Statement sold(td_.db1, kForgseb_q_sold);
    db::Statement drop(
        td_.db1, "delete from " + table_.Name() + " where RAKTAR = :raktar and ARUKOD = :arukod");
    db::Statement write(td_.db1, "update " + table_.Name() +
                                     " set FORGSEB = :forgseb where RAKTAR = :raktar and "
                                     "ARUKOD = :arukod");
    auto movement = [](db::Statement& s, const std::string& a, const std::string& b) {
        s.setParam("a", a);
        s.setParam("b", b);
        return fetchNumber(s);
    };

    // The keys are read in full before the loop starts, because the loop deletes and updates rows
    // of the same table.
    std::vector<std::pair<std::string, std::string>> rows;
    db::Statement read(td_.db1, "select RAKTAR, ARUKOD from " + table_.Name() +
                                    " order by CSOPORT1, ARUKOD, RAKTAR");
    read.open();
    while (read.fetch()) rows.emplace_back(read.value(0).asString(), read.value(1).asString());

    int done = 0;
    for (const auto& [warehouse, article] : rows) {
        for (db::Statement* s : {&before, &upTo, &after, &stock, &sold}) {
            s->setParam("raktar", warehouse);
            s->setParam("arukod", article);
        }
        stock.open();
        const bool hasStock = stock.fetch();
        const double base = hasStock ? stock.value(0).asDouble() : 0;
        const double current = hasStock ? stock.value(1).asDouble() : 0;
        stock.close();
        const double opening =
            base + (f.DateFrom > yearStart ? movement(before, yearStart, f.DateFrom) : 0);
        // The stored opening figure stands for the stock at the turn of the year. An earlier
        // to-date takes back what moved after it: base 100 with +30 moved since gives 70. A
        // to-date before today adds the movements since 1 January, and from today on the stored
        // closing figure is used.
        double closing;
        if (f.DateTo < lastYearEnd)
            closing = base - movement(after, f.DateTo, lastYearEnd);
        else if (f.DateTo < f.Today)
            closing = base + movement(upTo, yearStart, f.DateTo);
        else
            closing = current;
        sold.setParam("tol", f.DateFrom);
        sold.setParam("ig", f.DateTo);
        const double speed = TurnoverSpeed(opening, closing, days, fetchNumber(sold));
        // Comparing with exactly 0 works because TurnoverSpeed returns a plain 0 for its excluded
        // cases. Only the update has a :forgseb parameter, so it is set for that statement alone.
        db::Statement& out = (f.NonZeroOnly && speed == 0) ? drop : write;
        if (&out == &write) write.setParam("forgseb", speed);
        out.setParam("raktar", warehouse);
        out.setParam("arukod", article);
        out.execute();
        if (Progress) Progress(++done, static_cast<int>(rows.size()));
    }
    run.commit();
    return table_.Name();
}

std::string ForgsebRun::ReadBackSql() const {
    return "select * from " + table_.Name() + " order by CSOPORT1, ARUKOD, RAKTAR";
}

}  // namespace zerib::reports
