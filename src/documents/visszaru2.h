#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "documents/biztip.h"
#include "documents/dat2editor.h"
#include "documents/helyesbito.h"
#include "documents/helyesbitostore.h"
#include "platform/db/query.h"

namespace zerib::core {
class Td;
}

// A return against one stored document, built as a draft of the return type under a temporary
// number: the source document and its earlier returns above, the draft's lines below, each
// returning one source line (same TETELSOR) with the source line's prices. The draft header is
// the source's with the stock direction turned, so its active lines move on-hand stock by the
// triggers the way the stored return will; nothing here writes the quantities of KESZLET.
namespace zerib::documents {

// ---- statements

// The source version and its earlier stored returns in force (a modified return counts once,
// in its active version; a return still in entry at another desk has returned nothing yet).
inline const std::string kSelectReturnHeaders =
    "Select * From FORGFEJ Where (TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = "
    ":verzio) Or (TIPUS = :vtipus AND ALAPBIZSZ=:bizonylat AND STORNOJEL='N' AND " +
    core::StoredVersionCondition("FORGFEJ") + ")";
// The source version's header, locked by a return's store after the chain's first document
// (LockTakeBackChain) when the source is a correction: a storno of the source waits for it.
inline constexpr const char* kLockSourceHeader =
    "Select TIPUS From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = "
    ":verzio For Update With Lock";
inline constexpr const char* kSelectMirrorWarehouse =
    "SELECT S.RAKTAR FROM FORGSOR S JOIN FORGFEJ F ON F.TIPUS = S.TIPUS AND F.BIZONYLAT ="
    " S.BIZONYLAT AND F.VERZIO = S.VERZIO WHERE S.TIPUS = :tipus AND S.BIZONYLAT = :bizonylat"
    " AND F.AKTIV = 'I' AND S.ARUKOD = :arukod";

// ---- messages

inline constexpr const char* kReturnCaption = "Visszáru bizonylat";
inline constexpr const char* kOnlySourceLines =
    "A többi sor a visszáruk története, információs jelleggel.";
inline constexpr const char* kAlreadyReturned =
    "A kiválasztott tételsor már szerepel a visszáru sorok között.";
inline constexpr const char* kNoLineToChange = "Nincs módosítható sor.";
inline constexpr const char* kNoLineToDelete = "Nincs törölhető sor.";
inline constexpr const char* kPositiveQuantity = "Pozitív mennyiséget adjon meg!";
inline constexpr const char* kAskReturnKeepOrDelete = "Már van visszáru sor. Mit tegyünk?";
inline constexpr const char* kReturnKeepRest = "Megtartjuk, a többit visszáruzzuk teljes egészében";
inline constexpr const char* kReturnDeleteExisting = "A meglevő visszáru sorokat töröljük";
inline constexpr const char* kReturnDoNothing = "Nem csinálunk semmit";
inline constexpr const char* kAskReturnAll = "Az összes tételsort visszáruzzuk?";
inline constexpr const char* kReturnNoLine = "Nem módosított egy sort sem.";
inline constexpr const char* kReturnBadTaxSubject = "Az adóalanyiság jelleg hibás.";
inline constexpr const char* kReturnDataOk = "Az adatok rendben";
inline constexpr const char* kAskReturnPreview =
    "Megnézi képernyőn, mi lesz majd a bizonylaton?\rA bizonylat ezután folytatható.";

// ---- the state of one return

struct ReturnRequest {
    std::string OrigDocTypeCode, OrigDocNumber;
    int OrigDocVersion = 1;
    std::string ControlModule;
};

// A document the upper grid shows: the source or one of its earlier returns.
struct ReturnDocKey {
    std::string TIPUS, BIZONYLAT;
    int VERZIO = 1;
};

struct ReturnState {
    ReturnRequest orig;
    std::string ReturnTypeCode, DraftNumber;
    int EarlierReturns = 0;
    std::vector<ReturnDocKey> documents;  // the source first, then its earlier returns
    std::set<int> ReturnedLines;
    std::string EditMode = "browse";  // "modify", "update"
    bool Stored = false;
    std::string ReturnFulfilment;
    double NetUnitPrice = 0, LineCostPrice = 0, LineVatRate = 0;
    std::string LineVatCode;
    std::string SearchField = "ARUKOD";
    DocType sourceType, returnType;
    // Of the source header.
    std::string Currency, HeaderVatMode, CustomerCode;
    int SourceStockDirection = 0;  // KESZLIRANY
};

// The queries a return keeps open: the headers and lines above, the draft's lines below and
// the header's generated statements.
struct ReturnQueries {
    explicit ReturnQueries(core::Td& td);
    db::Query q_forgfej, q_forgsor, q_forgsoruj, qi_forgfej, qu_forgfej, qd_forgfej, q_sz_biztip;
};

// ---- set-up and close

// The refusal of a source type without a pair; empty when it has one.
std::string NoPairText(const std::string& sourceType);
std::string ReturnCaption(const ReturnState& st);
// Steps of the set-up before the header panel: the pair, the temporary number, the headers
// (q_forgfej left on the source) and their generated statements. False, said, when no return
// can be made.
bool OpenReturnSource(core::Td& td, ReturnState& st, ReturnQueries& q);
// The values proposed for the header edits: (field, text) pairs.
std::vector<std::pair<std::string, std::string>> ProposedReturnHeaderValues(core::Td& td,
                                                                            const ReturnState& st,
                                                                            ReturnQueries& q);
// The rest of the set-up: the lines above, the customer test, the draft header with the stock
// direction turned, the draft's lines.
void OpenReturnDraft(core::Td& td, ReturnState& st, ReturnQueries& q);
// Both together, for callers without a header panel.
bool StartReturn(core::Td& td, ReturnState& st, ReturnQueries& q);
void OpenReturnDraftLines(const ReturnState& st, ReturnQueries& q);
// Leaving without a store deletes the draft (its stock follows by the triggers).
void DiscardReturnDraft(core::Td& td, const ReturnState& st);

// ---- lines

// Why the upper line cannot be returned; empty when it can. alreadyReturned: the lower grid
// then shows the draft line of the same TETELSOR.
struct ReturnRefusal {
    std::string message;
    bool alreadyReturned = false;
};
ReturnRefusal CheckLineToReturn(const ReturnState& st, const CorrectionLine& upper);

// How much of the source's line exceptLine (of the article in the warehouse) may still be
// returned: what is left of the source's chain (LeftToTakeBack: what it sells as it stands less
// its stored returns in force, read from the database now) less the draft's other lines, and at
// most what is left of the line itself after the source's stored returns in force.
double ReturnableQuantity(core::Td& td, const ReturnState& st, const std::string& article,
                          const std::string& warehouse, int exceptLine);
// The refusal of a quantity above the limit.
std::string ReturnLimitText(double quantity, double limit);
// In the store's transaction: locks the source's chain and the source version, then checks every
// draft line against its limit as the database holds it now (another workstation may have
// stored a return or a correction of the same chain meanwhile). The refusal of the first line
// above its limit, or nothing.
std::optional<std::string> ReturnLimitRefusal(core::Td& td, const ReturnState& st);
// The free stock when the source put the goods into stock and the article keeps stock (a
// shortage is said); else the quantity itself.
double FreeStockFor(core::Td& td, const ReturnState& st, const std::string& article,
                    const std::string& warehouse, double quantity);
// The checks of "&OK" for the line returning source line `line`; on a failure "MENNYISEG".
std::optional<std::string> ValidateLine(core::Td& td, ReturnState& st, CorrectionLineEdits& edits,
                                        int line);
// The net unit price a source line is given back at: what its document invoiced. A receipt
// line's NETTOAR carries the later costs spread onto it (freight, customs: PLUSKTG) that other
// parties invoiced; the supplier takes his goods back at his own price, while the stock rule
// sends them out at their cost, spread included.
double ReturnUnitPrice(const CorrectionLine& source);
// Writes the line by the state's mode: a new draft line returning `source` ("modify") or the
// changed `draftLine` ("update"); the mode is "browse" afterwards.
void StoreReturnLine(core::Td& td, ReturnState& st, const CorrectionLineEdits& edits,
                     const CorrectionLine& source, const CorrectionLine* draftLine);
void DeleteReturnLine(core::Td& td, ReturnState& st, int line);
// "Mindent vissza!" after the answer (0 keep, 1 delete the draft's lines first): every source
// line not yet returned is returned whole through the checks of "&OK". False when a check
// stopped the run.
bool ReturnAll(core::Td& td, ReturnState& st, ReturnQueries& q, int answer);

// Positions the lines on the first whose field starts with the trimmed text, letter case
// aside; an empty text goes to the first line.
void LocateReturnSearch(db::Dataset& lines, const std::string& field, const std::string& text);

// ---- totals and store

struct ReturnTotals {
    double NETTODEV = 0, AFADEV = 0, BRUTTODEV = 0, NETTO = 0, AFA = 0, BRUTTO = 0, ARFOLYAM = 1;
    double BRUTTOSULY = 0;
    std::string DEVIZANEM;
    double CostNetDoc = 0, CostVatDoc = 0, CostNetHuf = 0, CostVatHuf = 0;
    // Shown.
    double netDoc = 0, grossDoc = 0, net = 0, vat = 0, gross = 0;
};
// The handling cost's VAT is the cost's own at the handling-cost code in force on the fulfilment
// date (empty: the return's), as the cost's end-value item states it.
ReturnTotals ComputeReturnTotals(core::Td& td, const ReturnState& st, double percent,
                                 const std::string& fulfilment = {});

// The store's checks; the first failure is said.
bool CheckReturn(core::Td& td, const ReturnState& st, ReturnQueries& q, const EditorText& header);

// Steps through the whole store; true once the return is stored (st.Stored set). A check that
// stops, a refused number or a failure in the transaction leaves the draft as it was.
bool StoreReturn(core::Td& td, ReturnState& st, ReturnQueries& q, const CorrectionStoreForm& form);

}  // namespace zerib::documents
