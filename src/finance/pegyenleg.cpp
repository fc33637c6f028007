/*
 * Fills a work table with the balances of cash desks and bank accounts and, for a day after today,
 * a forecast from open documents, then adds totals per currency. Build first settles the date and
 * prepares the table, and RowWriter inserts the rows inside one transaction. The text key in
 * SORREND fixes a row's place when the ReadBackSql statement reads the table, so sections may be
 * written in another order than they are shown. The totals are summed from the rows already in the
 * table, so they have to come after the desk, account and forecast rows.
 */
#include "finance/pegyenleg.h"

#include <chrono>
#include <cmath>
#include <map>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/cashdeskaccess.h"
#include "core/dat.h"
#include "core/stornolinks.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

// A blank currency counts as forint. Rows are grouped by this text in the totals, so a desk with
// '' and one with 'HUF' end in the same sum instead of two.
std::string currencyOrHuf(std::string_view currency) {
    const std::string trimmed = text::trim(currency);
    return trimmed.empty() ? std::string("HUF") : trimmed;
}

// The names must match the insert of RowWriter and the order by of ReadBackSql, which both spell
// them out again.
std::vector<core::WorkTableColumn> balanceColumns() {
    return {{"SORREND", "VARCHAR(3)"},
            {"TIPUSNEV", "VARCHAR(30)"},
            {"MEGNEVEZES", "VARCHAR(40)"},
            core::AmountColumn("ERTEK"),
            {"DEVIZANEM", "VARCHAR(3)"}};
}

// Holds one insert statement for the whole run and counts the rows it wrote. The table name is
// built into the SQL text, so the writer can be made only once Prepare has given the name.
class RowWriter {
  public:
    RowWriter(db::Connection& db, const std::string& table)
        : insert_(db, "INSERT INTO " + table +
                          " (SORREND, TIPUSNEV, MEGNEVEZES, ERTEK, DEVIZANEM) VALUES (:SORREND, "
                          ":TIPUSNEV, :MEGNEVEZES, :ERTEK, :DEVIZANEM)") {}
    void add(std::string_view key, const std::string& first, const std::string& second,
             double amount, const std::string& currency) {
        insert_.setParam("SORREND", std::string(key));
        insert_.setParam("TIPUSNEV", first);
        insert_.setParam("MEGNEVEZES", second);
        insert_.setParam("ERTEK", amount);
        insert_.setParam("DEVIZANEM", currency);
        insert_.execute();
        ++rows;
    }
    int rows = 0;

  private:
    db::Statement insert_;
};

std::string fieldPegyenleg(const db::Query& q, std::string_view name) {
    return text::trim(q.FieldByName(name).AsString());
}

}  // namespace

// The aliases fizetendo and eloleg are the field names Build reads. The due date has no lower
// limit, so overdue documents are forecast too, while one with a null FIZHATIDO fails the
// comparison and is left out.
std::vector<std::string> Pegyenleg_q_forgfej() {
    return {"SELECT forgfej.tipus, forgfej.bizonylat, forgfej.szamlajel, forgfej.fizhatido,",
            " " + core::CountedHeaderAmount("forgfej", core::AskedGrossSql("forgfej")) +
                " fizetendo, forgfej.sconto, " +
                core::CountedHeaderAmount("forgfej", "forgfej.eloleg") +
                " eloleg, forgfej.devizanem, sz_biztip.tartozik",
            // A document copied from another (a correction, a return, a series invoice) was
            // long given '' for a flag never set: '' excludes nothing, as every reader takes it.
            " from forgfej, sz_biztip where (forgfej.tilosap is null or forgfej.tilosap = '')",
            " and ( sz_biztip.PVALASZT='I' or sz_biztip.BVALASZT='I' )",
            " and ( sz_biztip.fix = 'N' or sz_biztip.fix is null )",
            " and sz_biztip.kod=forgfej.tipus",
            " and forgfej.aktiv = 'I'",
            " and " + core::StandsOrOwesBackCondition("forgfej"),
            " and ( forgfej.szamlajel='E' or forgfej.szamlajel = 'R' or forgfej.szamlajel = ' ' "
            "or forgfej.szamlajel = '' or forgfej.szamlajel is null )",
            " and forgfej.fizhatido <= :datum",
            " order by forgfej.tipus, forgfej.bizonylat"};
}

// Compares the days as text, which works because year, month and day are zero-padded and run from
// the largest unit down: "09" sorts before "10", a bare "9" would not. Today itself gives false.
bool PegyenlegForecastDay(std::string_view date, std::string_view today) {
    return text::trim(date) > text::trim(today);
}

// A receivable asking 10000 with an advance of 2000 and a discount of 400 gives Plus 10000 and
// Minus 2400, net 7600. The same figures on a payable swap sides and give -7600. A part-paid
// document takes its open balance instead, with no deductions from the header.
ForecastValue ForecastValueOf(TP& P, const ForecastDocument& doc) {
    const bool partlyPaid = text::trim(doc.Szamlajel) == kPartlyPaid;
    // Only a part-paid document costs this extra call. Both flags are false: the payment state
    // must not be rewritten by a report, and the amount has to stay in the document's own currency
    // because the forecast is summed per currency.
    const double open = partlyPaid ? P.OpenBalance(doc.Tipus, doc.Bizonylat, false, false) : 0.0;
    // The discount is reckoned on what remains after the advance, not on the full amount asked.
    const double deductions =
        doc.Eloleg + core::CashDiscountAmount(doc.Asked - doc.Eloleg, doc.Sconto, doc.Forint);
    if (doc.Receivable)
        return partlyPaid ? ForecastValue{open, 0} : ForecastValue{doc.Asked, deductions};
    return partlyPaid ? ForecastValue{0, open} : ForecastValue{deductions, doc.Asked};
}

FinancialBalance::FinancialBalance(TP& P) : P_(P) {}

// Within a section the rows follow TIPUSNEV. The itemised rows carry their due date there, so they
// come out in order of due date and then by document.
std::string FinancialBalance::ReadBackSql(const std::string& table) {
    return " select * from " + table + " order by sorrend,tipusnev,megnevezes,devizanem";
}

// A bad date returns before the work table is touched, with Table empty and Rows 0. An empty Date
// means today, and today may itself be given in the run instead of taken from the clock.
BalanceOutcome FinancialBalance::Build(const BalanceRun& run,
                                       const std::function<void(int, int)>& progress) {
    using namespace std::chrono;
    BalanceOutcome out;
    const std::string today = run.Today.empty() ? core::TodayText() : run.Today;
    const std::string D = text::trim(run.Date).empty() ? today : text::trim(run.Date);
    if (D.size() != 10 || !core::IsValidDateText(D, false)) {
        out.BadDate = true;
        return out;
    }
    // The balance methods count items before the day they are given. Passing the day after D makes
    // the items of D itself count: for the last day of a month D1 is the first of the next.
    const std::string D1 = text::formatDateTime(
        "yyyy.mm.dd", year_month_day(sys_days(core::DotDateToDate(D)) + days(1)));

    core::Td& td = P_.td();
    if (!table_) table_.emplace(td, kPegyenlegWorkTablePrefix);
    out.Table = table_->Prepare(balanceColumns());

    db::Transaction transaction(td.db1);
    RowWriter rows(td.db1, out.Table);
    {
        db::Query desks(td.db1, "q_szpenztar");
        desks.SQL().Assign({kPegyenleg_q_szpenztar});
        desks.Open();
        for (; !desks.Eof(); desks.Next()) {
            // A desk skipped here gets no row, so its money is missing from the totals as well.
            const std::string code = fieldPegyenleg(desks, "KOD");
            // A desk's balance only for a user who may work with the desk, as the cash book.
            if (!core::MayUseCashDesk(td, code)) continue;
            rows.add(std::string(kPegyenlegDeskKey) + code, today + " Pénztári egyenleg ",
                     fieldPegyenleg(desks, "NEV"), P_.CashDeskBalanceBefore(code, D1),
                     currencyOrHuf(fieldPegyenleg(desks, "DEVIZANEM")));
        }
        db::Query accounts(td.db1, "q_szbanksz");
        accounts.SQL().Assign({kPegyenleg_q_szbanksz});
        accounts.Open();
        for (; !accounts.Eof(); accounts.Next()) {
            const std::string code = fieldPegyenleg(accounts, "KOD");
            rows.add(std::string(kPegyenlegAccountKey) + code, today + " Banki egyenleg    ",
                     fieldPegyenleg(accounts, "SZAMLASZAM"), P_.BankBalance(code, D1),
                     currencyOrHuf(fieldPegyenleg(accounts, "DEVIZANEM")));
        }
    }

    // The itemised option belongs to the forecast: a day up to today has none.
    const bool forecastDay = PegyenlegForecastDay(D, today);
    const bool itemised = run.Itemised && forecastDay;
    if (forecastDay) {
        db::Query docs(td.db1, "q_forgfej");
        docs.SQL().Assign(Pegyenleg_q_forgfej());
        docs.ParamByName("datum").SetAsString(D);
        docs.Open();
        const int total = docs.RecordCount();
        // The forecast per currency; forints always have their line.
        std::map<std::string, double> forecast{{"HUF", 0.0}};
        int done = 0;
        for (docs.First(); !docs.Eof(); docs.Next()) {
            // The values are matched to the members of ForecastDocument by position. Asked, Sconto
            // and Eloleg are all doubles, so changing their order in the struct without changing
            // it here would still compile and give wrong sums.
            ForecastDocument doc{fieldPegyenleg(docs, "TIPUS"),
                                 fieldPegyenleg(docs, "BIZONYLAT"),
                                 fieldPegyenleg(docs, "SZAMLAJEL"),
                                 docs.FieldByName("FIZETENDO").AsFloat(),
                                 docs.FieldByName("SCONTO").AsFloat(),
                                 docs.FieldByName("ELOLEG").AsFloat(),
                                 fieldPegyenleg(docs, "TARTOZIK") == "I",
                                 currencyOrHuf(fieldPegyenleg(docs, "DEVIZANEM")) == "HUF"};
            const ForecastValue value = ForecastValueOf(P_, doc);
            // The absolute value is tested so that payables, which are negative, pass too. A net
            // of exactly 3 is left out, both from the sum and from the itemised rows.
            if (std::abs(value.Net()) > kPegyenlegForecastLimit) {
                const std::string currency = currencyOrHuf(fieldPegyenleg(docs, "DEVIZANEM"));
                forecast[currency] += value.Net();
                if (itemised)
                    rows.add(kPegyenlegItemKey, fieldPegyenleg(docs, "FIZHATIDO"),
                             doc.Tipus + " " + doc.Bizonylat, value.Net(), currency);
            }
            // Called for documents under the limit too, so the count keeps step with the rows
            // read.
            if (progress) progress(++done, total);
        }
        for (const auto& [currency, amount] : forecast)
            rows.add(kPegyenlegForecastKey, D + "-ig előrejelzés ", "Számlák összesen:", amount,
                     currency);
    }

    // The totals are read first and written after: the insert must not see its own rows.
    std::vector<std::pair<std::string, double>> totals;
    {
        // Itemised rows are excluded because the forecast lines already contain them. With
        // documents of 7600 and -2000 the forecast line is 5600; adding the two items again would
        // make it 11200.
        db::Query sums(td.db1, "q_osszes");
        sums.SQL().Assign({"select sum( ertek ) ERTEK, DEVIZANEM from " + out.Table +
                           " where not sorrend = :tetel group by devizanem"});
        sums.ParamByName("tetel").SetAsString(std::string(kPegyenlegItemKey));
        sums.Open();
        for (; !sums.Eof(); sums.Next())
            totals.emplace_back(fieldPegyenleg(sums, "DEVIZANEM"),
                                sums.FieldByName("ERTEK").AsFloat());
    }
    for (const auto& [currency, amount] : totals)
        rows.add(kPegyenlegTotalKey, "Összesen:", "", amount, currency);
    // These two heading rows have a blank currency and amount 0. Written before the sums were
    // read, they would form a group of their own and add an empty total line.
    if (itemised) {
        rows.add(kPegyenlegItemsHeadKey, " Részletező adatok :", "----------------------------", 0,
                 "");
        rows.add(kPegyenlegItemsTitlesKey, " Fizetési határidő", " Bizonylat", 0, "");
    }
    transaction.commit();
    out.Rows = rows.rows;
    return out;
}

}  // namespace zerib::finance
