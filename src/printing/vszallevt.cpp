/*
 * Supplies the statement texts and cell texts by which the delivery note with barcodes differs;
 * the caller binds the parameters, and the discount rows come from the shared TotalsBlockOf.
 */
#include "printing/vszallevt.h"

#include "printing/vszallev.h"

namespace zerib::printing {

std::vector<std::string> ArticleBarcodeSql() {
    return {"SELECT EAN FROM ARU WHERE KOD = :kod"};
}

std::vector<std::string> CustomerGroupSql() {
    return {"SELECT CSOPORT FROM UGYFEL WHERE KOD = :kod"};
}

std::vector<std::string> PriceRowPartnerCodeSql() {
    // The second line of the same statement: the descending order makes the row with the latest
    // MIKORTOL the first one fetched.
    return {"SELECT PARUKOD FROM AR WHERE ARUKOD = :arukod AND UGYFEL = :ugyfel",
            "ORDER BY MIKORTOL DESC"};
}

std::string BarcodeAndPartnerText(std::string_view barcode, std::string_view partnerCode) {
    return std::string(barcode) + " " + std::string(partnerCode);
}

bool ShowsCashDiscountRows(double cashDiscountPercent, bool showPrices) {
    return cashDiscountPercent > 0 && showPrices;
}

CashDiscountColumns CashDiscountColumnsOf(double percent, std::string_view caption,
                                          double grossTotal, const AmountPrinting& printing) {
    // Only the gross amount is filled in, because just the names and grosses of the block are
    // used.
    const TotalsBlock block =
        TotalsBlockOf(PrintedAmounts{.gross = grossTotal}, {}, percent, caption, printing);
    return {block.rows.names, block.rows.grosses};
}

}  // namespace zerib::printing
