/*
 * Fills a work table with one row for each cash desk and voucher day, holding the desk's balance
 * through the end of that day. Build first settles which desks the user may list, then assembles
 * the day query from fixed lines plus one line for each condition in use, and asks TP for the
 * balance of every day found. The work table object stays in DailyClosings between runs until
 * Forget drops it, and ReadBackSql gives the statement that reads the rows back in desk and day
 * order.
 */
#include "finance/patlag.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/cashdesks.h"
#include "finance/pdat.h"
#include "finance/pzar.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

std::string field(const db::Query& q, std::string_view name) {
    return text::trim(q.FieldByName(name).AsString());
}

}  // namespace

// The first seven characters are taken as year and month, so today must read like "2024.02.10",
// which gives a period starting on "2024.02.01".
PatlagPeriod DefaultAveragePeriod(const std::string& today) {
    return {today.substr(0, 7) + ".01", core::LastDayOfMonthText(today.substr(0, 7))};
}

std::string AverageHeading(const std::string& from, const std::string& to,
                           const std::string& desk) {
    return " Időszak: " + ParameterLineDate(from) + " - " + ParameterLineDate(to) +
           "       Pénztár: " + (desk.empty() ? std::string("Forintpénztárak összesen") : desk);
}

DailyClosings::DailyClosings(TP& P) : P_(P) {}

std::string DailyClosings::ReadBackSql(const std::string& table) {
    return " select * from " + table + " order by  PKOD, DATUM ";
}

AverageOutcome DailyClosings::Build(const AverageRun& run,
                                    const std::function<void(int, int)>& progress) {
    AverageOutcome out;
    core::Td& td = P_.td();
    const std::string from = text::trim(run.From), to = text::trim(run.To),
                      desk = text::trim(run.Desk);

    // The desks the user may see bound the list, as they bound the cash entry.
    std::vector<std::string> allowed;
    if (!desk.empty()) {
        if (!ClosableDesk(td, desk)) {
            out.NoRight = true;
            return out;
        }
    } else if (CashDeskRestriction(td).access != DeskAccess::Every) {
        for (const CashDesk& offered : OfferedCashDesks(td)) allowed.push_back(offered.Kod);
        // An empty list means "no restriction" further down, so a restricted user who is offered
        // no desk has to leave here; going on would list every forint desk.
        if (allowed.empty()) {
            out.NoRight = true;
            return out;
        }
    }

    db::Query days(td.db1, "q_napok");
    std::vector<std::string> lines = kPatlagDaysLines;
    if (!from.empty()) lines.emplace_back(kPatlagFromLine);
    if (!to.empty()) lines.emplace_back(kPatlagToLine);
    if (!desk.empty()) lines.emplace_back(kPatlagDeskLine);
    // Three desks give "in (:desk0, :desk1, :desk2)"; the codes are bound below under the same
    // indexes, so the two loops must number alike.
    if (!allowed.empty()) {
        std::string list;
        for (std::size_t i = 0; i < allowed.size(); ++i)
            list += (i ? ", :desk" : ":desk") + std::to_string(i);
        lines.push_back(" and penzugy.penztarkod in (" + list + ")");
    }
    lines.emplace_back(kPatlagOrderLine);
    days.SQL().Assign(std::move(lines));
    // A parameter exists only when its line was added above, so these tests must mirror the ones
    // that chose the lines.
    if (!from.empty()) days.ParamByName("datumtol").SetAsString(from);
    if (!to.empty()) days.ParamByName("datumig").SetAsString(to);
    if (!desk.empty()) days.ParamByName("penztarkod").SetAsString(desk);
    for (std::size_t i = 0; i < allowed.size(); ++i)
        days.ParamByName("desk" + std::to_string(i)).SetAsString(allowed[i]);
    days.Open();

    if (!table_) table_.emplace(td, kPatlagWorkTablePrefix);
    out.Table = table_->Prepare({{"PKOD", "VARCHAR(7)"},
                                 {"PNEV", "VARCHAR(60)"},
                                 {"DATUM", "VARCHAR(10)"},
                                 core::AmountColumn("ZARO")});
    db::Transaction transaction(td.db1);
    db::Statement insert(td.db1, "INSERT INTO " + out.Table +
                                     " (PKOD, PNEV, DATUM, ZARO) VALUES (:PKOD, :PNEV, :DATUM, "
                                     ":ZARO)");
    const int total = days.RecordCount();
    for (days.First(); !days.Eof(); days.Next()) {
        const std::string code = field(days, "PKOD"), day = field(days, "DATUM");
        insert.setParam("PKOD", code);
        insert.setParam("PNEV", field(days, "PNEV"));
        insert.setParam("DATUM", day);
        // Each call starts again from the desk's opening balance and sums its items up to the day,
        // so no row depends on the one before it, but a long period costs one full summing per
        // row.
        insert.setParam("ZARO", P_.CashDeskBalanceThrough(code, day));
        insert.execute();
        ++out.Rows;
        if (progress) progress(out.Rows, total);
    }
    // Reached only after the last row, so a failure in the loop never commits a partly filled
    // list.
    transaction.commit();
    return out;
}

}  // namespace zerib::finance
