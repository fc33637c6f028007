#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/szamlad.h"

namespace zerib::core {
class Td;
}

// The rules of the foreign-currency invoice layouts of documents stored from 5.6.13.8 on that
// need no drawing: the rate table built from the printed line values, the advance deducted, the
// texts of the notes and remarks, and the payable in words.
namespace zerib::printing {

// The first advance invoice number of ELOLEGEK: up to the first "," and at most width
// characters when width is above 0.
std::string FirstAdvanceNumber(std::string_view numbers, int width);

// The net and VAT sums of the printed values by VAT code, one entry per code of SZ_ADO in
// their order; a code that is not one of them gets an entry of its own at the end, so its
// amounts still reach the breakdown.
class CurrencyRateTable {
  public:
    explicit CurrencyRateTable(std::vector<std::string> codes = {});

    // The entry of the code, added at the end when the table has none.
    int entryOf(std::string_view code);
    void add(int index, double net, double vat);
    // The advance lowers the sums of its code; on a credit document (sign "-") it raises them.
    void takeAdvance(const CurrencyAdvance& advance, std::string_view creditSign);
    // The entry's forints as the tax lists and the online file state them (the document's
    // amounts per rate, ReadDocumentAmounts): each line, item and advance rounded on its own,
    // an advance at its own exchange rate, not the currency sum at the invoice's rate.
    void addForints(int index, double net, double vat);
    // The entries whose net sum or forint net is not 0, every column with the amount mask.
    CurrencyVatTable table(const std::string& amountMask) const;
    double netTotal() const;
    double vatTotal() const;

  private:
    std::vector<std::string> codes_;
    std::vector<double> nets_, vats_, forintNets_, forintVats_;
};

// The notices of the summary texts: the preview lines, then the reverse-charge notice of a
// reverse-charge ("F") document. An exempt document ("N") carries no such notice: its buyer
// pays no VAT.
std::vector<std::string> CurrencyInvoiceNotices(bool preview, std::string_view afas);

// The remarks of the newer layout: the delivery address with the delivery name, each part
// trimmed, then the remarks every invoice has.
std::vector<std::string> CurrencyNoteLines3(std::string_view deliveryName,
                                            const InvoiceNotes& notes);

// The point size of a customer-name line by its length: 7 above 50 characters, 8 above 40,
// else 10.
double CustomerNameSize(std::string_view name);

}  // namespace zerib::printing
