/*
 * Turns document data that has already been read into text rows and line counts. The end text is
 * loaded first because MatrixFooterReserve needs its size, along with a count of VAT rates such as
 * MatrixRateCount gives. The row functions append to the vector they are handed and leave page
 * counting to the caller; nothing is kept here between calls.
 */
#include "printing/matrixinvoiceparts.h"

#include <set>

#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/text/utf8.h"
#include "printing/matrixcodes.h"
#include "printing/matrixformat.h"

namespace zerib::printing {

MatrixEndText LoadMatrixEndText(core::Td& td, const std::string& type) {
    MatrixEndText endText;
    endText.missing = core::LoadDocTypeEndText(td, type, endText.lines, true) == -1;
    return endText;
}

int MatrixFooterReserve(const MatrixEndText& endText, std::size_t rateCount) {
    // A document without a rate adds nothing; without the test it would take a line off the
    // reserve. Three end text lines and three rates give 7 + 4 + 3 + 2 = 16.
    const int extraRates = rateCount > 1 ? static_cast<int>(rateCount) - 1 : 0;
    return 7 + 4 + static_cast<int>(endText.lines.size()) + extraRates;
}

std::size_t MatrixRateCount(const MatrixInvoiceData& d, bool withItems) {
    std::set<std::string> codes;
    // The set counts a code once however many lines carry it, so lines at 27, 27 and 5 give 2.
    for (const MatrixLine& line : d.lines) codes.insert(text::trim(line.row.text("AFAKULCS")));
    if (withItems) {
        for (const MatrixEndItem& item : d.items) codes.insert(item.vatCode);
        for (const CurrencyAdvance& part : d.advanceRates) codes.insert(part.code);
    }
    return codes.size();
}

void AppendContactRows(const MatrixInvoiceData& d, std::vector<std::string>& lines) {
    // The delivery name decides for all three delivery cells: while it is blank they stay empty,
    // even if a delivery town or street is filled in.
    const bool delivery = !d.customer.blank("SZNEV");
    const std::string column = kBoxV;
    lines.push_back(
        LeftAligned(d.companyPhone, 38) + column +
        (d.customer.blank("TELEFON")
             ? std::string()
             : "Tel.:" + MatrixCode("CONDBE") + d.customer.text("TELEFON") + MatrixCode("CONDKI")));
    lines.push_back(LeftAligned("Raktár - bemutatóterem:", 38) + column +
                    (delivery ? "Szállítás:" + d.customer.text("SZNEV") : std::string()));
    lines.push_back(LeftAligned(d.sellerAddress, 38) + column +
                    (delivery ? Repeated(" ", 5) + d.customer.text("SZIRSZAM") + " " +
                                    d.customer.text("SZVAROS")
                              : std::string()));
    lines.push_back(LeftAligned(d.sellerWeb, 38) + column +
                    (delivery ? Repeated(" ", 10) + d.customer.text("SZUTCA") : std::string()));
}

void AppendRateLines(core::Td& td, const MatrixVatRates& rates, int labelWidth, const char* mask,
                     const char* gap, std::vector<std::string>& lines) {
    // Works on a copy, so the zero row added for a document without rates does not reach the
    // caller's object.
    std::vector<MatrixVatRates::Rate> shown = rates.rates();
    if (shown.empty()) shown.push_back({text::trim(td.DefaultVatCode), 0, 0});
    for (const MatrixVatRates::Rate& rate : shown)
        lines.push_back(
            LeftAligned(Repeated(" ", 15) + rate.code + "% ÁFA alap, érték", labelWidth) +
            RightAligned(Masked(mask, rate.net), 10) + gap +
            RightAligned(Masked(mask, rate.vat), 10));
}

std::string MatrixTotalLine(const std::string& label, const char* mask, double amount, int width) {
    return LeftAligned(Repeated(" ", 15) + label, width) + RightAligned(Masked(mask, amount), 10);
}

}  // namespace zerib::printing
