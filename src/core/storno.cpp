#include "storno.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "core/financeservices.h"
#include "core/onlineinvoice.h"
#include "core/stockposting.h"
#include "core/stockservices.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kCashDeskPayMode = "Select PENZTAR From SZ_FIZMOD Where KOD = :kod";
// Every version of the cancelled document is marked and points to its storno.
constexpr const char* kMarkCancelled =
    "Update Forgfej Set stornobiz = :qpstornobiz, stornojel = :qpstornojel Where tipus = "
    ":qptipus and bizonylat = :bizonylat";

// The document's settling ("PR+", "PR-") and write-off ("PL+", "PL-") items: they closed what
// the document left open and moved no money, so they go with the document. What stays owed back
// on a cancelled document is what was paid on it.
constexpr const char* kCancelClosingItems =
    "update PENZUGY set STORNOJEL = 'X' where FTIPUS = :tipus and FBIZONYLAT = :bizonylat and "
    "STORNOJEL = 'N' and PTIPUS in ('PR+', 'PR-', 'PL+', 'PL-')";

// Customer-side types that are not booked but whose storno still carries the displayed
// invoice number: advance, deposit and payment-request invoices and their refunds.
constexpr std::string_view kInvoiceNumberTypes[] = {"EBE", "VBE", "EBJ", "EBI", "EBG", "EEE",
                                                    "VEE", "EEJ", "EUE", "VUE", "EUJ"};
// Advance invoices are paid at the cash desk although they are not booked.
constexpr std::string_view kCashAdvanceTypes[] = {"EBE", "EEE", "EUE"};

template <std::size_t N>
bool isOneOf(std::string_view code, const std::string_view (&codes)[N]) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool isYes(const std::string& flag) {
    return text::trim(flag) == "I";
}

// What the type's SZ_BIZTIP row decides about a storno.
struct StornoType {
    std::string sequence;  // the number counter: SORSZAM, else the type's code
    bool customer = false, supplier = false, booked = false;
    StockPostingType stock;
};

StornoType readStornoType(Td& td, const std::string& docType) {
    Td::OpenQueryParams(td.q_sz_biztip, {"kod"}, false, {db::Value(docType)});
    StornoType t;
    t.sequence = text::trim(td.q_sz_biztip.FieldByName("SORSZAM").AsString());
    if (t.sequence.empty()) t.sequence = docType;
    t.customer = isYes(td.q_sz_biztip.FieldByName("VEVOI").AsString());
    t.supplier = isYes(td.q_sz_biztip.FieldByName("SZALLITOI").AsString());
    t.booked = isYes(td.q_sz_biztip.FieldByName("KONYVELNI").AsString());
    t.stock = ReadStockPostingType(td, docType);
    return t;
}

void openHeader(Td& td, const std::string& docType, const std::string& docNumber, int version) {
    Td::OpenQueryParams(td.q_forgfej, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(docType), db::Value(docNumber), db::Value(version)});
}

std::string headerValue(Td& td, const char* column) {
    return td.q_forgfej.FieldByName(column).AsString();
}

// The storno may go ahead as far as the documents linked to this one are concerned; the
// refusal is shown otherwise.
bool linksAllowStorno(Td& td, const std::string& docType, const std::string& docNumber) {
    const std::string refusal = StornoLinkRefusal(td, docType, docNumber);
    if (refusal.empty()) return true;
    showUserMessage(refusal);
    return false;
}

// A type stored as one side of a pair under one number (a transfer, a consignment placement, an
// assembly or disassembly, PARCSINAL on either side): cancelled here, its other side would keep
// the goods it moved. The movement list cancels both sides in one transaction under one storno
// number; this storno only cancels documents that stand alone.
constexpr const char* kPairedSide =
    "Select B.NEV, B.KODPARJA From SZ_BIZTIP B Left Join SZ_BIZTIP P On P.KOD = B.KODPARJA "
    "Where B.KOD = :kod and Coalesce(Trim(B.KODPARJA), '') <> '' and (Coalesce(Trim(B.PARCSINAL), "
    "'') <> '' or Coalesce(Trim(P.PARCSINAL), '') <> '')";

bool pairAllowsStorno(Td& td, const std::string& docType) {
    db::Statement s(td.db1, kPairedSide);
    s.setParam("kod", docType);
    s.open();
    if (!s.fetch()) return true;
    const std::string name = text::trim(s.value(0).asString());
    const std::string pair = text::trim(s.value(1).asString());
    s.close();
    showUserMessage("A(z) " + docType + " (" + name + ") bizonylat csak a párjával (" + pair +
                    ") együtt stornózható.\rA Raktárközik menü listájában stornózza, ahol a "
                    "bizonylat mindkét oldala egyszerre stornózódik.");
    return false;
}

// Closes the shared datasets the storno used, however it ends.
struct SharedDatasetsClosed {
    Td& td;
    ~SharedDatasetsClosed() {
        for (db::Query* q :
             {&td.q_sforgsor, &td.q_forgfej, &td.q_forgsor, &td.q_forgveg, &td.q_stornocikk})
            q->Close();
    }
};

// The cancelled document's lock, released however the storno ends; a release that fails
// goes to the error handler, since the storno itself has ended by then.
class HeldDocLock {
  public:
    HeldDocLock(Td& td, const std::string& type, const std::string& number, int version)
        : td_(td), type_(type), number_(number), version_(version) {}
    ~HeldDocLock() {
        if (!held_) return;
        try {
            SetDocLock(td_, false, type_, number_, version_);
        } catch (...) {
            ReportException(nullptr, std::current_exception());
        }
    }
    HeldDocLock(const HeldDocLock&) = delete;
    HeldDocLock& operator=(const HeldDocLock&) = delete;

    bool take() { return held_ = TakeDocLockOrTell(td_, type_, number_, version_); }

  private:
    Td& td_;
    const std::string& type_;
    const std::string& number_;
    int version_;
    bool held_ = false;
};

// What the storno's number and the cancelled header give the writes after the header.
struct StornoHeader {
    std::string number;
    std::string base;       // ALAPBIZSZ
    std::string stockDate;  // TELJKELT
    std::string payMode;    // FIZMOD
};

// Step a: the storno's header, every column copied from the cancelled version (open in
// q_forgfej) and then the storno's own values set.
StornoHeader copyHeader(Td& td, const std::string& docType, const std::string& docNumber,
                        const std::string& number, int counter, const StornoType& type) {
    StornoHeader h;
    h.number = number;
    // A correcting invoice's storno refers to the invoice it corrected.
    h.base =
        text::trim(headerValue(td, "HELYESBITO")) == "H" ? headerValue(td, "ALAPBIZSZ") : docNumber;
    h.stockDate = headerValue(td, "TELJKELT");
    h.payMode = headerValue(td, "FIZMOD");
    const std::string vatDate = headerValue(td, "AFAKELT");

    db::Query& insert = td.qi_forgfej;
    insert.Params().ClearValues();
    Td::CopyFieldsToParams(insert, td.q_forgfej);
    auto set = [&insert](const char* column, db::Value value) {
        insert.ParamByName(column).SetValue(std::move(value));
    };
    set("TIPUS", docType);
    set("BIZONYLAT", number);
    set("ALAPBIZSZ", h.base);
    set("STORNOJEL", "S");
    // The copy would carry the lock this workstation holds on the cancelled document.
    set("FOGLALT", "");
    set("NYOMTPELD", 1);
    set("BIZKELT", TodayText());
    set("BIZTIME", text::formatDateTime("hh:nn:ss", text::now()));
    set("VERSION", td.ProgramVersion);
    set("AFAHONAP", vatDate.substr(0, 7));
    if (type.customer) set("SZAMLAKELT", TodayText());
    set("KULDID", "");
    set("VERZIO", 1);
    set("ATAD", 0);
    set("JUZER", td.LoginUserCode);
    if (type.customer && docType != "EBT" &&
        (type.booked || isOneOf(docType, kInvoiceNumberTypes))) {
        std::string shown;
        DisplayInvoiceNumber(td, number, shown);
        set("SZAMLASZAM", shown);
    }
    set("SORSZAM", counter);
    insert.ExecSQL();
    return h;
}

// Step b: the lines, with the columns the line insert names; quantities and amounts as they
// are, so that the stock triggers take them back by the storno's mark.
void copyLines(Td& td, const std::string& docType, const std::string& docNumber, int version,
               const std::string& number) {
    Td::OpenQueryParams(td.q_forgsor, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(docType), db::Value(docNumber), db::Value(version)});
    db::Query& insert = td.qi_forgsor;
    for (td.q_forgsor.First(); !td.q_forgsor.Eof(); td.q_forgsor.Next()) {
        insert.Params().ClearValues();
        Td::CopyFieldsToParams(insert, td.q_forgsor);
        insert.ParamByName("TIPUS").SetValue(docType);
        insert.ParamByName("BIZONYLAT").SetValue(number);
        insert.ParamByName("VERZIO").SetValue(1);
        insert.ParamByName("ATAD").SetValue(0);
        insert.ExecSQL();
    }
}

// Step c: the end-value items.
void copyEndValueItems(Td& td, const std::string& docType, const std::string& docNumber,
                       int version, const std::string& number) {
    Td::OpenQueryParams(td.q_forgveg, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(docType), db::Value(docNumber), db::Value(version)});
    db::Query& insert = td.qi_forgveg;
    for (td.q_forgveg.First(); !td.q_forgveg.Eof(); td.q_forgveg.Next()) {
        insert.Params().ClearValues();
        Td::CopyFieldsToParams(insert, td.q_forgveg);
        insert.ParamByName("tipus").SetValue(docType);
        insert.ParamByName("bizonylat").SetValue(number);
        insert.ParamByName("verzio").SetValue(1);
        insert.ExecSQL();
    }
}

// Step d.
void markCancelled(Td& td, const std::string& docType, const std::string& docNumber,
                   const std::string& number) {
    db::Statement mark(td.db1, kMarkCancelled);
    mark.setParam("qpstornobiz", number);
    mark.setParam("qpstornojel", "X");
    mark.setParam("qptipus", docType);
    mark.setParam("bizonylat", docNumber);
    mark.execute();
    db::Statement closings(td.db1, kCancelClosingItems);
    closings.setParam("tipus", docType);
    closings.setParam("bizonylat", docNumber);
    closings.execute();
}

// Step e: the cancelled document and its storno both leave the book stock, so each article of
// the cancelled version is replayed without them: what the cancelled lines posted is taken
// back at the cost they moved at, not at today's average.
void reverseBookStock(Td& td, const std::string& docType, const std::string& docNumber, int version,
                      const StornoType& type) {
    // A cancelled correction's replaced invoice lines count again before anything is replayed.
    RestoreCorrectedLines(td, docType, docNumber, version);
    if (type.stock.Booked) RebuildArticlesOfDocument(td, docType, docNumber, version);
}

bool paidAtCashDesk(Td& td, const std::string& payMode) {
    db::Statement s(td.db1, kCashDeskPayMode);
    s.setParam("kod", payMode);
    s.open();
    const bool cash = s.fetch() && isYes(s.value(0).asString());
    s.close();
    return cash;
}

// Step f: the cash voucher of the storno on the user's own cash desk.
void bookCashVoucher(Td& td, const std::string& docType, const StornoHeader& h,
                     const StornoType& type) {
    if (!(type.customer || type.supplier)) return;
    if (!type.booked && !isOneOf(docType, kCashAdvanceTypes)) return;
    if (!isYes(td.CegValue("PENZTARAUT")) || !paidAtCashDesk(td, h.payMode)) return;
    std::string voucher;
    CreateDocCashVoucher(td, docType, h.number, td.UserCashDesk, "", "", voucher);
}

// Steps 7 and 8 under the held lock: the number and every write in one transaction. The
// number; NoDocNumber when there is none (nothing written then).
std::string writeStorno(Td& td, const std::string& docType, const std::string& docNumber,
                        int version, StornoQuestion silent, const std::string& givenNumber,
                        const std::function<void()>& alsoInTransaction) {
    const StornoType type = readStornoType(td, docType);
    db::Transaction storno(td.db1);
    // A correction or return of the document another workstation stores now waits for the
    // storno, and one stored since the checks above is seen here, before anything is written.
    LockDocumentHeaders(td, docType, docNumber);
    if (!linksAllowStorno(td, docType, docNumber)) return std::string(NoDocNumber);
    int counter = 0;
    const std::string number =
        silent == StornoQuestion::Silent
            ? text::trim(givenNumber)
            : NextDocNumber(td, type.sequence, docType, counter, true, true, true, 0);
    if (number.empty() || number == NoDocNumber) return std::string(NoDocNumber);
    const StornoHeader h = copyHeader(td, docType, docNumber, number, counter, type);
    copyLines(td, docType, docNumber, version, number);
    copyEndValueItems(td, docType, docNumber, version, number);
    markCancelled(td, docType, docNumber, number);
    RestoreRetiredSources(td, docType, docNumber);
    RestoreDeductedAdvances(td, docType, docNumber, version);
    reverseBookStock(td, docType, docNumber, version, type);
    bookCashVoucher(td, docType, h, type);
    // The two settle each other: their payment states say so from now on.
    OpenBalance(td, docType, docNumber, true, false);
    OpenBalance(td, docType, number, true, false);
    if (alsoInTransaction) alsoInTransaction();
    storno.commit();
    return number;
}

}  // namespace

void StornoDocument(Td& td, const std::string& DocType, const std::string& DocNumber,
                    const StornoGrid* Grid, StornoQuestion Silent, const std::string& GivenNumber,
                    StornoPeriodCheck CheckPeriod, int Version, std::string& NewNumber,
                    const std::function<void()>& AlsoInTransaction) {
    NewNumber = NoDocNumber;
    const SharedDatasetsClosed closeAtEnd{td};
    if (Grid && Grid->SelectedCount > 1) {
        showUserMessage("Egyszerre csak egy bizonylat stornózható");
        return;
    }
    openHeader(td, DocType, DocNumber, Version);
    if (Grid && Grid->DataSet && Grid->DataSet->IsEmpty()) return;
    if (!pairAllowsStorno(td, DocType)) return;
    const bool checkPeriod = CheckPeriod == StornoPeriodCheck::Check;
    if (!StornoAllowed(td, td.q_forgfej, checkPeriod)) return;
    if (!linksAllowStorno(td, DocType, DocNumber)) return;
    if (Silent == StornoQuestion::Ask &&
        AskChoice(DocType + " " + DocNumber + "\r" + "Stornózza a bizonylatot?") != 0)
        return;
    if (DocLockedOrInactive(td, DocType, DocNumber, Version, true)) return;
    const bool online = MustReportOnline(td, DocType, headerValue(td, "SZAMLAKELT"));
    if (online) {
        int status = 0;
        if (!CheckOnlineInvoiceFolders(td, status)) return;
    }

    HeldDocLock lock(td, DocType, DocNumber, Version);
    if (!lock.take()) return;
    // Another workstation may have cancelled the document between the checks and the lock:
    // read it again now that no one else can. The linked documents are read again inside the
    // storno's transaction.
    openHeader(td, DocType, DocNumber, Version);
    if (!StornoAllowed(td, td.q_forgfej, checkPeriod)) return;

    const db::Dataset* sender = Grid ? Grid->DataSet : nullptr;
    std::string number;
    try {
        number =
            writeStorno(td, DocType, DocNumber, Version, Silent, GivenNumber, AlsoInTransaction);
    } catch (...) {
        ReportException(sender, std::current_exception());
        return;
    }
    if (number == NoDocNumber) return;
    // After the commit: the storno is stored whatever happens to its file, and one without a
    // file is recorded as still to report.
    if (online) WriteOnlineInvoiceOrRecord(td, DocType, number, 1, sender);
    NewNumber = number;
}

}  // namespace zerib::core
