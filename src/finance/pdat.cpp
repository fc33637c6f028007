/*
 * Works out what is still open on a financial document and what a bank account or cash desk holds.
 * TP keeps its queries for its whole life, so its methods mostly bind, read and close them.
 * OpenBalance is the centre of the document side: it sets the document's payable amount against
 * its items and can store the payment mark, and LockedOpenBalance and DiscountRemainder build on
 * it. The account and desk balances share another pattern, the opening amount plus receipts less
 * payments. RegisterOpenBalance makes one TP reachable from the core through a file-level pointer,
 * which that TP's destructor clears.
 */
#include "pdat.h"

#include <cmath>
#include <stdexcept>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/financeservices.h"
#include "core/stornolinks.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

void prepare(db::Query& query, std::vector<std::string> lines) {
    query.SQL().Assign(std::move(lines));
}

// The rows' first column added one by one.
double sumRows(db::Query& query) {
    double sum = 0;
    for (query.First(); !query.Eof(); query.Next()) sum += query.Fields(0).AsFloat();
    return sum;
}

// The module whose OpenBalance the core reaches; null while none is registered.
TP* registered = nullptr;

// The documents a payment may name: those not cancelled, and a cancelled one while money moved
// on it.
std::string payableCondition() {
    return "and (F.STORNOJEL is null or " + core::StandsOrOwesBackCondition("F") + ")";
}

}  // namespace

// The queries are all tied to td's connection, so one TP serves one connection only. Their texts
// are set once here; later only q_forgfejben has a line replaced.
TP::TP(core::Td& td)
    : Q_Foldal(td.db1, "Q_Foldal"),
      Q_poldal(td.db1, "Q_poldal"),
      QU_szamlajel(td.db1, "QU_szamlajel"),
      QU_paroskelt(td.db1, "QU_paroskelt"),
      Q_paroskelt(td.db1, "Q_paroskelt"),
      q_rezsi(td.db1, "q_rezsi"),
      q_kban(td.db1, "q_kban"),
      q_forgfejben(td.db1, "q_forgfejben"),
      q_banksz(td.db1, "q_banksz"),
      q_penztar(td.db1, "q_penztar"),
      Q_Bbevetel2(td.db1, "Q_Bbevetel2"),
      Q_Bkiadas2(td.db1, "Q_Bkiadas2"),
      Q_Pbevetel2(td.db1, "Q_Pbevetel2"),
      Q_Pkiadas2(td.db1, "Q_Pkiadas2"),
      q_Pbevetel1(td.db1, "q_Pbevetel1"),
      q_Pkiadas1(td.db1, "q_Pkiadas1"),
      q_PbevetelZ(td.db1, "q_PbevetelZ"),
      q_pkiadasZ(td.db1, "q_pkiadasZ"),
      td_(td) {
    prepare(Q_Foldal, {kQ_Foldal});
    prepare(Q_poldal, {kQ_poldal});
    prepare(QU_szamlajel, {kQU_szamlajel});
    prepare(QU_paroskelt, {kQU_paroskelt});
    prepare(Q_paroskelt, {kQ_paroskelt});
    prepare(q_rezsi, {kq_rezsi});
    prepare(q_kban, {kq_kban});
    // The condition must stay the third line, because FindInvoicesByNumber overwrites index 2.
    prepare(q_forgfejben, {kq_forgfejbenSelect, kq_forgfejbenFrom, payableCondition()});
    prepare(q_banksz, {kq_banksz});
    prepare(q_penztar, {kq_penztar});
    prepare(Q_Bbevetel2, {kQ_Bbevetel2});
    prepare(Q_Bkiadas2, {kQ_Bkiadas2});
    prepare(Q_Pbevetel2, {kQ_Pbevetel2});
    prepare(Q_Pkiadas2, {kQ_Pkiadas2});
    prepare(q_Pbevetel1, {kq_Pbevetel1});
    prepare(q_Pkiadas1, {kq_Pkiadas1});
    prepare(q_PbevetelZ, {kq_PbevetelZ});
    prepare(q_pkiadasZ, {kq_pkiadasZ});
}

TP::~TP() {
    // Only the registered module unhooks the service; a temporary TP, such as the one
    // RegisterOpenBalance's function creates for another connection, must leave it in place when
    // it goes.
    if (registered == this) {
        core::OpenBalanceService() = nullptr;
        registered = nullptr;
    }
}

// The result is the payable amount less the signed sum of payments and discounts: with 10000
// payable, 4000 paid, 500 discounted and a sign of 1, 5500 stays open. A negative result on such a
// document means money owed back. InHuf converts a foreign balance by the document's rate, and
// SetMark also writes the outcome to the document.
double TP::OpenBalance(std::string_view Tipus, std::string_view Bizonylat, bool SetMark,
                       bool InHuf) {
    // The document and its items read at one moment, and the marks written as one unit (inside
    // the caller's unit of work when there is one).
    db::Transaction tx(td_.db1);
    core::Td::OpenQueryParams(Q_Foldal, {"QPFTIPUS", "QPFBIZONYLAT"}, false, {Tipus, Bizonylat});
    // A document without a row (missing, or its payment mode not followed) reads as 0 and ''.
    const auto number = [this](const char* name) { return Q_Foldal.FieldByName(name).AsFloat(); };
    const auto text = [this](const char* name) { return Q_Foldal.FieldByName(name).AsString(); };
    const std::string stornojel = text::trim(text("STORNOJEL"));
    const bool cancelled = stornojel == "X";
    const bool cancelling = stornojel == "S";
    // For a cancelled document the third parameter names the document that cancelled it; otherwise
    // it repeats the document's own number and so brings in no other document.
    const std::string stornobiz = cancelled ? text("STORNOBIZ") : std::string(Bizonylat);
    core::Td::OpenQueryParams(Q_poldal, {"QPFTIPUS", "QPFBIZONYLAT", "QPSTORNOBIZ"}, false,
                              {Tipus, Bizonylat, stornobiz});
    const double paid = Q_poldal.FieldByName("ERTEK").AsFloat();
    // A cash discount settles the rest of a document that stands; a cancelled one owes back only
    // the money paid on it.
    const double discounted =
        core::CountedItemDiscount(stornojel, Q_poldal.FieldByName("SCONTO").AsFloat());
    const double sign = number("ELOJEL");
    const std::string currency = text("DEVIZANEM");
    const bool forint = core::IsForintCurrency(currency);
    const bool foreign = !forint;

    double balance = 0;
    // The balance stays 0, so with SetMark a cancelling document is marked settled.
    if (cancelling) {
        // Its gross is what settles the cancelled document; its items count there.
    } else if (cancelled) {
        // Nothing is payable any more, so only the money moved counts, with its sign turned: 5000
        // paid with a sign of 1 gives -5000.
        balance = -(paid + discounted) * sign;
        if (forint || !InHuf) balance = RoundOpenAmount(forint, balance);
    } else if (foreign && Tipus != "EBJ" && Tipus != "EBI") {
        balance = core::PayableAfterCashDiscount(number("BRUTTOERT"), number("ELOLEG"),
                                                 number("SCONTO"), false) -
                  (paid + discounted) * sign;
        // When forints are asked for, rounding waits until after the rate is applied, because an
        // error in the third decimal would be multiplied by the rate.
        if (!InHuf) balance = RoundOpenAmount(false, balance);
    } else {
        // Payment and deposit requests are valued in forints whatever their currency.
        balance = core::PayableAfterCashDiscount(number("BRUTTO"), number("ELOLEG"),
                                                 number("SCONTO"), true) -
                  (paid + discounted) * sign;
        if (forint) balance = RoundOpenAmount(true, balance);
    }
    // A foreign balance arrives here unrounded and is rounded once, to whole forints: 10.5 at a
    // rate of 390.25 is 4097.625 and becomes 4098.
    if (InHuf && foreign)
        balance = static_cast<double>(core::RoundHalfAway(balance * number("ARFOLYAM")));

    if (SetMark) {
        // Only money decides whether anything was paid, and its absolute value is taken so that a
        // negative sum counts too; a discount alone does not make a document partly paid.
        const std::string_view mark = PaymentMark(forint, balance, std::fabs(paid) > 0);
        core::Td::OpenQueryParams(QU_szamlajel, {"QPSZAMLAJEL", "QPFTIPUS", "QPFBIZONYLAT"}, true,
                                  {mark, Tipus, Bizonylat});
        // A settled document or one with a negative balance also gets its pairing date. Without a
        // base document that is the date of the last payment, possibly empty; with one it is the
        // document's own TELJKELT.
        if (mark == kSettled || balance < 0) {
            std::string settledOn;
            const std::string baseDocument = text::trim(text("ALAPBIZSZ"));
            if (baseDocument.empty())
                LastPaymentDate(Tipus, Bizonylat, settledOn);
            else
                settledOn = text("TELJKELT");
            core::Td::OpenQueryParams(QU_paroskelt, {"QPPAROSKELT", "QPFTIPUS", "QPFBIZONYLAT"},
                                      true, {settledOn, Tipus, Bizonylat});
        }
    }
    // Closing has to wait until here, because the date step above still reads ALAPBIZSZ and
    // TELJKELT from Q_Foldal's open row.
    Q_Foldal.Close();
    Q_poldal.Close();
    tx.commit();
    return balance;
}

// Runs the lock statement before reading, so that the balance is taken after the lock and not from
// an earlier state. It opens no transaction around the two steps; a caller that goes on to write
// by the result must hold one, as DiscountRemainder does, since locks end with their transaction.
double TP::LockedOpenBalance(std::string_view Tipus, std::string_view Bizonylat) {
    db::Statement lock(td_.db1, kq_lockDocument);
    lock.setParam("tipus", std::string(Tipus));
    lock.setParam("bizonylat", std::string(Bizonylat));
    lock.open();
    // The rows are fetched to the end and their contents ignored; the statement is run for its
    // lock, not for data.
    while (lock.fetch()) {
    }
    lock.close();
    return OpenBalance(Tipus, Bizonylat, false, false);
}

// Turns what an item leaves open into that item's cash discount. The item must already be stored,
// as its amount has to be in the balance read here. Locking, writing the discount and renewing the
// mark form one transaction, and the return value is the discount written, which may be 0.
double TP::DiscountRemainder(std::string_view PTipus, std::string_view PBizonylat,
                             std::string_view FTipus, std::string_view FBizonylat, int Szemetke) {
    db::Transaction tx(td_.db1);
    // The open amount before the item less the item's amount: what the item leaves open. Only
    // what is still owed the way the document owes can be let go; a payment beyond it leaves
    // no discount, and the excess stays owed back to the partner.
    const double remainder = LockedOpenBalance(FTipus, FBizonylat);
    const std::optional<DocumentGross> doc = SettledDocumentGross(td_, FTipus, FBizonylat);
    // The product is positive only when remainder and gross have the same sign. With a gross of
    // 10000, a remainder of 200 becomes the discount, while one of -300 after an overpayment gives
    // 0. A document that is not found gives 0 as well.
    const double discount = doc && remainder * doc->Gross > 0 ? remainder : 0.0;
    db::Statement write(td_.db1, kqu_itemDiscount);
    write.setParam("sconto", discount);
    write.setParam("ptipus", std::string(PTipus));
    write.setParam("pbizonylat", std::string(PBizonylat));
    write.setParam("ftipus", std::string(FTipus));
    write.setParam("fbizonylat", std::string(FBizonylat));
    write.setParam("szemetke", Szemetke);
    write.execute();
    // Called again for its side effect: the mark and pairing date must take in the discount just
    // written. It runs even for a discount of 0, since that may have replaced an earlier one.
    OpenBalance(FTipus, FBizonylat, true, false);
    tx.commit();
    return discount;
}

// The date comes from the last row in the query's own order, so that order decides which payment
// counts as last. Date is overwritten in either case, with an empty text when there is no item.
void TP::LastPaymentDate(std::string_view FTipus, std::string_view FBizonylat, std::string& Date) {
    core::Td::OpenQueryParams(Q_paroskelt, {"FTIPUS", "FBIZONYLAT"}, false, {FTipus, FBizonylat});
    Q_paroskelt.Last();
    Date = Q_paroskelt.IsEmpty() ? std::string() : Q_paroskelt.FieldByName("TELJKELT").AsString();
    Q_paroskelt.Close();
}

bool TP::InvoiceNumberExists(std::string_view Tipus, std::string_view SzamlaSzam,
                             std::string_view UgyfelKod) {
    core::Td::OpenQueryParams(q_rezsi, {"TIPUS", "SZAMLASZAM", "ugyfelkod"}, false,
                              {Tipus, text::trim(SzamlaSzam), UgyfelKod});
    const bool exists = !q_rezsi.IsEmpty();
    q_rezsi.Close();
    return exists;
}

bool TP::HasAccountTransfer(std::string_view PBizonylat) {
    core::Td::OpenQueryParams(q_kban, {"pbizonylat"}, false, {PBizonylat});
    const bool exists = !q_kban.IsEmpty();
    q_kban.Close();
    return exists;
}

// Returns the number of matches and leaves q_forgfejben open on them for reading. A blank number
// returns 0 with the query closed, so rows of an earlier search cannot be mistaken for this one's.
int TP::FindInvoicesByNumber(std::string_view Tipus, std::string_view SzamlaSzam,
                             bool IncludeCancelled) {
    q_forgfejben.Close();
    if (text::trim(SzamlaSzam).empty()) return 0;
    // Set on every call, in both directions, or the previous caller's choice about cancelled
    // documents would carry over.
    q_forgfejben.SQL().SetStrings(2, IncludeCancelled ? "" : payableCondition());
    core::Td::OpenQueryParams(q_forgfejben, {"tipus", "szamlaszam"}, false, {Tipus, SzamlaSzam});
    return q_forgfejben.RecordCount();
}

// Both values are copied out before the query closes, so the caller can reuse the query at once.
TP::Opening TP::opening(db::Query& query, const char* param, std::string_view code) {
    core::Td::OpenQueryParams(query, {param}, false, {code});
    // Without a row every item counts, from an opening balance of 0.
    Opening result{query.FieldByName("MIKORTOL").AsString(), query.FieldByName("NYITO").AsFloat()};
    query.Close();
    return result;
}

// An opening balance of 1000 with receipts of 300 and 200 and a payment of 400 gives 1100. The
// account's MIKORTOL is the lower limit for the items, because the opening balance stands for
// everything earlier.
double TP::BankBalance(std::string_view BankKod, std::string_view DateTo) {
    const Opening start = opening(q_banksz, "bankkod", BankKod);
    double balance = start.nyito;
    // The loop holds pointers because it must work on the member queries themselves; the sign
    // beside each one turns payments into deductions.
    for (auto [query, sign] : {std::pair{&Q_Bbevetel2, 1.0}, std::pair{&Q_Bkiadas2, -1.0}}) {
        core::Td::OpenQueryParams(*query, {"datumig", "datumtol", "bankkod"}, false,
                                  {DateTo, start.mikortol, BankKod});
        balance += sign * sumRows(*query);
        query->Close();
    }
    return balance;
}

// Same calculation as BankBalance, for a cash desk. The caller's pair of queries decides how items
// dated dateTo are treated, so receipts and payments must come from the same pair.
double TP::cashDeskBalance(db::Query& receipts, db::Query& payments, std::string_view desk,
                           std::string_view dateTo) {
    const Opening start = opening(q_penztar, "penztarkod", desk);
    double balance = start.nyito;
    for (auto [query, sign] : {std::pair{&receipts, 1.0}, std::pair{&payments, -1.0}}) {
        core::Td::OpenQueryParams(*query, {"datumig", "datumtol", "penztarkod"}, false,
                                  {dateTo, start.mikortol, desk});
        balance += sign * sumRows(*query);
        query->Close();
    }
    return balance;
}

double TP::CashDeskBalanceBefore(std::string_view PenztarKod, std::string_view DateTo) {
    return cashDeskBalance(Q_Pbevetel2, Q_Pkiadas2, PenztarKod, DateTo);
}

double TP::CashDeskBalanceThrough(std::string_view PenztarKod, std::string_view DateTo) {
    return cashDeskBalance(q_Pbevetel1, q_Pkiadas1, PenztarKod, DateTo);
}

// The upper limit is a closing number instead of a date, while the lower one is still the desk's
// MIKORTOL.
double TP::CashDeskBalanceBeforeClosing(std::string_view PenztarKod, int ClosingNo) {
    const Opening start = opening(q_penztar, "penztarkod", PenztarKod);
    double balance = start.nyito;
    for (auto [query, sign] : {std::pair{&q_PbevetelZ, 1.0}, std::pair{&q_pkiadasZ, -1.0}}) {
        core::Td::OpenQueryParams(*query, {"pzar", "datumtol", "penztarkod"}, false,
                                  {ClosingNo, start.mikortol, PenztarKod});
        balance += sign * sumRows(*query);
        query->Close();
    }
    return balance;
}

// Forints are rounded to whole units, other currencies to three decimals: 1234.5678 becomes 1235
// or 1234.568.
double RoundOpenAmount(bool Forint, double Amount) {
    return core::RoundDecimals(Forint ? 0 : 3, Amount);
}

std::string_view PaymentMark(bool Forint, double Open, bool AnythingPaid) {
    // The tolerance is tested before the payments, so a document with a tiny open amount counts as
    // settled even if nothing was paid on it.
    if (core::WithinSettledTolerance(Forint, Open)) return kSettled;
    return AnythingPaid ? kPartlyPaid : kNothingPaid;
}

// The pointer form of the cast yields null for an exception of another type, so an error from
// outside the database engine answers false instead of throwing.
bool IsSettlingConflict(const std::exception& Error) {
    const auto* engine = dynamic_cast<const db::EngineError*>(&Error);
    return engine && engine->category() == db::ErrorCategory::LockConflict;
}

// A later call replaces the earlier module. The stored function holds P by reference, so P has to
// stay alive while registered; its destructor removes the function.
void RegisterOpenBalance(TP& P) {
    registered = &P;
    core::OpenBalanceService() = [&P](core::Td& td, std::string_view docType,
                                      std::string_view docNumber, bool setMark, bool inHuf) {
        // Reusing P for a different connection would read outside the caller's transaction and
        // miss what it has written but not yet committed.
        if (&td == &P.td()) return P.OpenBalance(docType, docNumber, setMark, inHuf);
        // Another connection's caller gets its answer on its own connection.
        TP other(td);
        return other.OpenBalance(docType, docNumber, setMark, inHuf);
    };
}

// Throws instead of handing out a module bound to another connection, whose queries would run
// outside td's work.
TP& FinanceModuleOf(core::Td& td) {
    if (!registered || &registered->td() != &td)
        throw std::logic_error("A pénzügyi adatmodul nincs regisztrálva ehhez az adatmodulhoz.");
    return *registered;
}

namespace {
// Each computed amount is given its plain column name again, so the reader can ask for "BRUTTO" or
// "ELOLEG". Active versions sort first, then higher version numbers: of versions 1, 2 and 3 with 2
// active, 2 comes first; with none active, 3 does.
std::string settledDocumentGrossSql() {
    const auto counted = [](const char* column) {
        return core::CountedHeaderAmount("forgfej", std::string("forgfej.") + column) + " " +
               column;
    };
    return "select forgfej.devizanem, " + counted("brutto") + ", " + counted("bruttoert") + ", " +
           counted("eloleg") +
           ", forgfej.sconto from forgfej where tipus = :tipus and bizonylat = :bizonylat order "
           "by case when coalesce(aktiv, '') in ('I', '') then 0 else 1 end, verzio desc";
}
}  // namespace

std::optional<DocumentGross> SettledDocumentGross(core::Td& td, std::string_view Tipus,
                                                  std::string_view Bizonylat) {
    db::Statement s(td.db1, settledDocumentGrossSql());
    s.setParam("tipus", Tipus);
    s.setParam("bizonylat", Bizonylat);
    s.open();
    // Only the first row is used, so the statement's order picks the version; no row at all means
    // the document does not exist.
    if (!s.fetch()) return std::nullopt;
    DocumentGross doc;
    doc.Devizanem =
        s.value("DEVIZANEM").isNull() ? "" : text::trim(s.value("DEVIZANEM").asString());
    const db::Value& gross =
        s.value(core::IsForintCurrency(doc.Devizanem) ? "BRUTTO" : "BRUTTOERT");
    doc.Gross = gross.isNull() ? 0 : gross.asDouble();
    const auto number = [&s](const char* name) {
        return s.value(name).isNull() ? 0.0 : s.value(name).asDouble();
    };
    // The discount is reckoned on what remains after the advance: a gross of 10000 with an advance
    // of 2000 gives a base of 8000. Null amounts count as 0.
    doc.CashDiscount = core::CashDiscountAmount(doc.Gross - number("ELOLEG"), number("SCONTO"),
                                                core::IsForintCurrency(doc.Devizanem));
    s.close();
    return doc;
}

}  // namespace zerib::finance
