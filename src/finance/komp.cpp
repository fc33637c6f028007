/*
 * Settles a partner's receivables against his payables by writing finance items under one common
 * offsetting number. OfferedDocuments lists what is open on each side, CheckOffsetting gathers the
 * user's mistakes, and StoreOffsetting writes everything in one transaction. The store does not
 * rely on the earlier list or check: under locks it tests the number and every ticked balance
 * again. When the two sides differ, a balance document carries the difference. A reason meant for
 * the user travels as OffsetRefused; other failures give just an empty result.
 */
#include "finance/komp.h"

#include <chrono>
#include <cmath>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/financeservices.h"
#include "core/stornolinks.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

// NULL is tested separately for SZAMLAJEL, TILOSAP and AKTIV because a comparison with NULL is not
// true in SQL and would drop those rows.
std::string komp_Q_partner() {
    return "select SZ_BIZTIP.ROVIDNEV, FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT, FORGFEJ.SZAMLASZAM, "
           "FORGFEJ.UGYFELKOD, FORGFEJ.AKTIV, FORGFEJ.DEVIZANEM, FORGFEJ.SZAMLAKELT FROM "
           "SZ_BIZTIP,FORGFEJ WHERE SZ_BIZTIP.KOD=FORGFEJ.TIPUS AND FORGFEJ.BRUTTOERT <> 0 AND "
           "SZ_BIZTIP.KVALASZT='I' AND ( NOT FORGFEJ.SZAMLAJEL = 'T' OR FORGFEJ.SZAMLAJEL IS "
           "NULL ) AND " +
           core::StandsOrOwesBackCondition("FORGFEJ") +
           " AND FORGFEJ.UGYFELKOD = :ugyfelkod AND FORGFEJ.DEVIZANEM = :devizanem AND "
           "(FORGFEJ.TILOSAP IS NULL OR FORGFEJ.TILOSAP='' OR FORGFEJ.TILOSAP=' ' ) AND "
           "(AKTIV<>'N' OR AKTIV IS NULL) ORDER BY TIPUS,SZAMLASZAM";
}

namespace {

// A ticked document or the partner that refuses the store, with the reason the user is shown.
class OffsetRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

constexpr const char* kLineValueMask = "##,####,###.##";
constexpr const char* kTotalMask = "###,###,###,##0";
// The length of kLineValueMask, so that padded values line up in the list.
constexpr int kLineValueWidth = 14;

// NULL and blanks both come back as an empty text, so callers test only for empty.
std::string textOf(const db::Statement& s, std::string_view name) {
    const db::Value& v = s.value(name);
    return v.isNull() ? std::string() : text::trim(v.asString());
}

// A document without a currency is treated as a forint one, both when documents are searched and
// when amounts are rounded.
std::string currencyOrHuf(std::string_view devizanem) {
    std::string c = text::trim(devizanem);
    return c.empty() ? std::string("HUF") : c;
}

// What an item takes from the document's header that counts.
struct SettledDocument {
    std::string szamlaszam, devizanem, ugyfelkod, ugyfelnev, ev;
};

// A document that is gone refuses the whole store. The item needs an invoice number, so the
// document's own number stands in when SZAMLASZAM is empty.
SettledDocument readDocument(core::Td& td, const Aszamla& doc) {
    db::Statement s(td.db1, kkomp_Q_forgfej);
    s.setParam("tipus", doc.Tipus);
    s.setParam("bizonylat", doc.Bizonylat);
    s.open();
    if (!s.fetch())
        throw OffsetRefused("A bizonylat nem található: " + doc.Tipus + " " + doc.Bizonylat);
    SettledDocument d;
    d.szamlaszam = textOf(s, "SZAMLASZAM");
    if (d.szamlaszam.empty()) d.szamlaszam = doc.Bizonylat;
    d.devizanem = currencyOrHuf(textOf(s, "DEVIZANEM"));
    d.ugyfelkod = textOf(s, "UGYFELKOD");
    d.ugyfelnev = textOf(s, "UGYFELNEV");
    d.ev = textOf(s, "EV");
    return d;
}

std::string shortName(core::Td& td, std::string_view tipus) {
    db::Statement s(td.db1, kkomp_Q_biztip);
    s.setParam("QPKOD", tipus);
    s.open();
    return s.fetch() ? textOf(s, "ROVIDNEV") : std::string();
}

// The side a document's signed open balance belongs to: the kind of item that settles it is
// the receivable one when the partner owes it.
OffsetSide sideOf(core::Td& td, std::string_view tipus, double open) {
    // The sign matters as well as the type: where the partner owes, an open 5000 is on the debit
    // side, but an overpayment of 5000, open as -5000, is on the credit side.
    return OffsettingKindFor(td, tipus, open) == kOffsetReceivable ? OffsetSide::Debit
                                                                   : OffsetSide::Credit;
}

// What the offsetting offers of a document: its open balance at the decimals of the document's
// currency, the amount an item can settle; what is left below the smallest unit is not offered.
double offeredOpen(TP& P, std::string_view tipus, std::string_view bizonylat,
                   std::string_view devizanem) {
    // The list and the check before writing both use this rounding; otherwise an unchanged
    // document could seem to differ from what was ticked.
    return core::RoundForDocType(P.td(), currencyOrHuf(devizanem), tipus,
                                 P.OpenBalance(tipus, bizonylat, false, false));
}

// Holds the ticked document and reads its open balance again: it must still offer what was
// ticked, on the same side.
void checkStillOffered(TP& P, const Aszamla& doc, const SettledDocument& d, OffsetSide side) {
    core::Td& td = P.td();
    db::Statement lock(td.db1, kkomp_Q_lock);
    lock.setParam("tipus", doc.Tipus);
    lock.setParam("bizonylat", doc.Bizonylat);
    lock.open();
    // The rows are fetched only for the hold the query puts on them, so their values are ignored.
    // The balance is read after this, while the document is held.
    while (lock.fetch()) {
    }
    lock.close();
    const double open = offeredOpen(P, doc.Tipus, doc.Bizonylat, d.devizanem);
    // Brutto is stored without a sign, so the amounts are compared as absolute values and the side
    // separately: a change from 5000 to -5000 would pass on the amount alone. Rounding to four
    // decimals hides binary remainders.
    if (open == 0 || sideOf(td, doc.Tipus, open) != side ||
        core::RoundDecimals(4, std::fabs(open) - doc.Brutto) != 0)
        throw OffsetRefused("A bizonylat nyitott összege megváltozott: " + doc.Tipus + " " +
                            doc.Bizonylat);
}

// Held until the store's transaction ends (see kkomp_Q_lockNumbers).
void lockOffsettingNumbers(core::Td& td) {
    // The same KO+ key is used whatever kinds of items follow, so that all stores wait on one lock
    // and cannot take the same number side by side.
    db::Statement lock(td.db1, kkomp_Q_lockNumbers);
    lock.setParam("kod", std::string(kOffsetReceivable));
    lock.open();
    while (lock.fetch()) {
    }
}

// Writes one item and settles its document by it. The header is read first because the check needs
// its currency, and the check must pass before the insert.
void writeItem(TP& P, const std::string& number, const Aszamla& doc, OffsetSide side,
               const std::string& teljkelt, const std::string& today) {
    core::Td& td = P.td();
    const SettledDocument d = readDocument(td, doc);
    checkStillOffered(P, doc, d, side);
    db::Statement s(td.db1, kkomp_QI_penzugy);
    s.setParam("PTIPUS",
               std::string(side == OffsetSide::Debit ? kOffsetReceivable : kOffsetPayable));
    s.setParam("PBIZONYLAT", number);
    s.setParam("FTIPUS", doc.Tipus);
    s.setParam("FBIZONYLAT", doc.Bizonylat);
    s.setParam("SZAMLASZAM", d.szamlaszam);
    s.setParam("TELJKELT", teljkelt);
    s.setParam("BIZKELT", today);
    s.setParam("DEVIZANEM", d.devizanem);
    // The amount is positive on both sides; the direction lies in the kind given as PTIPUS.
    s.setParam("ERTEK", doc.Brutto);
    s.setParam("SZOVEG", d.szamlaszam + " sz. " + shortName(td, doc.Tipus) + " Kompenzációja ");
    s.setParam("UGYFELNEV", d.ugyfelnev);
    s.setParam("EV", d.ev);
    s.setParam("JUZER", td.LoginUserCode);
    s.setParam("UGYFELKOD", d.ugyfelkod);
    s.execute();
    // Has to follow the insert so that the new item counts in the balance. The true asks for the
    // document's settled mark to be brought up to date, as is done for the balance document.
    P.OpenBalance(doc.Tipus, doc.Bizonylat, true, false);
}

// Books what one side exceeds the other by. With debits of 12000 and credits of 10000 the
// difference is 2000 and the type KE+; the other way round it is -2000 and KE-, stored as 2000.
std::string writeBalanceDocument(core::Td& td, const OffsetHeader& h, const std::string& number,
                                 double difference, const std::string& today) {
    const std::string tipus(difference > 0 ? kOffsetDocReceivable : kOffsetDocPayable);
    int drawn = 0;
    const std::string bizonylat =
        core::NextDocNumber(td, tipus, "", drawn, false, true, false, kFinanceDocNumberWidth);
    // This is a plain runtime_error, so the store fails without a reason for the user, unlike the
    // missing partner below.
    if (bizonylat == core::NoDocNumber) throw std::runtime_error("no number for " + tipus);
    db::Statement partner(td.db1, kkomp_Q_ugyfel);
    partner.setParam("KOD", text::trim(h.Ugyfelkod));
    partner.open();
    if (!partner.fetch()) throw OffsetRefused("Nincs ilyen ügyfél: " + h.Ugyfelkod);
    db::Statement s(td.db1, kkomp_QI_forgfej);
    s.setParam("TIPUS", tipus);
    s.setParam("BIZONYLAT", bizonylat);
    // The offsetting's number goes in as the invoice number and ties this document to the items.
    s.setParam("SZAMLASZAM", number);
    s.setParam("TELJKELT", h.Teljkelt);
    s.setParam("BIZKELT", today);
    s.setParam("BIZTIME", text::formatDateTime("hh:nn:ss", text::now()));
    s.setParam("EV", td.WorkingYear);
    s.setParam("FIZHATIDO", h.Fizhatido);
    s.setParam("UGYFELKOD", textOf(partner, "KOD"));
    s.setParam("UGYFELNEV", textOf(partner, "NEV"));
    s.setParam("UGYFELNEV2", textOf(partner, "NEV2"));
    s.setParam("UGYFELIRSZ", textOf(partner, "IRSZAM"));
    s.setParam("UGYFELVARO", textOf(partner, "VAROS"));
    s.setParam("UGYFELUTCA", textOf(partner, "UTCA"));
    s.setParam("UGYFELADO", textOf(partner, "ADOSZAM"));
    s.setParam("FIZMOD", kkompBalancePayMode);
    const std::string currency = currencyOrHuf(h.Devizanem);
    // The rate is asked for by the offsetting's number and the kind of the heavier side, so the
    // items of both sides are written before this document.
    const double rate = core::OffsetBalanceRate(
        td, number, difference > 0 ? kOffsetReceivable : kOffsetPayable, currency);
    s.setParam("DEVIZANEM", currency);
    s.setParam("ARFOLYAM", rate);
    s.setParam("BRUTTO", std::fabs(difference));
    // The forint value is rounded to a whole number: 12.34 at a rate of 390.5 is 4818.77 and is
    // stored as 4819.
    s.setParam("BRUTTOFT", static_cast<double>(core::RoundHalfAway(std::fabs(difference) * rate)));
    s.setParam("KOMMENT", number + " sz. Kompenzáció");
    s.setParam("JUZER", td.LoginUserCode);
    s.execute();
    return bizonylat;
}

}  // namespace

std::string OffsetLineText(std::string_view Szamlaszam, std::string_view Szamlakelt, double Value,
                           std::string_view Devizanem, std::string_view Rovidnev) {
    return std::string(Szamlaszam) + " " + std::string(Szamlakelt) + " " +
           core::PadLeft(text::formatFloat(kLineValueMask, Value), ' ', kLineValueWidth) + " " +
           std::string(Devizanem) + " " + std::string(Rovidnev);
}

// Works in two passes: the query is read to its end and closed before balances are asked for. An
// invoice of 10000 with 4000 paid is offered at 6000.
std::vector<OffsetLine> OfferedDocuments(TP& P, OffsetSide Side, std::string_view Ugyfelkod,
                                         std::string_view Devizanem) {
    core::Td& td = P.td();
    std::vector<OffsetLine> lines;
    db::Statement s(td.db1, komp_Q_partner());
    s.setParam("ugyfelkod", text::trim(Ugyfelkod));
    s.setParam("devizanem", currencyOrHuf(Devizanem));
    s.open();
    while (s.fetch()) {
        // The query lets documents with a NULL AKTIV through; the debit list leaves them out and
        // the credit list keeps them.
        if (Side == OffsetSide::Debit && s.value("AKTIV").isNull()) continue;
        OffsetLine line;
        line.Doc.Szamlaszam = textOf(s, "SZAMLASZAM");
        line.Doc.Tipus = textOf(s, "TIPUS");
        line.Doc.Bizonylat = textOf(s, "BIZONYLAT");
        line.Doc.Devizanem = textOf(s, "DEVIZANEM");
        // Holds the date and the short name for the second pass, which splits them at the first
        // bar and replaces the text with the finished line.
        line.Text = textOf(s, "SZAMLAKELT") + "|" + textOf(s, "ROVIDNEV");
        lines.push_back(std::move(line));
    }
    s.close();
    // The value offered is what is still open on the document, not its whole gross: a partly
    // paid invoice must not be settled twice, and an overpaid one is owed to the partner.
    std::vector<OffsetLine> offered;
    for (OffsetLine& line : lines) {
        const double open = offeredOpen(P, line.Doc.Tipus, line.Doc.Bizonylat, line.Doc.Devizanem);
        // A document appears on one side at most, and not at all when its rounded balance is zero.
        if (open == 0 || sideOf(td, line.Doc.Tipus, open) != Side) continue;
        line.Doc.Brutto = std::fabs(open);
        const std::size_t bar = line.Text.find('|');
        line.Text = OffsetLineText(line.Doc.Szamlaszam, line.Text.substr(0, bar), line.Doc.Brutto,
                                   line.Doc.Devizanem, line.Text.substr(bar + 1));
        offered.push_back(std::move(line));
    }
    return offered;
}

std::string OffsetTotalText(double Total) {
    return text::formatFloat(kTotalMask, Total);
}

// Collects all failures, one to a line, so the user sees them together; an empty result means none
// was found. An empty number is no failure, since the store then draws one.
std::string CheckOffsetting(TP& P, const OffsetHeader& Header, bool ListsFilled, double DebitTotal,
                            double CreditTotal) {
    std::string failures;
    const std::string number = text::trim(Header.Szamlaszam);
    if (!number.empty() && P.HasAccountTransfer(number))
        failures += kkompNumberUsedMessage + number + "\n";
    if (!core::IsValidDateText(Header.Teljkelt, false))
        failures += "Hibás teljesítés kelte: " + Header.Teljkelt + "\n";
    if (!core::IsValidDateText(Header.Fizhatido, false))
        failures += "Hibás fizetési határidő: " + Header.Fizhatido + "\n";
    if (text::trim(Header.Ugyfelkod).empty()) failures += "Az ugyfél kódja nincs megadva\n";
    if (!ListsFilled) failures += "Nincsenek kijelölt számlák\n";
    // Both sides need an amount, because offsetting sets one against the other.
    if (DebitTotal == 0) failures += "A tartozik oldalon 0 érték van kijelolve\n";
    if (CreditTotal == 0) failures += "A követel oldalon 0 érték van kijelolve\n";
    return failures;
}

std::string OffsetErrorsMessage(std::string_view Failures) {
    return std::string(kkompErrorsHeading) + "\n" + std::string(Failures);
}

// Stores all or nothing: each failure leaves before the commit and returns no result. Refusal is
// cleared at the start and filled only for an OffsetRefused, so an empty one after a failure means
// there is no reason to show.
std::optional<OffsetResult> StoreOffsetting(TP& P, const OffsetHeader& Header,
                                            const std::vector<Aszamla>& Debit,
                                            const std::vector<Aszamla>& Credit,
                                            const OffsetCallbacks& Callbacks,
                                            std::string* Refusal) {
    core::Td& td = P.td();
    if (Refusal) Refusal->clear();
    try {
        db::Transaction tx(td.db1);
        // Taken before the number is tested or drawn, so that no other store can use it between
        // the test and the commit.
        lockOffsettingNumbers(td);
        OffsetResult result;
        result.Number = text::trim(Header.Szamlaszam);
        if (!result.Number.empty()) {
            // The check before the store saw what was committed then: another workstation may
            // have used the typed number since.
            if (P.HasAccountTransfer(result.Number))
                throw OffsetRefused(kkompNumberUsedMessage + result.Number);
        } else {
            // A number typed for an earlier offsetting may be the one the counter gives now.
            do {
                // If 2400012 was typed earlier and the counter now gives it, the loop draws again
                // until a number is free.
                result.Number = NextFinanceDocNumber(td, kOffsettingCounter);
                if (result.Number == core::NoDocNumber) return std::nullopt;
            } while (P.HasAccountTransfer(result.Number));
        }
        const std::string today = core::TodayText();
        double debit = 0, credit = 0;
        for (const Aszamla& doc : Debit) {
            debit += doc.Brutto;
            // Each side keeps its own sum of the ticked amounts, which writeItem has just found to
            // be still open.
            writeItem(P, result.Number, doc, OffsetSide::Debit, Header.Teljkelt, today);
        }
        for (const Aszamla& doc : Credit) {
            credit += doc.Brutto;
            writeItem(P, result.Number, doc, OffsetSide::Credit, Header.Teljkelt, today);
        }
        // Amounts carry at most the currency's decimals: a binary remainder is no difference.
        result.Difference = core::RoundDecimals(4, debit - credit);
        // Equal sides need no balance document, and BalanceType and BalanceBizonylat are then left
        // unset.
        if (result.Difference != 0) {
            result.BalanceType =
                std::string(result.Difference > 0 ? kOffsetDocReceivable : kOffsetDocPayable);
            result.BalanceBizonylat =
                writeBalanceDocument(td, Header, result.Number, result.Difference, today);
            // A balance within the settling tolerance is settled from its birth: it gets its
            // mark by the rule every settled document gets it by.
            P.OpenBalance(result.BalanceType, result.BalanceBizonylat, true, false);
        }
        // The letter comes after all rows are written but before the commit, so an exception from
        // either callback also drops the store.
        if (Callbacks.AskPrintLetter && Callbacks.AskPrintLetter() && Callbacks.ShowLetter)
            Callbacks.ShowLetter(result.Number);
        tx.commit();
        return result;
    } catch (const OffsetRefused& refused) {
        if (Refusal) *Refusal = refused.what();
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace zerib::finance
