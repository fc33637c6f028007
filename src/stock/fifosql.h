#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "platform/db/value.h"

// The statements of the FIFO lists' phases and the helpers that bind their code lists.
namespace zerib::stock {

using FifoParams = std::vector<std::pair<std::string, db::Value>>;

// "column in (:prefix0, :prefix1, ...)" with every code bound; "1 = 0" for no codes, so an
// empty type list selects nothing instead of everything.
std::string BoundList(const std::string& column, const std::vector<std::string>& codes,
                      const std::string& prefix, FifoParams& params);

// The stock card's lines with the article joined as ARU and the document's customer as UGYFEL
// (the condition dialogs write their columns as "ARU.X" and "UGYFEL.X"); of stored documents
// only, as the book stock takes them (the card holds the active versions).
inline const std::string kFifoCardFrom =
    " From KARTON K Join ARU On ARU.KOD = K.ARUKOD Left Join UGYFEL On UGYFEL.KOD = K.UGYFELKOD "
    "Where K.STORNOJEL = 'N' and " +
    core::StoredNumberCondition("K.BIZONYLAT");

// A line replaced by a correction is not a receipt or a sale of its own.
inline constexpr const char* kFifoNotReplaced =
    " and Not Exists (Select 1 From FORGSOR H Where H.TIPUS = K.TIPUS and H.BIZONYLAT = "
    "K.BIZONYLAT and H.VERZIO = K.VERZIO and H.TETELSOR = K.TETELSOR and H.HELYESBITO = 'M')";

inline constexpr const char* kFifoLayerColumns =
    "RAKTAR, ARUKOD, ARUCSOPORT, TIPUS, BIZONYLAT, TETELSOR, TELJKELT, MENNYISEG, NETTOAR, "
    "MARADEK";

// The receiving side of a one-for-one pair of other movements (a transfer arriving), by its
// type's flags on SZ_BIZTIP B, as the book-stock posting tells it: its typed price is no cost,
// the goods arrive at the cost they left the other warehouse at.
inline const std::string kFifoPairReceipt =
    "B.EGYEB = 'I' and B.KKESZLET > 0 and B.TARTOZIK = 'N' and B.PARCSINAL = 'S' and "
    "Coalesce(B.KODPARJA, '') <> ''";
// Such a layer first at the cost its line was booked at (the book's average cost of the sending
// side), which stays where its sending line is not matched in the run.
inline const std::string kFifoPairReceiptBookCost =
    "Update {T} Set NETTOAR = Coalesce((Select S.NETTOAR2 From FORGSOR S Join FORGFEJ F On "
    "F.TIPUS = S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO Where "
    "F.AKTIV = 'I' and S.TIPUS = {T}.TIPUS and S.BIZONYLAT = {T}.BIZONYLAT and S.TETELSOR = "
    "{T}.TETELSOR and S.RAKTAR = {T}.RAKTAR and S.ARUKOD = {T}.ARUKOD), NETTOAR) Where Exists "
    "(Select 1 From SZ_BIZTIP B Where B.KOD = {T}.TIPUS and " +
    kFifoPairReceipt + ")";
// Then at what the FIFO matching took out of the sending warehouse for its sending line (the
// pair's type, same number and line, in the sales table {S}): the layer's key, then its sending
// line's.
inline const std::string kFifoPairReceiptSendingLines =
    "Select L.RAKTAR, L.ARUKOD, L.TIPUS, L.BIZONYLAT, L.TETELSOR, S.RAKTAR, S.ARUKOD, S.TIPUS, "
    "S.BIZONYLAT, S.TETELSOR From {T} L Join SZ_BIZTIP B On B.KOD = L.TIPUS Join {S} S On "
    "S.TIPUS = B.KODPARJA and S.BIZONYLAT = L.BIZONYLAT and S.TETELSOR = L.TETELSOR and "
    "S.ARUKOD = L.ARUKOD Where " +
    kFifoPairReceipt + " and S.MENNYISEG <> 0";
inline constexpr const char* kFifoSetLayerCost =
    "Update {T} Set NETTOAR = :ar Where RAKTAR = :raktar and ARUKOD = :arukod and TIPUS = "
    ":tipus and BIZONYLAT = :bizonylat and TETELSOR = :tetelsor";

// The opening layer sorts first: its date is ten blanks, its number blank.
inline constexpr const char* kFifoOpeningSelect =
    " Select K.RAKTAR, K.ARUKOD, ARU.CSOPORT1, 'NyK', '', 0, '          ', K.NYITOMENNY, "
    "K.NYITOERT / K.NYITOMENNY, K.NYITOMENNY From KESZLET K Join ARU On ARU.KOD = K.ARUKOD "
    "Where K.NYITOMENNY <> 0";

// Receipts after the end date are layers too: a sale beyond the stock is costed from them.
inline constexpr const char* kFifoReceiptSelect =
    " Select K.RAKTAR, K.ARUKOD, ARU.CSOPORT1, K.TIPUS, K.BIZONYLAT, K.TETELSOR, K.TELJKELT, "
    "K.MENNYISEG, K.NETTOAR, K.MENNYISEG";

inline constexpr const char* kFifoReturnSelect =
    "Select K.RAKTAR, K.ARUKOD, K.TIPUS, K.BIZONYLAT, K.VERZIO, K.TETELSOR, K.ALAPBIZSZ, "
    "K.MENNYISEG, K.NETTOAR";

inline constexpr const char* kFifoFindLayer =
    "Select First 1 TIPUS, BIZONYLAT, TETELSOR From {T} Where RAKTAR = :raktar and ARUKOD = "
    ":arukod and TIPUS = :tipus and BIZONYLAT = :bizonylat Order By TETELSOR";
inline constexpr const char* kFifoReduceLayer =
    "Update {T} Set MARADEK = MARADEK - :mennyiseg Where RAKTAR = :raktar and ARUKOD = :arukod "
    "and TIPUS = :tipus and BIZONYLAT = :bizonylat and TETELSOR = :tetelsor";

inline constexpr const char* kFifoSalesColumns =
    "RAKTAR, ARUKOD, ARUNEV, ARUNEV2, ARUCSOPORT, TIPUS, BIZONYLAT, TETELSOR, UGYFELNEV, "
    "TELJKELT, MENNYISEG, NETTOAR, NETTOERT, BESZ_AR, BESZ_ERT";
// {SIGN} is empty for a sale and "-" for a return listed as its own row.
inline constexpr const char* kFifoSalesSelect =
    " Select K.RAKTAR, K.ARUKOD, ARU.NEV, ARU.NEV2, ARU.CSOPORT1, K.TIPUS, K.BIZONYLAT, "
    "K.TETELSOR, K.UGYFELNEV, K.TELJKELT, {SIGN}K.MENNYISEG, K.NETTOAR, "
    "{SIGN}K.MENNYISEG * K.NETTOAR, 0, 0";

inline constexpr const char* kFifoFindSale =
    "Select First 1 TIPUS, BIZONYLAT, TETELSOR From {T} Where RAKTAR = :raktar and ARUKOD = "
    ":arukod and TIPUS = :tipus and BIZONYLAT = :bizonylat Order By TETELSOR";
inline constexpr const char* kFifoReduceSale =
    "Update {T} Set MENNYISEG = MENNYISEG - :mennyiseg, NETTOERT = NETTOERT - :ertek Where "
    "RAKTAR = :raktar and ARUKOD = :arukod and TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "TETELSOR = :tetelsor";
inline constexpr const char* kFifoReturnLineKey =
    " and K.TIPUS = :tipus and K.BIZONYLAT = :bizonylat and K.VERZIO = :verzio and K.TETELSOR = "
    ":tetelsor";

// The sales in the order they are matched: by warehouse, article and date, then in line order.
inline constexpr const char* kFifoMatchSales =
    "Select RAKTAR, ARUKOD, TIPUS, BIZONYLAT, TETELSOR, MENNYISEG From {T} Where MENNYISEG <> 0 "
    "Order By RAKTAR, ARUKOD, TELJKELT, BIZONYLAT, TETELSOR";
inline constexpr const char* kFifoCountSales = "Select Count(*) From {T} Where MENNYISEG <> 0";
inline constexpr const char* kFifoOpenLayers =
    "Select TIPUS, BIZONYLAT, TETELSOR, NETTOAR, MARADEK From {T} Where RAKTAR = :raktar and "
    "ARUKOD = :arukod and MARADEK > 0 Order By TELJKELT, BIZONYLAT, TETELSOR";
inline constexpr const char* kFifoSetRemaining =
    "Update {T} Set MARADEK = :maradek Where RAKTAR = :raktar and ARUKOD = :arukod and TIPUS = "
    ":tipus and BIZONYLAT = :bizonylat and TETELSOR = :tetelsor";
inline constexpr const char* kFifoSetCost =
    "Update {T} Set BESZ_ERT = :ertek, BESZ_AR = :ar Where RAKTAR = :raktar and ARUKOD = :arukod "
    "and TIPUS = :tipus and BIZONYLAT = :bizonylat and TETELSOR = :tetelsor";

// The statement with {T} replaced by the work table's name.
std::string WithTable(const char* sql, const std::string& table);

}  // namespace zerib::stock
