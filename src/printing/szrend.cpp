/*
 * Supplies the statements of the supplier order and of the request for quotation, and decides what
 * some of their fields show. The statement functions return SQL line by line with the document
 * key's condition in it; the others work from their arguments alone, so they need no order of
 * calls.
 */
#include "printing/szrend.h"

#include "core/amounts.h"

namespace zerib::printing {

std::vector<std::string> SupplierOrderHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, TELJKELT, SZALL_MOD, JUZER, BIZKELT, BIZTIME, KOMISSIO, UGYFELNEV,",
            "  UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZALLITANI, UGYFELKOD, ARFOLYAM, KOMMENT,",
            "  VEGKOMMENT, VERZIO, KEREKINPUT, KEREKNETTO, DEVIZANEM, ENGEDMENY, ENGEDSZAZ2",
            "FROM FORGFEJ", "WHERE " + DocKeyCondition(key)};
}

// The ORDER BY is what keeps the lines in their stored sequence; the join by itself promises no
// order.
std::vector<std::string> SupplierOrderLinesSql(const DocKey& key) {
    return {"SELECT FORGSOR.*, ARU.GYARIKOD, ARU.SZKOD, ARU.NEV, ARU.NEV2, ARU.M_EGYSEG,",
            "  ARU.KSHNEV, ARU.KSHKOD, ARU.MUBIZKOTEL",
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> SupplierContactSql() {
    return {"SELECT FAX, EMAIL FROM UGYFEL WHERE KOD = :kod"};
}

std::vector<std::string> QuotationRequestHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, TELJKELT, SZALL_MOD, JUZER, BIZKELT, BIZTIME, KOMISSIO, KOMMENT,",
            "  UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZALLITANI, UGYFELKOD, VERZIO",
            "FROM FORGFEJ", "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> QuotationRequestLinesSql(const DocKey& key) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.GYARIKOD",
            LinesWithArticles(),
            LinesWithArticlesWhere(key), "ORDER BY FORGSOR.TETELSOR"};
}

std::string CertificateMarkText(std::string_view stored) {
    return stored == "I" ? "*" : std::string(stored);
}

// Both arguments are ints, so swapping them compiles and gives each kind of price the other's
// decimals.
SupplierOrderMasks SupplierOrderMasksOf(int currencyDecimals, int forintDecimals) {
    return {core::NumberFormatMask(12, currencyDecimals, true, true),
            core::NumberFormatMask(12, forintDecimals, true, true)};
}

bool ShowsCurrencyRate(std::string_view currency) {
    return currency != "HUF";
}

bool ShowsDiscountCaption(bool showPrices, double discount, double secondDiscount) {
    // Either discount is enough; one of 0 or below counts as none.
    return showPrices && (discount > 0 || secondDiscount > 0);
}

std::string QuotationShippingText(std::string_view methodCode, int matchingRows,
                                  const std::string& methodName) {
    // With 0 or 2 matching rows the name would be missing or ambiguous, so the dots print, as they
    // do for an empty code whatever the count.
    if (!methodCode.empty() && matchingRows == 1) return methodName;
    return kBlankDots;
}

std::string QuotationDeadlineText(const std::string& deadline) {
    return deadline.empty() ? kBlankDots : deadline;
}

}  // namespace zerib::printing
