/*
 * Collects the invoices for payment reminders and balance notices and writes one summary row for
 * each into a work table. A single statement, pieced together from the SQL fragments, returns
 * every invoice beside its finance items; LetterRun::Build folds these rows into one Invoice each,
 * judges with LetterSettlementState whether it is still open, and inserts the result. The
 * fragments depend on their order, and the folding depends on the statement's sorting. The work
 * table lives in the LetterRun from the first Build until Forget, and a further Build prepares it
 * anew.
 */
#include "finance/letters.h"

#include <cmath>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/stornolinks.h"
#include "core/textfile.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

// Customer-side types that cash vouchers, bank items or offsetting may settle, the active
// version, paid by a mode that finance follows; not cancelled, or cancelled while what was paid
// on it is not given back.
std::string lettersInvoiceWhere() {
    // The leading space matters, as this follows directly on the word "where" that ends
    // kLettersItemType. The conditions added after it each start with " and".
    return " " + core::PartnerSideCondition("sz_biztip", "forgfej", false) +
           " and (forgfej.tilosap is null or forgfej.tilosap = '')"
           " and (sz_biztip.PVALASZT = 'I' or sz_biztip.BVALASZT = 'I' or sz_biztip.KVALASZT = "
           "'I') and (sz_biztip.fix = 'N' or sz_biztip.fix is null)"
           " and SZ_FIZMOD.PENZUGYI = 'I' and " +
           core::StandsOrOwesBackCondition("forgfej") +
           " and (forgfej.aktiv = 'I' or forgfej.aktiv is null or forgfej.aktiv = '')";
}
// Ends in a comma because the amounts and the tail always follow; the same holds for each piece
// from lettersAmount.
constexpr const char* kLettersInvoiceColumns =
    "select forgfej.ugyfelkod, forgfej.ugyfelnev, forgfej.tipus, forgfej.bizonylat, "
    "forgfej.szamlaszam, forgfej.stornojel, forgfej.szamlajel, forgfej.teljkelt, "
    "forgfej.fizhatido, forgfej.szamlakelt, forgfej.bizkelt, ";
// An amount of the invoice as the letters count it: a cancelled invoice owes only what was paid
// on it and on its storno.
std::string lettersAmount(const std::string& expression, const char* name) {
    return core::CountedHeaderAmount("forgfej", expression) + " " + name + ", ";
}
// The reminder and the notice take every invoice, an advance invoice too, as stored.
std::string lettersGross() {
    return lettersAmount("forgfej.bruttoert", "bruttoert") +
           lettersAmount("forgfej.brutto", "brutto");
}
// The invoices come with their finance items (cancelled ones never count) in one statement,
// each item's cash discount as the balance counts it.
std::string lettersInvoiceTail() {
    return "forgfej.sconto, forgfej.devizanem, sz_biztip.tartozik, penzugy.teljkelt pteljkelt, "
           "penzugy.ertek, " +
           core::CountedItemDiscount("penzugy", "forgfej") +
           " psconto, penzugy.devizanem pdevizanem, "
           "pbiztip.tartozik ptartozik from forgfej join sz_biztip on sz_biztip.kod = "
           "forgfej.tipus join SZ_FIZMOD on SZ_FIZMOD.KOD = forgfej.fizmod ";
}
// An inner join, so it also filters: invoices whose customer is outside the group drop out.
constexpr const char* kLettersGroupJoin =
    "join ugyfel on ugyfel.kod = forgfej.ugyfelkod and ugyfel.csoport = :CSOPORT ";
std::string lettersItemsJoin() {
    // The conditions on items belong to the left join, not to the where part. There they would
    // throw out each invoice without a matching item, which is exactly the wholly unpaid one.
    return "left join penzugy on penzugy.ftipus = forgfej.tipus and " +
           core::SettlingItemsCondition("penzugy", "forgfej") + " and penzugy.stornojel = 'N' ";
}
// Continues the join condition and so must come right after lettersItemsJoin. An invoice whose
// payments are all later than the date stays in the result and counts as unpaid on that day.
constexpr const char* kLettersItemsUpTo = "and penzugy.teljkelt <= :DATUM ";
constexpr const char* kLettersItemType =
    "left join sz_biztip pbiztip on pbiztip.kod = penzugy.ptipus where";
// Build compares a row only with the invoice before it, so all rows of one type and number have to
// arrive together.
constexpr const char* kLettersOrder =
    " order by forgfej.tipus, forgfej.bizonylat, penzugy.teljkelt";
// Picks by the mark stored on the invoice, where a blank or missing one counts as unsettled too.
constexpr const char* kLettersStoredUnsettled =
    " and (forgfej.szamlajel = 'E' or forgfej.szamlajel = 'R' or forgfej.szamlajel = ' ' or "
    "forgfej.szamlajel = '' or forgfej.szamlajel is null)";

double roundedForint(double x) {
    return static_cast<double>(core::RoundHalfAway(x));
}

// One invoice with its items already summed. Build fills it by position, so the order of the
// fields down to eloleg must match the list there.
struct Invoice {
    std::string ugyfelkod, ugyfelnev, tipus, bizonylat, szamlaszam, stornojel, szamlajel, teljkelt,
        fizhatido, szamlakelt, bizkelt, devizanem, tartozik;
    double bruttoert = 0, brutto = 0, sconto = 0, eloleg = 0;
    // The finance items' ERTEK by their type's TARTOZIK ('I' / other), the latest TELJKELT.
    double ie = 0, ne = 0;
    // Stays empty while no item was found, and an empty text sorts before every date.
    std::string last;
};

// Puts the statement together in the order SQL needs. The parameters UGYFELKOD and CSOPORT exist
// only if the matching flag is set, and Build sets them under the same conditions.
std::string invoiceSql(LetterKind kind, const LetterSelection& s, bool customer, bool group) {
    std::string sql = kLettersInvoiceColumns;
    sql += lettersGross();
    sql += lettersAmount("forgfej.eloleg", "eloleg");
    sql += lettersInvoiceTail();
    if (group) sql += kLettersGroupJoin;
    sql += lettersItemsJoin();
    if (kind == LetterKind::Notice) sql += kLettersItemsUpTo;
    sql += kLettersItemType;
    sql += lettersInvoiceWhere();
    // A notice looks at what had been fulfilled by the date, a reminder at what had fallen due by
    // it.
    if (kind == LetterKind::Notice)
        sql += " and forgfej.teljkelt <= :DATUM";
    else
        sql += " and forgfej.fizhatido <= :DATUM";
    if (customer) sql += " and forgfej.ugyfelkod = :UGYFELKOD";
    // With Check on, the stored mark is not relied on: all invoices come through and Build sorts
    // out the settled ones by its own calculation.
    if (!s.Check) sql += kLettersStoredUnsettled;
    return sql + kLettersOrder;
}

// Each column name serves as its parameter name too: columns a and b give "(a, b) values (:a,
// :b)". Every column therefore needs a value of the same name in Build.
std::string insertSql(const std::string& table, const std::vector<core::WorkTableColumn>& cols) {
    std::string names, params;
    for (const auto& c : cols) {
        names += (names.empty() ? "" : ", ") + c.Name;
        params += (params.empty() ? ":" : ", :") + c.Name;
    }
    return "insert into " + table + " (" + names + ") values (" + params + ")";
}

}  // namespace

bool LetterAmountOpen(std::string_view currency, double difference) {
    return !core::WithinSettledTolerance(core::IsForintCurrency(currency), difference);
}

// Sets the amount due (dr - cr) against the net of the items (ie - ne). With 1000 due, no items
// give "E", items of 400 give "R", and items of 1000 give "T", or "H" if the last one is dated
// after the due date. Payments that were fully given back net to zero and so give "E" again. An
// invoice closed without any item has an empty last date and gives "T".
std::string LetterSettlementState(std::string_view currency, std::string_view dueDate,
                                  std::string_view lastPayment, double dr, double cr, double ie,
                                  double ne) {
    if (LetterAmountOpen(currency,
                         RoundOpenAmount(core::IsForintCurrency(currency), (dr - cr) - (ie - ne))))
        return ie - ne != 0 ? "R" : "E";
    return lastPayment > dueDate ? "H" : "T";
}

// Dates are compared as text, which gives the right order only when they run year, month, day with
// leading zeros. An empty text is returned as it is, and Build then takes today for it.
std::string LetterDateNotAfterToday(std::string_view typed, std::string_view today) {
    const std::string date(typed);
    return date > today ? std::string(today) : date;
}

// Both the table and the insert statement are made from this list, so a column added here also
// needs its entry among the values in Build.
std::vector<core::WorkTableColumn> LetterColumns(const core::Td& td) {
    auto text = [](const char* column, int width) {
        return core::WorkTableColumn{column, "VARCHAR(" + std::to_string(width) + ")"};
    };
    return {text("ugyfelkod", 7),
            text("ugyfelnev", 60),
            text("tipus", 3),
            core::DocNumberColumn(td, "bizonylat"),
            text("szamlaszam", 30),
            text("sorrend", 1),
            text("stornojel", 1),
            text("szamlajel", 1),
            text("szamlajel2", 1),
            text("teljkelt", 10),
            text("fizhatido", 10),
            text("szamlakelt", 10),
            text("bizkelt", 10),
            core::AmountColumn("bevetel"),
            core::AmountColumn("kiadas"),
            text("devizanem", 3),
            text("Ptipus", 3),
            text("Pbizonylat", 7),
            text("Pstornojel", 1),
            text("Pteljkelt", 10),
            core::AmountColumn("Pbevetel"),
            core::AmountColumn("Pkiadas"),
            text("Pdevizanem", 3)};
}

std::optional<std::vector<std::string>> LetterFileLines(const std::filesystem::path& file) {
    return core::LocalTextLines(file);
}

// One line for each currency, with no line break at the end; an empty list gives an empty text.
std::string LetterBalancesText(const std::vector<std::pair<std::string, double>>& balances,
                               std::string_view mask) {
    std::string out;
    for (const auto& [currency, balance] : balances)
        out += (out.empty() ? "" : "\n") + text::formatFloat(mask, balance) + " " + currency;
    return out;
}

LetterRun::LetterRun(core::Td& td, LetterKind kind) : td_(td), kind_(kind) {}

// The name is empty before the first Build and after Forget. The shared empty string exists so
// that a reference can be returned in that case too.
const std::string& LetterRun::WorkTable() const {
    static const std::string none;
    return table_ ? table_->Name() : none;
}

void LetterRun::Forget() {
    table_.reset();
}

// Reads everything first and writes afterwards, so the query is closed before the inserting
// transaction begins. The outcome carries the date really used, the number of invoices read and
// the number written.
LetterOutcome LetterRun::Build(const LetterSelection& s,
                               const std::function<void(int, int)>& progress) {
    LetterOutcome out;
    const std::string today = s.Today.empty() ? core::TodayText() : s.Today;
    out.Date = text::trim(s.Date);
    if (out.Date.empty()) out.Date = today;
    const bool notice = kind_ == LetterKind::Notice;
    const std::string customer = text::trim(s.CustomerCode);
    // Only a notice can be narrowed to a group; for a reminder the selection's group is ignored.
    const std::string group = notice ? text::trim(s.Group) : std::string();

    if (!table_) table_.emplace(td_, notice ? "TMPE_" : "TMPF_");
    const std::vector<core::WorkTableColumn> columns = LetterColumns(td_);
    const std::string table = table_->Prepare(columns);

    std::vector<Invoice> invoices;
    {
        db::Statement q(td_.db1, invoiceSql(kind_, s, !customer.empty(), !group.empty()));
        q.setParam("DATUM", out.Date);
        if (!customer.empty()) q.setParam("UGYFELKOD", customer);
        if (!group.empty()) q.setParam("CSOPORT", group);
        q.open();
        while (q.fetch()) {
            auto t = [&q](const char* name) { return q.value(name).asString(); };
            auto n = [&q](const char* name) { return q.value(name).asDouble(); };
            // Type and number are kept untrimmed so that they equal the next row's raw values. If
            // they were trimmed, a padded column would make each further item look like a new
            // invoice.
            if (invoices.empty() || invoices.back().tipus != t("TIPUS") ||
                invoices.back().bizonylat != t("BIZONYLAT"))
                invoices.push_back({text::trim(t("UGYFELKOD")), text::trim(t("UGYFELNEV")),
                                    t("TIPUS"), t("BIZONYLAT"), t("SZAMLASZAM"), t("STORNOJEL"),
                                    t("SZAMLAJEL"), t("TELJKELT"), t("FIZHATIDO"), t("SZAMLAKELT"),
                                    t("BIZKELT"), t("DEVIZANEM"), t("TARTOZIK"), n("BRUTTOERT"),
                                    n("BRUTTO"), n("SCONTO"), n("ELOLEG")});
            if (q.value("ERTEK").isNull()) continue;  // an invoice without items
            Invoice& inv = invoices.back();
            // An item settles with its amount and its cash discount, both in the invoice's
            // currency whatever the desk's or the account's; the sums are rounded once, as the
            // open balance rounds them.
            const double discount = q.value("PSCONTO").isNull() ? 0.0 : n("PSCONTO");
            (t("PTARTOZIK") == "I" ? inv.ie : inv.ne) += n("ERTEK") + discount;
            inv.last = std::max(inv.last, t("PTELJKELT"));
        }
    }
    out.Invoices = static_cast<int>(invoices.size());

    db::Transaction transaction(td_.db1);
    db::Statement insert(td_.db1, insertSql(table, columns));
    int done = 0;
    for (const Invoice& inv : invoices) {
        const double ie = inv.ie, ne = inv.ne;
        const std::string& last = inv.last;
        const bool forint = core::IsForintCurrency(inv.devizanem);
        // A forint invoice is counted with BRUTTO, the gross rounded for payment, as
        // StoreKtgInvoice writes it; other currencies use the gross before that rounding.
        const double gross = forint ? inv.brutto : inv.bruttoert;
        // The advance deducted and the cash discount let go: neither is paid by an item.
        const double advance =
            gross - core::PayableAfterCashDiscount(gross, inv.eloleg, inv.sconto, forint);
        const bool debit = inv.tartozik == "I";
        // The sides swap with the invoice's type so that the sign follows it. Gross 1000 with 100
        // not to be paid gives 1000 - 100 = 900 for a debit type and 100 - 1000 = -900 otherwise.
        double dr = debit ? gross : advance;
        double cr = debit ? advance : gross;
        if (forint) {
            dr = roundedForint(dr);
            cr = roundedForint(cr);
        }
        const std::string state =
            LetterSettlementState(inv.devizanem, inv.fizhatido, last, dr, cr, ie, ne);
        // Without Check every invoice read is written, whatever state was just computed, since the
        // statement has already chosen by the stored mark. The computed state still goes into
        // szamlajel2, beside the stored one in szamlajel.
        if (!s.Check || state == "E" || state == "R") {
            // The bevetel column takes the amount due and kiadas what is still open: 900 due with
            // items of 400 gives 900 and 500. The P columns stand for all items together, hence
            // "SUM" in place of a type and number. A notice gets their net in one column, a
            // reminder the two sides apart.
            const std::pair<const char*, db::Value> values[] = {
                {"ugyfelkod", inv.ugyfelkod},
                {"ugyfelnev", inv.ugyfelnev},
                {"tipus", inv.tipus},
                {"bizonylat", inv.bizonylat},
                {"szamlaszam", inv.szamlaszam},
                {"sorrend", std::string("A")},
                {"stornojel", inv.stornojel},
                {"szamlajel", inv.szamlajel},
                {"szamlajel2", state},
                {"teljkelt", inv.teljkelt},
                {"fizhatido", inv.fizhatido},
                {"szamlakelt", inv.szamlakelt},
                {"bizkelt", inv.bizkelt},
                {"bevetel", dr - cr},
                {"kiadas", RoundOpenAmount(forint, (dr - cr) - (ie - ne))},
                {"devizanem", forint ? std::string("HUF") : text::trim(inv.devizanem)},
                {"Ptipus", std::string("SUM")},
                {"Pbizonylat", std::string("SUM")},
                {"Pstornojel", std::string("N")},
                {"Pteljkelt", last},
                {"Pbevetel", notice ? ie - ne : ie},
                {"Pkiadas", notice ? 0.0 : ne},
                {"Pdevizanem", std::string("HUF")}};
            for (const auto& [name, value] : values) insert.setParam(name, value);
            insert.execute();
            ++out.Written;
        }
        ++done;
        // Called for skipped invoices as well, so the count reaches the total. It runs inside the
        // open transaction: if the callback throws, the rows inserted so far are not committed.
        if (progress) progress(done, out.Invoices);
    }
    transaction.commit();
    return out;
}

}  // namespace zerib::finance
