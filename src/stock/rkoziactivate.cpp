/*
 * Makes a received document active and settles the stock requests it answers. The document is
 * locked first; then, in one transaction, its version is checked again, its inactive lines are
 * remembered, it is activated and posted, and the remembered quantities are taken off the open
 * lines of the requests named in EREDET. Those requests are closed, what is still missing is
 * copied into their next versions, and last the paired document is activated. The order matters,
 * because several steps select rows by AKTIV, which other steps change. Once taken, the document
 * lock is given back on success, refusal and failure alike.
 */
#include <algorithm>
#include <cstdint>
#include <set>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/linequantity.h"
#include "core/lockwait.h"
#include "core/stockposting.h"
#include "core/usermessage.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/rkozi.h"
#include "stock/rkozisql.h"

namespace zerib::stock {

namespace {

// The prompt reads the first column, the activation the second.
constexpr const char* kHeader =
    "Select AKTIV, EREDET From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio";
constexpr const char* kInactiveLineCount =
    "Select count(*) From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio and AKTIV = 'N'";
constexpr const char* kInactiveLines =
    "Select RAKTAR, ARUKOD, MENNYISEG From FORGSOR Where TIPUS = :tipus and BIZONYLAT = "
    ":bizonylat and VERZIO = :verzio and AKTIV = 'N' Order by TETELSOR";
// The condition AKTIV = 'N' makes the affected row count tell whether anything changed: a header
// that is already active counts as 0.
constexpr const char* kActivateHeader =
    "Update FORGFEJ Set AKTIV = 'I' Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio and AKTIV = 'N'";
constexpr const char* kActivateLines =
    "Update FORGSOR Set AKTIV = 'I' Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio and AKTIV = 'N'";
// The lock of an activation: free is enough, as the version to activate is inactive.
constexpr const char* kTakeFreeLock =
    "Update FORGFEJ Set Foglalt = :foglalt Where Tipus= :tipus and Bizonylat = :bizonylat and "
    "verzio = :verzio and (Foglalt is null or Foglalt = '')";
constexpr const char* kCounterType = "Select KODPARJA From SZ_BIZTIP Where KOD = :kod";
// Max gives one row even when no version matches, with a null in it, so the reader tests for null
// as well as for a row.
constexpr const char* kLatestVersion =
    "Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat";

// kLatestVersion looks at all versions of a document and has no verzio parameter, so the version
// is bound only where the statement names it.
void bindKey(db::Statement& s, const std::string& type, const std::string& number, int version) {
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    if (s.hasParam("verzio")) s.setParam("verzio", version);
}

// The rows made active, header and lines together.
std::int64_t activate(core::Td& td, const std::string& type, const std::string& number,
                      int version) {
    // Both updates run whatever the first one finds: a header can be active while some lines are
    // not, and the result is then the number of those lines alone.
    std::int64_t changed = 0;
    for (const char* sql : {kActivateHeader, kActivateLines}) {
        db::Statement s(td.db1, sql);
        bindKey(s, type, number, version);
        changed += s.execute().rowsAffected();
    }
    return changed;
}

// The version as it stands now, read under its row lock, which the caller's transaction holds:
// the document's latest, not cancelled. The list may show one that a later version of the
// document, stored since, has retired with its pair (inactive as well): made active, the goods
// would move twice.
bool versionInForce(core::Td& td, const std::string& type, const std::string& number, int version) {
    const core::LockedVersion v = core::LockVersionRow(td, type, number, version);
    // An empty STORNOJEL and "N" both count as not cancelled.
    const bool cancelled = !v.stornojel.empty() && v.stornojel != "N";
    db::Statement latest(td.db1, kLatestVersion);
    bindKey(latest, type, number, version);
    latest.open();
    // With version 2 listed and version 3 stored since, Max gives 3 and version 2 is refused.
    const bool newest =
        latest.fetch() && !latest.value(0).isNull() && latest.value(0).asInteger() == version;
    latest.close();
    return v.found && !cancelled && newest;
}

// Empty both when the type has no row and when KODPARJA is blank; the activation then leaves out
// the paired document.
std::string counterTypeOf(core::Td& td, const std::string& type) {
    db::Statement s(td.db1, kCounterType);
    s.setParam("kod", type);
    s.open();
    const std::string counter = s.fetch() ? text::trim(s.value(0).asString()) : std::string();
    s.close();
    return counter;
}

// Has to run before activate(): afterwards the version has no line with AKTIV = 'N' and the
// requests would be served with nothing. Lines activated earlier are left out, so their quantities
// are not taken off a request a second time.
std::vector<ReceivedLine> inactiveLines(core::Td& td, const std::string& type,
                                        const std::string& number, int version) {
    db::Statement s(td.db1, kInactiveLines);
    bindKey(s, type, number, version);
    s.open();
    std::vector<ReceivedLine> lines;
    while (s.fetch())
        lines.push_back({s.value(0).asString(), s.value(1).asString(), s.value(2).asDouble()});
    s.close();
    return lines;
}

// The requests' versions in force locked before their lines are read: another workstation's
// activation or requalification serving them meanwhile is waited for, and what it left is read.
void lockRequests(core::Td& td, const std::string& requestType,
                  const std::vector<std::string>& numbers) {
    core::LockRowsBySelect(td.db1,
                           "Select BIZONYLAT From FORGFEJ Where TIPUS = :tipus and AKTIV = 'I' and "
                           "BIZONYLAT in" +
                               rkozisql::parameterList(numbers.size()) + " With Lock",
                           [&](db::Statement& s) {
                               s.setParam("tipus", requestType);
                               rkozisql::bindNumbers(s, numbers);
                           });
}

// The sort order is what ConsumeRequestLines relies on: lines of one warehouse and article stand
// next to each other, and among them the lowest BIZONYLAT is served first. Only active rows are
// read, so this has to come before deactivateRequests.
std::vector<RequestLine> requestLines(core::Td& td, const std::string& requestType,
                                      const std::vector<std::string>& numbers) {
    db::Statement s(
        td.db1,
        "Select BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, NETTOAR From FORGSOR "
        "Where TIPUS = :tipus and AKTIV = 'I' and BIZONYLAT in" +
            rkozisql::parameterList(numbers.size()) + " Order by RAKTAR, ARUKOD, BIZONYLAT");
    s.setParam("tipus", requestType);
    rkozisql::bindNumbers(s, numbers);
    s.open();
    std::vector<RequestLine> lines;
    while (s.fetch())
        lines.push_back({s.value(0).asString(), static_cast<int>(s.value(1).asInteger()),
                         static_cast<int>(s.value(2).asInteger()), s.value(3).asString(),
                         s.value(4).asString(), s.value(5).asDouble(), s.value(6).asDouble()});
    s.close();
    return lines;
}

// Closes the active rows of the requests whether or not goods came for them; the missing part
// comes back through keepRemainders. That has to run afterwards, as this update would also match
// the new versions, which start with AKTIV = 'I'.
void deactivateRequests(core::Td& td, const std::string& requestType,
                        const std::vector<std::string>& numbers) {
    for (const char* table : {"FORGSOR", "FORGFEJ"}) {
        db::Statement s(td.db1, std::string("Update ") + table +
                                    " Set AKTIV = 'N' Where TIPUS = :tipus and AKTIV = 'I' and "
                                    "BIZONYLAT in" +
                                    rkozisql::parameterList(numbers.size()));
        s.setParam("tipus", requestType);
        rkozisql::bindNumbers(s, numbers);
        s.execute();
    }
}

// What is still missing of the requests lives on as their next version.
void keepRemainders(core::Td& td, const std::string& requestType,
                    const std::vector<RequestLine>& ASorok) {
    // The lines are ordered by warehouse and article, so those of one request may lie apart; the
    // set makes sure its header is copied once, at its first line with a remainder.
    std::set<std::string> started;
    std::vector<std::pair<std::string, int>> newVersions;
    for (const RequestLine& l : ASorok) {
        // A request with no quantity left on any line gets no next version and simply stays
        // closed.
        if (l.MENNYISEG <= 0) continue;
        const int next = l.VERZIO + 1;
        if (started.insert(l.BIZONYLAT).second) {
            rkozisql::copyRows(td.db1, "FORGFEJ",
                               "TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio",
                               {{"tipus", db::Value(requestType)},
                                {"bizonylat", db::Value(l.BIZONYLAT)},
                                {"verzio", db::Value(l.VERZIO)}},
                               // A lock another workstation holds on the version consumed
                               // is its own: the remainder starts free.
                               {{"VERZIO", db::Value(next)},
                                {"AKTIV", db::Value("I")},
                                {"FOGLALT", db::Value("")}});
            newVersions.emplace_back(l.BIZONYLAT, next);
        }
        // TETELSOR is not changed, so a remainder keeps its line number. NETTO is worked out again
        // from the remaining quantity: 2 pieces missing of 5 at a NETTOAR of 100 give MENNYISEG 2
        // and NETTO 200.
        rkozisql::copyRows(td.db1, "FORGSOR",
                           "TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio and "
                           "TETELSOR = :tetelsor",
                           {{"tipus", db::Value(requestType)},
                            {"bizonylat", db::Value(l.BIZONYLAT)},
                            {"verzio", db::Value(l.VERZIO)},
                            {"tetelsor", db::Value(l.TETELSOR)}},
                           {{"VERZIO", db::Value(next)},
                            {"MENNYISEG", db::Value(l.MENNYISEG)},
                            {"NETTO", db::Value(l.MENNYISEG * l.NETTOAR)},
                            {"AKTIV", db::Value("I")}});
    }
    // The totals come last, when all remaining lines of a new version are in place; its header was
    // copied from the version that held the full quantities.
    documents::Td2 d2(td);
    for (const auto& [number, version] : newVersions)
        d2.UpdateDocumentTotals(requestType, number, version);
}

}  // namespace

// Any type other than "MB+" gives "MRI", so a wrong type is not noticed here.
std::string RequestTypeOf(const std::string& DocType) {
    return DocType == "MB+" ? "BBR" : "MRI";
}

std::string ReceivedWordsOf(const std::string& DocType) {
    return DocType == "MB+" ? " bizományosi áruk átvétele" : " raktárközi átvétel";
}

// An inactive header leads to the question about the whole document, an active one with inactive
// lines to the question about those lines, and an active one without them to the message.
// ActivateReceivedDocument calls this again inside its transaction and takes ask = false as a
// refusal.
ActivationPrompt ActivationPromptOf(core::Td& td, const std::string& DocType,
                                    const std::string& DocNumber, int Version) {
    const std::string words = DocNumber + " sz." + ReceivedWordsOf(DocType);
    db::Statement header(td.db1, kHeader);
    bindKey(header, DocType, DocNumber, Version);
    header.open();
    // A header that is not found gives an empty text and is treated like an inactive one.
    const std::string active = header.fetch() ? header.value(0).asString() : std::string();
    header.close();
    if (active != "I") return {true, "Biztos, hogy aktiválja a" + words + " bizonylatot?"};
    db::Statement count(td.db1, kInactiveLineCount);
    bindKey(count, DocType, DocNumber, Version);
    count.open();
    const long long inactive = count.fetch() ? count.value(0).asInteger() : 0;
    count.close();
    if (inactive == 0) return {false, "A " + words + " bizonylat minden sora már aktív"};
    return {true, "Biztos, hogy aktiválja a" + words + " bizonylat még inaktív " +
                      std::to_string(inactive) + " sorát ?"};
}

std::vector<std::string> RequestNumbersOf(const std::string& Eredet, const std::string& RequestType,
                                          int DocNumberWidth) {
    // The added blank completes the piece of the last number. With type "MRI" and a width of 7,
    // "MRI 1234567 1234568" becomes " 1234567 1234568 ", 17 characters, cut into " 1234567" and "
    // 1234568", which are then trimmed.
    std::string text = text::trim(Eredet) + " ";
    for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
    if (!RequestType.empty())
        for (std::size_t at; (at = text.find(RequestType)) != std::string::npos;)
            text.erase(at, RequestType.size());
    std::vector<std::string> numbers;
    if (text::trim(text).empty() || DocNumberWidth <= 0) return numbers;
    const std::size_t piece = static_cast<std::size_t>(DocNumberWidth) + 1;
    // Rounding decides whether a rest at the end is still a piece: 17 characters in pieces of 8
    // give 2.125, so 2, and the last blank is not read. A rest of half a piece or more is read as
    // one more number.
    const auto count = core::RoundHalfAway(static_cast<long double>(text.size()) / piece);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::size_t from = static_cast<std::size_t>(i) * piece;
        if (from >= text.size()) break;
        const std::string number = text::trim(text.substr(from, piece));
        // A piece wider than a number names no document; bound, it would not even compare.
        if (!number.empty() && number.size() <= piece - 1 &&
            std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    return numbers;
}

void ConsumeRequestLines(std::vector<RequestLine>& ASorok,
                         const std::vector<ReceivedLine>& Received) {
    for (const ReceivedLine& r : Received) {
        double left = r.MENNYISEG;
        // The search starts at the front for each received line, so a second line of the same
        // article passes over request lines already at 0 and goes on where the first one stopped.
        auto it = std::find_if(ASorok.begin(), ASorok.end(), [&](const RequestLine& l) {
            return l.RAKTAR == r.RAKTAR && l.ARUKOD == r.ARUKOD;
        });
        // Stops at the first line of another warehouse or article, which is right only for a
        // sorted list. Receiving 6 against requests of 5 and 3 leaves 0 and 2. Goods beyond what
        // was requested change nothing further, and a received quantity of zero or less takes
        // nothing.
        for (; it != ASorok.end() && it->RAKTAR == r.RAKTAR && it->ARUKOD == r.ARUKOD && left > 0;
             ++it) {
            // What binary arithmetic leaves of the line quantities is no goods: a request
            // received whole keeps no remainder.
            if (left > it->MENNYISEG) {
                left = core::LineQuantity(left - it->MENNYISEG);
                it->MENNYISEG = 0;
            } else {
                it->MENNYISEG = core::LineQuantity(it->MENNYISEG - left);
                left = 0;
            }
        }
    }
}

bool ActivateReceivedDocument(core::Td& td, const std::string& DocType,
                              const std::string& DocNumber, int Version) {
    {
        // Testing for a free lock and taking it are one update, so two workstations cannot both
        // find the document free; no affected row means it was not free or the version does not
        // exist.
        db::Statement lock(td.db1, kTakeFreeLock);
        lock.setParam("foglalt", core::DocLockText(td));
        bindKey(lock, DocType, DocNumber, Version);
        if (lock.execute().rowsAffected() == 0) {
            core::DocLockedOrInactive(td, DocType, DocNumber, Version, true);
            return false;
        }
    }
    try {
        db::Transaction tr(td.db1);
        std::string refusal;
        // versionInForce comes first because it takes the row lock; the prompt is then read from a
        // state that others cannot change until the transaction ends.
        if (!versionInForce(td, DocType, DocNumber, Version))
            refusal = core::ProcessedMeanwhile(DocNumber).what();
        // Activated meanwhile by another workstation: what the list showed inactive is active,
        // and the requests it fulfils were served then.
        else if (const ActivationPrompt now = ActivationPromptOf(td, DocType, DocNumber, Version);
                 !now.ask)
            refusal = now.text;
        // The message comes last, so that neither the transaction nor the document lock is held
        // while the user reads it.
        if (!refusal.empty()) {
            tr.rollback();
            core::SetDocLock(td, false, DocType, DocNumber, Version);
            core::showUserMessage(refusal);
            return false;
        }
        db::Statement header(td.db1, kHeader);
        bindKey(header, DocType, DocNumber, Version);
        header.open();
        const std::string eredet = header.fetch() ? header.value(1).asString() : std::string();
        header.close();
        const std::vector<ReceivedLine> received = inactiveLines(td, DocType, DocNumber, Version);
        // From here on the lines are active; the quantities for the requests come from the list
        // read just before.
        activate(td, DocType, DocNumber, Version);
        core::PostDocumentToStock(td, DocType, DocNumber, Version);
        const std::string requestType = RequestTypeOf(DocType);
        const std::vector<std::string> numbers =
            RequestNumbersOf(eredet, requestType, td.DocNumberWidth);
        // An EREDET that names no request skips this whole part. The check is also needed for the
        // SQL, as parameterList gives no valid list for zero numbers.
        if (!numbers.empty()) {
            lockRequests(td, requestType, numbers);
            std::vector<RequestLine> ASorok = requestLines(td, requestType, numbers);
            ConsumeRequestLines(ASorok, received);
            deactivateRequests(td, requestType, numbers);
            keepRemainders(td, requestType, ASorok);
        }
        const std::string counter = counterTypeOf(td, DocType);
        // The paired side counts as well once its rows are active.
        if (!counter.empty() && activate(td, counter, DocNumber, Version) > 0)
            core::PostDocumentToStock(td, counter, DocNumber, Version);
        tr.commit();
    } catch (...) {
        // The transaction object is destroyed while the exception leaves the try block, so its
        // work has ended before the document lock is released here.
        core::SetDocLock(td, false, DocType, DocNumber, Version);
        throw;
    }
    // Released only after the commit, so nobody can take the document while its changes are still
    // pending.
    core::SetDocLock(td, false, DocType, DocNumber, Version);
    return true;
}

}  // namespace zerib::stock
