#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the export and EU invoice layout (EEK, EUK and their credit notes VEK, VUK,
// printed in Hungarian and English) that need no drawing: its statements, the VAT breakdown
// by code, the owing amount and the texts its formatters print. Every statement reads the
// printed version of the document.
namespace zerib::printing {

// ---- statements (:tipus, :bizonylat, :verzio)
// The lines with their articles; the currency price is the input price less the line
// discount, both rounded to :kerekdev decimals, and the currency value that times the
// quantity.
std::vector<std::string> ExpszamlaLinesSql(const DocKey& key);
// Net, VAT and gross by VAT code and multiplier, smallest net first.
std::vector<std::string> ExpszamlaVatSumsSql(const DocKey& key);
std::vector<std::string> ShippingMethodSql();       // :kod
std::vector<std::string> ExportPaymentMethodSql();  // :fizmod

// One row of the VAT sums.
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

// The owing amount: the printed grand total (read back) less the advance, 0 when that is
// negative and there was an advance; three decimals whatever the amount mask.
std::string ExportOwingText(const std::string& printedGrandTotal, double advance);

// The memo: the long text, the comment, the reverse-charge sentence without VAT ('I' is
// with VAT), the preview sentences.
std::vector<std::string> ExportMemoLines(std::string_view longText, std::string_view comment,
                                         std::string_view vatMark, bool preview);
inline constexpr const char* kExportReverseCharge =
    "Az ÁFÁt a vevő fizeti. The customer is liable to pay VAT.";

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
