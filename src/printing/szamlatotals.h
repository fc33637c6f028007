#pragma once

#include <optional>
#include <string>
#include <vector>

#include "documents/dat2.h"
#include "printing/layoutframe.h"
#include "printing/szamla.h"
#include "printing/szamlad.h"

namespace zerib::core {
class Td;
}
namespace zerib::documents {
class Td2;
}

// The totals block of the forint invoice: the end-value rows under the goods total
// (end-value items, the advance, the invoice value, the cash discount, the payment rounding),
// the VAT table by code, and the amount payable in figures and in words. Worked out once per
// run from the stored document, whatever order its lines print in.
namespace zerib::printing {

// What the block reads of the document header.
struct InvoiceTotalsHeader {
    std::string docType;
    double advance = 0;          // ELOLEG
    std::string advanceNumbers;  // ELOLEGEK, each number followed by ","
    std::string advanceMode;     // ELOLEGMOD; 'N' shows the advance's net and VAT
    std::string advanceType;     // MOZGASKOD, the advance invoice's type
    double cashDiscount = 0;     // SCONTO, percent
    std::string vatDate;         // AFAKELT
    std::string invoiceDate;     // SZAMLAKELT
    std::string payMode;         // FIZMOD
    std::string currency;        // DEVIZANEM
    int decimals = 0;            // KEREKNETTO
    std::string creditSign;      // "" or "-"
    std::string amountMask;
    bool roundingRow = false;  // the company prints the payment rounding (KEREKITSOR 'I')
    // What the layout has read already, so the block does not read it again: the header row's
    // VERZIO (the version in force it printed) and the payment method row's KP = 'I'. Without
    // them the block reads them itself.
    std::optional<int> version;
    std::optional<bool> cashPayMode;
};

// One end-value item of the document.
struct EndValueItem {
    std::string name;
    double percent = 0;
    double forint = 0;  // FTERTEK x FAKTOR
    double rate = 0;    // AFASZORZO
};

// An end-value item's amounts as they print: one line of its forint value.
LineAmounts PrintedItemAmounts(const EndValueItem& item, int decimals);
// The document's net, VAT and gross as they print: the printed goods total (the lines' printed
// amounts added up) and the end-value items. The payable is worked out from these, so it is
// what the printed figures above it come to.
LineAmounts PrintedDocumentAmounts(const LineAmounts& goods, const std::vector<EndValueItem>& items,
                                   int decimals);

// The captions the block fills; the multi-line ones end their lines with CR LF.
struct InvoiceTotals {
    std::string names, nets, vats, grosses;  // the end-value band's four columns
    bool endValueBand = false;               // the band prints
    std::string bases, codes, taxes;         // the VAT table
    std::string payable;                     // "#,###,###,##0" with the credit sign
    std::string words;                       // the payable in words + " forint"
    double net = 0, vat = 0;                 // after advance and cash discount
    double payment = 0;                      // the amount payable after payment rounding
};

// The advances a final invoice deducts, per rate (DeductedAdvanceRates, in forints), taken off
// the VAT table's row of each one's code; a code the table has no row for gets a row of its
// own, so the table states the document's VAT per rate as the tax lists do.
void DeductAdvanceRows(documents::TAFAtomb& rows, const std::vector<CurrencyAdvance>& advance);

// The document's VAT breakdown (Td2::VatBreakdown) at the header's decimals: of the version the
// header row is of when the layout reads the version in force, else of the greatest version.
void InvoiceVatBreakdown(documents::Td2& d2, const DocKey& key, const InvoiceTotalsHeader& header,
                         double& net, double& vat, documents::TAFAtomb& rates);
// The payable as paid (core::RoundForPayment) by the header's payment method and date.
double InvoicePaymentRounded(core::Td& td, const InvoiceTotalsHeader& header, double amount);

// goods: the printed goods total without the credit sign (PrintedGoodsAmounts).
InvoiceTotals ComputeInvoiceTotals(core::Td& td, documents::Td2& d2, const DocKey& key,
                                   const InvoiceTotalsHeader& header, const LineAmounts& goods,
                                   const std::vector<EndValueItem>& items);

// The caption of the cash-discount field in the document type's header fields; "Sconto" when
// they give it none.
std::string CashDiscountCaption(core::Td& td, const std::string& docType);
// The caption of the cash-discount row every invoice layout prints above its payable: the
// caption, then the percent taken off ("Sconto  -2 %").
std::string CashDiscountRowCaption(core::Td& td, const std::string& docType, double percent);

}  // namespace zerib::printing
