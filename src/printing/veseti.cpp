/*
 * Builds the statements of the consignment contract layout and works out its conditional texts.
 * The SQL comes back as lists of text lines, with the document's condition supplied by
 * DocKeyCondition and the type's code left as the parameter :tipus. Nothing here runs a query or
 * keeps state.
 */
#include "printing/veseti.h"

#include "core/altproc.h"
#include "platform/text/floatformat.h"

namespace zerib::printing {

std::vector<std::string> EsetiHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, TELJKELT, SZALL_MOD, JUZER, BIZKELT, BIZTIME, KOMISSIO, ALAPBIZSZ,",
            "  ENGEDMENY, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZALLITANI, STORNOJEL,",
            "  KOMMENT, ENGEDSZAZ2, FIZHATIDO", "FROM FORGFEJ", "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> EsetiLinesSql(const DocKey& key) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD",
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY FORGSOR.ARUKOD"};
}

std::vector<std::string> EsetiDocTypeSql() {
    return {"SELECT VEGSZOVEG, TARTOZIK FROM SZ_BIZTIP WHERE KOD = :tipus"};
}

bool IsReturnType(std::string_view owes) {
    return owes == "N";
}

bool EsetiShowsBaseNumber(std::string_view docType, std::string_view stornoMark) {
    return docType == "VBB" || stornoMark == "S";
}

// A printed "10.2" with a second discount of 5 gives "10+5%": rounding touches just the first
// part, while the second keeps up to two decimals.
std::string EsetiDiscountText(const std::string& printedDiscount, double secondDiscount) {
    if (secondDiscount == 0) return printedDiscount;
    const std::string second = text::formatFloat("##.##", secondDiscount) + "%";
    // The mask prints a line stored without discount as nothing.
    if (printedDiscount.empty() || printedDiscount == "0") return second;
    return std::to_string(core::RoundHalfAway(core::ParseNumber(printedDiscount))) + "+" + second;
}

}  // namespace zerib::printing
