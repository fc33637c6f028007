#pragma once

#include <string>
#include <vector>

#include "documents/dat2.h"
#include "printing/layoutframe.h"
#include "printing/szamlatotals.h"

namespace zerib::core {
class Td;
}

// The lower half of the forint invoice of current documents: the end-items rows (cash
// discount, payment rounding, end-value items, the advance, the invoice value), the VAT table
// by code and the amount payable. The payable and the VAT table are worked out before the
// pages; the invoice value is summed from the amounts as they print, so its columns add up
// on paper.
namespace zerib::printing {

// The four columns of the end-items band, one entry per row in every column.
struct EndItemRows {
    std::vector<std::string> names, nets, vats, grosses;
    void add(std::string name, std::string net, std::string vat, std::string gross);
};

// The invoice value being summed: net, VAT and gross without the credit sign.
struct InvoiceValue {
    double net = 0, vat = 0, gross = 0;
};

struct InvoiceTotals3 {
    documents::TAFAtomb rates;
    double net = 0, vat = 0, gross = 0;  // the document as it prints
    double payable = 0;                  // after payment rounding
    double roundingDifference = 0;
    EndItemRows rows;
    bool endItemsBand = false;
    // The advances the invoice deducts, per rate in forints (DeductedAdvanceRates).
    std::vector<CurrencyAdvance> advanceRates;
};

// Before the pages: the VAT breakdown, the cash-discount row (the discount finance takes off,
// CashDiscountAmount of the gross less the advance), the payable after it and its rounding
// row, and whether the end-items band prints. The document's figures are those that print:
// goods is the printed goods total without the credit sign (PrintedGoodsAmounts), and the
// end-value items add their printed amounts.
InvoiceTotals3 PrepareInvoiceTotals(core::Td& td, documents::Td2& d2, const DocKey& key,
                                    const InvoiceTotalsHeader& header, const LineAmounts& goods,
                                    const std::vector<EndValueItem>& items);

// While the end-items band prints: the end-value items, the advance (which also lowers the VAT
// table) and the "Számla érték" row, the value summed from the printed goods totals.
void AddEndItemRows(core::Td& td, InvoiceTotals3& totals, const InvoiceTotalsHeader& header,
                    const std::vector<EndValueItem>& items, InvoiceValue value);

// The summary's captions: the VAT table's three columns, the payable and it in words.
struct PayableTexts {
    std::string bases, codes, taxes, payable, words;
};
PayableTexts PayableTextsOf(const InvoiceTotals3& totals, const InvoiceTotalsHeader& header);

// Lines joined by CR LF, as the multi-line captions hold them.
std::string JoinedLines(const std::vector<std::string>& lines);

}  // namespace zerib::printing
