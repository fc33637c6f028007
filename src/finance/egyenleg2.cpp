/*
 * Fills a work table with invoices and the payment items booked on them, and words the queries
 * that read it back. Build turns a StatementSelection into a bound invoice query, fetches the
 * items of each invoice, works out what is owed and the settlement state, and inserts rows for the
 * listed ones; a repair run also writes the state back to the invoice. ReportLines, BalanceLines
 * and StoreLines name the table Build prepared, so Build has to come first. The SORREND letter
 * tells which amounts a row carries, and the sums rely on that.
 */
#include "finance/egyenleg2.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/stornolinks.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kNoDate = "    .  .  ";
constexpr const char* kForintMask = "###,###,###,##0";
constexpr const char* kCurrencyMask = "###,###,###,##0.00";

using Params = std::vector<std::pair<std::string, db::Value>>;

// Blank currencies are written as "HUF", so that they group with the forint rows in the queries
// that go by DEVIZANEM.
std::string currencyOrForint(std::string_view currency) {
    const std::string trimmed = text::trim(currency);
    return trimmed.empty() ? "HUF" : trimmed;
}

double roundedForint(double x) {
    return static_cast<double>(core::RoundHalfAway(x));
}

// Takes only ten characters that pass the core's check, after trimming; anything else is no date,
// which Build uses to replace a bad due date.
std::optional<std::chrono::sys_days> dateOf(std::string_view text) {
    const std::string trimmed = text::trim(text);
    if (trimmed.size() != 10 || !core::IsValidDateText(trimmed, false)) return std::nullopt;
    return std::chrono::sys_days(core::DotDateToDate(trimmed));
}

// The strict form of dateOf, for days that are to be counted with: text that is no date throws,
// and the exception leaves Build before the open transaction is committed.
std::chrono::sys_days convertedDate(std::string_view text) {
    if (auto date = dateOf(text)) return *date;
    throw text::ConversionError("'" + std::string(text) + "' nem érvényes dátum.");
}

// Days from `from` to `to` when `from` is the earlier, else 0.
double daysLate(std::string_view from, std::string_view to) {
    const int days = StatementDaysBetween(from, to);
    return days > 0 ? days : 0;
}

// The items of a comma list as bound parameters: the trimmed list split at every comma, a
// trailing comma adding no item, the items kept as typed. " (:name0, :name1)".
std::string boundList(std::string_view list, const std::string& name, Params& params) {
    std::string text = text::trim(list);
    if (!text.empty() && text.back() == ',') text.pop_back();
    std::string sql;
    std::size_t start = 0;
    // "12,15," as csoport gives " (:csoport0, :csoport1)" with the values "12" and "15". The loop
    // runs at least once, so an empty list would still bind one empty item; that is why the
    // callers test for a blank list first.
    for (int i = 0;; ++i) {
        const std::size_t comma = text.find(',', start);
        const std::string param = name + std::to_string(i);
        sql += (i > 0 ? ", :" : ":") + param;
        params.emplace_back(param, text.substr(start, comma == std::string::npos ? std::string::npos
                                                                                 : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return " (" + sql + ")";
}

// Lines and parameters grow together: a marker added to the text needs its value in params, since
// Build binds exactly what is listed there.
struct InvoiceQuery {
    std::vector<std::string> lines;
    Params params;
};

// Starts from the fixed joins and conditions and adds one line for each choice that is filled in.
// An empty asOf sets no limit by day. With check on, the stored state is left out of the
// conditions, because Build then recomputes the state of each invoice and filters by that.
InvoiceQuery invoiceQuery(const StatementSelection& s, std::string_view asOf, bool check) {
    InvoiceQuery q;
    auto& l = q.lines;
    // Adds a condition and its value in one step. The value goes in as a parameter, so quotes in
    // what the user typed can't change the statement.
    auto bound = [&](std::string prefix, std::string_view value, const std::string& name) {
        l.push_back(prefix + " :" + name);
        q.params.emplace_back(name, std::string(value));
    };
    // This assignment replaces the whole list, so it has to stay ahead of the push_back calls. The
    // tables are joined by equality: an invoice without a matching UGYFEL, SZ_FIZMOD or sz_biztip
    // row does not appear at all.
    l = {
        "select forgfej.ugyfelkod, forgfej.ugyfelkod2, forgfej.ugyfelnev, forgfej.tipus, "
        "forgfej.bizonylat, forgfej.szamlaszam, forgfej.stornojel, forgfej.szamlajel, "
        "forgfej.teljkelt, forgfej.fizhatido, forgfej.bruttoert, forgfej.brutto, forgfej.sconto, "
        "forgfej.eloleg, forgfej.devizanem, forgfej.arfolyam, "
        "forgfej.fizmod, forgfej.stornobiz, sz_biztip.tartozik",
        "from forgfej, sz_biztip, SZ_FIZMOD, UGYFEL where",
        core::PartnerSideCondition("sz_biztip", "forgfej", s.Side != 0),
        "and (forgfej.tilosap is null or forgfej.tilosap = '')",
        // Types that cash vouchers, bank items or offsetting may settle.
        "and (sz_biztip.PVALASZT = 'I' or sz_biztip.BVALASZT = 'I' or sz_biztip.KVALASZT = 'I')",
        "and (sz_biztip.fix = 'N' or sz_biztip.fix is null or sz_biztip.fix = '')",
        "and sz_biztip.kod = forgfej.tipus", "and UGYFEL.KOD = forgfej.UGYFELKOD",
        "and SZ_FIZMOD.KOD = forgfej.fizmod",
        // A cancelled invoice stays while what was paid on it is not given back.
        "and " + core::StandsOrOwesBackCondition("forgfej"),
        "and (forgfej.aktiv = 'I' or forgfej.aktiv is null or forgfej.aktiv = '')",
        "and SZ_FIZMOD.PENZUGYI = 'I'"};
    if (!text::trim(s.Groups).empty())
        l.push_back("and UGYFEL.CSOPORT in" + boundList(s.Groups, "csoport", q.params));
    if (!text::trim(s.GroupsOut).empty())
        l.push_back("and not UGYFEL.CSOPORT in" + boundList(s.GroupsOut, "kimarad", q.params));
    if (!s.Mark.empty()) bound("and UGYFEL.JELOLES =", s.Mark, "jeloles");
    if (!s.MarkOut.empty()) bound("and not UGYFEL.JELOLES =", s.MarkOut, "jelolesno");
    const std::pair<const std::string*, const char*> dates[] = {
        {&s.PerformedFrom, "forgfej.teljkelt >="},
        {&s.PerformedTo, "forgfej.teljkelt <="},
        {&s.DueFrom, "forgfej.fizhatido >="},
        {&s.DueTo, "forgfej.fizhatido <="}};
    // Counts skipped dates as well, so each condition keeps its own name: datum0 is PerformedFrom
    // and datum3 is DueTo, whichever of them are given.
    int n = 0;
    for (const auto& [value, condition] : dates) {
        const std::string trimmed = text::trim(*value);
        if (!trimmed.empty())
            bound(std::string("and ") + condition, trimmed, "datum" + std::to_string(n));
        ++n;
    }
    const std::string customer = text::trim(s.CustomerCode);
    if (!customer.empty()) {
        // Wider than the final choice: an invoice is read when the customer stands in either
        // column, and Build later keeps it only if the customer is the one its row is listed
        // under. One parameter serves both markers.
        l.push_back("and (forgfej.ugyfelkod = :ugyfelkod or forgfej.ugyfelkod2 = :ugyfelkod)");
        q.params.emplace_back("ugyfelkod", customer);
    }
    const std::string number = text::trim(s.InvoiceNumber);
    if (!number.empty()) bound("and forgfej.szamlaszam =", number, "szamlaszam");
    if (!asOf.empty()) bound("and forgfej.teljkelt <=", asOf, "mikori");
    if (!text::trim(s.Types).empty())
        l.push_back("and forgfej.tipus in" + boundList(s.Types, "tipus", q.params));
    // The entries stand in the order of StateChoice: settled, open or partly paid, settled late,
    // partly paid, and a null entry that sets no condition. Lateness is not a stored mark; it is
    // read from PAROSKELT being later than FIZHATIDO.
    if (!check) {
        static const char* const stored[] = {
            "and forgfej.szamlajel = 'T'",
            "and (forgfej.szamlajel = 'E' or forgfej.szamlajel = 'R' or forgfej.szamlajel = ' ' "
            "or forgfej.szamlajel = '' or forgfej.szamlajel is null)",
            "and (forgfej.szamlajel = 'T' and forgfej.paroskelt > forgfej.fizhatido)",
            "and forgfej.szamlajel = 'R'", nullptr};
        if (s.StateChoice >= 0 && s.StateChoice < 5 && stored[s.StateChoice])
            l.push_back(stored[s.StateChoice]);
    }
    return q;
}

std::string itemQuery(bool asOf) {
    // Every version of the invoice is matched by type and number, a cancelled one's storno
    // (STORNOBIZ; the invoice's own number otherwise) with it; cancelled and cancelling items
    // never count.
    return std::string(
               "select penzugy.ptipus, penzugy.pbizonylat, penzugy.stornojel, penzugy.teljkelt, "
               "penzugy.ertek, penzugy.sconto, penzugy.devizanem, penzugy.arfolyam, "
               "penzugy.penztarkod, penzugy.bankkod, sz_biztip.tartozik from sz_biztip, penzugy "
               "where penzugy.ftipus = :TIPUS and (penzugy.fbizonylat = :BIZONYLAT or "
               "penzugy.fbizonylat = :STORNOBIZ) and "
               "sz_biztip.kod = penzugy.ptipus and penzugy.stornojel = 'N'") +
           (asOf ? " and penzugy.teljkelt <= :MIKORI" : "");
}

// One payment item of an invoice. The TARTOZIK of its type decides the side: "I" fills pbevetel
// and pscontob, anything else pkiadas and pscontok, and the other pair stays 0.
struct Item {
    std::string ptipus, pbizonylat, pstornojel, pteljkelt, pdevizanem, penztarkod, bankkod;
    double pbevetel = 0, pkiadas = 0, pscontob = 0, pscontok = 0, arfolyam = 0;
};

// The columns of one work-table row, in the table's order.
struct Row {
    std::string ugyfelkod, ugyfelnev, tipus, bizonylat, szamlaszam, sorrend, stornojel, szamlajel,
        szamlajel2, teljkelt, fizhatido;
    double bevetel = 0, kiadas = 0, f_ertek = 0;
    std::string devizanem, fizmod, ptipus, pbizonylat, pstornojel, pteljkelt;
    double pbevetel = 0, pkiadas = 0, pscontob = 0, pscontok = 0, p_ertek = 0, s_ertek = 0,
           knap = 0, ptartozas = 0, ptarthtul = 0, preszsum = 0;
    std::string pdevizanem, penztarkod, bankkod;
    double szla_arfolyam = 0, pu_arfolyam = 0;

    // Copies the item's own columns only. The invoice columns and the computed ones (p_ertek,
    // s_ertek, knap, ptartozas) keep what they had, so the caller sets them for each kind of row.
    void setItem(const Item& item) {
        ptipus = item.ptipus;
        pbizonylat = item.pbizonylat;
        pstornojel = item.pstornojel;
        pteljkelt = item.pteljkelt;
        pbevetel = item.pbevetel;
        pkiadas = item.pkiadas;
        pscontob = item.pscontob;
        pscontok = item.pscontok;
        pdevizanem = item.pdevizanem;
        penztarkod = item.penztarkod;
        bankkod = item.bankkod;
        pu_arfolyam = item.arfolyam;
    }

    // The names here must match those of StatementColumns, because insertSql makes one marker for
    // each column there. A new column therefore needs a field, an entry in this list and an entry
    // in StatementColumns.
    void bind(db::Statement& insert) const {
        const std::pair<const char*, db::Value> values[] = {{"ugyfelkod", ugyfelkod},
                                                            {"ugyfelnev", ugyfelnev},
                                                            {"tipus", tipus},
                                                            {"bizonylat", bizonylat},
                                                            {"szamlaszam", szamlaszam},
                                                            {"sorrend", sorrend},
                                                            {"stornojel", stornojel},
                                                            {"szamlajel", szamlajel},
                                                            {"szamlajel2", szamlajel2},
                                                            {"teljkelt", teljkelt},
                                                            {"fizhatido", fizhatido},
                                                            {"bevetel", bevetel},
                                                            {"kiadas", kiadas},
                                                            {"F_ERTEK", f_ertek},
                                                            {"devizanem", devizanem},
                                                            {"fizmod", fizmod},
                                                            {"Ptipus", ptipus},
                                                            {"Pbizonylat", pbizonylat},
                                                            {"Pstornojel", pstornojel},
                                                            {"Pteljkelt", pteljkelt},
                                                            {"Pbevetel", pbevetel},
                                                            {"Pkiadas", pkiadas},
                                                            {"Pscontob", pscontob},
                                                            {"Pscontok", pscontok},
                                                            {"P_ERTEK", p_ertek},
                                                            {"S_ERTEK", s_ertek},
                                                            {"KNAP", knap},
                                                            {"PTARTOZAS", ptartozas},
                                                            {"PTARTHTUL", ptarthtul},
                                                            {"Preszsum", preszsum},
                                                            {"Pdevizanem", pdevizanem},
                                                            {"PENZTARKOD", penztarkod},
                                                            {"BANKKOD", bankkod},
                                                            {"SZLA_ARFOLYAM", szla_arfolyam},
                                                            {"PU_ARFOLYAM", pu_arfolyam}};
        for (const auto& [name, value] : values) insert.setParam(name, value);
    }
};

// Names and markers come from the same loop and so stay in step: columns a and b give "(a, b)
// VALUES (:a, :b)".
std::string insertSql(const std::string& table, const std::vector<core::WorkTableColumn>& columns) {
    std::string names, params;
    for (const core::WorkTableColumn& c : columns) {
        names += (names.empty() ? "" : ", ") + c.Name;
        params += (params.empty() ? ":" : ", :") + c.Name;
    }
    return "INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")";
}

std::string fieldText(const db::Query& q, std::string_view name) {
    return q.FieldByName(name).AsString();
}

}  // namespace

// The open amount is the invoice's balance less the balance of its payments, so a payment on the
// invoice's own side lowers it: dr 1000 with paidDr 400 leaves 600 open, and unless PaymentMark
// calls that settled the state is "R". With nothing paid and something open it is "E". Payments
// that cancel out to 0 count as nothing paid.
std::string StatementSettlementState(std::string_view dueDate, std::string_view lastPayment,
                                     std::string_view currency, double dr, double cr, double paidDr,
                                     double paidCr) {
    const bool forint = core::IsForintCurrency(currency);
    const double paid = paidDr - paidCr;
    const double open = RoundOpenAmount(forint, (dr - cr) - paid);
    if (PaymentMark(forint, open, paid != 0) != kSettled) return paid != 0 ? "R" : "E";
    // Dates written year first with leading zeros sort as text in day order. A payment on the due
    // day itself is still in time, and an empty lastPayment sorts before any date, which gives "T"
    // to an invoice that needed no payment.
    return lastPayment > dueDate ? std::string(kSettledLate) : "T";
}

// Negative when `to` is the earlier day; text that is no date throws through convertedDate.
// daysLate is the variant that cuts negative results to 0.
int StatementDaysBetween(std::string_view from, std::string_view to) {
    return static_cast<int>((convertedDate(to) - convertedDate(from)).count());
}

// The two date ranges and the state are printed in any case, with a blank date where none is set;
// the other choices appear only when they are filled in. A StateChoice outside 0 to 4 is shown as
// choice 1, the same fallback Build uses for the accepted states.
std::string StatementParamsText(const StatementSelection& s, std::string_view asOf) {
    auto orBlank = [](const std::string& date) {
        const std::string trimmed = text::trim(date);
        return trimmed.empty() ? std::string(kNoDate) : trimmed;
    };
    const int choice = s.StateChoice >= 0 && s.StateChoice < 5 ? s.StateChoice : 1;
    std::string out = "Telj. kelte: " + orBlank(s.PerformedFrom) + " - " + orBlank(s.PerformedTo) +
                      "     Fiz.határidő: " + orBlank(s.DueFrom) + " - " + orBlank(s.DueTo) +
                      "   Számlatípus: " + kStatementStateItems[choice];
    const std::pair<std::string, std::string> given[] = {
        {"   Állapot: ", std::string(asOf)},
        {"    Ügyfél: ", text::trim(s.CustomerCode)},
        {"    Ügyfélcsoport: ", text::trim(s.Groups)},
        {" Kimaradó ügyfélcsoport: ", text::trim(s.GroupsOut)},
        {" ügyfél jelölés: ", s.Mark},
        {" kimaradó ügyfél jelölés: ", s.MarkOut}};
    for (const auto& [label, value] : given)
        if (!value.empty()) out += label + value;
    return out;
}

// Cuts 16 characters into two groups of eight and 24 into three, with hyphens between them. An
// account of another length, or one that has a hyphen already, comes back as it was given, blanks
// included.
std::string StatementBankAccountText(std::string_view account) {
    const std::string trimmed = text::trim(account);
    if ((trimmed.size() != 16 && trimmed.size() != 24) || trimmed.find('-') != std::string::npos)
        return std::string(account);
    std::string out;
    for (std::size_t i = 0; i < trimmed.size(); i += 8)
        out += (i > 0 ? "-" : "") + trimmed.substr(i, 8);
    return out;
}

// The sign is turned because BalanceLines sums payments minus invoices: an unpaid invoice of 1000
// on the BEVETEL side is -1000 there and is printed as a positive 1000 here. The pairs keep the
// order in which they are passed.
std::string StatementBalancesText(const std::vector<std::pair<std::string, double>>& balances) {
    std::string out;
    for (const auto& [currency, balance] : balances)
        out += text::formatFloat(text::trim(currency) == "HUF" ? kForintMask : kCurrencyMask,
                                 -balance) +
               " " + currency + " ;   ";
    return out;
}

// Describes the work table for both Prepare and the insert statement. The widths bound what Build
// may store, for example ten characters for a date and three for a currency, and the names have to
// agree with Row::bind.
std::vector<core::WorkTableColumn> StatementColumns(const core::Td& td,
                                                    std::string_view companyCode) {
    const std::string code = text::trim(companyCode);
    // Two company codes get a name column without a character set of its own. For the others the
    // Hungarian collation governs how ORDER BY UGYFELNEV sorts the report.
    const std::string name = code == "TOSKELD" || code == "QUNDAR"
                                 ? "VARCHAR(60)"
                                 : "VARCHAR(60) CHARACTER SET ISO8859_2 COLLATE ISO_HUN";
    auto amount = [](const char* column) { return core::WorkTableColumn{column, "TORT"}; };
    auto text = [](const char* column, int width) {
        return core::WorkTableColumn{column, "VARCHAR(" + std::to_string(width) + ")"};
    };
    return {text("ugyfelkod", 7),   {"ugyfelnev", name},
            text("tipus", 3),       core::DocNumberColumn(td, "bizonylat"),
            text("szamlaszam", 30), text("sorrend", 1),
            text("stornojel", 1),   text("szamlajel", 1),
            text("szamlajel2", 1),  text("teljkelt", 10),
            text("fizhatido", 10),  amount("bevetel"),
            amount("kiadas"),       amount("F_ERTEK"),
            text("devizanem", 3),   text("fizmod", 1),
            text("Ptipus", 3),      text("Pbizonylat", 7),
            text("Pstornojel", 1),  text("Pteljkelt", 10),
            amount("Pbevetel"),     amount("Pkiadas"),
            amount("Pscontob"),     amount("Pscontok"),
            amount("P_ERTEK"),      amount("S_ERTEK"),
            amount("KNAP"),         amount("PTARTOZAS"),
            amount("PTARTHTUL"),    amount("Preszsum"),
            text("Pdevizanem", 3),  text("PENZTARKOD", 1),
            text("BANKKOD", 1),     amount("SZLA_ARFOLYAM"),
            amount("PU_ARFOLYAM")};
}

AccountStatement::AccountStatement(core::Td& td) : td_(td) {}

// Before the first Build and after Forget this is an empty name, and the three query texts would
// then name no table. The static string is there so that a reference can be returned in that case
// too.
const std::string& AccountStatement::StatementWorkTable() const {
    static const std::string none;
    return table_ ? table_->Name() : none;
}

// Drops the table object, so the next Build makes a new one; a query text taken before this call
// still holds the old name.
void AccountStatement::Forget() {
    table_.reset();
}

// Settles the dates first, then prepares the table and the statements, then handles the invoices
// one by one: due date, items, sums, state, repair, rows. The prepared statements are reused for
// every invoice, so each parameter has to be set again on each round. Written counts the invoices
// listed, not the rows inserted, while Invoices counts those the query returned.
StatementOutcome AccountStatement::Build(const StatementSelection& s,
                                         const std::function<void(int, int)>& progress) {
    StatementOutcome out;
    // A repair needs the recomputed state, so it turns checking on by itself.
    out.Check = s.Check || s.Repair;
    if (s.Repair) db::Statement(td_.db1, kSettleNonFinancePaymentModes).execute();

    const std::string today = s.Today.empty() ? core::TodayText() : s.Today;
    out.AsOf = text::trim(s.AsOf);
    // A day of today or later limits nothing and is dropped, which makes the run an ordinary one.
    // An earlier day forces Check, because the stored mark tells the present state and not the
    // state on that day. The comparison is on text and needs the year-first form on both sides.
    if (out.AsOf >= today) out.AsOf.clear();
    if (!out.AsOf.empty()) out.Check = true;
    out.ReferenceDate = out.AsOf.empty() ? today : out.AsOf;
    const std::string& R = out.ReferenceDate;

    // The table object is made once and kept between runs; Prepare is called on each run and
    // returns the name that the insert uses.
    if (!table_) table_.emplace(td_, kStatementWorkTablePrefix);
    const std::vector<core::WorkTableColumn> columns = StatementColumns(td_, td_.CegValue("KOD"));
    const std::string table = table_->Prepare(columns);
    db::Statement insert(td_.db1, insertSql(table, columns));

    InvoiceQuery iq = invoiceQuery(s, out.AsOf, out.Check);
    db::Query invoices(td_.db1, "q_forgfej");
    invoices.BeforeOpen = [this](db::Dataset& rows) { td_.sizeDocNumberField(rows); };
    invoices.SQL().Assign(iq.lines);
    for (const auto& [name, value] : iq.params) invoices.ParamByName(name).SetValue(value);
    invoices.Open();
    out.Invoices = invoices.RecordCount();

    db::Statement items(td_.db1, itemQuery(!out.AsOf.empty()));
    db::Statement repair(td_.db1, kRepairInvoiceState);
    db::Statement holderName(td_.db1, kHolderName);
    // No repair with an earlier day: items after that day are left out of the sums, and writing
    // such a state back would overwrite the invoice's present one.
    const bool repairs = s.Repair && out.Check && out.AsOf.empty();
    const int choice = s.StateChoice >= 0 && s.StateChoice < 5 ? s.StateChoice : 1;
    // The states the choice lets through, in one string; the computed state is looked up in it
    // below.
    const std::string_view accepted = kStatementAcceptedStates[choice];
    const std::string customer = text::trim(s.CustomerCode);

    // The rows go in under one transaction; a repair commits invoice by invoice, its state
    // written together with the invoice's rows.
    std::optional<db::Transaction> whole;
    if (!repairs) whole.emplace(td_.db1);
    int done = 0;
    for (invoices.First(); !invoices.Eof(); invoices.Next()) {
        std::optional<db::Transaction> perInvoice;
        if (repairs) perInvoice.emplace(td_.db1);
        const std::string tipus = fieldText(invoices, "TIPUS");
        const std::string bizonylat = fieldText(invoices, "BIZONYLAT");
        const std::string teljkelt = fieldText(invoices, "TELJKELT");
        // Commas typed for points are mended, so "2024,03,15" becomes "2024.03.15". If the due
        // date is still blank or no valid date, the performance date stands in for it, and D is
        // what the lateness, the state and the row all use.
        std::string D = fieldText(invoices, "FIZHATIDO");
        std::replace(D.begin(), D.end(), ',', '.');
        if (text::trim(D).empty() || !dateOf(D)) D = teljkelt;

        items.setParam("TIPUS", tipus);
        items.setParam("BIZONYLAT", bizonylat);
        // A cancelled invoice and its storno settle each other: what moved on the two of them is
        // all it still owes, or owes back.
        const bool cancelled = text::trim(fieldText(invoices, "STORNOJEL")) == "X";
        items.setParam("STORNOBIZ", cancelled ? fieldText(invoices, "STORNOBIZ") : bizonylat);
        // itemQuery puts :MIKORI into the text only for an earlier day, so it is set under the
        // same condition.
        if (!out.AsOf.empty()) items.setParam("MIKORI", out.AsOf);
        items.open();
        // Every item counts in the invoice's currency, whatever the desk or account it came
        // through; the sums are rounded once, as the open balance rounds them.
        const std::string currency = fieldText(invoices, "DEVIZANEM");
        std::vector<Item> found;
        // ie and is add up the amounts and discounts of the items whose type has TARTOZIK "I", ne
        // and ns those of the others. They start from 0 for each invoice.
        double ie = 0, is = 0, ne = 0, ns = 0;
        std::string L;
        while (items.fetch()) {
            Item item;
            item.ptipus = items.value("PTIPUS").asString();
            item.pbizonylat = items.value("PBIZONYLAT").asString();
            item.pstornojel = items.value("STORNOJEL").asString();
            item.pteljkelt = items.value("TELJKELT").asString();
            // The item's amount is the invoice's currency, whatever the desk's it went through.
            item.pdevizanem = currencyOrForint(currency);
            item.penztarkod = items.value("PENZTARKOD").asString();
            item.bankkod = items.value("BANKKOD").asString();
            item.arfolyam = items.value("ARFOLYAM").asDouble();
            const double ertek = items.value("ERTEK").asDouble();
            const double sconto = core::CountedItemDiscount(fieldText(invoices, "STORNOJEL"),
                                                            items.value("SCONTO").asDouble());
            // Only the amount shown in the row is rounded; the sums take the raw one. Two forint
            // items of 100.4 are shown as 100 each but add up to 200.8, so rounding differences
            // don't pile up in the balance.
            const double shown = core::IsForintCurrency(currency) ? roundedForint(ertek) : ertek;
            if (items.value("TARTOZIK").asString() == "I") {
                ie += ertek;
                is += sconto;
                item.pbevetel = shown;
                item.pscontob = sconto;
            } else {
                ne += ertek;
                ns += sconto;
                item.pkiadas = shown;
                item.pscontok = sconto;
            }
            // Keeps the latest payment day, compared as text. It stays empty without items, and it
            // decides between in time and late and is stored as PAROSKELT by a repair.
            if (item.pteljkelt > L) L = item.pteljkelt;
            found.push_back(std::move(item));
        }
        items.close();

        const double rawGross = core::IsForintCurrency(currency)
                                    ? invoices.FieldByName("BRUTTO").AsFloat()
                                    : invoices.FieldByName("BRUTTOERT").AsFloat();
        // A cancelled invoice owes nothing of its own (what was paid on it stays owed back); the
        // advance deducted and the cash discount let go are paid by no item.
        const double gross = cancelled ? 0 : rawGross;
        // The part of the gross that no payment is expected for. If 800 is payable of a gross of
        // 1000, this is 200.
        const double advance =
            cancelled ? 0
                      : rawGross - core::PayableAfterCashDiscount(
                                       rawGross, invoices.FieldByName("ELOLEG").AsFloat(),
                                       invoices.FieldByName("SCONTO").AsFloat(),
                                       core::IsForintCurrency(currency));
        const bool debitSide = fieldText(invoices, "TARTOZIK") == "I";
        // The gross goes on the invoice's own side and the part not to be paid on the opposite
        // one, so dr - cr is what has to be paid: 1000 - 200 = 800 on a debit invoice. A cancelled
        // invoice has 0 on both sides, so a payment of 300 still standing on it leaves -300, owed
        // back.
        double dr = debitSide ? gross : advance;
        double cr = debitSide ? advance : gross;
        if (core::IsForintCurrency(currency)) {
            dr = roundedForint(dr);
            cr = roundedForint(cr);
        }
        const double paid = (ie + is) - (ne + ns);
        const std::string S = StatementSettlementState(D, L, currency, dr, cr, ie + is, ne + ns);

        if (repairs) {
            // Late settlement has no stored mark of its own: "T" is written, and the payment day
            // in PAROSKELT lets the invoice query tell it from the due date. This runs for every
            // invoice read, whether or not it is listed below.
            repair.setParam("SZAMLAJEL", S == kSettledLate ? std::string("T") : S);
            repair.setParam("PAROSKELT", L);
            repair.setParam("TIPUS", tipus);
            repair.setParam("BIZONYLAT", bizonylat);
            repair.execute();
        }

        Row row;
        row.ugyfelkod = text::trim(fieldText(invoices, "UGYFELKOD"));
        row.ugyfelnev = text::trim(fieldText(invoices, "UGYFELNEV"));
        const std::string payer = text::trim(fieldText(invoices, "UGYFELKOD2"));
        // A second customer code takes over the row, code and name alike, so the invoice is listed
        // and totalled under it. If no name is found for the code, the name is left empty rather
        // than keeping the first customer's.
        if (!payer.empty()) {
            row.ugyfelkod = payer;
            holderName.setParam("KOD", payer);
            holderName.open();
            row.ugyfelnev = holderName.fetch() ? holderName.value("NEV").asString() : "";
            holderName.close();
        }
        // Without Check the query has already filtered by the stored state, so the computed one is
        // not tested again. The customer test drops an invoice that the query found by its first
        // code but that is listed under another payer.
        const bool listed = (!out.Check || accepted.find(S) != std::string_view::npos) &&
                            (customer.empty() || customer == row.ugyfelkod);
        if (listed) {
            ++out.Written;
            row.tipus = tipus;
            row.bizonylat = bizonylat;
            row.szamlaszam = fieldText(invoices, "SZAMLASZAM");
            row.stornojel = fieldText(invoices, "STORNOJEL");
            row.szamlajel = fieldText(invoices, "SZAMLAJEL");
            row.szamlajel2 = S;
            row.teljkelt = teljkelt;
            row.fizmod = fieldText(invoices, "FIZMOD");
            row.fizhatido = D;
            row.devizanem = currencyOrForint(currency);
            row.szla_arfolyam = invoices.FieldByName("ARFOLYAM").AsFloat();
            const double owed = RoundOpenAmount(core::IsForintCurrency(currency), (dr - cr) - paid);
            // Inserts the row as it stands at the moment of the call. The same Row serves all rows
            // of an invoice, so a value stays in the following ones until it is overwritten.
            auto writeRow = [&] {
                row.bind(insert);
                insert.execute();
            };
            auto setInvoice = [&] {
                row.bevetel = dr;
                row.kiadas = cr;
                row.f_ertek = dr - cr;
            };
            // Nothing paid: the whole amount is open, and lateness runs to the reference date. Due
            // 2024.03.01 with the reference date 2024.03.11 gives KNAP 10 and the full amount as
            // overdue; not yet due gives 0 for both.
            if (found.empty()) {
                row.sorrend = "A";
                setInvoice();
                row.knap = daysLate(D, R);
                row.ptartozas = dr - cr;
                row.ptarthtul = row.knap > 0 ? dr - cr : 0;
                writeRow();
            } else if (found.size() == 1) {
                // The letters work as sort key and as row kind: "A" is an invoice on a single row,
                // "B" one payment of several, "C" the invoice's closing row after its "B" rows.
                row.sorrend = "A";
                setInvoice();
                row.setItem(found.front());
                row.p_ertek = ie - ne;
                row.s_ertek = is - ns;
                row.knap = daysLate(D, found.front().pteljkelt);
                row.ptartozas = owed;
                row.ptarthtul = row.knap > 0 ? owed : 0;
                writeRow();
            } else {
                row.sorrend = "B";
                // These rows are written before setInvoice is called, so BEVETEL, KIADAS, F_ERTEK
                // and PTARTOZAS are still 0 in them. Calling it earlier would add the invoice's
                // amount once for each payment in the sums over the table.
                for (const Item& item : found) {
                    row.setItem(item);
                    row.p_ertek = item.pbevetel - item.pkiadas;
                    row.s_ertek = item.pscontob - item.pscontok;
                    row.knap = daysLate(D, item.pteljkelt);
                    writeRow();
                }
                row.sorrend = "C";
                // The closing row carries the invoice side. For an invoice of 1000 with payments
                // of 300 and 500, the "B" rows hold 300 and 500 and this one holds 1000, PRESZSUM
                // 800 and PTARTOZAS 200.
                setInvoice();
                row.ptipus = row.pbizonylat = "SUM";
                row.pstornojel.clear();
                row.pteljkelt.clear();
                // The last item's amounts are still in the row and must be cleared, or that
                // payment would be counted twice by BalanceLines and StoreLines.
                row.pbevetel = row.pkiadas = row.pscontob = row.pscontok = 0;
                row.p_ertek = row.s_ertek = 0;
                row.preszsum = paid;
                row.ptartozas = owed;
                // Overdue once the due date has passed, as on the single-row invoices.
                const bool due = convertedDate(D) < convertedDate(R);
                row.ptarthtul = due ? owed : 0;
                // Counts the days to the reference date, and only while something is owed; an
                // invoice paid in full shows 0 here, and the lateness of its payments stands in
                // the "B" rows.
                row.knap = owed != 0 && due ? StatementDaysBetween(D, R) : 0;
                row.pdevizanem = row.devizanem;
                writeRow();
            }
        }
        // Comes after the state and all rows of the invoice, so both are kept or lost together. An
        // error on a later invoice leaves the ones committed before it repaired.
        if (perInvoice) perInvoice->commit();
        ++done;
        // Reported for each invoice read, listed or not, so that the count ends at out.Invoices.
        // The callback may be empty.
        if (progress) progress(done, out.Invoices);
    }
    if (whole) whole->commit();
    invoices.Close();
    return out;
}

// BIZONYLAT ahead of SORREND keeps the rows of one invoice together, and SORREND last puts its
// payments before the closing row.
std::vector<std::string> AccountStatement::ReportLines() const {
    return {"select * from " + StatementWorkTable(),
            "order by UGYFELNEV, UGYFELKOD, DEVIZANEM, TIPUS, FIZHATIDO, SZAMLASZAM, BIZONYLAT, "
            "SORREND"};
}

// Each amount counts once: an "A" row has both the invoice and its payment, "B" rows only
// payments, the "C" row only the invoice. For 1000 invoiced with 300 and 500 paid, the sum is 800
// - 1000 = -200.
std::vector<std::string> AccountStatement::BalanceLines() const {
    // A cash discount settles what it lets go, as the owed column counts it.
    return {
        "select DEVIZANEM, sum(PBEVETEL - PKIADAS + PSCONTOB - PSCONTOK - BEVETEL + KIADAS) "
        "EGYENLEG from " +
            StatementWorkTable(),
        "group by DEVIZANEM"};
}

// The rows of the table followed by total rows marked "S". Both selects must list the same columns
// in the same order, which is why the constants are cast to text and number types. The exchange
// rates are part of the grouping, so a customer gets one total for each currency and pair of
// rates. ORDER BY goes by position, and as "S" comes after "A", "B" and "C", the total closes its
// group.
std::vector<std::string> AccountStatement::StoreLines() const {
    const std::string& name = StatementWorkTable();
    // UNION ALL: two equal payments of one voucher on one invoice on one day are two rows.
    return {
        "select UGYFELNEV, UGYFELKOD, DEVIZANEM, SZLA_ARFOLYAM, PU_ARFOLYAM, SORREND, TIPUS, "
        "BIZONYLAT, SZAMLASZAM, FIZMOD, TELJKELT, FIZHATIDO, F_ERTEK, PTIPUS, PBIZONYLAT, "
        "PTELJKELT, P_ERTEK, S_ERTEK, KNAP, PTARTOZAS, PTARTHTUL, PSCONTOB, PSCONTOK",
        "from " + name,
        "union all",
        "select UGYFELNEV, UGYFELKOD, DEVIZANEM, SZLA_ARFOLYAM, PU_ARFOLYAM,",
        "cast('S' as varchar(1)) SORREND, cast('SUM' as varchar(3)) TIPUS,",
        "cast('SUM' as varchar(7)) BIZONYLAT, cast('UGYFEL OSSZESEN' as varchar(20)) "
        "SZAMLASZAM,",
        "cast('S' as varchar(1)) FIZMOD, cast('SUM' as varchar(10)) TELJKELT,",
        "cast('SUM' as varchar(10)) FIZHATIDO, sum(F_ERTEK) F_ERTEK,",
        "cast('SUM' as varchar(3)) PTIPUS, cast('SUM' as varchar(7)) PBIZONYLAT,",
        "cast('SUM' as varchar(10)) PTELJKELT, sum(P_ERTEK) P_ERTEK, sum(S_ERTEK) S_ERTEK,",
        "cast(0 as float) KNAP, sum(PTARTOZAS) PTARTOZAS, sum(PTARTHTUL) PTARTHTUL,",
        "sum(PSCONTOB) PSCONTOB, sum(PSCONTOK) PSCONTOK",
        "from " + name,
        "group by UGYFELNEV, UGYFELKOD, DEVIZANEM, SZLA_ARFOLYAM, PU_ARFOLYAM",
        "order by 1, 2, 3, 4, 5, 6, 7"};
}

}  // namespace zerib::finance
