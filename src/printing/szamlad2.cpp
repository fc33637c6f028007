/*
 * Gathers a currency invoice's VAT per code and prepares its notices, notes and name size.
 * CurrencyRateTable differs from CurrencyVatSums in that its code list can grow: entryOf finds or
 * creates a position, the add methods fill it, and table() or the totals read the columns back.
 */
#include "printing/szamlad2.h"

#include <cmath>

#include "core/altprocwords.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/layoutframe.h"

namespace zerib::printing {

// The cut comes at the first comma or at width, whichever is earlier, and trimming follows. "A12,
// A13" gives "A12" with width 0 and "A1" with width 2.
std::string FirstAdvanceNumber(std::string_view numbers, int width) {
    std::size_t length = std::min(numbers.find(','), numbers.size());
    if (width > 0) length = std::min<std::size_t>(length, static_cast<std::size_t>(width));
    return text::trim(numbers.substr(0, length));
}

CurrencyRateTable::CurrencyRateTable(std::vector<std::string> codes)
    : codes_(std::move(codes)),
      nets_(codes_.size(), 0),
      vats_(codes_.size(), 0),
      forintNets_(codes_.size(), 0),
      forintVats_(codes_.size(), 0) {}

// A new code gets a zero in all four columns at once, which keeps them the same length as codes_.
// Codes are only appended, so positions handed out earlier stay valid.
int CurrencyRateTable::entryOf(std::string_view code) {
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) return static_cast<int>(i);
    codes_.emplace_back(code);
    for (std::vector<double>* column : {&nets_, &vats_, &forintNets_, &forintVats_})
        column->push_back(0);
    return static_cast<int>(codes_.size()) - 1;
}

void CurrencyRateTable::add(int index, double net, double vat) {
    if (index < 0 || index >= static_cast<int>(codes_.size())) return;
    nets_[index] += net;
    vats_[index] += vat;
}

void CurrencyRateTable::addForints(int index, double net, double vat) {
    if (index < 0 || index >= static_cast<int>(codes_.size())) return;
    forintNets_[index] += net;
    forintVats_[index] += vat;
}

// An advance at a code without lines opens its own entry: net 100 on a document without the credit
// sign leaves -100 there. Only the currency sums change; forints need addForints.
void CurrencyRateTable::takeAdvance(const CurrencyAdvance& advance, std::string_view creditSign) {
    const double sign = creditSign == "-" ? 1 : -1;
    add(entryOf(advance.code), sign * advance.net, sign * advance.vat);
}

CurrencyVatTable CurrencyRateTable::table(const std::string& amountMask) const {
    CurrencyVatTable t;
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        // A code whose currency net cancels to 0 still gets a row while its forint net is not 0.
        if (nets_[i] == 0 && forintNets_[i] == 0) continue;
        AddCaptionRow(t.bases, text::formatFloat(amountMask, nets_[i]));
        AddCaptionRow(t.codes, codes_[i] + " %");
        AddCaptionRow(t.taxes, text::formatFloat(amountMask, vats_[i]));
        AddCaptionRow(t.forintBases, text::formatFloat(amountMask, forintNets_[i]));
        AddCaptionRow(t.forintTaxes, text::formatFloat(amountMask, forintVats_[i]));
    }
    return t;
}

// Sums every code, including those table() leaves out.
double CurrencyRateTable::netTotal() const {
    double sum = 0;
    for (double v : nets_) sum += v;
    return sum;
}

double CurrencyRateTable::vatTotal() const {
    double sum = 0;
    for (double v : vats_) sum += v;
    return sum;
}

std::vector<std::string> CurrencyInvoiceNotices(bool preview, std::string_view afas) {
    std::vector<std::string> lines;
    if (preview) lines = PreviewLines();
    if (afas == "F")
        for (std::string& line : ReverseChargeLines()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> CurrencyNoteLines3(std::string_view deliveryName,
                                            const InvoiceNotes& notes) {
    InvoiceNotes rest = notes;
    // Only the copy loses its town. The original town decides below whether a delivery address
    // line is put ahead of the other notes.
    rest.deliveryTown.clear();
    std::vector<std::string> lines = InvoiceNoteLines(rest);
    if (!text::trim(notes.deliveryTown).empty())
        lines.insert(lines.begin(), "Szállítási cím: " + text::trim(deliveryName) + ", " +
                                        text::trim(notes.deliveryPostcode) + " " +
                                        text::trim(notes.deliveryTown) + ", " +
                                        text::trim(notes.deliveryStreet));
    return lines;
}

// The limits are inclusive: 40 characters still get 10, 41 to 50 get 8, and 51 or more get 7.
double CustomerNameSize(std::string_view name) {
    const std::size_t length = text::charCount(name);
    return length > 50 ? 7 : length > 40 ? 8 : 10;
}

}  // namespace zerib::printing
