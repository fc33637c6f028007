/*
 * Builds the queries, sort orders, row colours and menu flags for lists of stock documents, and
 * carries out the writes started from them. A document can have a counterpart with the same number
 * under a second type, which CounterTypeOf looks up; an empty type means there is none, and the
 * writing functions then handle one side only. Marking as invoiced and cancelling each change both
 * sides in one transaction, so a pair never ends up half changed. Cancelling also holds document
 * locks around its transaction, while the invoicing marks run from a callback given to the storing
 * of the invoice.
 */
#include "stock/rkozi.h"

#include "core/dat.h"
#include "core/doclock.h"
#include "core/replication.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/rkozisql.h"

namespace zerib::stock {

namespace {

constexpr const char* kCounterTypeSql = "Select KODPARJA From SZ_BIZTIP Where KOD = :kod";
constexpr const char* kLatestVersionSql =
    "Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat";
// Unlike the statement above, this skips inactive versions, so the two can give different numbers
// for one document.
constexpr const char* kActiveVersionSql =
    "Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat And AKTIV = "
    "'I'";

constexpr const char* kRequestLineCountSql =
    "Select count(*) From FORGSOR Where TIPUS = 'MRI' and BIZONYLAT = :bizonylat "
    "and VERZIO = :verzio";

// Only the version in force, the latest: a modified document's earlier version stays replaced.
constexpr const char* kMarkInvoiced =
    "Update FORGFEJ Set AKTIV = 'I', SZAMLASZAM = :szamlaszam, SORS = :sors Where TIPUS = :tipus "
    "and VERZIO = (Select Max(G.VERZIO) From FORGFEJ G Where G.TIPUS = FORGFEJ.TIPUS and "
    "G.BIZONYLAT = FORGFEJ.BIZONYLAT) and bizonylat in";
// Older versions of a return match as well, so distinct keeps its number from coming back once per
// version. Cancelled returns are left out.
constexpr const char* kReturnsOf =
    "Select distinct BIZONYLAT From FORGFEJ Where TIPUS = :tipus and STORNOJEL = 'N' and "
    "ALAPBIZSZ in";

void markInvoiced(core::Td& td, const std::string& type, const std::vector<std::string>& numbers,
                  const std::string& invoiceNumber, const std::string& sors) {
    // An empty list would leave the statement with nothing after its "in", and an empty type is
    // the normal case of a document without a counterpart.
    if (numbers.empty() || type.empty()) return;
    // The SQL text ends in "in", so the parameter list must come last and hold as many places as
    // bindNumbers fills.
    db::Statement s(td.db1, kMarkInvoiced + rkozisql::parameterList(numbers.size()));
    s.setParam("szamlaszam", invoiceNumber);
    s.setParam("sors", sors);
    s.setParam("tipus", type);
    rkozisql::bindNumbers(s, numbers);
    s.execute();
    for (const std::string& number : numbers) core::QueueSentVersionResend(td, type, number, 0);
}

// Finds the uncancelled documents of the type whose base document (ALAPBIZSZ) is one of the
// numbers.
std::vector<std::string> returnsOf(core::Td& td, const std::string& type,
                                   const std::vector<std::string>& numbers) {
    std::vector<std::string> returns;
    if (numbers.empty() || type.empty()) return returns;
    db::Statement s(td.db1, kReturnsOf + rkozisql::parameterList(numbers.size()));
    s.setParam("tipus", type);
    rkozisql::bindNumbers(s, numbers);
    s.open();
    while (s.fetch()) returns.push_back(s.value(0).asString());
    s.close();
    return returns;
}

// The version of a document a statement of Max(VERZIO) picks, 1 when it finds none.
int versionOf(core::Td& td, const char* sql, const std::string& type, const std::string& number) {
    db::Statement s(td.db1, sql);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.open();
    // Max over no rows still yields one row, holding null, so a successful fetch alone does not
    // prove that a version was found.
    const int version =
        s.fetch() && !s.value(0).isNull() ? static_cast<int>(s.value(0).asInteger()) : 1;
    s.close();
    return version;
}

}  // namespace

// Returns the statement in pieces, with an empty string where a condition does not apply. The
// :telephely parameter is present only when LocalOnly is set and the type is MR+, MR- or MRI, so
// the caller may bind it only then. For example, MRI with ShowStornos false and LocalOnly true
// keeps uncancelled, active documents of the site or of no site.
std::vector<std::string> RkoziHeaderSql(const std::string& DocType, bool ShowStornos,
                                        bool LocalOnly) {
    // MR+ is filtered by the site of its warehouse, not by the document's own TELEPHELY; the join
    // drops documents whose warehouse has no SZ_RAKTAR row.
    const bool receivingSite = LocalOnly && DocType == "MR+";
    const bool ownSite = LocalOnly && (DocType == "MR-" || DocType == "MRI");
    return {
        "Select F1.TIPUS, F1.BIZONYLAT, F1.VERZIO, F1.EV, F1.TELJKELT, F1.STORNOJEL, F1.ALAPBIZSZ, "
        "F1.STORNOBIZ, F1.EREDET, F1.KOMMENT, F1.NETTOFT, F1.BRUTTO, F1.RAKTAR, F1.SZALLEVSZ,",
        "F1.AKTIV, F1.SORS, F1.FOGLALT, F1.UGYFELKOD, F1.ENGEDSZAZ2, F1.TELEPHELY, F1.NYOMTPELD",
        receivingSite ? "From FORGFEJ F1, SZ_RAKTAR R" : "From FORGFEJ F1",
        "Where F1.TIPUS = :tipus and F1.EV >= :ev and F1.VERZIO=(SELECT MAX(VERZIO) FROM FORGFEJ "
        "F2 "
        "WHERE F1.TIPUS=F2.TIPUS AND F1.BIZONYLAT=F2.BIZONYLAT)",
        ShowStornos ? "" : "and F1.STORNOJEL = 'N'",
        DocType == "MRI" ? " and F1.AKTIV = 'I'" : "",
        ownSite ? "and (F1.TELEPHELY= :telephely or F1.telephely is null or F1.telephely='') " : "",
        receivingSite ? "AND R.KOD=F1.RAKTAR and (R.TELEPHELY= :telephely or R.telephely is null "
                        "or R.telephely='') "
                      : "",
        "Order by Bizonylat",
    };
}

const char* const kRkoziLineSql =
    "Select TETELSOR, RAKTAR, ARUKOD, ARUNEV, MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, NETTO, "
    "AFASZORZO, AKTIV From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio Order by TETELSOR";

// Each clause sorts by columns that RkoziHeaderSql selects; a new choice needs its column in that
// select list too.
const std::vector<documents::DocListSortChoice>& RkoziSortChoices() {
    static const std::vector<documents::DocListSortChoice> choices = {
        {"Bizonylatszám", "Order by Bizonylat"},
        {"Bizonylat kelte, bizonylatszám", "Order by Teljkelt, Bizonylat"},
        {"Átvevő raktár, bizonylatszám", "Order by Raktar, Bizonylat"},
        {"Nettó összeg, bizonylatszám", "Order by NETTOFT, Bizonylat"},
    };
    return choices;
}

bool ShowsOrigin(const std::string& DocType) {
    return DocType == "MR+" || DocType == "MB+";
}

// The first match wins: a locked document that is also cancelled shows as Locked. Sors counts
// last, and the text markInvoiced writes there is what turns a normal row into Processed.
RkoziRowColour RkoziRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                                const std::string& Sors) {
    if (!text::trim(Foglalt).empty()) return RkoziRowColour::Locked;
    if (Stornojel == "S") return RkoziRowColour::Cancelling;
    if (Stornojel == "X") return RkoziRowColour::Cancelled;
    if (!text::trim(Sors).empty()) return RkoziRowColour::Processed;
    return RkoziRowColour::Normal;
}

const std::vector<RkoziLegendEntry>& RkoziLegend() {
    static const std::vector<RkoziLegendEntry> legend = {
        {RkoziRowColour::Locked, "Foglalt bizonylat"},
        {RkoziRowColour::Normal, "Normál bizonylat"},
        {RkoziRowColour::Cancelling, "Stornó bizonylat"},
        {RkoziRowColour::Cancelled, "Stornózott bizonylat"},
        {RkoziRowColour::Processed, "Feldolgozott bizonylat"},
    };
    return legend;
}

// MRI depends on a site code being set, the other types on having a counterpart. CounterDocType is
// tested untrimmed, so pass it as CounterTypeOf returns it.
RkoziMenu RkoziMenuOf(const std::string& DocType, const std::string& CounterDocType,
                      const std::string& CegSiteCode) {
    RkoziMenu menu;
    menu.newAndStorno =
        DocType == "MRI" ? !text::trim(CegSiteCode).empty() : !CounterDocType.empty();
    menu.activation = ShowsOrigin(DocType);
    menu.requalification = DocType == "MRI";
    menu.consignment = DocType == "MB+";
    menu.multiSelect = DocType == "MB+";
    return menu;
}

// The last choice means "none, go back" and carries no invoice type, so the caller must test for
// it before invoicing.
const std::vector<InvoiceChoice>& ConsignmentInvoiceChoices() {
    static const std::vector<InvoiceChoice> choices = {
        {"Számla (\"nagyker\") - EBN", "EBN"},
        {"Kisker számla - EBK", "EBK"},
        {"Nyugta - EBY", "EBY"},
        {"Devizás belföldi számla - EBD", "EBD"},
        {"Export (uniós) - EUK", "EUK"},
        {"Export (unión kívüli) - EEK", "EEK"},
        {"Egyik sem, vissza", ""},
    };
    return choices;
}

const char* const kInvoiceChoiceQuestion = "Válassza ki a számlafajtát!";

// Marks the listed documents, their counterparts under the same numbers, and the returns made
// against those counterparts, again on both sides. Without a counter type only the first update
// runs, since no returns are looked up. Invoice type EBN with number 12 gives the mark "-> EBN
// 12".
void MarkConsignmentInvoiced(core::Td& td, const std::string& ListType,
                             const std::string& CounterType,
                             const std::vector<std::string>& Numbers,
                             const std::string& InvoiceType, const std::string& InvoiceNumber) {
    const std::string sors = "-> " + InvoiceType + " " + InvoiceNumber;
    db::Transaction tr(td.db1);
    markInvoiced(td, ListType, Numbers, InvoiceNumber, sors);
    markInvoiced(td, CounterType, Numbers, InvoiceNumber, sors);
    const std::vector<std::string> returns = returnsOf(td, CounterType, Numbers);
    markInvoiced(td, CounterType, returns, InvoiceNumber, sors);
    markInvoiced(td, ListType, returns, InvoiceNumber, sors);
    tr.commit();
}

core::SourceConsumption ConsignmentInvoicing(const std::string& ListType,
                                             const std::string& CounterType,
                                             const std::vector<std::string>& Numbers) {
    core::SourceConsumption consumption;
    // Captures by copy, because the callback runs after this function has returned and its
    // reference parameters may be gone.
    consumption.consume = [=](core::Td& td, const core::StoringDocument& invoice) {
        for (const std::string& number : Numbers) {
            // The version the marks go on: the latest, the one in force.
            core::LockConsumedVersion(td, ListType, number,
                                      versionOf(td, kLatestVersionSql, ListType, number),
                                      invoice.baseLock);
        }
        // Runs after the loop, so every listed document has been through the locking call before
        // the first mark is written. The invoice's number is read here, when the callback runs.
        MarkConsignmentInvoiced(td, ListType, CounterType, Numbers, invoice.type, invoice.number);
    };
    return consumption;
}

namespace {

// The version of the counter document that is in force: a modified pair carries a later
// version than 1.
int activeVersionOf(core::Td& td, const std::string& type, const std::string& number) {
    return versionOf(td, kActiveVersionSql, type, number);
}

}  // namespace

// Cancels a document and its active counterpart together. Returns the result of the last Storno
// call, or "-1" when a lock was refused or either cancellation failed; Storno must report failure
// with the same "-1".
std::string StornoDocumentPair(core::Td& td, const std::string& DocType,
                               const std::string& CounterType, const std::string& DocNumber,
                               int Version, const TransferStornoFn& Storno) {
    const std::string none = "-1";
    if (!core::TakeDocLockOrTell(td, DocType, DocNumber, Version)) return none;
    const bool pair = !CounterType.empty();
    const int counterVersion = pair ? activeVersionOf(td, CounterType, DocNumber) : 1;
    if (pair && !core::TakeDocLockOrTell(td, CounterType, DocNumber, counterVersion)) {
        // The first lock is already held here and must be given back, or the document would stay
        // locked after the refusal.
        core::SetDocLock(td, false, DocType, DocNumber, Version);
        return none;
    }
    std::string result = none;
    try {
        db::Transaction tr(td.db1);
        // The first call gets an empty last argument; the counterpart's call gets the first one's
        // result, which ties the two cancellations together.
        result = Storno(td, DocType, DocNumber, Version, "");
        if (result != none && pair)
            result = Storno(td, CounterType, DocNumber, counterVersion, result);
        // If the second call returns "-1", the commit is skipped and the first cancellation is
        // undone with it.
        if (result != none) tr.commit();
    } catch (...) {
        // The transaction has already ended when control gets here, so the locks outlast the
        // rollback; the normal path below keeps the same order.
        core::SetDocLock(td, false, DocType, DocNumber, Version);
        if (pair) core::SetDocLock(td, false, CounterType, DocNumber, counterVersion);
        throw;
    }
    core::SetDocLock(td, false, DocType, DocNumber, Version);
    if (pair) core::SetDocLock(td, false, CounterType, DocNumber, counterVersion);
    return result;
}

// Empty both for an unknown type and for one without a pair; callers treat the two alike.
std::string CounterTypeOf(core::Td& td, const std::string& DocType) {
    db::Statement s(td.db1, kCounterTypeSql);
    s.setParam("kod", DocType);
    s.open();
    const std::string counter = s.fetch() ? text::trim(s.value(0).asString()) : std::string();
    s.close();
    return counter;
}

int RequestLineCount(core::Td& td, const std::string& RequestNumber, int Version) {
    db::Statement s(td.db1, kRequestLineCountSql);
    s.setParam("bizonylat", RequestNumber);
    s.setParam("verzio", Version);
    s.open();
    // Zero when the request or that version has no lines, as count(*) returns a row even then.
    const int count = s.fetch() ? static_cast<int>(s.value(0).asInteger()) : 0;
    s.close();
    return count;
}

}  // namespace zerib::stock
