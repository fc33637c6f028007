/*
 * Keeps an invoice's lines in FORGSOR under a work number while it is edited, then books them
 * under the real number in one transaction. StoreKtgLine and DeleteKtgLine act on the work number,
 * and ComputeKtgTotals sums what they left in the database, not what a screen holds.
 * StoreKtgInvoice comes last: it takes the totals while the lines still sit under the work number,
 * writes the header, moves the lines over and removes the work header. Unit prices are kept in the
 * document's currency as well as in forints, line amounts in forints only, so storing and reading
 * a line must use the same rate.
 */
#include <cmath>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "core/financeservices.h"
#include "core/usermessage.h"
#include "documents/bizfellines.h"
#include "documents/bizfelprice.h"
#include "finance/ktgszamla.h"
#include "finance/ktgszamlarows.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

// The lines of an invoice not tied to goods, their totals and the invoice's store.
namespace zerib::finance {

using namespace ktgrows;

namespace {

// With no MATCHING clause Firebird finds the row by the table's primary key, so one statement
// serves a new and a changed invoice alike. On a change the columns not listed, such as SZAMLAJEL,
// keep their stored value, while those with a literal here are set again. Each named parameter
// needs an entry in StoreKtgInvoice's list; :teljkelt fills both TELJKELT and AFAKELT.
inline constexpr const char* kqu_ktgszamla_forgfej =
    "UPDATE OR INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, SZAMLASZAM, TELJKELT, SZAMLAKELT, "
    "BIZKELT, BIZTIME, EV, AFAHONAP, FIZHATIDO, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, "
    "UGYFELUTCA, UGYFELADO, FIZMOD, KESZLIRANY, STORNOJEL, DEVIZANEM, ARFOLYAM, NETTOERT, "
    "NETTOFT, BRUTTO, NYOMTPELD, JUZER, FOGLALT, TELEPHELY, AKTIV, ATAD, NTIPUS, BRUTTOERT, AFAS, "
    "BRUTTOFT, AFAKELT, VERSION, UGYFELKER, UGYFELKOZTER, UGYFELKOZJEL, UGYFELHSZ, UGYFELEP, "
    "UGYFELLH, UGYFELEM, UGYFELAJTO, SORSZAM, KEREKINPUT, KEREKNETTO, KOMMENT) VALUES (:tipus, "
    ":bizonylat, 1, :szamlaszam, :teljkelt, :szamlakelt, :bizkelt, :biztime, :ev, :afahonap, "
    ":fizhatido, :ugyfelkod, :ugyfelnev, :ugyfelirsz, :ugyfelvaro, :ugyfelutca, :ugyfelado, "
    ":fizmod, 1, 'N', :devizanem, :arfolyam, :nettoert, :nettoft, :brutto, 1, :juzer, '', "
    ":telephely, 'I', 0, 'S', :bruttoert, :afas, :bruttoft, :teljkelt, :version, :ugyfelker, "
    ":ugyfelkozter, :ugyfelkozjel, :ugyfelhsz, :ugyfelep, :ugyfellh, :ugyfelem, :ugyfelajto, "
    ":sorszam, :kerekinput, :kereknetto, :komment)";
// The invoice being changed, held for the rest of its store: its recording date and time (a
// change keeps them, so the invoice stays in the journal period it was recorded in) and the
// marks that decide whether it may be changed at all.
inline constexpr const char* kq_ktgszamla_recorded =
    "SELECT BIZKELT, BIZTIME, SZAMLAJEL, STORNOJEL, ATAD FROM FORGFEJ WHERE TIPUS = :tipus AND "
    "BIZONYLAT = :bizonylat AND VERZIO = 1 WITH LOCK";
inline constexpr const char* kq_ktgszamla_aru = "SELECT * FROM ARU WHERE KOD = :kod";
inline constexpr const char* kq_ktgszamla_afa = "SELECT ERTEK FROM SZ_ADO WHERE KOD = :kod";
inline constexpr const char* kq_ktgszamla_ktgnev = "SELECT NEV FROM SZ_BESZKTG WHERE KOD = :kod";
// Gives the lines of one number to another and leaves TETELSOR alone, so the order set while
// editing survives the move.
inline constexpr const char* kqu_ktgszamla_forgsor =
    "UPDATE FORGSOR SET BIZONYLAT = :bizonylat WHERE TIPUS= :tipus AND BIZONYLAT = "
    ":old_bizonylat AND VERZIO = :verzio";

double valueOr0(const db::Value& v) {
    return v.isNull() ? 0.0 : v.asDouble();
}

// Runs a statement that finds its rows by an old number, at version 1. It opens no transaction, so
// StoreKtgInvoice's own one covers the calls.
void runKeyed(core::Td& td, const char* sql, std::string_view tipus, std::string_view number,
              std::string_view oldNumber) {
    db::Statement s(td.db1, sql);
    s.setParam("tipus", tipus);
    // Only a statement that renames rows has a target number; one that merely names the old key
    // has no such parameter to set.
    if (s.hasParam("bizonylat")) s.setParam("bizonylat", number);
    s.setParam("old_bizonylat", oldNumber);
    s.setParam("verzio", 1);
    s.execute();
}

KtgLineAmounts amountsOf(double quantity, double price, double grossPrice, double vatRate,
                         int decimals) {
    KtgLineAmounts a;
    a.Nettoar = price;
    a.Bruttoar = grossPrice;
    a.Netto = core::RoundDecimals(decimals, quantity * price);
    a.Afa = core::RoundDecimals(decimals, a.Netto * vatRate);
    a.Brutto = core::RoundDecimals(decimals, a.Netto + a.Afa);
    return a;
}

}  // namespace

// Turns typed text into a quantity, or into nothing when it can't be read without doubt. It sets
// no range of its own, so a caller that needs one must check the result.
std::optional<double> KtgQuantity(std::string_view typed) {
    // Only digits and the workstation's separator: a "." typed where "," is the separator
    // would otherwise be dropped and 2.5 read as 25.
    const std::string t = text::trim(std::string(typed));
    // The search for a digit is a separate test because a lone separator or an empty text holds no
    // number, whatever the character check says of it.
    if (!core::IsNumberText(t, false) || t.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    const char separator = text::numberFormat().decimalSeparator;
    if (t.find_first_of(separator == ',' ? "." : ",") != std::string::npos) return std::nullopt;
    try {
        const double q = core::ParseNumber(t);
        // An infinite or not-a-number quantity would spread into every amount and total computed
        // from it.
        if (!std::isfinite(q)) return std::nullopt;
        return q;
    } catch (const text::ConversionError&) {
        return std::nullopt;
    }
}

// The price is rounded before anything is derived from it, so the line amounts rest on the same
// price that is shown and stored. The rate is a fraction, 0.27 for 27%.
KtgLineAmounts KtgAmountsFromNet(double quantity, double netPrice, double vatRate, int decimals) {
    const double p = core::RoundDecimals(decimals, netPrice);
    return amountsOf(quantity, p, core::RoundDecimals(decimals, p * (1 + vatRate)), vatRate,
                     decimals);
}

// The gross price stays as given and the net one is derived, yet the line is still built up from
// net. Gross 100 at rate 0.27 without decimals gives net 79 (78.74 rounded); one piece comes to 79
// + 21 = 100, but ten pieces to 790 + 213 = 1003, not 1000.
KtgLineAmounts KtgAmountsFromGross(double quantity, double grossPrice, double vatRate,
                                   int decimals) {
    const double g = core::RoundDecimals(decimals, grossPrice);
    return amountsOf(quantity, core::RoundDecimals(decimals, g / (1 + vatRate)), g, vatRate,
                     decimals);
}

// The reverse of StoreKtgLine: brings a stored row back into the document's currency. The rate
// must be the one the line was stored with, or the amounts no longer fit the unit price.
KtgLine ReadKtgLine(const db::Dataset& row, double rate, int decimals) {
    KtgLine l;
    l.Tetelsor = static_cast<int>(number(row, "TETELSOR"));
    l.Arukod = text(row, "ARUKOD");
    l.Arunev = text(row, "ARUNEV");
    l.Arunev2 = text(row, "ARUNEV2");
    l.Afakulcs = text(row, "AFAKULCS");
    l.Ktsgkod = text(row, "KTSGKOD");
    l.Mennyiseg = number(row, "MENNYISEG");
    l.Afaszorzo = number(row, "AFASZORZO");
    // Stored 4000 forints at rate 400 read back as 10. A rate of zero leaves the forint amount as
    // it is instead of dividing by it.
    const auto shown = [&](double forints) {
        return core::RoundDecimals(decimals, rate != 0 ? forints / rate : forints);
    };
    KtgLineAmounts& a = l.Amounts;
    // INPUTAR already holds the price in the document's currency, so it is not divided by the rate
    // like the amounts below.
    a.Nettoar = core::RoundDecimals(decimals, number(row, "INPUTAR"));
    // StoreKtgLine saves no gross unit price; it is derived again from the net one.
    a.Bruttoar = core::RoundDecimals(decimals, a.Nettoar * (1 + l.Afaszorzo));
    a.Netto = shown(number(row, "NETTO"));
    a.Afa = shown(number(row, "AFA"));
    a.Brutto = shown(number(row, "BRUTTO"));
    return l;
}

// The VAT rate stays empty when the article has no VAT code or the code has no row, which a caller
// can tell apart from a real rate of zero.
KtgArticle ReadKtgArticle(core::Td& td, const db::Dataset& row) {
    KtgArticle a;
    a.Kod = text(row, "KOD");
    a.Nev = text(row, "NEV");
    a.Nev2 = text(row, "NEV2");
    a.Afakulcs = text(row, "AFAKULCS");
    a.Ktsgkod = text(row, "KTSGKOD");
    a.Aktiv = text(row, "AKTIV");
    a.Afaszorzo = KtgVatRate(td, a.Afakulcs);
    if (td.HasArticleCostCode && !a.Ktsgkod.empty()) {
        db::Statement name(td.db1, kq_ktgszamla_ktgnev);
        name.setParam("kod", a.Ktsgkod);
        name.open();
        if (name.fetch()) a.KtgNev = text::trim(name.value(0).asString());
        name.close();
    }
    return a;
}

std::optional<KtgArticle> KtgArticleOf(core::Td& td, std::string_view code) {
    if (code.empty()) return std::nullopt;
    db::Query q(td.db1, "q_ktgaru");
    q.SQL().Assign({kq_ktgszamla_aru});
    core::Td::OpenQueryParams(q, {"kod"}, false, {std::string(code)});
    if (q.IsEmpty()) return std::nullopt;
    return ReadKtgArticle(td, q);
}

// Nothing means no code or no such row; a row whose ERTEK is null counts as a rate of 0.
std::optional<double> KtgVatRate(core::Td& td, std::string_view code) {
    if (code.empty()) return std::nullopt;
    db::Statement s(td.db1, kq_ktgszamla_afa);
    s.setParam("kod", code);
    s.open();
    std::optional<double> rate;
    if (s.fetch()) rate = valueOr0(s.value(0));
    s.close();
    return rate;
}

// Gathers the customer's terms and the document type's marks for the shared price lookup. A
// customer or type that isn't found is no error: the lookup then runs with the defaults.
double KtgArticlePrice(core::Td& td, documents::PriceQueries& q, const KtgPriceAsk& ask) {
    documents::PriceCustomer customer;
    db::Query row(td.db1, "q_ktgugyfel");
    if (!ask.UgyfelKod.empty() && openRow(row, kq_ktgszamla_ugyfel, ask.UgyfelKod)) {
        // An empty group must not overwrite the default that PriceCustomer starts with; CSOPORT2
        // is taken over even when empty.
        if (const std::string group = text(row, "CSOPORT"); !group.empty()) customer.group = group;
        customer.group2 = text(row, "CSOPORT2");
        // A factor of zero, as from an unfilled field, is passed over so that the default factor
        // stays.
        if (const double factor = number(row, "SZORZO"); factor != 0) customer.factor = factor;
    }
    std::string vevoi, szallitoi;
    if (openRow(row, kq_ktgszamla_biztip, ask.Tipus)) {
        vevoi = text(row, "VEVOI");
        szallitoi = text(row, "SZALLITOI");
    }
    const std::string warehouse = td.CegValue("RAKTAR");
    const documents::PriceRequest r{
        ask.Tipus, "BESZAR",  ask.Arukod,    warehouse, ask.Teljkelt,
        vevoi,     warehouse, ask.Devizanem, 1,         szallitoi == "I"};
    return documents::LookupPrice(td, q, customer, r);
}

// Saves one line and returns its TETELSOR. A line that comes in with 0 is new and gets a number
// here; any other value is kept, so the caller should hold on to the returned number for later
// changes of the same line.
int StoreKtgLine(core::Td& td, KtgWork& work, const KtgLine& line) {
    db::Transaction unit(td.db1);
    int tetelsor = line.Tetelsor;
    if (tetelsor == 0) {
        core::Td::OpenQueryParams(td.q_forgsormaxtetelsor, {"tipus", "bizonylat", "verzio"}, false,
                                  {work.Tipus, work.Number, 1});
        // Steps of ten leave room between lines: after a highest number of 30 the new line gets
        // 40.
        tetelsor = static_cast<int>(number(td.q_forgsormaxtetelsor, "MAXTETELSOR")) + 10;
        td.q_forgsormaxtetelsor.Close();
    }
    // The first line saved under a work number brings the header's key row with it, in the same
    // transaction, so the two are stored together or not at all.
    if (!work.HeaderRowWritten) {
        db::Statement key(td.db1, kqi_ktgszamla_forgfej1);
        key.setParam("TIPUS", work.Tipus);
        key.setParam("BIZONYLAT", work.Number);
        key.setParam("VERZIO", 1);
        key.execute();
    }
    const KtgLineAmounts& a = line.Amounts;
    // The products shed the binary residue: an amount has the document decimals and the rate
    // three at most, so eight places keep every digit.
    const auto forints = [&work](double value) {
        return core::RoundDecimals(8, value * work.Rate);
    };
    // The multiplication means a rate of 1 leaves the amounts unchanged, while a rate of 0 would
    // store zero forints.
    const double hufPrice = forints(a.Nettoar);
    // The forint amounts are worked out afresh from quantity and forint price, not converted from
    // a.Netto and a.Afa. Those two are not written at all, which is why ReadKtgLine divides the
    // forint amounts back.
    const core::LineAmounts huf =
        core::ForintLineAmounts(line.Mennyiseg, hufPrice, line.Afaszorzo, work.HufDecimals);
    db::Statement s(td.db1, kqui_ktgszamla_forgsor);
    for (const auto& [name, value] :
         std::initializer_list<std::pair<const char*, db::Value>>{{"tipus", work.Tipus},
                                                                  {"bizonylat", work.Number},
                                                                  {"verzio", 1},
                                                                  {"tetelsor", tetelsor},
                                                                  {"raktar", td.CegValue("RAKTAR")},
                                                                  {"arukod", line.Arukod},
                                                                  {"mennyiseg", line.Mennyiseg},
                                                                  {"inputar", a.Nettoar},
                                                                  {"nettoar", hufPrice},
                                                                  {"afakulcs", line.Afakulcs},
                                                                  {"afaszorzo", line.Afaszorzo},
                                                                  {"netto", huf.net},
                                                                  {"afa", huf.vat},
                                                                  {"brutto", huf.net + huf.vat},
                                                                  {"arunev", line.Arunev},
                                                                  {"arunev2", line.Arunev2},
                                                                  {"aktiv", "I"},
                                                                  {"atad", 0},
                                                                  {"engedmeny", 0},
                                                                  {"ktsgkod", line.Ktsgkod}})
        s.setParam(name, value);
    s.execute();
    unit.commit();
    // Set only after the commit: if anything above throws, the flag stays false and the next
    // attempt writes the key row again.
    work.HeaderRowWritten = true;
    return tetelsor;
}

void DeleteKtgLine(core::Td& td, const KtgWork& work, int tetelsor) {
    db::Statement s(td.db1, kqd_ktgszamla_forgsor1);
    s.setParam("tipus", work.Tipus);
    s.setParam("bizonylat", work.Number);
    s.setParam("verzio", 1);
    s.setParam("tetelsor", tetelsor);
    s.execute();
}

// Closing first lets the same query be opened again after a line was stored or deleted, to show
// the new state.
void OpenKtgLines(db::Query& q, std::string_view tipus, std::string_view number) {
    q.Close();
    q.SQL().Assign({kq_ktgszamla_forgsor});
    core::Td::OpenQueryParams(q, {"tipus", "bizonylat"}, false,
                              {std::string(tipus), std::string(number)});
}

// Document totals and forint totals come from two separate sums over the stored lines; the forint
// ones are not the document totals times the rate, so they agree with the line amounts in forints.
KtgTotals ComputeKtgTotals(core::Td& td, const KtgWork& work, const KtgDecimals& decimals,
                           const KtgPayment& payment) {
    const documents::EntryKey key{work.Tipus, work.Number, 1};
    const documents::EntryLineSums sums =
        documents::ReadEntryLineSums(td, key, decimals.Document, decimals.Huf);
    db::Statement forints(td.db1, kq_ktgszamla_forintsums);
    forints.setParam("tipus", work.Tipus);
    forints.setParam("bizonylat", work.Number);
    forints.setParam("verzio", 1);
    forints.setParam("kerek", decimals.Huf);
    forints.open();
    double hufNetto = 0, hufAfa = 0;
    // If no row or only nulls come back, the forint totals stay zero.
    if (forints.fetch()) {
        hufNetto = valueOr0(forints.value("HUFNETTO"));
        hufAfa = valueOr0(forints.value("HUFAFA"));
    }
    forints.close();
    KtgTotals t;
    t.Nettoert = core::RoundDecimals(decimals.Document, sums.DEVNETTO);
    t.Bruttoert = core::RoundDecimals(decimals.Document, sums.DEVNETTO + sums.DEVAFA);
    // Brutto is the gross after the rounding that the payment mode, date and currency call for,
    // whereas Bruttoert keeps it before that step. Both are stored, and they may differ.
    t.Brutto = core::RoundDecimals(decimals.Document,
                                   core::RoundForPayment(td, payment.Teljkelt, payment.Fizmod,
                                                         payment.Devizanem, t.Bruttoert));
    t.Nettoft = core::RoundDecimals(decimals.Huf, hufNetto);
    t.Bruttoft = core::RoundDecimals(decimals.Huf, hufNetto + hufAfa);
    return t;
}

// Everything from drawing the number to the payment state is one transaction. Both early returns
// come before the commit, so they give back nothing and keep no change. The caller must have saved
// the lines under inv.WorkNumber beforehand.
std::optional<KtgStored> StoreKtgInvoice(core::Td& td, const KtgInvoice& inv) {
    const KtgHeader& h = inv.Header;
    db::Transaction unit(td.db1);
    KtgStored stored;
    int sorszam = inv.LoadedSorszam;
    if (inv.Mode == core::EditMode::Insert) {
        stored.Number = core::NextDocNumber(td, h.Tipus, h.Tipus, sorszam, true, true, true, 0);
        if (stored.Number == core::NoDocNumber) return std::nullopt;
    } else {
        stored.Number = inv.LoadedNumber;
    }
    // These two hold for a new invoice; on a change they are replaced by the recorded ones, and
    // stay only if no stored row is found.
    std::string bizkelt = core::TodayText();
    std::string biztime = text::formatDateTime("hh:nn:ss", text::now());
    if (inv.Mode != core::EditMode::Insert) {
        db::Statement recorded(td.db1, kq_ktgszamla_recorded);
        recorded.setParam("tipus", h.Tipus);
        recorded.setParam("bizonylat", stored.Number);
        recorded.open();
        if (recorded.fetch()) {
            bizkelt = recorded.value(0).asString();
            biztime = recorded.value(1).asString();
            // Judged as it stands now, not as the list showed it when the change began: another
            // workstation may have settled, cancelled or handed it over meanwhile.
            const auto mark = [&recorded](int column) {
                // Null and blank-padded marks become plain text without padding, so that the
                // refusal check compares like with like.
                return recorded.value(column).isNull()
                           ? std::string()
                           : text::trim(recorded.value(column).asString());
            };
            const int atad =
                recorded.value(4).isNull() ? 0 : static_cast<int>(recorded.value(4).asInteger());
            // The row lock lasts until the transaction ends, so a favourable answer still holds
            // when the header is written below. Nothing has been written yet at this point.
            if (const std::string why = KtgModifyRefusal(mark(2), mark(3), atad); !why.empty()) {
                core::showUserMessage(why);
                return std::nullopt;
            }
        }
        recorded.close();
    }
    const double rate = core::ParseNumberDef(h.Arfolyam, 0);
    // The flag is true because the work header already stands with its lines. The object only
    // carries the key, rate and decimals to the totals.
    const KtgWork work{h.Tipus, inv.WorkNumber, rate, true, inv.Decimals.Huf};
    // Has to run before the lines are moved: afterwards the work number has none and the totals
    // would be zero.
    const KtgTotals t =
        ComputeKtgTotals(td, work, inv.Decimals, {h.Teljkelt, h.Fizmod, h.Devizanem});
    const KtgCustomer& c = inv.Customer;
    // AFAHONAP takes the first seven characters of the date of TELJKELT, that is its year and
    // month, so it relies on a year-first date with a four-digit year and a two-digit month.
    db::Statement head(td.db1, kqu_ktgszamla_forgfej);
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, db::Value>>{
             {"tipus", h.Tipus},
             {"bizonylat", stored.Number},
             {"szamlaszam", h.Szamlaszam},
             {"teljkelt", h.Teljkelt},
             {"szamlakelt", h.Szamlakelt},
             {"bizkelt", bizkelt},
             {"biztime", biztime},
             {"ev", td.WorkingYear},
             {"afahonap", h.Teljkelt.substr(0, 7)},
             {"fizhatido", h.Fizhatido},
             {"ugyfelkod", c.Kod},
             {"ugyfelnev", c.Nev},
             {"ugyfelirsz", c.Irsz},
             {"ugyfelvaro", c.Varos},
             {"ugyfelutca", c.Utca},
             {"ugyfelado", c.Ado},
             {"fizmod", h.Fizmod},
             {"devizanem", h.Devizanem},
             {"arfolyam", rate},
             {"nettoert", t.Nettoert},
             {"nettoft", t.Nettoft},
             {"brutto", t.Brutto},
             {"juzer", td.LoginUserCode},
             {"telephely", td.SiteCode},
             {"bruttoert", t.Bruttoert},
             {"afas", inv.Afas},
             {"bruttoft", t.Bruttoft},
             {"version", td.ProgramVersion},
             {"ugyfelker", c.Ker},
             {"ugyfelkozter", c.Kozter},
             {"ugyfelkozjel", c.Kozjel},
             {"ugyfelhsz", c.Hsz},
             {"ugyfelep", c.Ep},
             {"ugyfellh", c.Lh},
             {"ugyfelem", c.Em},
             {"ugyfelajto", c.Ajto},
             {"sorszam", sorszam},
             {"kerekinput", inv.Decimals.Document},
             {"kereknetto", inv.Decimals.Huf},
             {"komment", inv.Komment}})
        head.setParam(name, value);
    head.execute();
    // On a change the old lines must go before the edited ones take over their number, or both
    // sets would stand under it. This also needs a work number different from the invoice's own,
    // since otherwise the edited lines would be deleted here.
    if (inv.Mode != core::EditMode::Insert)
        runKeyed(td, kqd_ktgszamla_forgsor, h.Tipus, stored.Number, stored.Number);
    runKeyed(td, kqu_ktgszamla_forgsor, h.Tipus, stored.Number, inv.WorkNumber);
    // The work header goes last, once no line belongs to it any more.
    runKeyed(td, kqd_ktgszamla_forgfej, h.Tipus, stored.Number, inv.WorkNumber);
    if (inv.MakeVoucher)
        core::CreateDocCashVoucher(td, h.Tipus, stored.Number, td.UserCashDesk, "",
                                   " " + inv.Komment, stored.VoucherNumber);
    // What is owed changed: the payment state follows it in the same unit.
    core::OpenBalance(td, h.Tipus, stored.Number, true, false);
    unit.commit();
    // The marker for "no number" is turned into an empty text, so a caller need only test for
    // empty to know that there is no voucher.
    if (stored.VoucherNumber == core::NoDocNumber) stored.VoucherNumber.clear();
    return stored;
}

// Finds the finance entry by the invoice it points to and takes the first row only; no row gives
// an empty result.
std::optional<KtgVoucher> KtgVoucherOf(core::Td& td, std::string_view tipus,
                                       std::string_view number) {
    db::Statement s(td.db1, kq_ktgszamla_penzugy);
    s.setParam("ftipus", tipus);
    s.setParam("fbizonylat", number);
    s.open();
    std::optional<KtgVoucher> v;
    if (s.fetch())
        v = KtgVoucher{text::trim(s.value("PTIPUS").asString()),
                       text::trim(s.value("PBIZONYLAT").asString()),
                       text::trim(s.value("PENZTARKOD").asString())};
    s.close();
    return v;
}

}  // namespace zerib::finance
