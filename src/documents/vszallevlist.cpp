/*
 * Supplies the delivery-note list with its SQL text, sort choices, row colours and conversion
 * targets, and closes notes once a document has been made from them. The list side is fixed tables
 * and small functions without state; the closing side works on FORGFEJ through td.db1.
 * DeliveryNoteClosing packs the closing into two callbacks: consume locks the latest version of
 * each note, link marks the notes and their returns inactive. Returns are found through their
 * ALAPBIZSZ, which holds the number of the note they belong to.
 */
#include "documents/vszallevlist.h"

#include "core/dat.h"
#include "core/doclock.h"
#include "core/replication.h"
#include "documents/biztip.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

constexpr const char* kCustomerContract = "Select GYUJTOSZLA from UGYFEL Where KOD = :kod";
// MAX without GROUP BY yields one row even when no version matches, with NULL in it;
// GreatestVersion turns that NULL into 1.
constexpr const char* kVersions =
    "SELECT MAX(VERZIO) FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat";

// " (:n0, :n1, ...)": one bound parameter for each number, so no number is ever part of the
// statement's text.
std::string parameterList(std::size_t count) {
    std::string list;
    // A count of 2 gives " (:n0, :n1)". A count of 0 would leave a lone ")", which is no valid
    // SQL, so the callers return early on an empty list.
    for (std::size_t i = 0; i < count; ++i) list += (i == 0 ? " (:n" : ", :n") + std::to_string(i);
    return list + ")";
}

// The names built here must match those parameterList wrote, so both have to work from the same
// list.
void bindNumbers(db::Statement& s, const std::vector<std::string>& numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i)
        s.setParam("n" + std::to_string(i), numbers[i]);
}

// The site code enters the filter line as literal text, not as a parameter, so a quote in it has
// to be doubled: O'B becomes O''B.
std::string doubledQuotes(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '\'') out += c;
    }
    return out;
}

// The update names no version, so all versions of each number go inactive and take the same
// invoice number and SORS. It opens no transaction of its own and relies on the one
// CloseDeliveryNotes holds.
void closeDocuments(core::Td& td, const std::string& type, const std::vector<std::string>& numbers,
                    const std::string& invoiceNumber, const std::string& sors) {
    if (numbers.empty()) return;
    db::Statement s(td.db1,
                    "Update FORGFEJ Set AKTIV='N', SZAMLASZAM = :qpszamlaszam, SORS= :sors Where "
                    "TIPUS= :tipus and bizonylat in" +
                        parameterList(numbers.size()));
    s.setParam("qpszamlaszam", invoiceNumber);
    s.setParam("sors", sors);
    s.setParam("tipus", type);
    bindNumbers(s, numbers);
    s.execute();
    for (const std::string& number : numbers) core::QueueSentVersionResend(td, type, number, 0);
}

}  // namespace

const std::vector<std::string>& VszallevHeaderSql() {
    // AND binds tighter than OR: without the parentheses around the two types, the AKTIV condition
    // and the filter line would limit the returns only, not the notes. The entries are addressed
    // by index, 4 for the filter and 5 for the order, so a line added before them has to move both
    // constants.
    static const std::vector<std::string> sql = {
        "Select TIPUS, BIZONYLAT, FOGLALT, UGYFELNEV, UGYFELVARO, NETTOFT, BRUTTOFT, VERZIO,",
        "PROJECT, NETTOERT, BRUTTOERT, TELJKELT, UGYFELIRSZ, UGYFELUTCA, STORNOJEL, UGYFELKOD,",
        "ALAPBIZSZ, ENGEDSZAZ2, DEVIZANEM From FORGFEJ",
        "Where (Tipus = :tipus or Tipus = :tipus2) and aktiv <> 'N'",
        "",
        "Order by UGYFELNEV, BIZONYLAT",
    };
    return sql;
}

const char* const kVszallevLineSql =
    "Select Raktar, Arukod, Mennyiseg, inputar,engedmeny, nettoar, tetelsor, nettoar * "
    "(1+afaszorzo) brutto, Arunev From ForgSor Where Tipus = :tipus and Bizonylat = :bizonylat";

const std::vector<DocListSortChoice>& VszallevSortChoices() {
    // Each clause ends in BIZONYLAT, so rows equal in the leading columns still come in number
    // order. The first choice is the clause VszallevHeaderSql starts out with.
    static const std::vector<DocListSortChoice> choices = {
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, BIZONYLAT"},
        {"Bizonylatszám", "Order by BIZONYLAT"},
        {"Bizonylat kelte, bizonylatszám", "Order by TELJKELT, BIZONYLAT"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, BIZONYLAT"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by NETTOFT, UGYFELNEV, BIZONYLAT"},
        {"Ügyfél kód, bizonylatszám", "Order by UGYFELKOD, BIZONYLAT"},
    };
    return choices;
}

// Each part begins with " and" because it continues the Where of the header query. With
// ShowStornos on and LocalOnly off the line stays empty and filters nothing.
std::string VszallevFilterLine(bool ShowStornos, bool LocalOnly, const std::string& SiteCode) {
    std::string line;
    if (!ShowStornos) line += " and stornojel=\"N\"";
    if (LocalOnly)
        line += " and (TELEPHELY='" + doubledQuotes(SiteCode) +
                "' or telephely is null or telephely='') ";
    return line;
}

// The order of the tests is the precedence: a locked row shows as locked whatever its storno mark.
// An unlocked row marked "X" is Cancelled when RowType equals ListType and ReturnCancelled
// otherwise; a mark other than "S" or "X" counts as normal.
NoteRowColour NoteRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                              const std::string& RowType, const std::string& ListType) {
    if (!Foglalt.empty()) return NoteRowColour::Locked;
    const bool note = RowType == ListType;
    if (Stornojel == "S") return note ? NoteRowColour::Cancelling : NoteRowColour::ReturnCancelling;
    if (Stornojel == "X") return note ? NoteRowColour::Cancelled : NoteRowColour::ReturnCancelled;
    return note ? NoteRowColour::Normal : NoteRowColour::Return;
}

const std::vector<NoteRowColourLegendEntry>& NoteRowColourLegend() {
    // Holds one entry for each NoteRowColour value, so a new colour needs its line here too.
    static const std::vector<NoteRowColourLegendEntry> legend = {
        {NoteRowColour::Locked, "l_foglalt", "Foglalt bizonylat"},
        {NoteRowColour::Normal, "l_normal", "Normál bizonylat"},
        {NoteRowColour::Cancelling, "l_storno", "Stornó bizonylat"},
        {NoteRowColour::Cancelled, "l_stornozott", "Stornózott bizonylat"},
        {NoteRowColour::Return, "l_visszaru", "Visszáru bizonylat"},
        {NoteRowColour::ReturnCancelling, "l_visszarustorno", "Visszáru stornó bizonylat"},
        {NoteRowColour::ReturnCancelled, "l_visszarustornozott", "Stornózott  visszáru bizonylat"},
    };
    return legend;
}

const std::vector<NoteTarget>& NoteTargets() {
    static const std::vector<NoteTarget> targets = {
        {"kiskerszamla", "Kisker számla a kiválasztott bizonylatokról", "EBK", "VKISKER"},
        {"Nagykerszamla", "Nagyker számla a kiválasztott bizonylatokról", "EBN", "VNAGYKER"},
        {"nyugta", "Nyugta készítése a kiválasztott bizonylatokból", "EBY", "VNYUGTA"},
        {"devizasszamla", "Belföldi devizás számla a kiválasztott bizonylatokról", "EBD",
         "VDEVBELF"},
        {"exportszla", "Export számla a kiválasztott bizonylatokról", "EEK", "EXPORT"},
        {"uniosszla", "Uniós számla a kiválasztott bizonylatokról", "EUK", "EXPORT"},
        {"technikai", "Technikai számla a kiválasztott bizonylatokról", "EBT", "VTECH"},
        {"bizomanyosi", "Bizományosi áru kihelyezés a kiválasztott bizonylatokról", "MB-", "RBIZO"},
        {"Raktarkoziatadas", "Raktárközi átadás a kiválasztott bizonylatokról", "MR-", "RKOZI"},
    };
    return targets;
}

const NoteTarget* NoteTargetOfItem(const std::string& Item) {
    // The comparison is exact in case: "nagykerszamla" does not find "Nagykerszamla". The pointer
    // leads into the static table, so it stays valid and the caller must not free it.
    for (const NoteTarget& t : NoteTargets())
        if (Item == t.item) return &t;
    return nullptr;
}

bool CollectiveInvoiceType(const std::string& DocType) {
    return TypeInList("EBK,EBN,EBD,EEK,EUK,EBY", DocType);
}

// Any other type, even an unknown one, counts as taking the number. CloseDeliveryNotes asks this
// for the notes alone, not for their returns.
bool TakesInvoiceNumber(const std::string& DocType) {
    return DocType != "MR-" && DocType != "MB-";
}

bool HasCollectiveContract(core::Td& td, const std::string& CustomerCode) {
    db::Statement s(td.db1, kCustomerContract);
    s.setParam("kod", CustomerCode);
    s.open();
    // An unknown customer code and a field of blanks both mean no contract.
    const bool has = s.fetch() && !text::trim(s.value(0).asString()).empty();
    s.close();
    return has;
}

const char* const kNoCollectiveContractMessage =
    "Ennek az ügyfélnek nem készíthető gyűjtőszámla,\n"
    "mert nincs kitöltve az erre vonatkozó szerződés adata.";

std::vector<std::string> NumberListItems(const std::string& List) {
    std::vector<std::string> items;
    std::string item;
    // The added comma closes the last item, so "A, B" yields B without a separate step after the
    // loop.
    for (const char c : List + ",") {
        if (c != ',') {
            item += c;
            continue;
        }
        item = text::trim(item);
        if (!item.empty()) items.push_back(item);
        item.clear();
    }
    return items;
}

std::vector<std::string> ReturnsOfNotes(core::Td& td, const std::string& ReturnType,
                                        const std::vector<std::string>& NoteNumbers) {
    std::vector<std::string> returns;
    if (NoteNumbers.empty()) return returns;
    // DISTINCT is needed because a return has a FORGFEJ row for each of its versions, and its
    // number should be listed once.
    db::Statement s(td.db1,
                    "Select distinct BIZONYLAT From FORGFEJ Where Tipus = :tipus and "
                    "alapbizsz in" +
                        parameterList(NoteNumbers.size()) +
                        " and stornojel ='N' order by BIZONYLAT");
    s.setParam("tipus", ReturnType);
    bindNumbers(s, NoteNumbers);
    s.open();
    while (s.fetch()) returns.push_back(s.value(0).asString());
    return returns;
}

std::string ReturnsToCancelMessage(const std::vector<std::string>& Returns) {
    std::string list;
    for (const std::string& r : Returns) list += r + ",";
    return "Le KELL stornózni az alábbi visszáru bizonylat(ok)at is:\n" + list;
}

void CloseDeliveryNotes(core::Td& td, const std::string& ListType, const std::string& ReturnType,
                        const std::string& NewType, const std::string& NewNumber,
                        const std::vector<std::string>& NoteNumbers) {
    // For type EBN and number 123 the text is "-> EBN 123".
    const std::string sors = "-> " + NewType + " " + NewNumber;
    db::Transaction tr(td.db1);
    closeDocuments(td, ListType, NoteNumbers, TakesInvoiceNumber(NewType) ? NewNumber : "", sors);
    // A return still in entry at another desk is its entry's, not the document's to close.
    std::vector<std::string> returns = ReturnsOfNotes(td, ReturnType, NoteNumbers);
    // If no return remains after this, the next closeDocuments call does nothing.
    std::erase_if(returns, [](const std::string& n) { return core::IsTemporaryDocNumber(n); });
    closeDocuments(td, ReturnType, returns, NewNumber, sors);
    tr.commit();
}

void LockConsumedNotes(core::Td& td, const std::string& NoteType,
                       const std::vector<std::string>& NoteNumbers, const std::string& EntryLock) {
    // The version is looked up anew for each note at the moment of locking, so a version added
    // since the notes were selected is the one checked.
    for (const std::string& note : NoteNumbers)
        core::LockConsumedVersion(td, NoteType, note, GreatestVersion(td, NoteType, note),
                                  EntryLock);
}

core::SourceConsumption DeliveryNoteClosing(const std::string& ListType,
                                            const std::string& ReturnType,
                                            const std::vector<std::string>& NoteNumbers) {
    core::SourceConsumption consumption;
    // Captured by copy, since the callbacks run after this function has returned and the caller's
    // strings and list may be gone by then.
    consumption.consume = [=](core::Td& td, const core::StoringDocument& made) {
        LockConsumedNotes(td, ListType, NoteNumbers, made.baseLock);
    };
    consumption.link = [=](core::Td& td, const core::StoringDocument& made) {
        CloseDeliveryNotes(td, ListType, ReturnType, made.type, made.number, NoteNumbers);
    };
    return consumption;
}

int GreatestVersion(core::Td& td, const std::string& DocType, const std::string& DocNumber) {
    db::Statement s(td.db1, kVersions);
    s.setParam("tipus", DocType);
    s.setParam("bizonylat", DocNumber);
    s.open();
    const int version =
        s.fetch() && !s.value(0).isNull() ? static_cast<int>(s.value(0).asInteger()) : 1;
    s.close();
    return version;
}

}  // namespace zerib::documents
