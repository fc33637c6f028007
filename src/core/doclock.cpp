/*
 * Guards document versions, the FORGFEJ rows keyed by TIPUS, BIZONYLAT and VERZIO, with two
 * separate mechanisms. SetDocLock writes a lasting text into FOGLALT, while LockVersionRow takes a
 * database row lock that lives in the caller's transaction, and LockConsumedVersion and
 * LockedOrInactiveRefusal judge the row under it. The first refuses to run inside an open
 * transaction and the second refuses to run without one, so a caller has to set or clear the text
 * lock outside its own transaction. The rest judges chosen documents and cancellations, deletes
 * versions and releases locks picked from a list.
 */
#include "doclock.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

// DocLockedOrInactive reads these two columns by position, so Foglalt has to stay first and Aktiv
// second.
constexpr const char* kReadLock =
    "Select Foglalt, Aktiv From FORGFEJ Where Tipus= :tipus and Bizonylat = :bizonylat and "
    "Verzio = :verzio";
// Taking the lock and testing that it is free and active are one statement, so two
// workstations cannot both find the version free.
constexpr const char* kTakeLock =
    "Update FORGFEJ Set Foglalt = :foglalt Where Tipus= :tipus and Bizonylat = :bizonylat and "
    "verzio = :verzio and (Foglalt is null or Foglalt = '') and Aktiv = 'I'";
// The "with lock" clause keeps the row locked until the surrounding transaction ends, which is why
// LockVersionRow insists on one.
constexpr const char* kLockVersionRow =
    "Select AKTIV, FOGLALT, SORS, STORNOJEL From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = "
    ":bizonylat "
    "and VERZIO = :verzio with lock";
// Unlike kTakeLock this has no condition on the holder or on Aktiv, so it clears anybody's lock
// and also works on an inactive version. The lock becomes an empty string, not null, which is why
// the other statements accept both as free.
constexpr const char* kClearLock =
    "Update FORGFEJ Set Foglalt = :foglalt Where Tipus= :tipus and Bizonylat = :bizonylat and "
    "verzio = :verzio";
constexpr const char* kStornoMark = "Select * From SZ_STORNO Where Kod = :kod";

// Child tables first: lines and end-value items keep a header from being deleted under them.
constexpr const char* kDeleteVersion[] = {
    "Delete From FORGFEJDUMA Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio",
    "Delete From FORGVEG Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio",
    "Delete From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio",
    "Delete From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio"};

// The outer brackets make the date limit apply to locked versions and TR documents alike. The
// limit :bizkelt stays a parameter for whoever opens the query, and an undated document passes
// whatever the limit is.
constexpr const char* kLockList[] = {
    "Select TIPUS, BIZONYLAT, VERZIO, AKTIV, BIZKELT, UGYFELNEV, FOGLALT From FORGFEJ",
    "Where ((not FOGLALT is null and FOGLALT<>'') or (BIZONYLAT LIKE 'TR%')) and (BIZKELT < "
    ":bizkelt or bizkelt is null)"};
// Indexed by the numeric value of LockListOrder, so the two must keep the same order.
constexpr const char* kLockListOrders[] = {"Order by TIPUS, BIZONYLAT, VERZIO", "Order by BIZKELT"};
constexpr const char* kNewerVersions =
    "SELECT COUNT(*) DARAB FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
    "VERZIO > :verzio";
// Header and lines carry their own AKTIV, so this statement and kActivateLines belong in one
// transaction; otherwise a version could be active with inactive lines.
constexpr const char* kActivateHeader =
    "UPDATE FORGFEJ SET AKTIV='I' WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = "
    ":verzio";
constexpr const char* kActivateLines =
    "UPDATE FORGSOR SET AKTIV='I' WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = "
    ":verzio";

// The statements given to this function must name their parameters exactly :tipus, :bizonylat and
// :verzio; further ones such as :foglalt are bound by the caller.
void bindKey(db::Statement& s, const std::string& type, const std::string& number, int version) {
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.setParam("verzio", version);
}

std::string lockedMessage(const std::string& type, const std::string& number, int version,
                          const std::string& lock) {
    return "A bizonylatot: (" + type + ") " + number + " /" + std::to_string(version) +
           " foglalja: " + lock;
}

// A lock of blanks only counts as free, the same as an empty one.
bool isFree(const std::string& lock) {
    return text::trim(lock).empty();
}

// The SZ_STORNO row of a mark: its name and its two permissions; found false when the mark
// has none.
struct StornoMark {
    bool found = false;
    std::string name, storno, returns;
};

// Reports an unknown mark to the user itself, so callers simply stop when found is false and add
// no message of their own.
StornoMark readStornoMark(Td& td, const std::string& mark) {
    db::Statement s(td.db1, kStornoMark);
    s.setParam("kod", mark);
    s.open();
    StornoMark out;
    if (s.fetch()) {
        out.found = true;
        out.name = s.value("NEV").asString();
        out.storno = s.value("STORNORA").asString();
        out.returns = s.value("VISSZARURA").asString();
        // A key has one row; a second one would leave the mark undecided.
        if (s.fetch()) out.found = false;
    }
    s.close();
    if (!out.found) showUserMessage("Ismeretlen stornó jel:" + mark + ":");
    return out;
}

// Splits at semicolons, trims the parts and drops blank ones: "A; B;" gives "A" and "B". The loop
// runs while start <= size so that the part after the last semicolon is looked at too; an empty
// text gives an empty list, and then no column is checked.
std::vector<std::string> columnList(const std::string& names) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        std::string name = text::trim(std::string_view(names).substr(start, end - start));
        if (!name.empty()) out.push_back(std::move(name));
        start = end + 1;
    }
    return out;
}

// One document of the selection; empty when it passes, else its message.
std::string selectedDocProblem(Td& td, const db::Dataset& list, int row, int first,
                               const std::string& SameField, const std::string& AllowedType,
                               const std::vector<std::string>& emptyFields) {
    // Reads by row number, because the row under test and the first chosen row are compared side
    // by side.
    auto value = [&](int r, const std::string& field) -> const db::Value& {
        return list.valueAt(r, list.FieldByName(field).Index());
    };
    const std::string type = value(row, "TIPUS").asString();
    const std::string number = value(row, "BIZONYLAT").asString();
    const int version = static_cast<int>(value(row, "VERZIO").asInteger());
    if (type != AllowedType) return "Ez a típus nem válaszható ki";
    // A document still in entry (at another desk) is nothing to work on until it is stored.
    if (IsTemporaryDocNumber(number))
        return "A bizonylat még nincs tárolva: " + type + " " + number;
    // The first chosen row is the yardstick, so it trivially agrees with itself and a mismatch is
    // always reported at a later row.
    if (!SameField.empty() &&
        value(row, SameField).asString() != value(first, SameField).asString())
        return "Egymáshoz nem illő bizonylatokat választott ki (" + SameField + " nem egyforma).";
    // The list need not have the discount and currency columns. A missing column yields a null
    // value on both sides, which becomes 0.0 or an empty code below and therefore compares as
    // equal.
    const auto column = [&](int r, const char* field) {
        return list.FindField(field) ? value(r, field) : db::Value();
    };
    const auto amount = [](const db::Value& v) { return v.isNull() ? 0.0 : v.asDouble(); };
    const auto code = [](const db::Value& v) { return v.isNull() ? std::string() : v.asString(); };
    if (const std::string mismatch = CombinedDocsMismatch(
            amount(column(row, "ENGEDSZAZ2")), code(column(row, "DEVIZANEM")),
            amount(column(first, "ENGEDSZAZ2")), code(column(first, "DEVIZANEM")));
        !mismatch.empty())
        return mismatch;
    for (const std::string& field : emptyFields)
        if (!text::trim(value(row, field).asString()).empty())
            return "A bizonylat már fel van dolgozva: " + type + " " + number;
    // The list may have been read a while ago, so lock and activity are fetched again from the
    // database. The query object belongs to td and is shared; the values are copied into strings
    // before it is closed again.
    Td::OpenQueryParams(td.q_forgfej1, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(type), db::Value(number), db::Value(version)});
    const bool exists = !td.q_forgfej1.IsEmpty();
    const std::string lock = exists ? td.q_forgfej1.FieldByName("FOGLALT").AsString() : "";
    const std::string active = exists ? td.q_forgfej1.FieldByName("AKTIV").AsString() : "";
    td.q_forgfej1.Close();
    if (!isFree(lock)) return lockedMessage(type, number, version, lock);
    // A version that no longer exists leaves active empty and is refused here as inactive.
    if (active != "I")
        return "A bizonylat már nem aktív: " + type + " " + number + "\nFrissítsen egyet.";
    return {};
}

}  // namespace

// The discounts are compared exactly, without tolerance. Currency codes are trimmed, put in upper
// case and an empty one read as HUF, so "" and " huf " agree while "" and "EUR" do not. The
// discount is tested first, so a pair differing in both gets the discount message.
std::string CombinedDocsMismatch(double discount, std::string_view currency, double firstDiscount,
                                 std::string_view firstCurrency) {
    if (discount != firstDiscount) return "Eltérő vég-engedmények!";
    const auto code = [](std::string_view c) {
        const std::string upper = text::toUpper(text::trim(c));
        return upper.empty() ? std::string("HUF") : upper;
    };
    if (code(currency) != code(firstCurrency))
        return "Eltérő devizanemű bizonylatokból nem készülhet egy bizonylat!";
    return {};
}

// The time goes down to the minute only, so two locks the same user takes within one minute have
// identical texts.
std::string DocLockText(const Td& td) {
    return td.LoginUserCode + " " + text::formatDateTime("yyyy.mm.dd hh:nn", text::now());
}

LockedVersion LockVersionRow(Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version) {
    // Checked before the statement runs, so a misuse shows up at once instead of giving the caller
    // a result that nothing protects.
    if (!td.db1.activeTransaction())
        throw std::logic_error("LockVersionRow needs the caller's transaction");
    db::Statement s(td.db1, kLockVersionRow);
    bindKey(s, DocType, DocNumber, Version);
    s.open();
    LockedVersion version;
    if (s.fetch()) {
        version.found = true;
        // Null becomes an empty string and blanks are trimmed, so callers can compare the columns
        // directly without handling null.
        const auto text = [&](const char* column) {
            const db::Value v = s.value(column);
            return v.isNull() ? std::string() : text::trim(v.asString());
        };
        version.aktiv = text("AKTIV");
        version.foglalt = text("FOGLALT");
        version.stornojel = text("STORNOJEL");
        version.sors = text("SORS");
    }
    // Closing the cursor does not give up the row lock; that belongs to the transaction.
    s.close();
    return version;
}

ProcessedMeanwhile::ProcessedMeanwhile(const std::string& DocNumber)
    : std::runtime_error("A " + DocNumber + " bizonylatot időközben feldolgozták.") {}

void LockConsumedVersion(Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, const std::string& EntryLock, const std::string& ChosenFate) {
    const LockedVersion version = LockVersionRow(td, DocType, DocNumber, Version);
    // Both an empty mark and "N" mean not cancelled; any other mark refuses the version.
    const bool cancelled = !version.stornojel.empty() && version.stornojel != "N";
    const std::string chosen = text::trim(ChosenFate);
    // Without a chosen fate SORS must be empty or kGivenBackFate. With one, SORS must still equal
    // it: if the list showed "X" and the row now holds "Y", somebody converted the document in
    // between and it is refused.
    const bool unconverted = chosen.empty() ? version.sors.empty() || version.sors == kGivenBackFate
                                            : version.sors == chosen;
    // The two ways in are independent: free demands AKTIV "I" and no lock, while held looks only
    // at the lock text and ignores AKTIV. With an empty EntryLock only the first way is open.
    const bool free = version.aktiv == "I" && version.foglalt.empty();
    const bool held = !EntryLock.empty() && version.foglalt == text::trim(EntryLock);
    // All causes end in the same exception, a missing row included. It leaves through the caller's
    // transaction, so the caller must not go on to commit the document being stored.
    if (!version.found || cancelled || !unconverted || !(free || held))
        throw ProcessedMeanwhile(DocNumber);
}

namespace {

// What DocLockedOrInactive tells of a version with this lock and AKTIV; empty when it is free
// and active.
std::string lockedOrInactiveMessage(const std::string& type, const std::string& number, int version,
                                    const std::string& lock, const std::string& active) {
    if (!isFree(lock)) return lockedMessage(type, number, version, lock);
    if (text::trim(active) != "I")
        return "A bizonylat: (" + type + ") " + number + " /" + std::to_string(version) +
               " már nem aktív. Frissítsen!";
    return {};
}

}  // namespace

bool DocLockedOrInactive(Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, bool ShowMsg) {
    db::Statement s(td.db1, kReadLock);
    bindKey(s, DocType, DocNumber, Version);
    s.open();
    // Both stay empty when no row is found; the message function then sees no lock but an activity
    // other than "I", so a missing version counts as inactive.
    std::string lock, active;
    if (s.fetch()) {
        lock = s.value(0).asString();
        active = s.value(1).asString();
    }
    s.close();
    const std::string message = lockedOrInactiveMessage(DocType, DocNumber, Version, lock, active);
    if (message.empty()) return false;
    if (ShowMsg) showUserMessage(message);
    return true;
}

// Shows nothing itself: the text is returned while the row lock is held, so the caller can end its
// transaction before it puts a message in front of the user.
std::string LockedOrInactiveRefusal(Td& td, const std::string& DocType,
                                    const std::string& DocNumber, int Version) {
    const LockedVersion version = LockVersionRow(td, DocType, DocNumber, Version);
    return lockedOrInactiveMessage(DocType, DocNumber, Version, version.foglalt, version.aktiv);
}

bool SetDocLock(Td& td, bool Lock, const std::string& DocType, const std::string& DocNumber,
                int Version) {
    // Inside an open transaction the lock would stay invisible to other workstations until the
    // commit and would vanish with a rollback.
    if (td.db1.activeTransaction())
        throw std::logic_error(
            "A bizonylat foglalása azonnal érvényes, önálló változás: nyitott tranzakción belül "
            "nem állítható.");
    db::Statement s(td.db1, Lock ? kTakeLock : kClearLock);
    s.setParam("foglalt", Lock ? DocLockText(td) : std::string());
    bindKey(s, DocType, DocNumber, Version);
    try {
        // When taking, no affected row means the version is locked, inactive or missing; the
        // statement cannot tell which, and TakeDocLockOrTell asks DocLockedOrInactive for the
        // reason. When clearing, it only means that the version is missing.
        return s.execute().rowsAffected() > 0;
    } catch (const db::EngineError& e) {
        // Another workstation changed the row while this statement waited for it: it has
        // taken the lock (or changed the version) first.
        if (Lock && e.category() == db::ErrorCategory::LockConflict) return false;
        throw;
    }
}

bool TakeDocLockOrTell(Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version) {
    // A lock let go between the failed attempt and the check is tried once more.
    for (int attempt = 0;; ++attempt) {
        if (SetDocLock(td, true, DocType, DocNumber, Version)) return true;
        // The check shows the message and ends the loop when it finds a reason. If it finds the
        // version free, attempt 0 goes round once more, and attempt 1 gives up so that the loop
        // cannot run on while others keep taking and releasing the lock.
        if (DocLockedOrInactive(td, DocType, DocNumber, Version, true) || attempt == 1)
            return false;
    }
}

// With keys 12 and 15 the result is "12,15,", trailing comma included. An empty selection gives an
// empty string, distinct from the "-1" of a refusal. Nothing is locked here, so a document can
// still be taken by someone else before the caller acts on it.
std::string CollectSelectedDocs(Td& td, const db::Dataset& list, const std::vector<int>& rows,
                                const std::string& KeyField, const std::string& SameField,
                                const std::string& AllowedType, const std::string& EmptyFields) {
    const std::vector<std::string> emptyFields = columnList(EmptyFields);
    std::string result;
    for (int row : rows) {
        const std::string problem =
            selectedDocProblem(td, list, row, rows.front(), SameField, AllowedType, emptyFields);
        if (!problem.empty()) {
            showUserMessage(problem);
            return "-1";
        }
        result += list.valueAt(row, list.FieldByName(KeyField).Index()).asString() + ",";
    }
    return result;
}

bool ReturnAllowedForStorno(Td& td, const std::string& StornoMark) {
    // The parameter hides the struct of the same name inside this function, so the result type is
    // left to auto.
    const auto mark = readStornoMark(td, StornoMark);
    if (!mark.found) return false;
    if (mark.returns == "I") return true;
    showUserMessage(mark.name + "ról nem lehet visszáruzni");
    return false;
}

bool StornoAllowed(Td& td, const db::Dataset& DocRow, bool CheckPeriod) {
    const auto mark = readStornoMark(td, DocRow.FieldByName("STORNOJEL").AsString());
    if (!mark.found) return false;
    if (mark.storno != "I") {
        showUserMessage(mark.name + " nem stornózható.");
        return false;
    }
    const std::string fulfilled = DocRow.FieldByName("TELJKELT").AsString();
    // Tested whatever CheckPeriod says, and before it, since the period comparison below needs a
    // date.
    if (text::trim(fulfilled).empty()) {
        showUserMessage("Fix bizonylat (gyűjtő) nem stornózható.");
        return false;
    }
    if (CheckPeriod) {
        // Year and date are compared as text, which is right only while both sides have the same
        // fixed-width form with the year first. The closing day itself is closed: with ZARAS
        // "2024.03.31" a document of that day is refused and one of "2024.04.01" passes.
        if (DocRow.FieldByName("EV").AsString() < td.WorkingYear) {
            showUserMessage("Előző évi bizonylat nem stornózható.");
            return false;
        }
        if (fulfilled <= td.CegValue("ZARAS")) {
            showUserMessage("Lezárt időszak bizonylata nem stornózható.");
            return false;
        }
    }
    return true;
}

void DeleteDocumentVersion(Td& td, const std::string& DocType, const std::string& DocNumber,
                           int Version) {
    // The commit is reached only after all four deletes have run; an exception from one of them
    // skips it, so no header is left behind without its lines.
    db::Transaction t(td.db1);
    for (const char* sql : kDeleteVersion) {
        db::Statement s(td.db1, sql);
        bindKey(s, DocType, DocNumber, Version);
        s.execute();
    }
    t.commit();
}

// Closes the query before its text is replaced. The caller still has to set :bizkelt, for which
// lockListDateLimit gives the value, and open it.
void configureLockList(db::Query& q, LockListOrder order) {
    q.Close();
    q.SQL().Assign({kLockList[0], kLockList[1], kLockListOrders[static_cast<int>(order)]});
}

std::string lockListDateLimit(const std::string& typed) {
    if (!IsValidDateText(typed, false)) return TodayText();
    std::string digits = DigitsOnly(typed);
    // For example "2024.03" leaves the digits "202403", which become "20240301" and then
    // "2024.03.01".
    if (digits.size() == 6) digits += "01";  // a month stands for its first day
    return CompactDateToDotted(digits);
}

// Copies the fields into strings of its own, so the row stays usable after the list moves on or is
// closed.
LockListRow lockListRow(const db::Dataset& list) {
    return {list.FieldByName("TIPUS").AsString(),
            list.FieldByName("BIZONYLAT").AsString(),
            static_cast<int>(list.FieldByName("VERZIO").AsInteger()),
            list.FieldByName("AKTIV").AsString(),
            list.FieldByName("BIZKELT").AsString(),
            list.FieldByName("FOGLALT").AsString()};
}

std::string releaseRowQuestion(const LockListRow& row) {
    return row.type + " " + row.number + " /" + std::to_string(row.version) +
           "\nBiztos, hogy felszabadítható a bizonylat?";
}

std::string releaseAllQuestion(const std::string& dateLimit) {
    return "Biztos, hogy felszabadíthatóak a " + dateLimit + "-nél régebbi bizonylatok?";
}

ReleaseOutcome ReleaseLockListRow(Td& td, const LockListRow& row, const ReleaseOptions& options,
                                  const std::function<bool(const std::string&)>& confirm) {
    // Without deleteTemporary a TR document goes the ordinary way below and merely loses its lock.
    if (options.deleteTemporary && row.number.starts_with("TR")) {
        const bool mayDelete =
            row.date < TodayText() || isFree(row.lock) ||
            confirm(row.type + " " + row.number + " / " + std::to_string(row.version) +
                    "\nMai átmeneti bizonylat és foglalt (valaki éppen dolgozik benne).\n"
                    "Biztosan törli?");
        if (!mayDelete) return ReleaseOutcome::Kept;
        DeleteDocumentVersion(td, row.type, row.number, row.version);
        return ReleaseOutcome::Deleted;
    }
    // Has to come before the transaction below, because SetDocLock throws when one is open. The
    // release therefore stands even if the reactivation afterwards fails.
    SetDocLock(td, false, row.type, row.number, row.version);
    if (row.active != "N" || !options.reactivateInactive) return ReleaseOutcome::Released;
    db::Transaction t(td.db1);
    db::Statement newer(td.db1, kNewerVersions);
    bindKey(newer, row.type, row.number, row.version);
    newer.open();
    // Reactivating an old version beside a newer one would bring a superseded state back into
    // force. Nothing has been written at this point, so returning without a commit loses nothing.
    const bool hasNewer = newer.fetch() && newer.value(0).asInteger() > 0;
    newer.close();
    if (hasNewer) return ReleaseOutcome::Released;
    for (const char* sql : {kActivateHeader, kActivateLines}) {
        db::Statement s(td.db1, sql);
        bindKey(s, row.type, row.number, row.version);
        s.execute();
    }
    t.commit();
    return ReleaseOutcome::Reactivated;
}

}  // namespace zerib::core
