#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/vszallev.h"

// The rules of the delivery note with barcodes that the ordinary delivery note does not have:
// the article's barcode and the customer group's own code of it, and the cash-discount rows
// under the totals. The rest (address, currency, payable, fax line) is the delivery note's.
namespace zerib::printing {

// ---- statements
std::vector<std::string> ArticleBarcodeSql();  // :kod
std::vector<std::string> CustomerGroupSql();   // :kod
// The partner's code of an article in its price rows, the latest first; :arukod, :ugyfel.
std::vector<std::string> PriceRowPartnerCodeSql();

// The second line's code cell: the barcode, a blank, the partner's own code.
std::string BarcodeAndPartnerText(std::string_view barcode, std::string_view partnerCode);

// The cash-discount rows under the totals: they need the printed gross total, so only a note
// printed with prices has them.
bool ShowsCashDiscountRows(double cashDiscountPercent, bool showPrices);

// The two columns of the cash-discount rows: "caption  -2 %" and "Végösszesen", with the
// discount and the total after it as the note prints its amounts.
struct CashDiscountColumns {
    std::vector<std::string> names;
    std::vector<std::string> amounts;
    bool operator==(const CashDiscountColumns&) const = default;
};
CashDiscountColumns CashDiscountColumnsOf(double percent, std::string_view caption,
                                          double grossTotal, const AmountPrinting& printing);

}  // namespace zerib::printing
