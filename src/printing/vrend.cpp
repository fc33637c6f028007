/*
 * Supplies the customer order layout with its SQL and with the discount and ship-to texts. The
 * statements are returned as text lines for the caller to run, and the text functions depend on
 * their arguments alone.
 */
#include "printing/vrend.h"

#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

std::vector<std::string> OrderHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, TELJKELT, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, SCONTO,",
            "  UGYFELTH, AJANLATSZ, UGYFELUTCA, BIZKELT, BIZTIME, VEGKOMMENT, JUZER, KOMMENT,",
            "  SZERZODES, ENGEDSZAZ2, VERZIO, EREDET, DEVIZANEM, ARFOLYAM, TELEPHELY, ENGEDMENY,",
            "  UGYFELADO, KEREKNETTO",
            "FROM FORGFEJ",
            "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> OrderLinesSql(const DocKey& key) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.SZKOD, ARU.TERFOGAT",
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> OrderCustomerSql() {
    return {"SELECT * FROM UGYFEL WHERE KOD = :kod"};
}

// The caption is found through the type's SORSZAM, which VEZERLO.MODUL refers to; :tipus itself is
// compared with SZ_BIZTIP.KOD.
std::vector<std::string> OrderCashDiscountCaptionSql() {
    return {"SELECT VEZERLO.MEGNEVEZES FROM VEZERLO JOIN SZ_BIZTIP",
            "  ON VEZERLO.MODUL = SZ_BIZTIP.SORSZAM",
            "WHERE SZ_BIZTIP.KOD = :tipus AND VEZERLO.MEZO = 'SCONTO'"};
}

// "10" with a second discount of 5 gives "10+5". The first part is taken over exactly as printed,
// decimals included, so its formatting is up to the caller.
std::string OrderDiscountText(const std::string& printedDiscount, double secondDiscount) {
    if (secondDiscount == 0) return printedDiscount;
    const std::string second = text::formatFloat("##.##", secondDiscount);
    // A line stored without discount prints nothing or "0": only the second discount counts.
    if (printedDiscount.empty() || printedDiscount == "0") return second;
    return printedDiscount + "+" + second;
}

std::string ShipToText(std::string_view postalCode, std::string_view town,
                       std::string_view street) {
    return std::string(postalCode) + " " + std::string(town) + "\r\n" + std::string(street);
}

// One filled part is enough for a block. With all three blank, ShipToText would still return a
// space and a line break, so the test here is what keeps an empty block off the sheet.
std::optional<std::string> ShipToTextOf(bool site, std::string_view postalCode,
                                        std::string_view town, std::string_view street) {
    if (!site) return std::nullopt;
    if (text::trim(postalCode).empty() && text::trim(town).empty() && text::trim(street).empty())
        return std::nullopt;
    return ShipToText(postalCode, town, street);
}

}  // namespace zerib::printing
