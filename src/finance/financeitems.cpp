/*
 * Supplies what booking finance items and cash vouchers needs: an item's sign and kind, its next
 * line number, its document number and the closing mark of a cash desk. Signs and kinds come from
 * the document type's row, read afresh on each call. The functions share no state beyond the
 * database behind td; MarkCashClosing updates it directly, while NextFinanceDocNumber leaves
 * drawing the number to core.
 */
#include "financeitems.h"

#include <charconv>

#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kTypeRow = "select elojel, tartozik from sz_biztip where kod = :kod";
constexpr const char* kLastLineNumber =
    "SELECT SZEMETKE FROM PENZUGY WHERE PTIPUS = :ptipus AND PBIZONYLAT = :pbizonylat AND FTIPUS "
    "= :ftipus AND FBIZONYLAT = :fbizonylat ORDER BY SZEMETKE DESC";
// Lines that already carry a closing date are skipped, so a later closing takes in just what is
// still open up to and including its own date.
constexpr const char* kMarkClosing =
    "update penzugy set pzar = :pzar, zardatum = :zardatum where penztarkod = :penztarkod and "
    "ptipus in ('PP+', 'PP-') and (zardatum is null or zardatum = '') and teljkelt <= :zardatum";
constexpr std::size_t kTextWidth = 100;

struct TypeRow {
    int sign = 0;
    bool owed = false;
};

// An unknown type keeps the defaults, sign 0 and not owed, so callers get an answer instead of an
// error: CashKindFor then returns kCashPayment.
TypeRow typeRow(core::Td& td, std::string_view type) {
    db::Statement s(td.db1, kTypeRow);
    s.setParam("kod", type);
    s.open();
    TypeRow row;
    if (s.fetch()) {
        row.sign = s.value(0).isNull() ? 0 : static_cast<int>(s.value(0).asInteger());
        row.owed = text::trim(s.value(1).asString()) == "I";
    }
    s.close();
    return row;
}

}  // namespace

int FinanceSign(core::Td& td, std::string_view Kind) {
    return typeRow(td, Kind).sign;
}

std::string CashKindFor(core::Td& td, std::string_view DocType) {
    return std::string(typeRow(td, DocType).owed ? kCashReceipt : kCashPayment);
}

// A negative amount turns the direction round: an owed type gives kOffsetReceivable at 500 and
// kOffsetPayable at -500, a type not owed the reverse. Zero gives kOffsetPayable for both.
std::string OffsettingKindFor(core::Td& td, std::string_view DocType, double Bruttoert) {
    const bool owed = typeRow(td, DocType).owed;
    return std::string((owed && Bruttoert > 0) || (!owed && Bruttoert < 0) ? kOffsetReceivable
                                                                           : kOffsetPayable);
}

int NextFinanceLineNumber(core::Td& td, std::string_view PTipus, std::string_view PBizonylat,
                          std::string_view FTipus, std::string_view FBizonylat) {
    db::Statement s(td.db1, kLastLineNumber);
    s.setParam("ptipus", PTipus);
    s.setParam("pbizonylat", PBizonylat);
    s.setParam("ftipus", FTipus);
    s.setParam("fbizonylat", FBizonylat);
    s.open();
    // Rows come highest number first, so one fetch is enough: after 7 the next is 8, and a pair of
    // documents without items starts at 1.
    const int next = s.fetch() ? static_cast<int>(s.value(0).asInteger()) + 1 : 1;
    s.close();
    return next;
}

std::string CancelledItemText(std::string_view Text) {
    return text::leftChars(std::string(Text) + " / STORNÓZVA", kTextWidth);
}

// The desk code leads the key, so desks number their vouchers separately, and each kind within a
// desk too.
std::string CashVoucherCounter(std::string_view Desk, std::string_view Kind) {
    return std::string(Desk) + std::string(Kind);
}

std::string CashClosingCounter(std::string_view Desk) {
    return std::string(Desk) + "PZAR";
}

std::string NextFinanceDocNumber(core::Td& td, std::string_view CounterKind) {
    int drawn = 0;
    return core::NextDocNumber(td, CounterKind, "", drawn, false, true, false,
                               kFinanceDocNumberWidth);
}

int ClosingNumber(std::string_view NumberText) {
    const std::string digits = text::trim(NumberText);
    int value = 0;
    // Parsing stops at the first character that does not fit, so "12/A" gives 12. Empty text, text
    // starting with a letter and a number too large for int leave 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

int MarkCashClosing(core::Td& td, std::string_view Desk, int Pzar, std::string_view ZarDatum) {
    db::Statement s(td.db1, kMarkClosing);
    s.setParam("pzar", Pzar);
    // Set once but used twice by the statement: as the date stored and as the upper limit for
    // teljkelt.
    s.setParam("zardatum", ZarDatum);
    s.setParam("penztarkod", Desk);
    s.execute();
    return static_cast<int>(s.rowsAffected());
}

bool IsFixedAccountType(core::Td& td, std::string_view Kod) {
    db::Statement s(td.db1, "SELECT FIX FROM SZ_BIZTIP WHERE KOD = :kod");
    s.setParam("kod", std::string(Kod));
    s.open();
    // A missing type counts as not fixed. Case is ignored here, while typeRow accepts only a
    // capital "I".
    const bool fixed = s.fetch() && text::toUpper(text::trim(s.value(0).asString())) == "I";
    s.close();
    return fixed;
}

}  // namespace zerib::finance
