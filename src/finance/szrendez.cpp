/*
 * Lists a partner's unpaid documents beside the items booked against them, and books a settling
 * item for each document handed in. ListSettling turns both sides into text lines, and
 * SettleLineValue reads an amount back out of such a line, so the layout and the parsing have to
 * change together. SettleDocuments takes no amount from those lines: inside one transaction it
 * locks a document, reads its open balance afresh, inserts the item and then has the payment state
 * brought up to date. The partner lookup and the refusal check serve the steps before the listing,
 * and the balance question belongs between the listing and the booking.
 */
#include "finance/szrendez.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/financeservices.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kLineValueMask = "###,###,##0.##";
// This is the length of the mask's fullest amount, 999,999,999.99, with no room counted for a
// sign. SettleLineValue reads this many characters after the colon, so padding and reading share
// the constant.
constexpr int kLineValueWidth = 14;
constexpr int kInvoiceNumberWidth = 15;

// Null and blank-padded columns both come out as plain text without edges, which the comparisons
// with "I" and kSettled rely on.
std::string textOf(const db::Statement& s, std::string_view name) {
    const db::Value& v = s.value(name);
    return v.isNull() ? std::string() : text::trim(v.asString());
}

// A null advance, discount or gross counts as 0 in the sums.
double numberOf(const db::Statement& s, std::string_view name) {
    const db::Value& v = s.value(name);
    return v.isNull() ? 0 : v.asDouble();
}

// The colon is the mark SettleLineValue searches for, so the amount must stay directly behind it
// and nothing holding a colon may follow.
std::string valuePart(std::string_view Szamlaszam, double Value) {
    return core::PadRight(Szamlaszam, ' ', kInvoiceNumberWidth) + ":" +
           core::PadLeft(SettleAmountText(Value), ' ', kLineValueWidth);
}

double signOf(bool tartozik) {
    return tartozik ? 1.0 : -1.0;
}

// The first source that is filled decides: the partner's own currency, then that of the bank
// account in HOVAFIZET, then the country. A filled HOVAFIZET whose account is not found gives an
// empty result and does not fall through to the country. A blank or Hungarian country also gives
// empty.
std::string presetCurrency(core::Td& td, db::Dataset& row) {
    const std::string own = text::trim(row.FieldByName("DEVIZANEM").AsString());
    if (!own.empty()) return own;
    const std::string hovafizet = text::trim(row.FieldByName("HOVAFIZET").AsString());
    if (!hovafizet.empty()) {
        db::Statement s(td.db1, kszrendez_q_bankszDeviza);
        s.setParam("kod", hovafizet);
        s.open();
        return s.fetch() ? textOf(s, "DEVIZANEM") : std::string();
    }
    const std::string tagallam = text::trim(row.FieldByName("TAGALLAM").AsString());
    if (!tagallam.empty() && tagallam != "H" && tagallam != "HU") return "EUR";
    return {};
}

// Locks the document's header rows; one already settled (by another workstation since the
// listing) must not be settled again.
void lockUnsettled(core::Td& td, const SettleDocument& doc) {
    db::Statement lock(td.db1, kszrendez_q_lock);
    lock.setParam("tipus", doc.Tipus);
    lock.setParam("bizonylat", doc.Bizonylat);
    lock.open();
    // The loop reads on after a settled row is found, because WITH LOCK takes a row's lock when
    // the row is fetched. One settled header row is enough to refuse the document.
    bool settled = false;
    while (lock.fetch()) settled = settled || textOf(lock, "SZAMLAJEL") == kSettled;
    if (settled)
        throw std::runtime_error(kszrendezSettledElsewhere + doc.Tipus + " " + doc.Bizonylat);
}

}  // namespace

// The found row is read from td.q_szotvan, where CodeExists leaves it, so nothing may reuse that
// dataset before the fields and the currency have been taken.
std::optional<SettlePartner> FindSettlePartner(core::Td& td, const std::string& Kod) {
    if (!core::CodeExists(td, text::trim(Kod), "UGYFEL", "KOD", false)) return std::nullopt;
    db::Dataset& row = td.q_szotvan;
    const auto field = [&](const char* name) {
        return text::trim(row.FieldByName(name).AsString());
    };
    SettlePartner p;
    p.Kod = field("KOD");
    p.Nev = field("NEV");
    p.Cim = field("IRSZAM") + " " + field("VAROS") + " " + field("UTCA");
    p.Devizanem = presetCurrency(td, row);
    return p;
}

std::string SettleDocumentLine(std::string_view Tipus, std::string_view Szamlajel,
                               std::string_view Szamlakelt, std::string_view Szamlaszam,
                               double Value) {
    // An unmarked document gets a blank in the mark's place, so its date starts in the same column
    // as on a marked one.
    const std::string mark = Szamlajel.empty() ? std::string(" ") : std::string(Szamlajel);
    return std::string(Tipus) + " " + mark + " " + std::string(Szamlakelt) + " " +
           valuePart(Szamlaszam, Value);
}

std::string SettlePaymentLine(std::string_view Bankkod, std::string_view Penztarkod,
                              std::string_view Ptipus, std::string_view Pbizonylat,
                              std::string_view Teljkelt, std::string_view Szamlaszam,
                              double Value) {
    // The bank code wins when both codes are filled; the desk code is used only when the bank code
    // is blank.
    const std::string place =
        text::trim(Bankkod).empty() ? std::string(Penztarkod) : std::string(Bankkod);
    return place + " " + std::string(Ptipus) + " " + std::string(Pbizonylat) + " " +
           std::string(Teljkelt) + " " + valuePart(Szamlaszam, Value);
}

std::string SettleAmountText(double Value) {
    return text::formatFloat(kLineValueMask, Value);
}

double SettleLineValue(std::string_view Line) {
    // The value is the line's last field: an invoice number holding a ":" does not move it.
    const std::size_t colon = Line.rfind(':');
    // A line without a colon adds 0 to a sum instead of failing.
    if (colon == std::string_view::npos) return 0;
    return core::ParseNumberDef(Line.substr(colon + 1, kLineValueWidth), 0);
}

// The partner is checked first, so with both fields blank only the partner message appears.
std::string SettleListingRefusal(std::string_view Ugyfelkod, std::string_view Devizanem) {
    if (text::trim(Ugyfelkod).empty()) return kszrendezNoPartner;
    if (text::trim(Devizanem).empty()) return kszrendezNoCurrency;
    return {};
}

SettleListing ListSettling(core::Td& td, std::string_view Ugyfelkod, std::string_view Devizanem) {
    SettleListing listing;
    db::Statement docs(td.db1, kszrendez_q_tartozik);
    docs.setParam("ugyfelkod", text::trim(Ugyfelkod));
    docs.setParam("devizanem", text::trim(Devizanem));
    docs.open();
    while (docs.fetch()) {
        SettleDocument d;
        d.Tipus = textOf(docs, "TIPUS");
        d.Bizonylat = textOf(docs, "BIZONYLAT");
        d.Szamlaszam = textOf(docs, "SZAMLASZAM");
        d.Bruttoert = core::AskedGross(d.Tipus, textOf(docs, "DEVIZANEM"), numberOf(docs, "BRUTTO"),
                                       numberOf(docs, "BRUTTOERT"));
        d.Tartozik = textOf(docs, "TARTOZIK") == "I";
        // What its items must add up to: its gross less its advance and its discount.
        const double owed = core::PayableAfterCashDiscount(
                                d.Bruttoert, numberOf(docs, "ELOLEG"), numberOf(docs, "SCONTO"),
                                core::IsForintCurrency(text::trim(Devizanem))) *
                            signOf(d.Tartozik);
        d.Text = SettleDocumentLine(d.Tipus, textOf(docs, "SZAMLAJEL"), textOf(docs, "SZAMLAKELT"),
                                    d.Szamlaszam, owed);
        listing.Documents.push_back(std::move(d));
    }
    // The items are selected through the same open documents, so without a document there can be
    // no payment line and the second query is spared.
    if (listing.Documents.empty()) return listing;
    db::Statement items(td.db1, kszrendez_q_kovetel);
    items.setParam("ugyfelkod", text::trim(Ugyfelkod));
    items.setParam("devizanem", text::trim(Devizanem));
    items.open();
    while (items.fetch()) {
        const std::string ptipus = textOf(items, "PTIPUS");
        // Only a "+" as the third character makes the item positive: PR+ counts as plus, PR- and a
        // kind shorter than three characters as minus.
        const double sign = ptipus.size() >= 3 && ptipus[2] == '+' ? 1.0 : -1.0;
        listing.Payments.push_back(
            SettlePaymentLine(textOf(items, "BANKKOD"), textOf(items, "PENZTARKOD"), ptipus,
                              textOf(items, "PBIZONYLAT"), textOf(items, "TELJKELT"),
                              textOf(items, "SZAMLASZAM"), numberOf(items, "ERTEK") * sign));
    }
    return listing;
}

bool SettleNeedsQuestion(double DocumentSum, double PaymentSum) {
    // The sums come from printed texts with at most two decimals: a binary remainder of the
    // subtraction must not turn a balance of exactly 2 into a question.
    return core::RoundDecimals(4, std::fabs(DocumentSum - PaymentSum)) > kszrendezQuietBalance;
}

std::string SettleQuestion(std::string_view Devizanem) {
    return "Az egyenleg nagyobb, mint 2. " + std::string(Devizanem) +
           "\nAz egyenlegről nem készül rendező bizonylat!\nBiztosan elindítja?";
}

std::optional<std::vector<std::string>> SettleDocuments(core::Td& td, const SettleHeader& Header,
                                                        const std::vector<SettleDocument>& Docs) {
    // The commit comes only after the last document. Leaving earlier, by the nullopt return or by
    // an exception, drops the items already inserted for the documents before.
    db::Transaction tx(td.db1);
    std::vector<std::string> numbers;
    const std::string today = core::TodayText();
    for (const SettleDocument& doc : Docs) {
        // The lock has to come before the balance is read, otherwise another workstation could
        // book an item between the reading and the insert.
        lockUnsettled(td, doc);
        // The item brings the document's open amount (its advance and discounts counted) to
        // 0: signed by the type, as the open balance counts the items.
        const double difference = core::RoundDecimals(
            4, core::OpenBalance(td, doc.Tipus, doc.Bizonylat, false, false) *
                   FinanceSign(td, doc.Tipus));
        // With an open balance of 1500 and a type sign of -1 the difference is -1500, which gives
        // a minus item of 1500. A difference of 0 still writes an item, of the minus kind and with
        // value 0.
        const std::string kind(difference > 0 ? kSettlingPlus : kSettlingMinus);
        const std::string number = NextFinanceDocNumber(td, kSettlingCounter);
        if (number == core::NoDocNumber) return std::nullopt;
        db::Statement item(td.db1, kszrendez_qi_penzugy);
        item.setParam("PTIPUS", kind);
        item.setParam("PBIZONYLAT", number);
        item.setParam("FTIPUS", doc.Tipus);
        item.setParam("FBIZONYLAT", doc.Bizonylat);
        item.setParam("SZAMLASZAM", doc.Szamlaszam);
        item.setParam("TELJKELT", Header.Kelt);
        item.setParam("BIZKELT", today);
        item.setParam("DEVIZANEM", text::trim(Header.Devizanem));
        // The value is stored without its sign, which PTIPUS carries; the statement uses the same
        // parameter for PERTEK too.
        item.setParam("ERTEK", std::fabs(difference));
        item.setParam("SZOVEG", std::string(kszrendezItemText));
        item.setParam("EV", td.WorkingYear);
        item.setParam("JUZER", td.LoginUserCode);
        item.setParam("UGYFELKOD", text::trim(Header.Ugyfelkod));
        item.setParam("UGYFELNEV", Header.Ugyfelnev);
        item.execute();
        // This second call, with its first flag now true, sets the document's payment state from
        // the balance. It must follow the insert, or the state would be worked out without the new
        // item.
        core::OpenBalance(td, doc.Tipus, doc.Bizonylat, true, false);
        numbers.push_back(number);
    }
    tx.commit();
    return numbers;
}

}  // namespace zerib::finance
