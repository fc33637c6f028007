#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"
#include "printing/vszallev.h"

// The rules of the goods receipt layout (domestic receipts and supplier invoices in forints
// and their returns to the supplier) that need no drawing: its statements, its title, the
// invoice data and the supplier-code column, the line values as printed and the end-value
// block. The lines and the end-value statements also serve the import and currency receipts.
namespace zerib::printing {

// ---- statements (the document by DocKey)
// The header with the supplier's mailing address (an inner join: no supplier row, no header).
std::vector<std::string> ReceiptHeaderSql(const DocKey& key);
// The lines with their articles' names, unit, customs and warehouse-place columns, in line
// order; withSupplierCode adds ARU.SZKOD.
std::vector<std::string> ReceiptLinesSql(const DocKey& key, bool withSupplierCode = true);
// The end-value items with their forint value (FORINT) and cost name.
std::vector<std::string> ReceiptEndValueItemsSql(const DocKey& key);
// The type row, :tipus.
std::vector<std::string> ReceiptDocTypeSql();

// The report title by the type row: a return to the supplier (TARTOZIK other than 'N') is
// "Bizományosi visszáru" for SBB and "Szállítónak visszáru" otherwise; a receipt is a
// "Szállítói számla" when the type has VAT (AFAS 'I'), else "Cikk készletre vételezése".
std::string ReceiptTitle(std::string_view docType, std::string_view owes,
                         std::string_view vatInvoice);
// The invoice number, dates and payment method print only for a type booked into the stock
// and VAT records (KONYVELNI 'I').
bool ShowsInvoiceData(std::string_view booked);
// "/3" after the number of a version from 2 on; nothing for the first.
std::string VersionSuffix(int version);

// The second-row code column: one edition keeps its manufacturers' codes, the others the
// supplier's codes.
struct SupplierCodeColumn {
    std::string caption;
    std::string field;
    bool operator==(const SupplierCodeColumn&) const = default;
};
SupplierCodeColumn SupplierCodeColumnOf(std::string_view edition);

inline constexpr const char* kReceiptLineValueMask = "##,###,###.##";
inline constexpr const char* kReceiptTotalMask = "##,###,###";

// The running values of the receipt. A line's net and VAT are worked from its quantity and its
// net price as stored (the later costs spread onto it included) by the rule every line of a
// document follows (core::ForintLineAmounts at the header's forint decimals KEREKNETTO), each
// as printed with the line mask and read back; its gross is their sum. The totals add up the
// printed figures, so each is the sum of the figures above it. A line whose values are hidden
// does not print and so adds nothing.
struct ReceiptValues {
    double lineNet = 0, lineVat = 0, lineGross = 0;
    double netTotal = 0, vatTotal = 0, grossTotal = 0;

    void startLine();
    // Works out and adds the line; its net as printed.
    std::string linePrinted(double quantity, double netPrice, double vatRate, int decimals);
};
// A figure of the receipt's lines and totals as printed.
std::string ReceiptValueText(double value);

// An end-value item with the cost document it was booked from.
struct ReceiptEndValueRow {
    EndValueItemRow item;
    std::string costType;
    std::string costDoc;
};
// The "Ebből" block: name (with its percentage, and the cost type and document when articles
// carry cost codes), net, VAT and gross in whole forints, one line per item.
EndValueBlock ReceiptEndValueBlock(const std::vector<ReceiptEndValueRow>& rows, bool costCodes);

}  // namespace zerib::printing
