// The automatic cash voucher of a stored document.

#include "cashvoucher.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "altproc.h"
#include "amounts.h"
#include "apphooks.h"
#include "bizonylatszam.h"
#include "cashdeskaccess.h"
#include "cashvoucherletters.h"
#include "dat.h"
#include "lockwait.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "usermessage.h"

namespace zerib::core {

namespace {

constexpr const char* kReadDocument =
    "Select * From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kInsertVoucher =
    "insert into penzugy (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, "
    "BANKKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, SZOVEG, CIMZETT, EV, STORNOJEL, PENZTARKOD, "
    "PZAR, JUZER, UGYFELKOD, UGYFELNEV, ATAD, KTSGHELY, SCONTO, PERTEK, ARFOLYAM) values "
    "(:ptipus, :pbizonylat, :ftipus, :fbizonylat, :szemetke, :szamlaszam, '', :bizkelt, "
    ":bizkelt, :devizanem, :ertek, :szoveg, :cimzett, :ev, 'N', :penztarkod, 0, :juzer, "
    ":ugyfelkod, :ugyfelnev, 0, '', 0, :pertek, :arfolyam)";
constexpr const char* kDeskCurrency = "Select DEVIZANEM From SZ_PENZTAR Where KOD = :kod";
// Serialises the writers of a desk's cash rows and its closing (LockCashDesk).
constexpr const char* kLockDesk = "SELECT KOD FROM SZ_PENZTAR WHERE KOD = :kod WITH LOCK";

constexpr std::string_view kReceipt = "PP+";
constexpr std::string_view kPayment = "PP-";

constexpr const char* kSupersededVersion =
    "Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO"
    " < :verzio";
// What the valid finance items have settled of the document so far, in its currency and signed
// as they count against it (their cash discounts with them).
constexpr const char* kSettledSoFar =
    "Select Sum(P.ELOJEL * (I.ERTEK + Coalesce(I.SCONTO, 0))) * Max(D.ELOJEL) From PENZUGY I "
    "Join SZ_BIZTIP P On P.KOD = I.PTIPUS Join SZ_BIZTIP D On D.KOD = I.FTIPUS "
    "Where I.FTIPUS = :tipus and I.FBIZONYLAT = :bizonylat and I.STORNOJEL = 'N'";

// What the voucher takes from a version of the document, empty or 0 when there is none. A
// blank invoice number stands for the document's number, a blank currency for "HUF".
struct CashDocument {
    bool found = false;
    double brutto = 0, eloleg = 0, sconto = 0, arfolyam = 0;
    std::string stornojel, bizkelt, fizmod, devizanem, szamlaszam, ugyfelkod, ugyfelnev, ev;
};

CashDocument readDocument(Td& td, std::string_view docType, std::string_view docNumber,
                          int version) {
    db::Statement s(td.db1, kReadDocument);
    s.setParam("tipus", docType);
    s.setParam("bizonylat", docNumber);
    s.setParam("verzio", version);
    s.open();
    CashDocument doc;
    if (s.fetch()) {
        doc.found = true;
        doc.brutto = s.value("BRUTTO").asDouble();
        doc.eloleg = s.value("ELOLEG").asDouble();
        doc.sconto = s.value("SCONTO").asDouble();
        doc.arfolyam = s.value("ARFOLYAM").asDouble();
        doc.stornojel = text::trim(s.value("STORNOJEL").asString());
        doc.bizkelt = s.value("BIZKELT").asString();
        doc.fizmod = s.value("FIZMOD").asString();
        doc.devizanem = text::trim(s.value("DEVIZANEM").asString());
        doc.szamlaszam = text::trim(s.value("SZAMLASZAM").asString());
        doc.ugyfelkod = s.value("UGYFELKOD").asString();
        doc.ugyfelnev = s.value("UGYFELNEV").asString();
        doc.ev = s.value("EV").asString();
        s.close();
    }
    if (doc.szamlaszam.empty()) doc.szamlaszam = std::string(docNumber);
    if (IsForintCurrency(doc.devizanem)) doc.devizanem = "HUF";
    return doc;
}

// A voucher that cannot be made for a reason already known (no error to report).
struct NoVoucher {};

struct CashDocType {
    bool owed = false;  // TARTOZIK: the partner owes, so the cash comes in
    std::string shortName;
};

// The version a new version of the document replaces: the latest one before it; 0 for none.
int supersededVersion(Td& td, std::string_view docType, std::string_view docNumber, int version) {
    if (version <= 1) return 0;
    db::Statement s(td.db1, kSupersededVersion);
    s.setParam("tipus", docType);
    s.setParam("bizonylat", docNumber);
    s.setParam("verzio", version);
    s.open();
    const int superseded =
        s.fetch() && !s.value(0).isNull() ? static_cast<int>(s.value(0).asInteger()) : 0;
    s.close();
    return superseded;
}

double settledSoFar(Td& td, std::string_view docType, std::string_view docNumber) {
    db::Statement s(td.db1, kSettledSoFar);
    s.setParam("tipus", docType);
    s.setParam("bizonylat", docNumber);
    s.open();
    const double settled = s.fetch() && !s.value(0).isNull() ? s.value(0).asDouble() : 0.0;
    s.close();
    return settled;
}

CashDocType readDocType(Td& td, std::string_view docType) {
    Td::OpenQueryParams(td.Q_biztip, {"QPKOD"}, false, {docType});
    CashDocType type;
    if (!td.Q_biztip.IsEmpty()) {
        type.owed = td.Q_biztip.FieldByName("TARTOZIK").AsString() == "I";
        type.shortName = td.Q_biztip.FieldByName("ROVIDNEV").AsString();
    }
    return type;
}

std::string cutToChars(std::string_view text, int width) {
    return width <= 0 ? std::string(text) : text::leftChars(text, static_cast<std::size_t>(width));
}

// The desk code's first character as the database's character set codes it.
int deskMark(std::string_view desk) {
    const std::u32string chars = text::decodeUtf8(desk);
    if (chars.empty()) return 0;
    const std::string latin2 =
        text::fromUtf8(text::encodeUtf8(chars.substr(0, 1)), text::CodePage::Iso8859_2);
    return latin2.empty() ? 0 : static_cast<unsigned char>(latin2[0]);
}

// The names the voucher is written with, cut to what PENZUGY holds: CIMZETT is narrower than
// the document's UGYFELNEV, and a longer name must not cost the voucher.
int addresseeWidth(Td& td) {
    int length = 0;
    bool notNull = false;
    std::string type;
    td.ColumnInfo("PENZUGY", "CIMZETT", length, notNull, type);
    return length;
}

struct Voucher {
    std::string kind;
    double amount = 0;      // in the document's currency (ERTEK)
    double deskAmount = 0;  // in the desk's currency (PERTEK)
    db::Value rate;         // the rate between the two; none when no conversion was made
    std::string desk;
    std::string text;
};

// The desk's currency, "HUF" when blank or when the desk has no row.
std::string deskCurrency(Td& td, std::string_view desk) {
    db::Statement s(td.db1, kDeskCurrency);
    s.setParam("kod", desk);
    s.open();
    std::string currency = s.fetch() ? text::toUpper(text::trim(s.value(0).asString())) : "";
    s.close();
    return currency.empty() ? "HUF" : currency;
}

// The amount in the desk's currency when it differs from the document's, converted through
// forints at the document's rate (the rate table's on the document's date when the document
// carries none): rounded to whole forints on a forint desk, unrounded on a desk of another
// currency at that currency's rate on the document's date. False when a rate is missing.
bool convertForDesk(Td& td, Voucher& voucher, const CashDocument& doc) {
    voucher.deskAmount = voucher.amount;
    const std::string currency = deskCurrency(td, voucher.desk);
    const std::string docCurrency = text::toUpper(doc.devizanem);
    if (SameCurrency(currency, docCurrency)) return true;
    double toForints = 1;
    if (!IsForintCurrency(docCurrency)) {
        toForints = doc.arfolyam;
        if (toForints <= 0) toForints = FindExchangeRate(td, docCurrency, doc.bizkelt).value_or(0);
        if (toForints <= 0) return false;
    }
    if (IsForintCurrency(currency)) {
        voucher.deskAmount = static_cast<double>(
            RoundHalfAway(static_cast<long double>(voucher.amount) * toForints));
        voucher.rate = toForints;
        return true;
    }
    const std::optional<double> deskRate = FindExchangeRate(td, currency, doc.bizkelt);
    if (!deskRate || *deskRate <= 0) return false;
    voucher.deskAmount = voucher.amount * toForints / *deskRate;
    voucher.rate = toForints / *deskRate;
    return true;
}

// A voucher of nothing, or of the one or two forints that the payment rounding leaves, is not
// worth a line in the cash book.
bool worthWriting(const Voucher& voucher, const CashDocument& doc) {
    if (voucher.amount == 0) return false;
    return !IsForintCurrency(doc.devizanem) || std::fabs(voucher.amount) > 2;
}

void insertVoucher(Td& td, db::Query& insert, const Voucher& voucher, const std::string& number,
                   std::string_view docType, std::string_view docNumber, const CashDocument& doc) {
    const std::vector<std::pair<const char*, db::Value>> values = {
        {"ptipus", voucher.kind},
        {"pbizonylat", number},
        {"ftipus", docType},
        {"fbizonylat", docNumber},
        {"szemetke", deskMark(voucher.desk)},
        {"szamlaszam", doc.szamlaszam},
        {"bizkelt", doc.bizkelt},
        {"devizanem", doc.devizanem},
        {"ertek", voucher.amount},
        {"pertek", voucher.deskAmount},
        {"arfolyam", voucher.rate},
        {"szoveg", voucher.text},
        {"cimzett", cutToChars(doc.ugyfelnev, addresseeWidth(td))},
        {"ev", doc.ev},
        {"penztarkod", voucher.desk},
        {"juzer", td.LoginUserCode},
        {"ugyfelkod", doc.ugyfelkod},
        {"ugyfelnev", doc.ugyfelnev}};
    for (const auto& [name, value] : values) insert.ParamByName(name).SetValue(value);
    insert.ExecSQL();
}

}  // namespace

void LockCashDesk(Td& td, std::string_view Desk) {
    LockRowsBySelect(td.db1, kLockDesk, [&](db::Statement& lock) { lock.setParam("kod", Desk); });
}

void CreateDocCashVoucher(Td& td, std::string_view DocType, std::string_view DocNumber,
                          std::string_view CashDesk, std::string_view GivenNumber,
                          std::string_view TextSuffix, std::string& VoucherNumber, int Version) {
    VoucherNumber = std::string(NoDocNumber);
    const bool brasol = text::trim(td.CegValue("BRASOLSPEC")) == "I";

    const CashDocument doc = readDocument(td, DocType, DocNumber, Version);
    const CashDocType type = readDocType(td, DocType);
    const bool cancelling = doc.stornojel == "S" || doc.stornojel == "X";
    double amount = PayableAfterCashDiscount(doc.brutto, doc.eloleg, doc.sconto,
                                             IsForintCurrency(doc.devizanem)) *
                    (cancelling ? -1 : 1);
    // The voucher takes what is still open: whatever settled the document so far (the versions a
    // new version replaces, or the document itself when it is changed at its own version: their
    // cash vouchers, bank items, offsettings) is not taken again. A new document has nothing
    // settled yet; a cancelling one is settled by the document it cancels, not by items.
    if (!cancelling || supersededVersion(td, DocType, DocNumber, Version))
        amount -= settledSoFar(td, DocType, DocNumber);

    Voucher voucher;
    voucher.kind = type.owed ? kReceipt : kPayment;
    const std::string companyDesk = text::trim(td.CegValue("PENZTARKOD"));
    voucher.desk = text::trim(CashDesk);
    // No desk named (a header whose desk was left empty): the user's own desk when he has one,
    // else the company's.
    const DeskRestriction restriction = CashDeskRestriction(td);
    if (voucher.desk.empty() && restriction.access == DeskAccess::One)
        voucher.desk = restriction.desk;
    if (voucher.desk.empty() || voucher.desk == kEveryDesk) voucher.desk = companyDesk;
    voucher.amount =
        brasol ? amount : RoundForPayment(td, doc.bizkelt, doc.fizmod, doc.devizanem, amount);
    if (brasol && voucher.amount < 0) {
        // This edition books every voucher with a positive amount: a refund is cash paid out.
        voucher.amount = -voucher.amount;
        voucher.kind = voucher.kind == kReceipt ? kPayment : kReceipt;
    }
    // Tested before a number is drawn: a voucher not written leaves no gap in the sequence.
    if (!worthWriting(voucher, doc)) return;
    // The desk takes the voucher only from a user who may work with it, as the cash entry would
    // offer it, whichever desk the caller names (the user's own, the one typed in the
    // document's header); a user without a desk of their own books on the company's desk.
    if (const std::string why = CashVoucherDeskRefusal(td, voucher.desk); !why.empty()) {
        showUserMessage(why);
        throw SilentAbort();
    }
    voucher.text = cutToChars(doc.szamlaszam + " sz. " + type.shortName + std::string(TextSuffix) +
                                  (cancelling ? " STORNÓ" : ""),
                              td.CashTextWidth);

    // Without a rate for the desk's currency the cash cannot be booked in it: no voucher, and
    // the store stops as for any voucher that cannot be made.
    const bool converted = convertForDesk(td, voucher, doc);

    db::Query insert(td.db1, "qi_penzugy");
    insert.SQL().Assign({kInsertVoucher});
    const db::Dataset* failedAt = nullptr;
    std::exception_ptr failure;
    try {
        if (!converted) throw NoVoucher();
        // The number is drawn inside this transaction too, so it goes back with a voucher that
        // fails.
        db::Transaction tx(td.db1);
        // The desk is held before its number is drawn, as every writer of its cash rows holds
        // it: a closing of the desk running meanwhile either counts this voucher or leaves it
        // to the next one.
        LockCashDesk(td, voucher.desk);
        std::string number = text::trim(GivenNumber);
        if (number.empty()) {
            int drawn = 0;
            number =
                NextDocNumber(td, voucher.desk + voucher.kind, "", drawn, false, true, false, 7);
        }
        VoucherNumber = number;
        if (number != NoDocNumber) {
            failedAt = &insert;
            insertVoucher(td, insert, voucher,
                          CashVoucherNumberWithLetters(td, CashVoucherWriter::Automatic, number,
                                                       voucher.kind, voucher.desk),
                          DocType, DocNumber, doc);
            failedAt = &td.qu_forgfej;
            Td::OpenQueryParams(td.qu_forgfej, {"tipus", "bizonylat"}, true, {DocType, DocNumber});
            failedAt = nullptr;
            tx.commit();
            return;
        }
    } catch (const NoVoucher&) {
        // Told below like any voucher that cannot be made; nothing to report as an error.
    } catch (...) {
        // The transaction has been rolled back by now: voucher, paid mark and number are gone
        // before anyone is told.
        failure = std::current_exception();
    }
    // A number that could not be drawn has been explained already (a full counter) or given
    // up by the user; only an error goes to the error handler.
    if (failure) ReportException(failedAt, failure);
    showUserMessage("Nem lehet ilyen bizonylatot csinálni: Pénztár=" + voucher.kind + " " +
                    VoucherNumber + " " + "forgfej=" + std::string(DocType) + " " +
                    std::string(DocNumber));
    VoucherNumber = std::string(NoDocNumber);
    throw SilentAbort();
}

}  // namespace zerib::core
