#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "documents/bizfellines.h"
#include "documents/bizfelprice.h"
#include "documents/biztip.h"
#include "documents/dat2editor.h"
#include "platform/db/query.h"

namespace zerib::core {
class Td;
}

// A corrective invoice built as a draft: the invoice corrected and its earlier corrections
// above, the draft's lines below. A corrected line gets a reversal line (its quantity and
// amounts negated, mark "M") and, unless its new quantity is 0, a replacement line (mark "H",
// TKULD naming the line replaced); lines may be added too. The draft's lines are active from
// the moment they are written, so the stock triggers follow them as they follow the entry
// form's lines; nothing here writes the quantities of KESZLET.
namespace zerib::documents {

// ---- statements

// The corrected invoice and its earlier stored corrections that were not cancelled (one still
// in entry at another desk has corrected nothing yet).
inline const std::string kSelectCorrectionHeaders =
    "Select * From FORGFEJ Where (TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = "
    ":verzio) Or (HELYESBITO='H' AND ALAPBIZSZ=:bizonylat AND STORNOJEL='N' AND " +
    core::StoredNumberCondition("BIZONYLAT") + ") ORDER BY BIZONYLAT";
// The lines of those documents; the numbers are bound, one parameter each, in the line between.
inline constexpr const char* kSelectReferenceLinesHead =
    "Select * From FORGSOR Where TIPUS = :tipus";
inline constexpr const char* kSelectReferenceLinesOrder = "Order By ARUKOD,BIZONYLAT,TETELSOR";
// Of the corrected invoice only the version corrected: a superseded version's lines are no
// longer the invoice's.
inline constexpr const char* kReferenceLinesOfVersion =
    "And (BIZONYLAT <> :korrigalt Or VERZIO = :korrverzio)";
// The corrected invoice's lines that a standing (stored) correction already replaced
// (HELYESBITO 'M'), each with the correction whose reversal line took it out (the reversal is
// the line copied with its quantity negated), the latest first; empty when none is found.
inline const std::string kSelectLinesCorrectedBy =
    "Select S.TETELSOR, (Select Max(R.BIZONYLAT) From FORGSOR R Join FORGFEJ C On C.TIPUS = "
    "R.TIPUS And C.BIZONYLAT = R.BIZONYLAT And C.VERZIO = R.VERZIO Where R.TIPUS = S.TIPUS And "
    "C.HELYESBITO = 'H' And C.ALAPBIZSZ = :elso And C.STORNOJEL = 'N' And " +
    core::StoredVersionCondition("C") +
    " And C.BIZONYLAT <> S.BIZONYLAT And R.HELYESBITO = 'M' And R.ARUKOD = S.ARUKOD And "
    "Coalesce(R.RAKTAR, '') = Coalesce(S.RAKTAR, '') And R.MENNYISEG = -S.MENNYISEG And "
    "R.NETTOAR = S.NETTOAR) From FORGSOR S Where S.TIPUS = :tipus And S.BIZONYLAT = :bizonylat "
    "And S.VERZIO = :verzio And S.HELYESBITO = 'M'";
inline constexpr const char* kSelectDraftLines =
    "Select * From FORGSOR Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = :verzio "
    "Order By TETELSOR";
inline constexpr const char* kInsertCorrectionLine =
    "Insert Into FORGSOR (TIPUS, BIZONYLAT, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, INPUTAR, "
    "ENGEDMENY, ENGERT, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, PLUSKTG, "
    "KTSGKOD, KTSGHELY, ATAD, ARUNEV, ARUNEV2, TKULD, AKTIV, VERZIO, KULDID, HELYESBITO, EAN, "
    "PARUKOD, EREDET_TIP, EREDET_BIZ, EREDET_VER) Values (:tipus, :bizonylat, :tetelsor, "
    ":raktar, :arukod, :mennyiseg, :inputar, :engedmeny, :engert, :nettoar, :atlagar, "
    ":afakulcs, :afaszorzo, :netto, :afa, :brutto, :plusktg, :ktsgkod, :ktsghely, :atad, "
    ":arunev, :arunev2, :tkuld, :aktiv, :verzio, :kuldid, :helyesbito, :ean, :parukod, "
    ":eredet_tip, :eredet_biz, :eredet_ver)";
inline constexpr const char* kUpdateCorrectionLine =
    "Update FORGSOR Set RAKTAR = :raktar, ARUKOD = :arukod, MENNYISEG = :mennyiseg, INPUTAR = "
    ":inputar, ENGEDMENY = :engedmeny, ENGERT = :engert, NETTOAR = :nettoar, ATLAGAR = "
    ":atlagar, AFAKULCS = :afakulcs, AFASZORZO = :afaszorzo, NETTO = :netto, AFA = :afa, BRUTTO "
    "= :brutto, PLUSKTG = :plusktg, ATAD = 0, ARUNEV = :arunev, ARUNEV2 = :arunev2, TKULD = 0, "
    "AKTIV = 'I', KULDID = '' Where TIPUS = :tipus And BIZONYLAT = :bizonylat And TETELSOR = "
    ":tetelsor And VERZIO = :verzio";
inline constexpr const char* kDeleteDraftLine =
    "Delete From FORGSOR Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = :verzio "
    "And TETELSOR = :tetelsor";
// The minimum from the average cost and from the purchase price of the price row in force.
inline constexpr const char* kSelectMinimumFromCost =
    "Select Cast(KESZLET.ATLAGAR * (1+SZ_ACSOP1.MINARRES/100) AS INTEGER) MINIMARA, "
    "SZ_ACSOP1.MINIMAR From KESZLET,ARU,SZ_ACSOP1 Where KESZLET.ARUKOD = :qparukod and "
    "KESZLET.RAKTAR = :qpraktar and ARU.KOD = :qparukod and SZ_ACSOP1.KOD = ARU.CSOPORT1";
// Its price rows in the one order of price rows (core::PriceRowsNewestFirst, put after it).
inline constexpr const char* kSelectMinimumFromPurchase =
    "Select CAST(BESZAR * (1+SZ_ACSOP1.MINARRES/100) AS INTEGER) MINIMAR From AR, ARU, SZ_ACSOP1 "
    "Where AR.ARUKOD = :qparukod and ARU.KOD = AR.ARUKOD and SZ_ACSOP1.KOD = ARU.CSOPORT1 And "
    "AR.MIKORTOL <= :qpmikortol Order By ";
// The names walk-in customers were invoiced under on stored documents whose type begins with
// the letter bound (the corrected invoice's first letter); a name typed on a document still in
// entry is no name invoiced yet.
inline const std::string kSelectCorrectionCashNames =
    "select distinct forgfej.ugyfelnev, forgfej.ugyfelirsz, forgfej.ugyfelvaro, "
    "forgfej.ugyfelutca from forgfej,ugyfel where ugyfelkod=ugyfel.kod and ugyfel.nemfixnev='I' "
    "and forgfej.tipus starting with :tipusbetu and " +
    core::StoredNumberCondition("forgfej.bizonylat") + " order by forgfej.ugyfelnev";

// ---- messages

inline constexpr const char* kNoDraftNumber =
    "Nem lehet sorszámot kiadni.\rProbálja meg később!\r(Az aktuális évi adatbázist használja?)";
inline constexpr const char* kAlreadyCorrected =
    "A kiválasztott sor már szerepel a helyesbítő sorok között.";
// A line an earlier correction replaced: its figures stand on that correction.
inline std::string LineCorrectedBeforeRefusal(const std::string& type,
                                              const std::string& correction) {
    return "Ezt a sort már helyesbítette " +
           (correction.empty() ? std::string("egy korábbi helyesbítő számla")
                               : "a(z) " + type + " " + correction + " helyesbítő számla") +
           ".\rA további helyesbítést arról a helyesbítő számláról indítsa!";
}
inline constexpr const char* kNegativeLineFixed =
    "Ez sor a helyesbített számla eredeti sora, nem módosítható";
inline constexpr const char* kOnlyReplacementChanges = "Csak a helyesbítő sor módosítható.";
inline constexpr const char* kOnlyReplacementDeleted = "Csak a helyesbítő sor törölhető.";
inline constexpr const char* kAskDeleteLine = "Biztos, hogy törölni akarja ?";
inline constexpr const char* kAskDropLineEdit = "Eldobja a sor módosítását?";
inline constexpr const char* kAskLeave = "Eldobja a változtatásokat, és kilép?";
inline constexpr const char* kFinishEditFirst = "Fejezze be előbb a mostani műveletet!";
inline constexpr const char* kAskKeepOrDelete = "Már van helyesbítő sor. Mit tegyünk?";
inline constexpr const char* kAskAllToZero = "Az összes régi sor 0-ra módosul?";
inline constexpr const char* kQuantityMissing = "Adja meg a mennyiséget!";
inline constexpr const char* kQuantityMeaningless = "A mennyiség értelmetlen.";
inline constexpr const char* kNegativePrice = "Negatív ár értelmetlen";

// ---- the state of one correction

struct CorrectionRequest {
    std::string OrigDocTypeCode, OrigDocNumber;
    int OrigDocVersion = 1;
    std::string FirstInvoiceNumber, ControlModule;
};

struct CorrectionCustomer {
    std::string group = "AKÁRKI";  // UGYFEL.CSOPORT
    double discountPct = 0;        // UGYFEL.ENGEDMENY
    std::string eInvoice;          // UGYFEL.ESZAMLA
    bool active = false;           // UGYFEL.AKTIV not "N"
};

struct CorrectionState {
    CorrectionRequest orig;
    std::string DraftNumber;
    std::set<int> ReplacedLines;
    // Each draft line of a correction (its reversal and its replacement) to the invoice line it
    // corrects; kept here because a changed replacement line no longer names it in TKULD.
    std::map<int, int> CorrectedLineOf;
    // The corrected invoice's lines a stored correction already replaced, each with that
    // correction's number (empty when it is not found): such a line is corrected further on
    // that correction, never again from the invoice.
    std::map<int, std::string> CorrectedBefore;
    int LineCounter = 0;
    std::string EditMode = "browse";  // "modify", "insert", "update"
    bool Stored = false;
    double Rate = 1, HeaderDiscountPct = 0;
    int DocDecimals = 0, HufDecimals = 0;
    std::string OrigFulfilment;
    std::string LineVatCode;
    double LineVatRate = 0;
    std::string ArticleKind;
    double NetUnitPrice = 0, LineCostPrice = 0;
    // What an added line carries of its article: the listing's partner code, the first barcode.
    std::string LinePartnerCode, LineBarcode;
    CorrectionCustomer customer;
    DocType type;
    // Of the corrected invoice's header.
    std::string Currency, PriceColumn, HeaderWarehouse, CustomerCode, CustomerName;
    std::string HeaderVatMode;  // AFAS
};

// The queries a correction keeps open: the headers and lines above, the draft's lines below,
// the header's generated statements and the prices of the line being edited.
struct CorrectionQueries {
    explicit CorrectionQueries(core::Td& td);
    db::Query q_forgfej, q_forgsor, q_forgsoruj, qi_forgfej, qu_forgfej, qd_forgfej, q_sz_biztip,
        q_kpsnev;
    PriceQueries prices;
};

// A FORGSOR row as the draft reads and writes it.
struct CorrectionLine {
    std::string TIPUS, BIZONYLAT, RAKTAR, ARUKOD, AFAKULCS, KTSGKOD, KTSGHELY, ARUNEV, ARUNEV2,
        AKTIV = "I", KULDID, HELYESBITO, EAN, PARUKOD, EREDET_TIP, EREDET_BIZ;
    int TETELSOR = 0, ATAD = 0, TKULD = 0, VERZIO = 1;
    std::optional<int> EREDET_VER;
    double MENNYISEG = 0, INPUTAR = 0, ENGEDMENY = 0, ENGERT = 0, NETTOAR = 0, ATLAGAR = 0,
           AFASZORZO = 0, NETTO = 0, AFA = 0, BRUTTO = 0;
    // The later cost spread per unit onto a receipt's line, within NETTOAR (0 elsewhere).
    double PLUSKTG = 0;
};
CorrectionLine ReadCorrectionLine(const db::Dataset& row);
// The net unit price in forints the line's invoice states: a receipt line's NETTOAR carries the
// later costs spread onto it (freight, customs: PLUSKTG), which other parties invoiced. The
// correction and the return of a supplier's document take the goods off at this price, while
// their stock cost keeps the spread cost.
double InvoicedUnitPrice(const CorrectionLine& line);
// The line's forint net, VAT and gross from its quantity and net price as every document line
// stores them (core::ForintLineAmounts at the header's forint decimals), so that the stored
// lines are the figures the totals, the VAT breakdown and the printed document add up.
void SetCorrectionLineAmounts(CorrectionLine& line, int decimals);

// The line editor's texts and which of its edits the user can reach.
struct CorrectionLineEdits {
    std::string ARUKOD, ARUNEV, ARUNEV2, RAKTAR, MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, NETTOAR,
        AFAKULCS, AFASZORZO;
    bool listPriceEditable = true;
    bool warehouseVisible = true;
    bool quantityEditable = true;
};
// A quantity shows to the thousandth, the finest an article sold in fractions is sold in, so a
// line's whole quantity is what its editor shows.
inline constexpr int kQuantityShownDecimals = 3;
// The editor showing a line: numbers as general float text at two decimals, the quantity at
// kQuantityShownDecimals.
CorrectionLineEdits LineEditsOf(const db::Dataset& row);
// The text an edit shows of a field: a FLOAT rounded to two decimals, others trimmed.
std::string EditTextOf(const db::Field& field);

// ---- set-up and close

// The temporary number ("TR" + five characters); said and false when none can be drawn.
bool DrawCorrectionDraft(core::Td& td, CorrectionState& st);
std::string CorrectionCaption(const CorrectionState& st);
// The headers and the type; the state's values of the corrected invoice; the header's
// statements generated from its fields. q_forgfej stays on the corrected invoice.
void OpenCorrectedInvoice(core::Td& td, CorrectionState& st, CorrectionQueries& q);
// The values proposed for the correction's header edits: (field, text) pairs.
std::vector<std::pair<std::string, std::string>> ProposedHeaderValues(core::Td& td,
                                                                      const CorrectionState& st,
                                                                      CorrectionQueries& q);
// The lines of the corrected invoice's version and of its earlier corrections; which of the
// invoice's lines an earlier correction replaced.
void OpenReferenceLines(core::Td& td, CorrectionState& st, CorrectionQueries& q);
// The corrected invoice's lines a standing correction replaced, each with that correction's
// number (empty when it is not found).
std::map<int, std::string> LinesCorrectedBefore(core::Td& td, const CorrectionRequest& orig);
// The customer of the corrected invoice; an inactive or deleted one is said.
void ReadCorrectionCustomer(core::Td& td, CorrectionState& st);
// The draft's header: the corrected invoice's header under the temporary number, version 1.
void InsertDraftHeader(CorrectionState& st, CorrectionQueries& q);
void OpenDraftLines(const CorrectionState& st, CorrectionQueries& q);
// Everything of the set-up but the header panel; false when no draft could be made.
bool StartCorrection(core::Td& td, CorrectionState& st, CorrectionQueries& q);
// Leaving without a store deletes the draft (its stock follows by the triggers).
void DiscardCorrectionDraft(core::Td& td, const CorrectionState& st);
// The walk-in names of the corrected invoice's kind of documents.
void OpenCorrectionCashNames(const CorrectionState& st, CorrectionQueries& q);

// ---- the line being edited

// Why the upper line cannot be corrected; empty when it can. alreadyReplaced tells the third
// refusal, after which the lower grid shows the line's replacement.
struct CorrectRefusal {
    std::string message;
    bool alreadyReplaced = false;
};
CorrectRefusal CheckLineToCorrect(const CorrectionState& st, const CorrectionLine& upper);

// The VAT of the line: the default code resolved at the fulfilment date when the header has
// an AFAS edit other than "N", "NA" with it "N", else the upper line's.
void ResolveLineVat(core::Td& td, CorrectionState& st, const EditorText& header,
                    const CorrectionLine* upper);
// The article's defaults after it was typed or picked: its row's columns by the 'ARUSOR' copy
// map (the edits the line editor has), the list price, the customer's discount, the VAT.
void FillArticleDefaults(core::Td& td, CorrectionState& st, CorrectionQueries& q,
                         CorrectionLineEdits& edits, const db::Dataset& article,
                         const EditorText& header, const CorrectionLine* upper);
// Whether the article's kind keeps stock (SZ_JELLEG.KESZLETES 'I').
bool ArticleKeepsStock(core::Td& td, const std::string& article);

double FreeStockFor(core::Td& td, const CorrectionState& st, const std::string& article,
                    const std::string& warehouse, double quantity);
bool CheckMinimumPrice(core::Td& td, const CorrectionState& st, const CorrectionLineEdits& edits,
                       double netPrice);

// The list price and discount the line editor holds priced as the entry prices a line typed so
// (PriceLine) at the corrected invoice's rate and document discount: the list price at the
// currency's decimals, the forint net price at the forint decimals. A line corrected on the
// invoice and the same line typed on an invoice are priced and stored alike.
LinePrices CorrectionLinePrices(const CorrectionState& st, const CorrectionLineEdits& edits);

// The checks of "&OK"; on a failure the field whose edit takes the focus, else nothing.
// increaseBase: the quantity already counted for the line in the stock (the corrected line's
// in "modify", the draft line's own in "update", none for an added line).
std::optional<std::string> ValidateLine(core::Td& td, CorrectionState& st,
                                        CorrectionLineEdits& edits, double increaseBase);

// Writes the line edited by the state's mode: the reversal and replacement of a corrected
// line, an added line, or a changed draft line; the mode is "browse" afterwards.
void StoreCorrectionLine(core::Td& td, CorrectionState& st, const CorrectionLineEdits& edits,
                         const CorrectionLine& upper, const CorrectionLine* draftLine,
                         const EditorText& header);
// Deletes a draft line with its reversal (the line 5 below it, when there is one).
void DeleteCorrectionLine(core::Td& td, CorrectionState& st, const CorrectionLine& line);

// "Mindent vissza!": answer 1 deletes the draft's lines first; then every positive line of
// the corrected invoice not yet corrected is corrected to 0 through the checks of "&OK". False
// when a check stopped the run.
bool CorrectAllToZero(core::Td& td, CorrectionState& st, CorrectionQueries& q, int answer,
                      const EditorText& header);

// ---- totals

// The totals as the store will write them (see ComputeCorrectionAmounts).
struct CorrectionTotals {
    double netto = 0, afa = 0, brutto = 0, fizetendo = 0;
    double costNet = 0, costVat = 0;
};
CorrectionTotals ComputeCorrectionTotals(core::Td& td, const CorrectionState& st,
                                         const EditorText& header);

}  // namespace zerib::documents
