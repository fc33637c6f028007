/*
 * Works out late-payment interest for invoices that were settled after their due date. Build fills
 * a work table with those invoices, then reads each one's payments, has LateInterest walk through
 * the late days, and writes interest and day count back to the row. Rates come through a function
 * object, so the calculation itself needs no database. Dates travel as "yyyy.mm.dd" text, which
 * also sorts correctly, and become days only for counting. The last parameters are remembered so
 * that an unchanged request keeps the table as it stands.
 */
#include "finance/kkamat.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

using std::chrono::sys_days;

// Anything but a valid ten-character date gives no value, which the callers treat as no delay or
// as a payment to pass over.
std::optional<sys_days> dayOf(std::string_view text) {
    const std::string trimmed = text::trim(text);
    if (trimmed.size() != 10 || !core::IsValidDateText(trimmed, false)) return std::nullopt;
    return sys_days(core::DotDateToDate(trimmed));
}

std::string dateText(sys_days day) {
    return text::formatDateTime("yyyy.mm.dd", std::chrono::year_month_day(day));
}

std::string trimmed(const std::string& s) {
    return text::trim(s);
}

// Brings parameters to one form, so that runs differing only in blanks compare as equal. The
// threshold is stored as the number it counts for: an empty text and "0" both become "0".
KkamatParams trimmedParams(const KkamatParams& p) {
    return {std::to_string(KkamatThreshold(p.Threshold)),
            trimmed(p.InvoiceFrom),
            trimmed(p.InvoiceTo),
            trimmed(p.DueFrom),
            trimmed(p.DueTo),
            trimmed(p.Customer)};
}

}  // namespace

// The month is compared as two-digit text: "2024.07.15" gives 2024.07.01 to 2024.12.31,
// "2024.06.30" the first half. The text must be a full date, since substr throws on one shorter
// than five characters.
HalfYear FelevHatarai(std::string_view date) {
    const std::string year(date.substr(0, 4));
    if (date.substr(5, 2) > "06") return {year + ".07.01", year + ".12.31"};
    return {year + ".01.01", year + ".06.30"};
}

// Due on 2024.01.10 and paid on 2024.01.15 makes 5 days.
int KkamatLateDays(std::string_view paid, std::string_view due) {
    const auto p = dayOf(paid), f = dayOf(due);
    if (!p || !f || *p <= *f) return 0;
    return static_cast<int>((*p - *f).count());
}

// Walks from payment to payment, cutting each stretch at the half-year's end. With 36500 owed, due
// 2024.06.20 and paid in full on 2024.07.10, at rates of 10 and 20 percent, June 21 to 30 gives
// 100 and July 1 to 10 gives 200, so 300 in all.
std::int64_t LateInterest(std::string_view due, double owed, std::vector<KkamatPayment> payments,
                          const KkamatRateOf& rateOf) {
    const auto dueDay = dayOf(due);
    if (!dueDay) return 0;
    // The loop lowers the unpaid amount as it goes and needs the payments in date order. The
    // vector is the function's own copy, so the caller's order stays as it was.
    std::stable_sort(
        payments.begin(), payments.end(),
        [](const KkamatPayment& a, const KkamatPayment& b) { return a.Date < b.Date; });
    long double unpaid = owed;
    long double sum = 0;
    sys_days day = *dueDay + std::chrono::days(1);
    for (const KkamatPayment& payment : payments) {
        const auto paidOn = dayOf(payment.Date);
        // A payment without a valid date neither ends a stretch nor lowers the unpaid amount.
        if (!paidOn) continue;
        // The days up to and including the payment's, each at its half-year's rate.
        while (day <= *paidOn && unpaid > 0) {
            const HalfYear half = FelevHatarai(dateText(day));
            // The stretch stops at the payment or at the half-year's last day, whichever is
            // earlier, so one rate holds for all of it.
            const sys_days end = std::min(*paidOn, *dayOf(half.Last));
            const long double n = static_cast<long double>((end - day).count() + 1);
            sum += unpaid * rateOf(half.First) / 100 * n / 365;
            day = end + std::chrono::days(1);
        }
        // A payment made by the due date, or a second one on the same day, must not move the walk
        // backwards; it only lowers the unpaid amount.
        day = std::max(day, *paidOn + std::chrono::days(1));
        unpaid -= payment.Amount;
    }
    return core::RoundHalfAway(sum);
}

std::int64_t KesedelmiKamatSzamitas(std::string_view paid, std::string_view due, double gross,
                                    const KkamatRateOf& rateOf) {
    return LateInterest(due, gross, {{std::string(paid), gross}}, rateOf);
}

// Looks each half-year up once. The map is held by a shared pointer because copies of a
// std::function must share it. The returned function refers to td, which has to outlive it.
KkamatRateOf KkamatRatesOf(core::Td& td) {
    auto known = std::make_shared<std::map<std::string, double>>();
    return [&td, known](const std::string& first) {
        if (auto it = known->find(first); it != known->end()) return it->second;
        db::Statement rate(td.db1, kKkamat_q_kamat);
        rate.setParam("tol", first);
        rate.open();
        // A missing rate is remembered as 0 as well, so it is not queried again.
        const double r = rate.fetch() ? rate.value(0).asDouble() : 0.0;
        (*known)[first] = r;
        return r;
    };
}

int KkamatThreshold(std::string_view text) {
    const std::string t = text::trim(text);
    // A lone minus sign is turned away here; a number too big for int makes stoi throw and also
    // ends as 0.
    if (!core::IsNumberText(t, true) || t == "-") return 0;
    try {
        return std::max(0, std::stoi(t));
    } catch (const std::exception&) {
        return 0;
    }
}

std::string KkamatParamsText(const KkamatParams& params) {
    const KkamatParams p = trimmedParams(params);
    auto orBlank = [](const std::string& date) {
        return date.empty() ? std::string(kKkamatNoDate) : date;
    };
    std::string line = " Értékhatár: " + p.Threshold +
                       "     Telj. kelte: " + orBlank(p.InvoiceFrom) + " - " +
                       orBlank(p.InvoiceTo) + "     Fiz.határidő: " + orBlank(p.DueFrom) + " - " +
                       orBlank(p.DueTo);
    if (!p.Customer.empty()) line += "    Ügyfél: " + p.Customer;
    return line;
}

// KAMAT and KNAP are not among the columns of the fill; they get their values from the update that
// Build runs on each row.
std::vector<core::WorkTableColumn> KkamatColumns(core::Td& td) {
    auto copied = [&td](const char* column) { return core::SourceColumn(td, "FORGFEJ", column); };
    auto amount = [](const char* column) { return core::WorkTableColumn{column, "TORT"}; };
    return {{"TIPUS", "VARCHAR(3) NOT NULL"},
            {"BIZONYLAT", core::DocNumberColumn(td, "BIZONYLAT").Type + " NOT NULL"},
            copied("UGYFELKOD"),
            copied("UGYFELNEV"),
            copied("TELJKELT"),
            copied("FIZHATIDO"),
            amount("BRUTTOERT"),
            amount("SCONTO"),
            amount("ELOLEG"),
            copied("DEVIZANEM"),
            copied("PAROSKELT"),
            amount("KAMAT"),
            core::CounterColumn("KNAP"),
            copied("SZAMLAKELT")};
}

LateInterestList::LateInterestList(core::Td& td) : td_(td) {}

const std::string& LateInterestList::WorkTable() const {
    static const std::string none;
    return table_ ? table_->Name() : none;
}

std::vector<std::string> LateInterestList::ReportLines() const {
    return {"Select * from " + WorkTable(),
            "Order By ugyfelnev,ugyfelkod,devizanem,tipus,bizonylat"};
}

KkamatOutcome LateInterestList::Build(const KkamatParams& params) {
    const KkamatParams p = trimmedParams(params);
    KkamatOutcome out;
    // With unchanged parameters the rows are only counted and Rebuilt stays false.
    if (last_ && *last_ == p && table_) {
        db::Statement count(td_.db1, "select count(*) from " + WorkTable());
        count.open();
        out.Rows = count.fetch() ? static_cast<int>(count.value(0).asInteger()) : 0;
        return out;
    }
    // Forgotten before the work starts and set again only after the commit, so a build that fails
    // is not taken for a finished one next time.
    last_.reset();
    if (!table_)
        table_.emplace(td_, kKkamatWorkTablePrefix,
                       core::WorkTableOptions{{"TIPUS", "BIZONYLAT"}, false});
    // A new table is made before the transaction; the emptying of an existing one is part of it.
    std::optional<db::Transaction> build;
    if (!table_->Name().empty()) build.emplace(td_.db1);
    const std::vector<core::WorkTableColumn> columns = KkamatColumns(td_);
    const std::string table = table_->Prepare(columns);
    if (!build) build.emplace(td_.db1);

    std::string select;
    for (const std::string& line : kKkamat_q_fill) select += line;
    std::vector<std::pair<std::string, db::Value>> bound;
    // Adds the condition and its bound value together, so the statement has no parameter without a
    // value. An empty field sets no limit.
    auto add = [&](const std::string& value, const char* line, const char* param) {
        if (value.empty()) return;
        select += line;
        bound.emplace_back(param, db::Value(value));
    };
    add(p.InvoiceFrom, kKkamatInvoiceFrom, "szlakelttol");
    add(p.InvoiceTo, kKkamatInvoiceTo, "szlakeltig");
    add(p.DueFrom, kKkamatDueFrom, "fizhattol");
    add(p.DueTo, kKkamatDueTo, "fizhatig");
    add(p.Customer, kKkamatCustomer, "ugyfelkod");
    table_->Fill(std::string(kKkamatFillColumns) + select, bound);

    const int threshold = KkamatThreshold(p.Threshold);
    const KkamatRateOf rateOf = KkamatRatesOf(td_);
    db::Statement rows(
        td_.db1,
        "Select TIPUS, BIZONYLAT, FIZHATIDO, PAROSKELT, BRUTTOERT, ELOLEG, SCONTO, DEVIZANEM "
        "from " +
            table + " Order By ugyfelkod,tipus,bizonylat");
    db::Statement paidBy(td_.db1, kKkamat_q_payments);
    db::Statement update(td_.db1, "UPDATE " + table +
                                      " SET KAMAT = :kamat, KNAP = :knap Where TIPUS = :tipus "
                                      "AND BIZONYLAT = :bizonylat");
    rows.open();
    while (rows.fetch()) {
        const std::string due = text::trim(rows.value(2).asString());
        const std::string paid = text::trim(rows.value(3).asString());
        std::int64_t interest = 0;
        int days = 0;
        // An invoice that is not late still goes through the update below, with zeros.
        if (due < paid) {
            std::vector<KkamatPayment> payments;
            paidBy.setParam("tipus", rows.value(0));
            paidBy.setParam("bizonylat", rows.value(1));
            paidBy.open();
            while (paidBy.fetch())
                payments.push_back({text::trim(paidBy.value(0).asString()),
                                    paidBy.value(1).isNull() ? 0.0 : paidBy.value(1).asDouble()});
            // The same statement is opened again for the next invoice, so it is closed here.
            paidBy.close();
            const auto amount = [&rows](int column) {
                return rows.value(column).isNull() ? 0.0 : rows.value(column).asDouble();
            };
            const std::string currency = text::trim(rows.value(7).asString());
            const double owed = core::PayableAfterCashDiscount(amount(4), amount(5), amount(6),
                                                               core::IsForintCurrency(currency));
            // What no item shows paid was settled on the day the invoice was marked settled.
            double itemsPaid = 0;
            for (const KkamatPayment& p : payments) itemsPaid += p.Amount;
            // With 100000 owed and items for 60000, a payment of 40000 dated PAROSKELT is added
            // and interest on it runs to that day. When the items cover the debt, nothing is
            // added.
            if (owed - itemsPaid > 0) payments.push_back({paid, owed - itemsPaid});
            interest = LateInterest(due, owed, payments, rateOf);
            // With a threshold of 10, interest of 9 becomes 0 and 10 stays. The row and its late
            // days are kept either way.
            if (threshold > 0 && interest < threshold) interest = 0;
            // Counted up to PAROSKELT, whatever earlier part payments there were.
            days = KkamatLateDays(paid, due);
        }
        update.setParam("kamat", static_cast<double>(interest));
        update.setParam("knap", static_cast<std::int64_t>(days));
        update.setParam("tipus", rows.value(0));
        update.setParam("bizonylat", rows.value(1));
        update.execute();
        ++out.Rows;
    }
    build->commit();
    last_ = p;
    out.Rebuilt = true;
    return out;
}

}  // namespace zerib::finance
