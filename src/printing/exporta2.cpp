/*
 * Turns document data into the texts of the bilingual export invoice: amount mask, VAT columns,
 * copy marks, titles, notes and article names. The functions are independent of each other, keep
 * no state and leave the drawing to the caller.
 */
#include "printing/exporta2.h"
#include "printing/layoutframe.h"

#include <algorithm>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "documents/bizfelheaderrules.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/dijbeker.h"

namespace zerib::printing {

namespace {

constexpr const char* kWholeForints = "###,###,##0";

}  // namespace

std::string Exporta2AmountMask(std::string_view currency, int currencyDecimals, int netDecimals) {
    return core::NumberFormatMask(15, currency == "HUF" ? netDecimals : currencyDecimals, true,
                                  true);
}

Exporta2Breakdown Exporta2BreakdownOf(const std::vector<Exporta2VatRow>& rows) {
    Exporta2Breakdown b;
    // Each pass takes one run and jumps to the row after it, so the caller's row order decides the
    // lines. Codes 27, 27, 5, 27 with nets 100, 50, 10, 20 print 150, 10 and 20; sorted by code
    // they would print two lines.
    for (std::size_t first = 0; first < rows.size();) {
        Exporta2VatRow run = rows[first];
        std::size_t next = first + 1;
        for (; next < rows.size() && rows[next].code == run.code; ++next) {
            run.net += rows[next].net;
            run.vat += rows[next].vat;
        }
        AddCaptionRow(b.bases, text::formatFloat(kWholeForints, run.net));
        AddCaptionRow(b.codes, run.code + " %");
        AddCaptionRow(b.taxes, text::formatFloat(kWholeForints, run.vat));
        first = next;
    }
    return b;
}

Exporta2Copies Exporta2CopiesOf(bool copyMarking, int previousPrintCount, int copyCount) {
    if (!copyMarking) return {};
    // A first printing, with no earlier count, shows the counter and the copies line but no copy
    // mark.
    return {true, previousPrintCount > 0,
            "A számla " + std::to_string(copyCount) + " példányban készült"};
}

Exporta2Titles Exporta2TitlesOf(int bookStockDirection) {
    if (bookStockDirection < 0) return {"SZÁMLA", "INVOICE"};
    return {"VISSZÁRU SZÁMLA", "CREDIT NOTE"};
}

std::vector<std::string> Exporta2NoteLines(const std::vector<SerialNumber>& serialNumbers,
                                           const std::vector<std::string>& endText) {
    if (serialNumbers.empty()) return endText;
    // The serial numbers must be in the list before CopyLines adds the closing text, as that order
    // is the printed one.
    std::vector<std::string> lines = SerialNumberLines(serialNumbers);
    core::CopyLines(endText, lines, false);
    return lines;
}

std::string Exporta2ArticleName(std::string_view name, std::string_view foreignName) {
    // Trimming serves the test only: a foreign name of blanks counts as missing, while a real one
    // prints untrimmed.
    return std::string(text::trim(foreignName).empty() ? name : foreignName);
}

}  // namespace zerib::printing
