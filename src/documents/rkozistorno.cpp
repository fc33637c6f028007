/*
 * Cancels one stored document version by writing its storno, a copy of header, lines and end-value
 * items under another number, and then marking the original with that number.
 * StornoTransferDocument checks whether this is allowed, asks the user when no number was given,
 * and calls writeStorno inside a transaction. VersionCopy serves header and rows alike: it reads
 * the source, copies a row's columns and lets the caller overwrite some before the insert. A
 * refusal comes back as core::NoDocNumber; an exception does too, except under CallerTransaction,
 * where it passes through to the caller.
 */
#include "rkozistorno.h"

#include <exception>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/stockposting.h"
#include "core/stockservices.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "documents/dat2editor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

constexpr const char* kStornoMark = "Select NEV, STORNORA From SZ_STORNO Where KOD = :kod";
// The column order matters to two readers: firstValue takes SORSZAM as the first column, and
// copyHeader reads VEVOI and KONYVELNI by positions 1 and 2.
constexpr const char* kTypeRow = "Select SORSZAM, VEVOI, KONYVELNI From SZ_BIZTIP Where KOD = :kod";
constexpr const char* kCashPayMode = "Select PENZTAR From SZ_FIZMOD Where KOD = :kod";
constexpr const char* kMarkCancelled =
    "Update FORGFEJ Set STORNOBIZ = :stornobiz, STORNOJEL = :stornojel Where TIPUS = :tipus "
    "and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kVersionKeysRkozistorno = "TIPUS,BIZONYLAT,VERZIO";
constexpr const char* kLineKeysRkozistorno = "TIPUS,BIZONYLAT,VERZIO,TETELSOR";
// The storno of an advance or deposit invoice is dated today whatever the company setting.
constexpr const char* kTodayDatedTypes[] = {"EBE", "EBG", "EEE", "EUE"};

bool isYes(const std::string& flag) {
    return text::trim(flag) == "I";
}

// A query over one version of a table, with the insert of a copy generated from its columns.
struct VersionCopy {
    VersionCopy(core::Td& td, const char* table, const char* keys, const std::string& tipus,
                const std::string& bizonylat, int verzio)
        : source(td.db1, std::string("q_stornosrc_") + table),
          insert(td.db1, std::string("qi_stornocopy_") + table),
          update(td.db1, "qu_stornocopy"),
          remove(td.db1, "qd_stornocopy") {
        source.SQL().Assign({std::string("Select * From ") + table,
                             "Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio",
                             std::string(table) == "FORGSOR" ? "Order By TETELSOR" : ""});
        core::Td::OpenQueryParams(source, {"tipus", "bizonylat", "verzio"}, false,
                                  {db::Value(tipus), db::Value(bizonylat), db::Value(verzio)});
        BuildDmlQueries(source, insert, update, keys, remove);
    }
    // Every column of the source's current row into the insert's parameters.
    void copyRow() {
        // Clears whatever set has written, so overrides belong after copyRow, and again for each
        // row.
        insert.Params().ClearValues();
        core::Td::CopyFieldsToParams(insert, source);
    }
    void set(const char* column, db::Value value) {
        insert.ParamByName(column).SetValue(std::move(value));
    }
    db::Query source, insert, update, remove;
};

// The statement must name its parameter kod. Only the first column of the first row is read,
// untrimmed, and a missing row gives the same empty string as an empty value.
std::string firstValue(core::Td& td, const char* sql, const std::string& key) {
    db::Statement s(td.db1, sql);
    s.setParam("kod", key);
    s.open();
    const std::string value = s.fetch() ? s.value(0).asString() : std::string();
    s.close();
    return value;
}

// Steps of refusal before anything is asked or written; says why.
bool stornoAllowed(core::Td& td, const db::Dataset& header) {
    const std::string mark = header.FieldByName("STORNOJEL").AsString();
    db::Statement s(td.db1, kStornoMark);
    s.setParam("kod", mark);
    s.open();
    std::vector<std::pair<std::string, std::string>> rows;
    while (s.fetch()) rows.emplace_back(s.value(0).asString(), s.value(1).asString());
    s.close();
    // Neither a missing mark nor one listed twice gives a clear answer, so both are refused.
    if (rows.size() != 1) {
        core::showUserMessage("Ismeretlen stornó jel:" + mark + ":");
        return false;
    }
    // Whether a document may be cancelled depends on the mark it already carries, so a storno (S)
    // or a cancelled document (X) is judged by its own row in SZ_STORNO.
    if (rows[0].second != "I") {
        core::showUserMessage(rows[0].first + "ot nem lehet stornózni.");
        return false;
    }
    if (header.FieldByName("EV").AsString() < td.WorkingYear) {
        core::showUserMessage("Csak idei bizonylatot stornózhat.");
        return false;
    }
    const std::string closed = td.CegValue("ZARAS");
    // An empty ZARAS means no period is closed. The closing day itself still counts as closed,
    // because the comparison includes equality.
    if (!text::trim(closed).empty() && header.FieldByName("TELJKELT").AsString() <= closed) {
        core::showUserMessage("Lezárt időszak bizonylata nem stornózható.");
        return false;
    }
    return true;
}

bool keepsOriginalDates(core::Td& td, const std::string& tipus) {
    int length = 0;
    bool notNull = false;
    std::string type;
    // CEG need not have the STORNOREGI column; without it the setting counts as off. Only the
    // result of ColumnInfo matters here, not the values it fills in.
    if (!td.ColumnInfo("CEG", "STORNOREGI", length, notNull, type)) return false;
    if (!isYes(td.CegValue("STORNOREGI"))) return false;
    for (const char* t : kTodayDatedTypes)
        if (tipus == t) return false;
    return true;
}

// The storno's header from the cancelled one; returns its fulfilment date.
std::string copyHeader(core::Td& td, const std::string& tipus, const std::string& bizonylat,
                       int verzio, const std::string& number, int serial) {
    VersionCopy h(td, "FORGFEJ", kVersionKeysRkozistorno, tipus, bizonylat, verzio);
    const db::Dataset& old = h.source;
    const std::string today = core::TodayText();
    // Whatever is not overwritten below passes unchanged into the storno. STORNOBIZ is among those
    // columns, so markCancelled must run after this copy, or the storno would carry its own number
    // there.
    h.copyRow();
    h.set("BIZONYLAT", number);
    h.set("ALAPBIZSZ", bizonylat);
    h.set("STORNOJEL", "S");
    // The copy would carry the lock held on the cancelled version.
    h.set("FOGLALT", "");
    h.set("NYOMTPELD", 1);
    h.set("BIZKELT", today);
    h.set("BIZTIME", text::formatDateTime("hh:nn:ss", text::now()));
    h.set("VERSION", td.ProgramVersion);
    h.set("SORSZAM", serial);
    h.set("KULDID", "");
    h.set("VERZIO", 1);
    h.set("ATAD", 0);
    h.set("JUZER", td.LoginUserCode);
    std::string stockDate = today;
    if (keepsOriginalDates(td, tipus)) {
        stockDate = old.FieldByName("TELJKELT").AsString();
        // TELJKELT and AFAKELT stay as copied in this branch. AFAHONAP is the first seven
        // characters of AFAKELT, the length of the yyyy.mm the other branch formats. FIZHATIDO
        // takes the original's SZAMLAKELT from the source row, which setting the storno's own
        // SZAMLAKELT to today does not change.
        h.set("AFAHONAP", old.FieldByName("AFAKELT").AsString().substr(0, 7));
        h.set("SZAMLAKELT", today);
        h.set("FIZHATIDO", old.FieldByName("SZAMLAKELT").AsString());
    } else {
        for (const char* column : {"TELJKELT", "AFAKELT", "SZAMLAKELT", "FIZHATIDO"})
            h.set(column, today);
        h.set("AFAHONAP", text::formatDateTime("yyyy.mm", text::now()));
    }
    db::Statement type(td.db1, kTypeRow);
    type.setParam("kod", tipus);
    type.open();
    const bool invoiced = type.fetch() && isYes(type.value(1).asString()) && tipus != "EBT" &&
                          isYes(type.value(2).asString());
    type.close();
    if (invoiced) h.set("SZAMLASZAM", number);
    h.insert.ExecSQL();
    return stockDate;
}

// The lines or end-value items of the version under the storno's number.
void copyRows(core::Td& td, const char* table, const char* keys, const std::string& tipus,
              const std::string& bizonylat, int verzio, const std::string& number) {
    // Quantities and amounts are copied with their signs unchanged. The pair is told apart by the
    // header marks instead, S on the storno and X on the original, and queries that ask for
    // STORNOJEL = 'N' leave both out.
    VersionCopy rows(td, table, keys, tipus, bizonylat, verzio);
    const bool lines = std::string(table) == "FORGSOR";
    for (rows.source.First(); !rows.source.Eof(); rows.source.Next()) {
        rows.copyRow();
        rows.set("BIZONYLAT", number);
        rows.set("VERZIO", 1);
        if (lines) rows.set("ATAD", 0);
        rows.insert.ExecSQL();
    }
}

void markCancelled(core::Td& td, const std::string& tipus, const std::string& bizonylat, int verzio,
                   const std::string& number) {
    db::Statement mark(td.db1, kMarkCancelled);
    mark.setParam("stornobiz", number);
    mark.setParam("stornojel", "X");
    mark.setParam("tipus", tipus);
    mark.setParam("bizonylat", bizonylat);
    mark.setParam("verzio", verzio);
    mark.execute();
}

// The cancelled side and its storno both leave the book stock: each article of the cancelled
// version is replayed without them, in all its warehouses.
void reverseBookStock(core::Td& td, const std::string& tipus, const std::string& bizonylat,
                      int verzio, const core::StockPostingType& type) {
    if (type.Booked) core::RebuildArticlesOfDocument(td, tipus, bizonylat, verzio);
}

void bookCashVoucher(core::Td& td, const std::string& tipus, const std::string& payMode,
                     const std::string& number, const core::StockPostingType& type) {
    // A voucher needs every condition: a booked customer or supplier type, the company's
    // PENZTARAUT and the pay mode's PENZTAR. A pay mode missing from SZ_FIZMOD reads as empty and
    // so gives no voucher.
    if (!(isYes(type.Customer) || isYes(type.Supplier)) || !type.Booked) return;
    if (!isYes(td.CegValue("PENZTARAUT")) || !isYes(firstValue(td, kCashPayMode, payMode))) return;
    std::string voucher;
    core::CreateDocCashVoucher(td, tipus, number, td.UserCashDesk, "", "", voucher);
}

// The number and every write inside the transaction active on td.db1.
std::string writeStorno(core::Td& td, const std::string& tipus, const std::string& bizonylat,
                        int verzio, const std::string& newNumber, const std::string& payMode) {
    // A return that stands on the document (goods a consignee gave back of a placement) would
    // be left taking back goods that were never moved: it is cancelled first. Read under the
    // headers' lock, which the return's store takes too.
    core::LockDocumentHeaders(td, tipus, bizonylat);
    if (const std::string refusal = core::StornoLinkRefusal(td, tipus, bizonylat);
        !refusal.empty()) {
        core::showUserMessage(refusal);
        return std::string(core::NoDocNumber);
    }
    int serial = 0;
    // A number given by the caller is used trimmed, without drawing one from a sequence; serial
    // then stays 0 and is stored so in SORSZAM.
    std::string number = text::trim(newNumber);
    if (number.empty()) {
        std::string sequence = text::trim(firstValue(td, kTypeRow, tipus));
        // Types with a SORSZAM entry take numbers from that sequence, the others from one named
        // after the type: a blank SORSZAM for EBE gives the sequence EBE.
        if (sequence.empty()) sequence = tipus;
        number = core::NextDocNumber(td, sequence, tipus, serial, true, true, true, 0);
        if (number == core::NoDocNumber) return number;
    }
    copyHeader(td, tipus, bizonylat, verzio, number, serial);
    copyRows(td, "FORGSOR", kLineKeysRkozistorno, tipus, bizonylat, verzio, number);
    copyRows(td, "FORGVEG", kVersionKeysRkozistorno, tipus, bizonylat, verzio, number);
    markCancelled(td, tipus, bizonylat, verzio, number);
    const core::StockPostingType type = core::ReadStockPostingType(td, tipus);
    reverseBookStock(td, tipus, bizonylat, verzio, type);
    bookCashVoucher(td, tipus, payMode, number, type);
    return number;
}

// The lock of step 6, released however the storno ends.
class HeldLock {
  public:
    // The type and number are kept as references, so the caller's strings must live as long as
    // this object. Constructing it takes no lock yet; take does.
    HeldLock(core::Td& td, const std::string& tipus, const std::string& bizonylat, int verzio)
        : td_(td), tipus_(tipus), bizonylat_(bizonylat), verzio_(verzio) {}
    ~HeldLock() {
        if (!held_) return;
        // An exception leaving a destructor would end the program, so a failed release is only
        // reported.
        try {
            core::SetDocLock(td_, false, tipus_, bizonylat_, verzio_);
        } catch (...) {
            core::ReportException(nullptr, std::current_exception());
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool take() { return held_ = core::TakeDocLockOrTell(td_, tipus_, bizonylat_, verzio_); }

  private:
    core::Td& td_;
    const std::string& tipus_;
    const std::string& bizonylat_;
    int verzio_;
    bool held_ = false;
};

}  // namespace

std::string StornoTransferDocument(core::Td& td, const std::string& Tipus,
                                   const std::string& Bizonylat, int Verzio,
                                   const std::string& NewNumber, TransferStornoScope Scope) {
    const std::string none(core::NoDocNumber);
    db::Query header(td.db1, "q_rkozistorno");
    header.SQL().Assign({"Select * From FORGFEJ",
                         "Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio"});
    core::Td::OpenQueryParams(header, {"tipus", "bizonylat", "verzio"}, false,
                              {db::Value(Tipus), db::Value(Bizonylat), db::Value(Verzio)});
    if (header.IsEmpty() || !stornoAllowed(td, header)) return none;
    // The question is asked only when no number came with the call. Choice 0 is "Igen"; any other
    // answer ends without a storno.
    if (text::trim(NewNumber).empty() &&
        core::AskChoice(Tipus + " " + Bizonylat + "\r" + "Stornózza a bizonylatot?", 0,
                        {"Igen", "Nem"}) != 0)
        return none;
    const std::string payMode = header.FieldByName("FIZMOD").AsString();

    // This path takes no HeldLock and catches nothing, so an exception reaches the caller.
    if (Scope == TransferStornoScope::CallerTransaction) {
        db::Transaction storno(td.db1);
        const std::string number = writeStorno(td, Tipus, Bizonylat, Verzio, NewNumber, payMode);
        storno.commit();
        return number;
    }

    if (core::DocLockedOrInactive(td, Tipus, Bizonylat, Verzio, true)) return none;
    // Declared outside the try block, so that the lock is released only after the transaction
    // inside has been committed or abandoned, and also when an exception was caught.
    HeldLock lock(td, Tipus, Bizonylat, Verzio);
    if (!lock.take()) return none;
    try {
        db::Transaction storno(td.db1);
        const std::string number = writeStorno(td, Tipus, Bizonylat, Verzio, NewNumber, payMode);
        if (number == none) return none;
        storno.commit();
        return number;
    } catch (...) {
        // The caller gets the same NoDocNumber for a failure as for a refusal; the details go only
        // to the report.
        core::ReportException(&header, std::current_exception());
        return none;
    }
}

}  // namespace zerib::documents
