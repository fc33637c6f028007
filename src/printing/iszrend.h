#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the import supplier order layout, written in English with prices in the
// order's currency, that need no drawing: its statements, the line order, the line's
// description, discount cell and net price, and the rabat and sconto rows under the total.
namespace zerib::printing {

// ---- statements (the document by type, number and version)
std::vector<std::string> ImportOrderHeaderSql(const DocKey& key);
// The lines in the chosen order: 0 entry order, 1 article code, 2 supplier code.
std::vector<std::string> ImportOrderLinesSql(const DocKey& key, int lineOrder);
std::string ImportOrderLinesOrderBy(int lineOrder);
// The supplier's fax and e-mail address, parameter :kod.
std::vector<std::string> ImportOrderSupplierSql();
// The comment of one line of the document version, further parameter :tetelsor.
std::vector<std::string> LineCommentSql(const DocKey& key);

// The number under the title: " / " and the version only from the second version on.
std::string ImportOrderNumberText(std::string_view number, int version);

// The description: the article's English name, else the line's two names on two lines.
std::string ImportOrderDescription(const std::string& articleName, const std::string& lineName,
                                   const std::string& lineName2);

// The discount cell: "##.##%", empty for a line without discount.
std::string ImportOrderDiscountText(double discount);

// The net unit price after the line's discount (percent).
double ImportOrderNetPrice(double listPrice, double discount);

inline constexpr const char* kImportOrderPriceMask = "#,###,##0.000";
inline constexpr const char* kImportOrderPercentMask = "-#0.## %";

// The rows under the total: the rabat of ENGEDSZAZ2 percent off the total, the sconto of
// SCONTO percent off what remains, and the amount due. A row prints only when its percent
// is not 0.
struct ImportOrderSummary {
    bool rabatShown = false;
    bool scontoShown = false;
    std::string total;         // "##,###,##0.000"
    std::string rabatPercent;  // "-#0.## %"
    std::string rabat;         // "-##,###,##0.000"
    std::string scontoPercent;
    std::string sconto;
    std::string amount;  // "##,###,##0.000"
};
ImportOrderSummary ImportOrderSummaryOf(double total, double secondDiscount, double cashDiscount);

}  // namespace zerib::printing
