/*
 * Supplies the statements and computed texts of the import supplier order. The line statement
 * joins each order line with its article and ends with the chosen sort order; the remaining
 * functions turn the values read into the number, description, discount, net price and summary
 * texts. Discounts are percents, not fractions.
 */
#include "printing/iszrend.h"

#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

std::vector<std::string> ImportOrderHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, TELJKELT, SZALL_MOD, JUZER, BIZKELT, BIZTIME, KOMISSIO, UGYFELNEV,",
            "  UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZALLITANI, UGYFELKOD, KOMMENT, VEGKOMMENT,",
            "  ENGEDSZAZ, ENGEDSZAZ2, SZERZODES, DEVIZANEM, SCONTO", "FROM FORGFEJ",
            "WHERE " + DocKeyCondition(key)};
}

std::string ImportOrderLinesOrderBy(int lineOrder) {
    switch (lineOrder) {
        case 1:
            return "ORDER BY F.ARUKOD";
        case 2:
            return "ORDER BY A.SZKOD";
        // Any value other than 1 or 2 falls back to entry order.
        default:
            return "ORDER BY F.TETELSOR";
    }
}

std::vector<std::string> ImportOrderLinesSql(const DocKey& key, int lineOrder) {
    return {"SELECT F.ARUKOD, F.MENNYISEG, F.ENGEDMENY, F.INPUTAR, F.ARUNEV, F.ARUNEV2,",
            "  F.TETELSOR, A.GYARIKOD, A.SZKOD, A.NAME",
            LinesWithArticles("F", "A"), LinesWithArticlesWhere(key, "F", "A"),
            ImportOrderLinesOrderBy(lineOrder)};
}

std::vector<std::string> ImportOrderSupplierSql() {
    return {"SELECT FAX, EMAIL FROM UGYFEL WHERE KOD = :kod"};
}

std::vector<std::string> LineCommentSql(const DocKey& key) {
    // The caller binds :tetelsor besides the key's own parameters, for instance as an extra name
    // of OpenByDocKey.
    return {"SELECT KOMMENT FROM FORGSORDUMA",
            "WHERE " + DocKeyCondition(key) + " AND TETELSOR = :tetelsor"};
}

std::string ImportOrderNumberText(std::string_view number, int version) {
    std::string text(number);
    if (version > 1) text += " / " + std::to_string(version);
    return text;
}

std::string ImportOrderDescription(const std::string& articleName, const std::string& lineName,
                                   const std::string& lineName2) {
    // Trimming serves the test only: a name of blanks counts as missing, while a real one is
    // returned with its blanks.
    if (!text::trim(articleName).empty()) return articleName;
    return lineName + "\r\n" + lineName2;
}

std::string ImportOrderDiscountText(double discount) {
    if (discount == 0) return {};
    return text::formatFloat("##.##%", discount);
}

double ImportOrderNetPrice(double listPrice, double discount) {
    return listPrice * (100 - discount) / 100;
}

// The two discounts chain, they do not add up: a total of 1000 with 10 and 2 percent gives a rabat
// of 100, leaves 900, takes a sconto of 18 from that and ends at 882. The percent and amount texts
// are filled even when a row's shown flag is false.
ImportOrderSummary ImportOrderSummaryOf(double total, double secondDiscount, double cashDiscount) {
    ImportOrderSummary s;
    s.rabatShown = secondDiscount != 0;
    s.scontoShown = cashDiscount != 0;
    const double rabat = total * secondDiscount / 100;
    const double afterRabat = total * (1 - secondDiscount / 100);
    const double sconto = afterRabat * cashDiscount / 100;
    s.total = text::formatFloat("##,###,##0.000", total);
    s.rabatPercent = text::formatFloat(kImportOrderPercentMask, secondDiscount);
    s.rabat = text::formatFloat("-##,###,##0.000", rabat);
    s.scontoPercent = text::formatFloat(kImportOrderPercentMask, cashDiscount);
    s.sconto = text::formatFloat("-##,###,##0.000", sconto);
    // Computed from the unrounded remainder, not from the printed rows, so the rounding of those
    // rows does not add up here.
    s.amount = text::formatFloat("##,###,##0.000", afterRabat * (1 - cashDiscount / 100));
    return s;
}

}  // namespace zerib::printing
