#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"
#include "printing/matrixnoteparts.h"

namespace zerib::core {
class Td;
}

// The dot-matrix delivery note: the document named in the text model (type, number, version,
// preview) written into its screen text, 80 columns in normal print with the item table at
// 12 characters per inch, two text lines per document line with the page breaks of the model.
namespace zerib::printing {

class MatrixText;

// The header statement and the condition line it is opened with.
inline constexpr const char* kDeliveryHeaderSql =
    "SELECT BIZONYLAT, TELJKELT, SZALL_MOD, JUZER, BIZKELT, BIZTIME, KOMISSIO, VERSION, SCONTO, "
    "ALAPBIZSZ, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZALLITANI, STORNOJEL, "
    "KOMMENT, NYOMTPELD, FIZMOD, FIZHATIDO, VEGKOMMENT, RAKTAR, BRUTTO, VERZIO, EREDET, UGYNOK, "
    "UGYNOKSZ, ENGEDSZAZ2, SZERZODES, ATVEVO, UGYFELTH, ENGEDMENY, DEVIZANEM, ARFOLYAM, TELEPHELY "
    "FROM FORGFEJ";
inline constexpr const char* kDeliveryHeaderWhere =
    "Where BIZONYLAT = :bizonylat and TIPUS = :tipus and VERZIO = :verzio";
// The lines of the document carrying a discount.
inline constexpr const char* kDiscountedLinesSql =
    "select Count(*) NEMNULLA from FORGSOR where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio and ENGEDMENY <> 0";
// The lines of customers other than the chains, with their articles' columns.
inline const std::string kDeliveryLinesSql =
    "Select FORGSOR.* , ARU.M_EGYSEG, ARU.RAKFOHELY, ARU.RAKHELY, ARU.GYARIKOD, ARU.CSOPORT1, "
    "'' ARUEAN, ARU.KSHKOD, ARU.SZKOD, ARU.CS_EGYSEG, ARU.CS_EGYSEG2, ARU.CS_EGYSEG3 " +
    core::LinesWithArticles() +
    " Where FORGSOR.TIPUS = :tipus and FORGSOR.BIZONYLAT = :bizonylat and "
    "FORGSOR.VERZIO = :verzio and " + core::LineHasArticle();
inline constexpr const char* kLineNumberOrder = " Order by FORGSOR.TETELSOR";
inline constexpr const char* kStoragePlaceOrder = " Order by ARU.RAKFOHELY, FORGSOR.ARUNEV";

// The customer group whose notes keep the line numbers' order.
inline constexpr const char* kLineOrderGroup = "KIKA";

// The delivery note (deliveries and their returns). memo receives the closing texts as they
// were loaded.
void BuildDeliveryNote(core::Td& td, MatrixText& text, const MatrixPrintChoices& choices,
                       std::vector<std::string>& memo);

}  // namespace zerib::printing
