/*
 * Builds the query texts of the transfer and the stock request and works out, from values the
 * caller has already read, which copy prints and at what prices. The stored print count picks the
 * copy; the copy and the warehouse's customer then decide whether the lines are priced for the
 * receiver, and the price rule takes each such line with its list row. The functions keep no state
 * and run no query.
 */
#include "printing/rkozi.h"

#include "platform/text/utf8.h"

namespace zerib::printing {

std::vector<std::string> TransferHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, ALAPBIZSZ, STORNOJEL, RAKTAR, TELJKELT, BIZKELT, BIZTIME, JUZER,",
            "  KOMMENT, NYOMTPELD, DEFAULT_AR, EREDET", "FROM FORGFEJ",
            "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> StockRequestHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, ALAPBIZSZ, STORNOJEL, RAKTAR, TELJKELT, BIZKELT, BIZTIME, JUZER,",
            "  KOMMENT, NYOMTPELD, DEFAULT_AR, SZERZODES", "FROM FORGFEJ",
            "WHERE " + DocKeyCondition(key)};
}

// The left join keeps a line whose warehouse code has no SZ_RAKTAR row; its RAKTARNEV is then
// null.
std::vector<std::string> TransferLinesSql(const DocKey& key) {
    return {
        "SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.RAKFOHELY, ARU.RAKHELY, SZ_RAKTAR.NEV AS RAKTARNEV",
        LinesWithArticles(),
        "  LEFT JOIN SZ_RAKTAR ON SZ_RAKTAR.KOD = FORGSOR.RAKTAR",
        LinesWithArticlesWhere(key), "ORDER BY FORGSOR.TETELSOR"};
}

std::vector<std::string> TransferListPriceSql() {
    return {"SELECT AR.*, SZ_ADO.ERTEK FROM AR",
            "  JOIN ARU ON ARU.KOD = AR.ARUKOD JOIN SZ_ADO ON SZ_ADO.KOD = ARU.AFAKULCS",
            "WHERE AR.ARUKOD = :arukod AND AR.MIKORTOL <= :datum AND AR.UGYFEL = 'AKÁRKI'",
            "ORDER BY AR.MIKORTOL DESC"};
}

std::vector<std::string> TransferWarehouseSql() {
    return {"SELECT NEV, UGYFELKOD FROM SZ_RAKTAR WHERE KOD = :kod"};
}

TransferCopy TransferCopyOf(int storedPrintCount) {
    return storedPrintCount % 2 == 0 ? TransferCopy::Receiver : TransferCopy::Warehouse;
}

std::string TransferCopyCaption(TransferCopy copy) {
    return copy == TransferCopy::Receiver ? "Szállítólevél - átvevő példánya"
                                          : "Raktárban maradó példány";
}

bool UsesReceiverPricing(TransferCopy copy, std::string_view warehouseCustomer) {
    return copy == TransferCopy::Receiver && !text::trim(warehouseCustomer).empty();
}

ReceiverLinePrice ReceiverPriceOf(std::string_view defaultPrice, const TransferListPrice& list,
                                  double inputPrice, double discount, double quantity) {
    ReceiverLinePrice line;
    // An empty price name goes to the list just as ATLAGAR does. A discount price of 0 means none
    // is set, so it must not win as the lower price.
    if (!defaultPrice.empty() && defaultPrice != "ATLAGAR")
        line.unitPrice = inputPrice;
    else if (list.discountPrice != 0 && list.salePrice > list.discountPrice)
        line.unitPrice = list.discountPrice;
    else
        line.unitPrice = list.salePrice;
    // Comes after the choice above because it replaces it: INPUTAR 1000 with discount 10 gives 900
    // even if the list says 800. Nothing is rounded here: 3 pieces at VAT rate 0.27 then give net
    // 2700 and gross 3429.
    if (discount != 0) line.unitPrice = inputPrice * (1 - discount / 100);
    line.net = quantity * line.unitPrice;
    line.grossUnitPrice = (1 + list.vatRate) * line.unitPrice;
    line.gross = quantity * line.grossUnitPrice;
    return line;
}

std::vector<std::string> TransferCommentLines(const std::string& comment,
                                              const std::string& origin) {
    std::vector<std::string> lines;
    if (!comment.empty()) lines.push_back(comment);
    if (!origin.empty()) lines.push_back(origin);
    return lines;
}

}  // namespace zerib::printing
