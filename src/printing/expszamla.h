#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the export and EU invoice layout (EEK, EUK and their credit notes VEK, VUK,
// printed in Hungarian and English) that need no drawing: its statements, the VAT breakdown
// by code, the owing amount and the texts its formatters print. Every statement reads the
// printed version of the document.
namespace zerib::db {
class Dataset;
}

namespace zerib::printing {

// ---- statements (:tipus, :bizonylat, :verzio)
// The lines with their articles, in the order given (columns qualified); the currency price is
// the input price less the line discount, both rounded to :kerekdev decimals (the currency's),
// and the currency value that times the quantity; the forint price, net and gross as the line
// stores them. Both export layouts read their lines through it.
std::vector<std::string> ExpszamlaLinesSql(const DocKey& key,
                                           std::string_view order = "FORGSOR.ARUKOD");
std::vector<std::string> ShippingMethodSql();       // :kod
std::vector<std::string> ExportPaymentMethodSql();  // :fizmod

// One row of the VAT sums: a code's forints as the document stores them.
struct ExportVatSum {
    std::string code;
    double net = 0;
    double vat = 0;
};

// The three columns of the VAT breakdown, lines joined by CR LF, and how many lines.
struct ExportVatBreakdown {
    std::string bases, codes, taxes;
    int entries = 0;
};
// One line per VAT code, in the order the codes first come, the rows of a code added up
// wherever they stand (several multipliers of one code make one line). The credit sign goes
// before the first line of the base and tax columns.
ExportVatBreakdown ExportVatBreakdownOf(const std::vector<ExportVatSum>& sums,
                                        std::string_view creditSign);

// The cash-discount row and the owing amount below the printed grand total (read back, signed
// as printed) less the advance: the discount of cashDiscount percent as finance takes it off
// what the invoice asks (CashDiscountAmount, whole forints on a forint document) printed as a
// row of its own, and the owing amount what is left (PayableAfterCashDiscount), 0 when that is
// negative and there was an advance; each with the amount mask (the currency's decimals). So
// the owing amount is the grand total less the advance and the discount as printed, and what
// finance counts as open. Both export layouts print them so.
struct ExportOwing {
    bool discountRow = false;  // a cash discount applies
    std::string discount;      // the discount, signed as it comes off ("-0.74")
    std::string owing;
};
ExportOwing ExportOwingOf(const std::string& printedGrandTotal, double advance,
                          const std::string& amountMask, double cashDiscount, bool forint);

// ---- the end-value items (freight, insurance, charges, later discounts)
// The end-value items of the printed version: the name of the cost code, the value in the
// currency (ERTEK x FAKTOR) and in forints (FTERTEK x FAKTOR), the percent and the multiplier.
std::vector<std::string> ExpszamlaEndValueItemsSql(const DocKey& key);

struct ExportEndValueItem {
    std::string name;
    double percent = 0;
    double value = 0;   // in the currency
    double forint = 0;  // in forints
    double rate = 0;    // AFASZORZO
};
// The items the opened statement of ExpszamlaEndValueItemsSql reads, from its first row on.
std::vector<ExportEndValueItem> ExportEndValueItemsOf(db::Dataset& rows);
// The rows the items print under the lines, each column's lines joined by CR LF and signed as
// the lines are, and what the rows add to the totals: each printed figure read back, without
// the credit sign.
struct ExportEndValueRows {
    std::string names, values, grosses, forintNets, forintGrosses;
    int count = 0;
    double value = 0, gross = 0, forintNet = 0, forintGross = 0;
};
inline constexpr const char* kExportForintMask = "#,###,##0.00";
ExportEndValueRows ExportEndValueRowsOf(const std::vector<ExportEndValueItem>& items,
                                        const std::string& amountMask,
                                        std::string_view creditSign);
// A printed total of the lines (as the report summed and formatted it) with what the items add,
// formatted with the mask again: the total is the sum of the figures printed above it.
std::string ExportTotalText(const std::string& printedLines, double items, const std::string& mask);

// The memo: the long text, the comment, the reverse-charge sentence of a reverse-charge
// document (ExportCustomerPaysVat), the preview sentences.
std::vector<std::string> ExportMemoLines(std::string_view longText, std::string_view comment,
                                         std::string_view vatMark, bool preview);
inline constexpr const char* kExportReverseCharge =
    "Az ÁFÁt a vevő fizeti. The customer is liable to pay VAT.";
// The sentence that the customer pays the VAT belongs on a reverse-charge document (AFAS "F")
// alone: an exempt one ("N") charges no VAT that anyone pays, as its online-invoice file
// states, and one with VAT ("I") charges it itself.
bool ExportCustomerPaysVat(std::string_view vatMark);

// "Számla / INVOICE" for a type that gives goods out, "Visszáru számla / CREDIT NOTE"
// otherwise.
std::string ExportTitle(int bookStockDirection);

// Whether the base document's number and captions print, and whether "STORNÓ" does: a
// credit note always names its base invoice.
struct ExportStornoMarks {
    bool baseNumber = false;
    bool storno = false;
};
ExportStornoMarks ExportStornoMarksOf(int bookStockDirection, std::string_view stornoMark);

// "A bizonylat 2 példányban készült" for credit notes, "A számla ..." for invoices.
std::string ExportCopiesLine(std::string_view docType, int copyCount);

// The English article name when there is one.
std::string ExportArticleName(std::string_view hungarianName, std::string_view englishName);
// "RAKLAP" and "DB" in English; other units as stored.
std::string ExportUnitText(std::string_view unit);
// The payment method's English name (its Hungarian without one), or, when the advance
// covers the gross, that nothing is to be paid.
std::string ExportPaymentConditions(double gross, double advance, std::string_view name,
                                    std::string_view englishName);

}  // namespace zerib::printing
