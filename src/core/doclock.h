#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/query.h"

// Document locks: the text a workstation writes into FORGFEJ.FOGLALT while it changes a
// document version, the checks lists run before they let a user work on chosen documents,
// the storno and return permissions of a cancellation mark, the deletion of a version, and
// the release of stuck locks and abandoned temporary documents.
namespace zerib::core {

class Td;

// True when the version is locked, or not active (also when it does not exist); with
// ShowMsg the user is told which.
bool DocLockedOrInactive(Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, bool ShowMsg);

// With Lock, takes the lock in one conditional statement that succeeds only on a free,
// active version, and tells whether it did: two workstations asking at the same moment
// cannot both get it. Without Lock, clears the lock; true when the version exists.
// Other workstations must see a lock at once, so it commits by itself: called while a
// transaction is open on db1 it raises std::logic_error.
bool SetDocLock(Td& td, bool Lock, const std::string& DocType, const std::string& DocNumber,
                int Version);

// SetDocLock(true) for a caller that stops when it cannot have the document: when the lock
// is not taken the user gets DocLockedOrInactive's message and the result is false.
bool TakeDocLockOrTell(Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version);

// The lock text of the logged-in user now: LoginUserCode + " " + "yyyy.mm.dd hh:nn".
std::string DocLockText(const Td& td);

// A version as read under its row lock, which the caller's transaction holds until it ends:
// another workstation can neither take, convert nor retire it meanwhile.
struct LockedVersion {
    bool found = false;
    std::string aktiv, foglalt, sors;  // trimmed
    std::string stornojel;             // trimmed; "N" (or empty) for a document in force
};
// Raises std::logic_error outside a transaction on db1: a lock that ends at once holds nothing.
LockedVersion LockVersionRow(Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version);

// Inside the caller's transaction, a version about to be changed by the user's own choice (a
// delete or withdrawal from its list): its row locked (LockVersionRow), so that no other
// workstation takes, converts or retires it before the caller's transaction ends, and the
// message DocLockedOrInactive would show of it as it is now; empty when it is free and active.
std::string LockedOrInactiveRefusal(Td& td, const std::string& DocType,
                                    const std::string& DocNumber, int Version);

// A document another workstation took, converted or retired between the list and the work
// on it; what() is the user's message.
class ProcessedMeanwhile : public std::runtime_error {
  public:
    explicit ProcessedMeanwhile(const std::string& DocNumber);
};

// Inside the caller's transaction, a version the document being stored consumes: its row
// locked (LockVersionRow) and still what the document is made of: found, not cancelled, made
// into no other document (SORS empty, or kGivenBackFate once the storno of an earlier one gave
// it back), and either in force and free or held by EntryLock, the lock the entry's opening
// wrote on its bases (whatever AKTIV the opening gave it); else ProcessedMeanwhile names it.
// ChosenFate, when given, is the SORS the list showed the version with as the user chose it: a
// source that may be made into a document again (a payment request whose advance left part of
// it open) counts as made into no other document since then while its SORS is still that one.
void LockConsumedVersion(Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, const std::string& EntryLock,
                         const std::string& ChosenFate = {});

// Documents made into one must agree in their document discount (ENGEDSZAZ2) and in their
// currency (an empty one and "HUF" are forints alike), for one document has one of each and its
// lines would be priced in it: the message of the first difference, empty when they agree.
std::string CombinedDocsMismatch(double discount, std::string_view currency, double firstDiscount,
                                 std::string_view firstCurrency);

// The documents chosen in a list, for an action on them all: rows are the list's visible
// rows (0-based) in the order the user marked them; the list has TIPUS, BIZONYLAT and VERZIO. Each
// must be of AllowedType, agree with the first one in SameField (and by CombinedDocsMismatch in
// ENGEDSZAZ2 and DEVIZANEM as far as the list has them), have every column of EmptyFields
// (";"-separated) empty, and be free and active. The KeyField values, each followed by ","; "-1"
// after the message of the first document that fails. An empty SameField or EmptyFields checks
// nothing.
std::string CollectSelectedDocs(Td& td, const db::Dataset& list, const std::vector<int>& rows,
                                const std::string& KeyField, const std::string& SameField,
                                const std::string& AllowedType, const std::string& EmptyFields);

// Whether goods may be returned against a document with this cancellation mark; says why not.
bool ReturnAllowedForStorno(Td& td, const std::string& StornoMark);

// Whether the document of DocRow's current row may be cancelled; says why not. CheckPeriod
// refuses documents of an earlier year than the working year and of the closed period
// (TELJKELT not after CEG.ZARAS).
bool StornoAllowed(Td& td, const db::Dataset& DocRow, bool CheckPeriod);

// Deletes the version's texts, end-value items, lines and header as one unit (inside the
// caller's transaction when one is open). Line comments go with the header, and the stock
// triggers take its active lines out of the quantities.
void DeleteDocumentVersion(Td& td, const std::string& DocType, const std::string& DocNumber,
                           int Version);

// ---- The release of stuck locks and abandoned temporary documents

// Orders of the list: by type and number, or by the document's date.
enum class LockListOrder { TypeAndNumber = 0, DocDate = 1 };

// The locked versions and the temporary ("TR") documents dated before the parameter
// :bizkelt (or undated), in the order chosen; the query is left closed.
void configureLockList(db::Query& q, LockListOrder order);

// The date limit of the list for what was typed: the date as "yyyy.mm.dd" when it is a
// valid date text (short forms too), else today.
std::string lockListDateLimit(const std::string& typed);

// A row of that list.
struct LockListRow {
    std::string type, number;
    int version = 1;
    std::string active;  // AKTIV
    std::string date;    // BIZKELT
    std::string lock;    // FOGLALT
};
LockListRow lockListRow(const db::Dataset& list);

struct ReleaseOptions {
    bool deleteTemporary = false;    // a temporary document is deleted rather than released
    bool reactivateInactive = true;  // an inactive version without a newer one becomes active
};

// The questions of the two release buttons.
std::string releaseRowQuestion(const LockListRow& row);
std::string releaseAllQuestion(const std::string& dateLimit);

enum class ReleaseOutcome { Deleted, Kept, Released, Reactivated };

// Releases one row of the list. A temporary document, with deleteTemporary, is deleted when
// it is dated before today or not locked; today's locked one only when confirm (asked the
// question given) says yes, else it is kept as it is. Any other document loses its lock,
// and an inactive one becomes active again with its lines, when reactivateInactive and no
// newer version exists.
ReleaseOutcome ReleaseLockListRow(Td& td, const LockListRow& row, const ReleaseOptions& options,
                                  const std::function<bool(const std::string&)>& confirm);

}  // namespace zerib::core
