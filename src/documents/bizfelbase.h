#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/db/query.h"

namespace zerib::core {
class Td;
}

// Documents made from earlier ones: the base documents' headers and lines, the documents
// derived from them (their returns) and what those took back, and the record of every
// version the opening locked or made inactive, which the store retires and the leaving
// gives back exactly as it found it.
namespace zerib::documents {

inline constexpr const char* kLockVersion =
    "update forgfej set aktiv = :aktiv, foglalt= :foglalt where tipus= :tipus and bizonylat= "
    ":bizonylat and verzio = :verzio";
inline constexpr const char* kVersionLinesActive =
    "update forgsor set aktiv = :aktiv where tipus= :tipus and bizonylat= :bizonylat and verzio "
    "= :verzio";
inline constexpr const char* kSelectDerivedDocs =
    "Select TIPUS, BIZONYLAT, VERZIO From FORGFEJ Where Tipus = :tipus and ALAPBIZSZ = "
    ":alapbizsz and stornojel ='N' and aktiv= :aktiv";
inline constexpr const char* kSelectReturnedQuantities =
    "Select sum(MENNYISEG) mennyiseg, RAKTAR, ARUKOD, TETELSOR From FORGSOR Where tipus = :tipus "
    "and bizonylat = :bizonylat and verzio = :verzio group By RAKTAR, ARUKOD, TETELSOR";
inline constexpr const char* kSelectBaseLineComment =
    "SELECT * from FORGSORDUMA where TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = "
    ":verzio AND TETELSOR = :tetelsor";
inline constexpr const char* kInsertLineComment =
    "INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) VALUES "
    "(:tipus, :bizonylat, :verzio, :tetelsor, :arukod, :komment)";
// The base's end-value items under the document's key; an item whose code the document has
// already (from an earlier base) adds its amounts to it.
inline constexpr const char* kAddEndItems =
    "UPDATE FORGVEG T SET ERTEK = coalesce(T.ERTEK, 0) + coalesce((SELECT B.ERTEK FROM FORGVEG B "
    "WHERE B.TIPUS = :btipus AND B.BIZONYLAT = :bbizonylat AND B.VERZIO = :bverzio AND B.KOD = "
    "T.KOD), 0), FTERTEK = coalesce(T.FTERTEK, 0) + coalesce((SELECT B.FTERTEK FROM FORGVEG B "
    "WHERE B.TIPUS = :btipus AND B.BIZONYLAT = :bbizonylat AND B.VERZIO = :bverzio AND B.KOD = "
    "T.KOD), 0) WHERE T.TIPUS = :tipus AND T.BIZONYLAT = :bizonylat AND T.VERZIO = :verzio AND "
    "EXISTS (SELECT 1 FROM FORGVEG B WHERE B.TIPUS = :btipus AND B.BIZONYLAT = :bbizonylat AND "
    "B.VERZIO = :bverzio AND B.KOD = T.KOD)";
inline constexpr const char* kCopyEndItems =
    "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, "
    "ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO) SELECT :tipus, :bizonylat, :verzio, KOD, "
    "ERTEK, FTERTEK, SZAZALEK, FAKTOR, ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO FROM "
    "FORGVEG B WHERE TIPUS = :btipus AND BIZONYLAT = :bbizonylat AND VERZIO = :bverzio AND NOT "
    "EXISTS (SELECT 1 FROM FORGVEG T WHERE T.TIPUS = :tipus AND T.BIZONYLAT = :bizonylat AND "
    "T.VERZIO = :verzio AND T.KOD = B.KOD)";
inline constexpr const char* kSelectEndItems =
    "Select * From FORGVEG Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "Order By KOD";
inline constexpr const char* kSelectPartnerCode =
    "Select ARUIKOD.* From ARUIKOD Where ARUIKOD.ARUKOD = :arukod and ARUIKOD.UGYFEL = :ugyfel "
    "and ARUIKOD.MIKORTOL <= :mikortol Order By ARUIKOD.MIKORTOL desc";

struct DocKey {
    std::string tipus, bizonylat;
    int verzio = 1;
};

// The numbers of a comma list, trimmed, without empty items.
std::vector<std::string> DocNumberList(std::string_view numbers);

// Opens the active base headers of the numbers, the latest completion date first; every
// number is a parameter of its own.
void OpenBaseHeaders(db::Query& headers, const std::string& baseType,
                     const std::vector<std::string>& numbers);
// Bases made into one document agree in their document discount and currency
// (core::CombinedDocsMismatch): the message of the first that does not, empty when all agree
// (or there are none). The headers are left on their first row.
std::string BaseHeadersMismatch(db::Query& headers);
// Opens the lines of one base version with their article's names, VAT code and maker's code,
// their warehouse's name and the VAT rate: by line number, by article for several bases.
void OpenBaseLines(db::Query& lines, const DocKey& base, bool severalBases);

// ---- the versions an opening takes

// A version the opening locked (and perhaps made inactive), with what it had before.
struct TakenVersion {
    DocKey key;
    bool derived = false;   // a document derived from a base, not a base
    std::string aktiv;      // the header's AKTIV before the opening
    std::string foglalt;    // and its FOGLALT
    bool linesSet = false;  // the opening set its lines' AKTIV
    std::string lock;       // the lock text the opening wrote
    std::string left;       // and the AKTIV it left the header at
};

// Locks the version with the lock text; with aktiv not empty, the header and its lines get
// that AKTIV too. What the header had before is read under the row's lock in the same
// transaction and kept. A base (not derived) that is missing, no longer active or locked by
// another workstation (but a supplier order, which keeps its lock through its receipts) is
// not taken: core::ProcessedMeanwhile, nothing written.
TakenVersion TakeVersion(core::Td& td, const DocKey& key, const std::string& aktiv,
                         const std::string& lockText, bool derived);

// Inside the store's transaction: every base still carries the lock its opening wrote, read
// under the row's lock; else core::ProcessedMeanwhile names the first one that does not.
void CheckTakenVersionsHeld(core::Td& td, const std::vector<TakenVersion>& taken);

// Gives every recorded version back its AKTIV and FOGLALT (and its lines the header's AKTIV
// when the opening set them), latest first; each read under its row's lock, and only while it
// stands as the opening left it (its lock and its AKTIV): a version another workstation took
// since (a supplier order, whose lock refuses no second taker) or stored a document of holds
// what that one left.
void ReleaseTakenVersions(core::Td& td, const std::vector<TakenVersion>& taken);

// What the store does with the recorded versions: a base is superseded and unlocked; a
// supplier order taken over into a new document stays active with the lock it had, unless
// the document consumed it (a receipt that carried its remainder over retired it): then it
// stays retired with the lock it had; a stock movement ("MB") stays active. A derived document
// is superseded and unlocked.
struct RetireContext {
    std::string baseType, docType;
    bool isNew = true;
    bool consumed = false;  // the document's consumption ran on its sources
};
// step receives the store's trace word before each kind of write: "q_forgfej1 intez" for a base,
// "q_forgfejpar1 intez" for a derived document, so that a failure names its step.
void RetireTakenVersions(core::Td& td, const std::vector<TakenVersion>& taken,
                         const RetireContext& context,
                         const std::function<void(const char*)>& step = {});

// ---- derived documents and what they took back

// The active, unreversed documents of the pair type made from the base number.
std::vector<DocKey> DerivedDocuments(core::Td& td, const std::string& pairType,
                                     const std::string& baseNumber);

// The quantities the derived documents took back per line (warehouse, article, line number),
// each document read with its own version.
using ReturnKey = std::tuple<std::string, std::string, int>;
std::map<ReturnKey, double> ReturnedQuantities(core::Td& td, const std::vector<DocKey>& derived);

// ---- header rules

enum class PriceKeeping { Keep, Drop, Ask };
PriceKeeping KeepBasePrices(const std::string& baseDirection, const std::string& direction,
                            const std::string& basePriceColumn, const std::string& priceColumn);
std::string KeepPricesQuestion(const std::string& baseColumnName, const std::string& baseColumn,
                               const std::string& columnName, const std::string& column);

// The comment of a new document: every base's comment once, then the base numbers.
// collectiveNotes: delivery notes invoiced together, whose comments are not taken.
std::string BaseDocComment(const std::vector<std::string>& baseComments,
                           const std::string& baseType, const std::string& docType,
                           const std::vector<std::string>& numbers, bool collectiveNotes);

// The completion date of the base stays on the new document.
bool KeepsBaseCompletionDate(const std::string& baseType, const std::string& docType);

// An advance invoice made from its payment request.
bool AdvanceFromRequest(const std::string& baseType, const std::string& docType);

// ---- lines

// The net price of a copied line: the document's and the line's discount taken off, in the
// header's rate when the prices are kept or the type is priced in a currency, and a forint
// type's copy of a currency base converted at the base's rate.
struct CopiedPrice {
    double listPrice = 0, discountPct = 0, docDiscountPct = 0, rate = 1, baseRate = 1;
    bool keepPrices = false;
    std::string defaultCurrency = "HUF", baseCurrency = "HUF";
    int decimals = 0;  // KEREKNETTO
};
double CopiedNetPrice(const CopiedPrice& price);

// The comment of a base line, copied for the new line (nothing when it has none).
void CopyLineComment(core::Td& td, const DocKey& base, int baseLine, const DocKey& doc, int line,
                     const std::string& article);
// Every end-value item of the base version under the new document's key; two bases with an
// item of the same code give one item of both amounts.
void CopyEndItems(core::Td& td, const DocKey& base, const DocKey& doc);

// An end-value item of a derived document: charged as a handling cost line.
struct HandlingCost {
    DocKey key;
    std::string kod, afakulcs;
    double ertek = 0, ftertek = 0, szazalek = 0, arfolyam = 0, afaszorzo = 0;
};
std::vector<HandlingCost> DerivedEndItems(core::Td& td, const std::vector<DocKey>& derived);

// The text cut to the characters its column of the dataset shows.
std::string FittedText(const db::Dataset& rows, const char* column, const std::string& value);

// Today and the days after it, as "yyyy.mm.dd".
std::string TodayPlusDays(int days);

// The customer group's latest partner code of the article at the date; empty when none.
std::string LatestPartnerCode(core::Td& td, const std::string& article, const std::string& group,
                              const std::string& date);

}  // namespace zerib::documents
