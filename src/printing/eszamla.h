#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/docamounts.h"
#include "printing/layoutframe.h"

namespace zerib::core {
class Td;
}

// The rules of the forint advance invoice layout that need no drawing: its statements, the
// copy marking, the advance amount with its VAT split, the payable and their words.
namespace zerib::printing {

// The lines of the version in force of :tipus, :bizonylat with their articles.
std::vector<std::string> EszamlaLinesSql();
// The company row joined with its bank account: with dated company rows the one in force on
// :bizkelt first.
std::vector<std::string> EszamlaCompanySql(bool datedCompanyRows);

// The copy block: as the frame's, but "MÁSOLAT" only from the second earlier print on.
CopyBlock AdvanceCopyBlockOf(int storedPrintCount, int previousPrintCount, int copyCount,
                             bool copyMarking);

// The sentence a cancelled advance invoice adds to its texts.
inline constexpr const char* kAdvanceRefundText =
    "Az ügylet meghiúsulása miatt az előleget visszafizetik, az előleg elveszti a funkcióját.";

// Whether the summary rows ("Összesen", the payable) print: by the company's VANESZLAASUM
// when it is set, else (no column, or the column left empty) for every edition but KRB.
bool ShowsAdvanceTotals(bool hasColumn, std::string_view columnValue, std::string_view edition);

// The digits of an amount as printed with "##,###,##0", as a number (the sign dropped).
double PrintedDigits(std::string_view printed);

// The advance of the header's gross amount, as it is paid (cash rounding by the date).
double AdvanceAmount(core::Td& td, double gross, std::string_view date, std::string_view payMode,
                     std::string_view currency);
// The payable of the printed net and VAT totals, as it is paid.
double AdvancePayable(core::Td& td, double printedNet, double printedVat, std::string_view date,
                      std::string_view payMode, std::string_view currency);
// A whole forint amount in words followed by " forint", "mínusz" before a negative one.
std::string ForintWords(double amount);

// The advance VAT text. Without VAT (AFAS other than 'I') the advance is the exempt base;
// with VAT it splits by the code and rate in force (rate a fraction), the net rounded half
// away from zero and the VAT the rest.
std::string AdvanceVatText(std::string_view afas, std::string_view sign, double advance,
                           std::string_view code, double rate);

// The printed advance of an advance document (type, number, version) split as the tax lists
// split it (core::AdvanceRates: over its lines' rates in proportion to each rate's gross;
// without lines at the code its VAT mark gives on its VAT date), each share unsigned at the
// decimals given.
std::vector<core::RateAmounts> PrintedAdvanceRates(core::Td& td, const std::string& type,
                                                   const std::string& number, int version,
                                                   double advance, int decimals,
                                                   const std::string& afas,
                                                   const std::string& vatDate);

}  // namespace zerib::printing
