/*
 * Answers the questions the cost-invoice header form asks while it is filled in, and clears the
 * rows of an entry that is dropped. The type, partner and payment-mode look-ups each read one row
 * by code and return nothing for an empty or unknown code, so the caller can tell a bad code from
 * a blank result. CheckKtgHeader judges the header as a whole and collects its faults instead of
 * stopping at the first. ReadKtgStoredHeader goes the other way and turns a stored row back into
 * the form's texts and numbers. State is held in the structs passed in and in the database, none
 * in this code.
 */
#include "finance/ktgszamla.h"
#include "finance/ktgszamlarows.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

using namespace ktgrows;

namespace {

// An empty value counts as not existing and costs no query.
bool exists(core::Td& td, const std::string& value, const char* table) {
    return !value.empty() && core::CodeExists(td, value, table, "KOD", false);
}

}  // namespace

// Every mode other than Modify gets the wording for a new document.
std::string KtgCloseQuestion(core::EditMode mode) {
    return std::string("Bizonylat ") +
           (mode == core::EditMode::Modify ? "módosítása" : "felvitele") +
           " közben van. Eldobja a változtatásokat?";
}

std::string KtgTypeFilter(bool customerSide) {
    return customerSide ? "(VEVOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\")"
                        : "(SZALLITOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\")";
}

// An unknown code and a type of the wrong kind give the same empty result. A type flagged for both
// sides passes for either one, since only the asked side's flag is read.
std::optional<KtgDocType> KtgMixedType(core::Td& td, std::string_view code, bool customerSide) {
    if (code.empty()) return std::nullopt;
    db::Query q(td.db1, "q_ktgbiztip");
    if (!openRow(q, kq_ktgszamla_biztip, code)) return std::nullopt;
    const bool side = text(q, customerSide ? "VEVOI" : "SZALLITOI") == "I";
    if (!side || text(q, "VEGYES") != "I" || text(q, "FIX") != "N") return std::nullopt;
    return KtgDocType{text(q, "KOD"), text(q, "NEV"), text(q, "DOSKOD3")};
}

// Tests no flags, so a code that KtgMixedType refuses can still be named here.
std::optional<KtgDocType> KtgTypeOf(core::Td& td, std::string_view code) {
    if (code.empty()) return std::nullopt;
    db::Query q(td.db1, "q_ktgbiztip");
    if (!openRow(q, kq_ktgszamla_biztip, code)) return std::nullopt;
    return KtgDocType{text(q, "KOD"), text(q, "NEV"), text(q, "DOSKOD3")};
}

KtgCustomer ReadKtgCustomer(const db::Dataset& row) {
    KtgCustomer c;
    c.Kod = text(row, "KOD");
    c.Nev = text(row, "NEV");
    c.Irsz = text(row, "IRSZAM");
    c.Varos = text(row, "VAROS");
    // AddressLine fills the street text itself instead of going through the trimming field reader,
    // hence the separate trim after it.
    core::AddressLine(row, c.Utca);
    c.Utca = text::trim(c.Utca);
    c.Ker = text(row, "KERULET");
    c.Kozter = text(row, "KOZTER");
    c.Kozjel = text(row, "KOZJEL");
    c.Hsz = text(row, "HSZ");
    c.Ep = text(row, "EPULET");
    c.Lh = text(row, "LEPCSOHAZ");
    c.Em = text(row, "EMELET");
    c.Ajto = text(row, "AJTO");
    c.Ado = text(row, "ADOSZAM");
    return c;
}

std::optional<KtgCustomer> KtgCustomerOf(core::Td& td, std::string_view code) {
    if (code.empty()) return std::nullopt;
    db::Query q(td.db1, "q_ktgugyfel");
    if (!openRow(q, kq_ktgszamla_ugyfel, code)) return std::nullopt;
    return ReadKtgCustomer(q);
}

// A partner lacking the side's flag is reported just like one that does not exist.
std::optional<KtgCustomer> KtgCustomerOfSide(core::Td& td, std::string_view code,
                                             bool customerSide) {
    if (code.empty()) return std::nullopt;
    db::Query q(td.db1, "q_ktgugyfel");
    if (!openRow(q, kq_ktgszamla_ugyfel, code)) return std::nullopt;
    if (text(q, customerSide ? "VEVO" : "SZALLITO") != "I") return std::nullopt;
    return ReadKtgCustomer(q);
}

std::string KtgDecimals::TotalMask() const {
    return core::NumberFormatMask(12, Huf, true, true);
}

std::string KtgDecimals::LineMask() const {
    return core::NumberFormatMask(12, Document, true, false);
}

// No invoice currency is involved yet, so one look-up serves both members. KtgInvoiceDecimals
// replaces it once the currency is known.
KtgDecimals KtgTypeDecimals(core::Td& td, std::string_view type) {
    const int huf = core::RoundingDecimals(td, "HUF", type);
    return {huf, huf};
}

KtgDecimals KtgInvoiceDecimals(core::Td& td, std::string_view type, std::string_view currency) {
    // The order follows the struct: forint decimals first, document decimals second. Both are
    // ints, so a swap would compile and go unnoticed.
    return {core::RoundingDecimals(td, "HUF", type), core::RoundingDecimals(td, currency, type)};
}

std::string KtgRateText(core::Td& td, std::string_view currency, std::string_view teljkelt) {
    const std::string date = teljkelt.empty() ? core::TodayText() : std::string(teljkelt);
    return text::formatFloat("#####.###", core::ExchangeRateAt(td, currency, date));
}

std::optional<KtgPayMode> KtgPayModeOf(core::Td& td, std::string_view code) {
    if (code.empty()) return std::nullopt;
    db::Query q(td.db1, "q_ktgfizmod");
    if (!openRow(q, kq_ktgszamla_fizmod, code)) return std::nullopt;
    KtgPayMode m{text(q, "KOD"), text(q, "NEV")};
    m.Cash = text(q, "KP") == "I";
    m.CashDesk = text(q, "PENZTAR") == "I";
    // The company setting is read only for cash-desk modes. A cash mode without the cash-desk flag
    // never shows the panel.
    m.PanelShown = m.CashDesk && td.CegValue("PENZTARAUT") == "I";
    return m;
}

// Dates already typed are kept. Run it before CheckKtgHeader, which reports an empty invoice date
// or due date as missing; with an empty fulfilment date it has nothing to copy and they stay
// empty.
void FillCashDates(KtgHeader& header, bool cashPayment) {
    if (!cashPayment) return;
    if (header.Szamlakelt.empty()) header.Szamlakelt = header.Teljkelt;
    if (header.Fizhatido.empty()) header.Fizhatido = header.Teljkelt;
}

core::CollectedErrors CheckKtgHeader(TP& P, const KtgHeader& h, core::EditMode mode) {
    core::Td& td = P.td();
    core::CollectedErrors errors;
    // Returns whether the field is filled, so the tests after && run only on a value that is
    // there. A field thus yields at most one fault: missing or wrong, not both.
    const auto required = [&errors](const std::string& value, const char* missing) {
        if (value.empty()) errors.add(missing);
        return !value.empty();
    };
    if (required(h.Tipus, "Nincs bizonylat típus kiválasztva") && !exists(td, h.Tipus, "SZ_BIZTIP"))
        errors.add("Hibás bizonylat típus");
    if (required(h.UgyfelKod, "Nincs ügyfél kiválasztva") && !exists(td, h.UgyfelKod, "UGYFEL"))
        errors.add(kKtgUnknownCustomer);
    // Only a new invoice is looked up, because a loaded one already bears its stored number. The
    // number counts as repeated only together with the type and the partner.
    if (required(h.Szamlaszam, "Nincs számlaszám megadva") && mode == core::EditMode::Insert &&
        P.InvoiceNumberExists(h.Tipus, h.Szamlaszam, h.UgyfelKod))
        errors.add("Már van ilyen számla rögzítve");
    if (required(h.Devizanem, "Nincs devizanem megadva") && !exists(td, h.Devizanem, "SZ_DEVIZA"))
        errors.add("Hibás devizanem");
    if (required(h.Arfolyam, "Nincs árfolyam megadva")) {
        const double rate = core::ParseNumberDef(h.Arfolyam, 0);
        const bool huf = h.Devizanem == "HUF";
        // Forints must stand at exactly 1 and other currencies must not: HUF at 395 and EUR at 1
        // are both refused, while EUR at 395 passes.
        if ((huf && rate != 1) || (!huf && rate == 1))
            errors.add("A devizanem és az árfolyam nincs összhangban");
    }
    // Pointers to the header's own strings let one loop apply the same two tests to the three
    // dates, in the order listed here.
    for (auto [value, missing, invalid] :
         {std::tuple{&h.Teljkelt, "Nincs teljesítés kelte megadva",
                     "Hibás dátum: teljesítés kelte"},
          {&h.Szamlakelt, "Nincs számla kelte megadva", "Hibás dátum: számla kelte"},
          {&h.Fizhatido, "Nincs fizetési határidő megadva", "Hibás dátum: fizetési határidő "}})
        if (required(*value, missing) && !core::IsValidDateText(*value, false)) errors.add(invalid);
    if (required(h.Fizmod, "Nincs fizetési mód megadva") && !exists(td, h.Fizmod, "SZ_FIZMOD"))
        errors.add("Hibás fizetési mód");
    return errors;
}

std::string KtgHeaderMessage(const core::CollectedErrors& errors) {
    return errors.message(kKtgHeaderErrorsTitle);
}

KtgStoredHeader ReadKtgStoredHeader(const db::Dataset& row) {
    KtgStoredHeader s;
    // The values follow the member order of KtgHeader. All are strings, so a shifted entry would
    // compile and land in the wrong field. The empty fifth one is the rate, filled below once it
    // has been read as a number.
    s.Header = {text(row, "TIPUS"),
                text(row, "SZAMLASZAM"),
                text(row, "UGYFELKOD"),
                text(row, "DEVIZANEM"),
                "",
                text(row, "TELJKELT"),
                text(row, "SZAMLAKELT"),
                text(row, "FIZHATIDO"),
                text(row, "FIZMOD")};
    // Name, address and tax number come from the copies kept on the invoice row, not from the
    // partner's record, so later changes to the partner do not show here.
    KtgCustomer& c = s.Customer;
    c.Kod = s.Header.UgyfelKod;
    c.Nev = text(row, "UGYFELNEV");
    c.Ado = text(row, "UGYFELADO");
    c.Irsz = text(row, "UGYFELIRSZ");
    c.Varos = text(row, "UGYFELVARO");
    c.Utca = text(row, "UGYFELUTCA");
    c.Ker = text(row, "UGYFELKER");
    c.Kozter = text(row, "UGYFELKOZTER");
    c.Kozjel = text(row, "UGYFELKOZJEL");
    c.Hsz = text(row, "UGYFELHSZ");
    c.Ep = text(row, "UGYFELEP");
    c.Lh = text(row, "UGYFELLH");
    c.Em = text(row, "UGYFELEM");
    c.Ajto = text(row, "UGYFELAJTO");
    s.Afas = text(row, "AFAS");
    s.Komment = text(row, "KOMMENT");
    // A column absent from the row reads as 0.
    const auto number = [&row](const char* field) {
        const db::Field* f = row.FindField(field);
        return f ? f->AsFloat() : 0.0;
    };
    s.Arfolyam = number("ARFOLYAM");
    // The text is made from the number just read, so the field and Arfolyam start from the same
    // rate.
    s.Header.Arfolyam = text::formatFloat(kItemRateMask, s.Arfolyam);
    s.Nettoert = number("NETTOERT");
    s.Nettoft = number("NETTOFT");
    s.Bruttoert = number("BRUTTOERT");
    s.Brutto = number("BRUTTO");
    s.Bruttoft = number("BRUTTOFT");
    return s;
}

void DiscardKtgWork(core::Td& td, std::string_view tipus, std::string_view workNumber) {
    db::Transaction unit(td.db1);
    // Both deletes take the same three parameters, so one loop binds them; the lines go before
    // their header row. A work number without rows simply deletes nothing.
    for (const char* sql : {kqd_ktgszamla_forgsor, kqd_ktgszamla_forgfej}) {
        db::Statement del(td.db1, sql);
        del.setParam("tipus", std::string(tipus));
        del.setParam("old_bizonylat", std::string(workNumber));
        del.setParam("verzio", 1);
        del.execute();
    }
    unit.commit();
}

// Rounding and mask are separate arguments and must belong together: the Huf decimals with
// TotalMask, the Document decimals with LineMask.
std::string KtgAmountText(double value, int decimals, std::string_view mask) {
    return text::formatFloat(mask, core::RoundDecimals(decimals, value));
}

}  // namespace zerib::finance
