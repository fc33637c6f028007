#pragma once

#include <string>
#include <vector>

#include "printing/matrixinvoicedata.h"

namespace zerib::core {
class Td;
}

// The parts the invoice and the receipt text share: the end text and the footer reserve, the
// seller and buyer rows under the bank row, and the VAT lines by rate.
namespace zerib::printing {

class MatrixText;

inline constexpr const char* kBoxH = "─";
inline constexpr const char* kBoxV = "│";

struct MatrixEndText {
    std::vector<std::string> lines;
    bool missing = false;  // the file named was not there: the text ends after the words
};
// Loads the type's end text (cleared first); reports a missing file.
MatrixEndText LoadMatrixEndText(core::Td& td, const std::string& type);

// The lines kept free at the foot of the last page: the closing part's own lines, the end
// text and one more line for every VAT rate beyond the first.
int MatrixFooterReserve(const MatrixEndText& endText, std::size_t rateCount);

// The VAT codes the document's lines, end-value items and advance come under.
std::size_t MatrixRateCount(const MatrixInvoiceData& d, bool withItems);

// The telephone, showroom and delivery rows of the seller and buyer columns.
void AppendContactRows(const MatrixInvoiceData& d, std::vector<std::string>& lines);

// A VAT line per rate: its code + "% ÁFA alap, érték" left in labelWidth characters, then
// the net and the VAT by the mask, gap between them; the default code at zero when the
// document has no rate.
void AppendRateLines(core::Td& td, const MatrixVatRates& rates, int labelWidth, const char* mask,
                     const char* gap, std::vector<std::string>& lines);

// 15 blanks, the label left in width characters, the amount right in 10.
std::string MatrixTotalLine(const std::string& label, const char* mask, double amount,
                            int width = 62);

}  // namespace zerib::printing
