#pragma once

#include <string>
#include <vector>

#include "printing/matrixnoteparts.h"

namespace zerib::core {
class Td;
}

// The dot-matrix picking list of one document or of several at once: what the warehouse
// collects, in storage-place order with the quantities in bold, prices only when asked for.
namespace zerib::printing {

class MatrixText;

// A document a picking list is printed for.
struct PickingDocKey {
    std::string type;
    std::string number;
    int version = 0;
};

// The condition on the documents' header and line columns, the only way a picking list's
// documents are named: type and number as quoted texts (an apostrophe doubled), the version as
// a number; several documents each in parentheses, joined by " or ", in one more pair.
// Raises std::invalid_argument for no document.
std::string PickingListCondition(const std::vector<PickingDocKey>& keys);

inline constexpr const char* kPickingHeaderSql =
    "SELECT BIZONYLAT, VERZIO, BIZKELT, SZALL_MOD, SZALLITANI, JUZER, NYOMTPELD, UGYFELKOD, "
    "UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, UGYNOK, SZERZODES, KOMMENT, ENGEDSZAZ2, "
    "DEVIZANEM FROM FORGFEJ";
inline constexpr const char* kShippingMethodSql = "SELECT NEV FROM SZ_SZALLMOD WHERE KOD = :kod";
inline constexpr const char* kPickingDiscountedSql = "select Count(*) NEMNULLA from FORGSOR where ";
inline constexpr const char* kPickingLinesSql =
    "Select FORGSOR.* , ARU.M_EGYSEG, ARU.RAKFOHELY, ARU.RAKHELY, ARU.GYARIKOD, ARU.CSOPORT1, "
    "ARU.KSHKOD, ARU.SZKOD, ARU.AFAKULCS, ARU.CS_EGYSEG, ARU.CS_EGYSEG2, ARU.CS_EGYSEG3 "
    "From FORGSOR,ARU";
inline constexpr const char* kPickingLinesOrder = " Order by ARU.RAKFOHELY, FORGSOR.ARUNEV";

// The question asked before prices print for a customer who wants none.
inline constexpr const char* kPricesQuestion =
    "Az ügyfél beállítása szerint nem kell ár a bizonylatra.\nBiztos, hogy árral nyomtatja?";

// Whether the list shows prices: only when asked for, and for a customer who wants none only
// after the user confirms it (never in a preview).
bool PricesWanted(const MatrixText& text, const MatrixRow& customer, bool pricesAsked);

// The packing units as printed after the second name: "6/-/24"; empty when none is set.
std::string PackingText(const MatrixRow& line);

// The picking list of the documents the condition names (PickingListCondition). The text
// model gives the type, the first number, the version (below 0 for several documents, whose
// numbers DocNumberList holds) and whether it is a preview. memo receives the closing texts.
void BuildPickingList(core::Td& td, MatrixText& text, const std::string& where,
                      const MatrixPrintChoices& choices, std::vector<std::string>& memo);

}  // namespace zerib::printing
