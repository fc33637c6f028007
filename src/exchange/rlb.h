#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/docamounts.h"
#include "core/docentry.h"
#include "exchange/ntax.h"
#include "exchange/qexport.h"

namespace zerib::core {
class Td;
}

// The hand-over of the period's sales invoices with VAT to the bookkeeping program that reads
// dBase files: one record per invoice in KSZLAKET.DBF, made from the program's own empty
// template, with the invoice's settlement; the invoices handed over are marked.
namespace zerib::exchange {

inline constexpr const char* RlbFileName = "KSZLAKET.DBF";
inline constexpr const char* RlbTemplateName = "minta.dbf";
inline constexpr const char* RlbSalesText = "Értékesítés árbevétele";
// The payment method the bookkeeping program assumes where ours has no code of its.
inline constexpr int RlbDefaultPaymentCode = 2;

// The active versions of the customer documents with VAT (a series draft is no invoice yet),
// temporary numbers left out; the period's condition (NtaxFilterCondition) is appended, then
// the order. ELOJEL is the sign of the storno mark (SZ_STORNO) turned for a type the customer
// is not charged by (a return, stored with positive amounts): a storno repeats the amounts of
// the document it cancels and is handed over with them turned, so that the pair sums to
// nothing, and a return takes back what its invoice handed over.
inline const std::string RlbSelectionSql =
    "SELECT FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT, FORGFEJ.VERZIO, FORGFEJ.SZAMLAKELT, "
    "FORGFEJ.TELJKELT, FORGFEJ.FIZHATIDO, FORGFEJ.SZAMLASZAM, FORGFEJ.UGYFELNEV, "
    "FORGFEJ.UGYFELIRSZ, FORGFEJ.UGYFELVARO, FORGFEJ.UGYFELUTCA, FORGFEJ.FIZMOD, "
    "FORGFEJ.UGYFELADO, FORGFEJ.UGYFELKOD, FORGFEJ.SZAMLAJEL, FORGFEJ.NETTOFT, "
    "FORGFEJ.BRUTTOFT, U.ID, "
    "COALESCE(J.ELOJEL, 1) * IIF(B.TARTOZIK = 'N', -1, 1) ELOJEL "
    "FROM FORGFEJ JOIN SZ_BIZTIP B ON B.KOD = FORGFEJ.TIPUS "
    "JOIN UGYFEL U ON U.KOD = FORGFEJ.UGYFELKOD "
    "LEFT JOIN SZ_STORNO J ON J.KOD = FORGFEJ.STORNOJEL "
    "WHERE B.VEVOI = 'I' AND %VATTYPE% AND " +
    core::StoredVersionCondition("FORGFEJ");
inline constexpr const char* RlbSelectionOrder = " ORDER BY FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT";
inline constexpr const char* RlbPaymentMethodSql =
    "SELECT KONYVKOD, PENZUGYI FROM SZ_FIZMOD WHERE KOD = :KOD";
// The latest payment first.
inline constexpr const char* RlbFinanceRowsSql =
    "SELECT PTIPUS, PBIZONYLAT, TELJKELT FROM PENZUGY WHERE SZAMLASZAM = :SZAMLASZAM "
    "ORDER BY TELJKELT DESC, PBIZONYLAT DESC";

// One VAT slot of a record (AFAKODn, NETTOn, AFAn): the key (11 with VAT, 5 without), net and
// VAT in whole forints.
struct RlbVat {
    int key = 0;
    std::int64_t net = 0;
    std::int64_t vat = 0;
    bool operator==(const RlbVat&) const = default;
};
// A document's VAT slots from its amounts per rate (core::ReadDocumentAmounts, signed by what
// the document does): one per rate in the routine's order, a final invoice's rates less the
// advances it deducts; a document without amounts one slot of key 5 and nothing. Beyond the
// template's slots (slotCount, at least 1) the rates add up in its last one, its key 11 when any
// of them bears VAT.
std::vector<RlbVat> RlbVatSlots(const core::DocumentAmounts& amounts, std::size_t slotCount);

// Writes KSZLAKET.DBF into the folder from its template and marks the invoices handed over,
// all or nothing: the file replaces the previous one only when the marks and the hand-over
// number are committed. Shows "A file:" + the path + " elkészült". A template that is
// missing, a date that is no date or a number too large for its field stops the run with
// its error and leaves the previous file, the marks and the counter as they were.
void RlbAtadas(core::Td& td, const std::string& folder, const NtaxFilters& filters,
               const ExportProgress& progress = {});

}  // namespace zerib::exchange
