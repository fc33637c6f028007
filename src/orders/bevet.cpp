/*
 * Supplies the SQL and the small decisions behind a list of supplier receipts, and takes delivery
 * notes out of force once an invoice is made from them. The header query is kept as separate lines
 * so that a caller can swap the type, storno and order lines by index. NoteInvoiceConsumption
 * packs the consumption as two callbacks: one locks the notes, the other runs
 * ConsumeDeliveryNotes, which reads the notes' returns and retires notes and returns in one
 * transaction. Lists of document numbers are cut into groups, and each group gets a statement text
 * and bindings that must agree in count and names.
 */
#include "orders/bevet.h"

#include <algorithm>

#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "documents/vszallevlist.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

namespace {

// Also the default type line of the header query; a list of two types replaces it with kTwoTypes
// and must then bind tipus2 as well.
constexpr const char* kOneType = "Tipus = :tipus";
constexpr const char* kTwoTypes = "(Tipus = :tipus or tipus= :tipus2)";
constexpr const char* kNotCancelled = "and stornojel = 'N'";
// Delivery notes of every year from this one on stay listed until they are invoiced.
constexpr const char* kFirstNoteYear = "2003";

// The text stops at "in" because numberParameters supplies the list with its leading space. No
// version is named, so every version of a number is marked.
constexpr const char* kRetireHeaders =
    "Update FORGFEJ Set Aktiv='N', sors = :sors Where tipus= :tipus and bizonylat in";
constexpr const char* kRetireLines =
    "Update FORGSOR Set Aktiv='N' Where tipus= :tipus and bizonylat in";
// The stored returns in force of the notes: a return still in entry at another desk is its
// entry's, not the invoice's to retire.
const std::string kActiveReturns =
    "Select distinct BIZONYLAT From FORGFEJ Where Tipus = :tipus and stornojel ='N' and " +
    core::StoredVersionCondition("FORGFEJ") + " and alapbizsz in";

// " (:n0, :n1, ...)": one bound parameter for each number, none of them part of the text.
std::string numberParameters(std::size_t count) {
    // A count of 3 gives " (:n0, :n1, :n2)". A count of 0 would give only ")", which is no valid
    // list; inGroups never hands over an empty group.
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (i == 0 ? " (:n" : ", :n") + std::to_string(i);
    return list + ")";
}

// The names n0, n1, ... restart at 0 in each group and must match those numberParameters wrote for
// the same count.
void bindNumbers(db::Statement& s, const std::string& type,
                 const std::vector<std::string>& numbers) {
    s.setParam("tipus", type);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        s.setParam("n" + std::to_string(i), numbers[i]);
}

// The numbers in groups small enough for one IN list of the engine.
constexpr std::size_t kNumbersPerStatement = 500;
// 1200 numbers become groups of 500, 500 and 200. An empty list gives no group, so the callers'
// loops run no statement at all.
std::vector<std::vector<std::string>> inGroups(const std::vector<std::string>& numbers) {
    std::vector<std::vector<std::string>> groups;
    for (std::size_t i = 0; i < numbers.size(); i += kNumbersPerStatement)
        groups.emplace_back(numbers.begin() + static_cast<std::ptrdiff_t>(i),
                            numbers.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                  numbers.size(), i + kNumbersPerStatement)));
    return groups;
}

// Opens no transaction of its own: it relies on the one in ConsumeDeliveryNotes to keep headers
// and lines, and all the groups, together. The statements are built anew for each group because
// their text depends on the group's size.
void retire(core::Td& td, const std::string& type, const std::vector<std::string>& numbers,
            const std::string& sors) {
    for (const std::vector<std::string>& group : inGroups(numbers)) {
        db::Statement headers(td.db1, kRetireHeaders + numberParameters(group.size()));
        bindNumbers(headers, type, group);
        headers.setParam("sors", sors);
        headers.execute();
        db::Statement lines(td.db1, kRetireLines + numberParameters(group.size()));
        bindNumbers(lines, type, group);
        lines.execute();
    }
}

// A type without a paired return type has nothing to look up. The query's "distinct" works within
// one group only; a number that came back from two groups would simply be given the same marks
// twice.
std::vector<std::string> activeReturns(core::Td& td, const std::string& returnType,
                                       const std::vector<std::string>& notes) {
    std::vector<std::string> returns;
    if (returnType.empty()) return returns;
    for (const std::vector<std::string>& group : inGroups(notes)) {
        db::Statement s(td.db1, kActiveReturns + numberParameters(group.size()));
        bindNumbers(s, returnType, group);
        s.open();
        while (s.fetch()) returns.push_back(s.value(0).asString());
        s.close();
    }
    return returns;
}

}  // namespace

// One shared list, built on first use and handed out as const, so a caller swaps lines in its own
// copy. Adjacent literals join into one element: the type condition is element 4, the storno
// filter 6 and the order 7. Adding or removing an element before these means changing the index
// constants in the header too.
const std::vector<std::string>& BevetHeaderSql() {
    static const std::vector<std::string> sql = {
        "Select TIPUS, BIZONYLAT, FOGLALT, STORNOJEL, TELJKELT, UGYFELNEV, UGYFELVARO, "
        "HELYESBITO,",
        "UGYFELUTCA, NETTOFT, BRUTTO, SZALLEVSZ, SZAMLASZAM,UGYFELKOD, VERZIO, NETTOERT, "
        "DEVIZANEM",
        "From Forgfej",
        "Where",
        kOneType,
        "and Aktiv='I' and bizonylat < 'X000000' and Ev >= :ev",
        kNotCancelled,
        "Order by BIZONYLAT",
    };
    return sql;
}

const char* const kBevetLineSql =
    "Select RAKTAR, ARUKOD, MENNYISEG, INPUTAR,ENGEDMENY, NETTOAR, NETTOAR * (1+AFASZORZO) "
    "BRUTTO, TETELSOR,ARUNEV From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat And "
    "VERZIO = :verzio Order By TETELSOR";

const char* const kBevetDocTypeSql = "Select belfoldi,kodparja From Sz_Biztip Where kod = :kod";

// Each pair is the text shown and the complete ORDER BY line that takes the place of element 7 of
// the header query.
const std::vector<documents::DocListSortChoice>& BevetSortChoices() {
    static const std::vector<documents::DocListSortChoice> choices = {
        {"Bizonylatszám", "Order by BIZONYLAT"},
        {"Bizonylat kelte, bizonylatszám", "Order by TELJKELT, BIZONYLAT"},
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, BIZONYLAT"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, BIZONYLAT"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by NETTOFT, UGYFELNEV, BIZONYLAT"},
        {"Számlaszám", "Order by SZAMLASZAM"},
        {"Száll.lev.szám", "Order by SZALLEVSZ"},
    };
    return choices;
}

std::string BevetTypeLine(const std::string& SecondDocType) {
    return SecondDocType.empty() ? kOneType : kTwoTypes;
}

// An empty text blanks the line instead of removing it, so the ORDER BY line keeps its index.
std::string BevetStornoLine(bool ShowStornos) {
    return ShowStornos ? "" : kNotCancelled;
}

// The value is a lower bound (Ev >= :ev), so years after the working year are listed too.
std::string BevetListYear(bool DeliveryNoteMode, const std::string& WorkingYear) {
    return DeliveryNoteMode ? kFirstNoteYear : WorkingYear;
}

bool BevetNetInForints(const std::string& Belfoldi, const std::string& DocType) {
    return Belfoldi == "I" && DocType != "BBD";
}

// The values are matched to the fields of BevetMenuItems by position: invoice, currencyInvoice,
// matching, laterCosts. Reordering the struct would silently switch the menu items.
BevetMenuItems BevetMenuItemsOf(bool DeliveryNoteMode, const std::string& CurrencyInvoiceType,
                                bool HasArticleCostCode) {
    return {DeliveryNoteMode, !CurrencyInvoiceType.empty(), DeliveryNoteMode,
            !DeliveryNoteMode && HasArticleCostCode};
}

bool AutoSalePricesAfterReceipt(const std::string& DocType, const std::string& CompanyCode) {
    if (DocType == "BBK" || DocType == "BBD") return true;
    return DocType == "BBS" && (CompanyCode == "ULMB" || CompanyCode == "MELTROS");
}

std::string NoteInvoiceRefusal(const std::string& Stornojel) {
    return Stornojel == "X" || Stornojel == "S" ? kStornoNoteInvoiceMessage : "";
}

// Trimming comes first, so a padded "-" or a number of blanks also counts as no document.
bool DocumentMade(const std::string& Number) {
    const std::string number = text::trim(Number);
    return !number.empty() && number != "-" && number != core::NoDocNumber;
}

// The notes and their returns get the same SORS mark: type BBS and number 123 give "-> BBS 123".
void ConsumeDeliveryNotes(core::Td& td, const NoteInvoice& Invoice) {
    const std::string sors = "-> " + Invoice.invoiceType + " " + Invoice.invoiceNumber;
    db::Transaction tr(td.db1);
    // The returns are read before the notes change, so both are taken as they were listed.
    const std::vector<std::string> returns = activeReturns(td, Invoice.returnType, Invoice.notes);
    retire(td, Invoice.noteType, Invoice.notes, sors);
    retire(td, Invoice.returnType, returns, sors);
    tr.commit();
}

// The callbacks run after this function has returned, so they capture the types and the note list
// by copy; references would be left dangling.
core::SourceConsumption NoteInvoiceConsumption(const std::string& NoteType,
                                               const std::string& ReturnType,
                                               const std::vector<std::string>& Notes) {
    core::SourceConsumption consumption;
    consumption.consume = [=](core::Td& td, const core::StoringDocument& invoice) {
        documents::LockConsumedNotes(td, NoteType, Notes, invoice.baseLock);
    };
    // The invoice's type and number are read from the document when the callback runs, not when it
    // is built. The braces fill NoteInvoice by position, so its field order matters here.
    consumption.link = [=](core::Td& td, const core::StoringDocument& invoice) {
        ConsumeDeliveryNotes(td, {NoteType, ReturnType, invoice.type, invoice.number, Notes});
    };
    return consumption;
}

}  // namespace zerib::orders
