#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/szamla.h"

namespace zerib::core {
class Td;
}

// The rules of the foreign-currency invoice layout of documents stored below 5.6.13.8 that
// need no drawing: its statements, the advance's VAT split, the VAT sums by code built from
// the printed line values, the VAT table with its forint figures, and the payable.
namespace zerib::printing {

// Documents stored from this program version on print through the newer currency layouts.
inline constexpr const char* kCurrencyLayoutVersion = "5.6.13.8";

// ---- statements (the version in force of :tipus, :bizonylat)
std::vector<std::string> SzamladLinesSql(bool byArticleGroup);
// The end-value items: their value typed in the currency (ERTEK), factor, percent, VAT rate and
// name.
std::vector<std::string> SzamladEndValueItemsSql();
// NULL line discounts of the version in force written as 0.
std::string ZeroNullDiscountsSql();

// The advance deducted on an invoice, split by its own VAT code and rate; with its forints at
// the advance invoice's own exchange rate when DeductedAdvanceRates found it.
struct CurrencyAdvance {
    std::string code;
    double rate = 0;
    double net = 0;
    double vat = 0;
    double netForints = 0;
    double vatForints = 0;
    bool forintsKnown = false;  // else its forints are taken at the document's rate
};
// Net is the advance over (1 + rate) and VAT the net times the rate, each to 2 decimals.
CurrencyAdvance SplitCurrencyAdvance(double advance, std::string code, double rate);

// The advances a final invoice deducts (ELOLEG from the advance invoices MOZGASKOD/ELOLEGEK)
// per VAT code, as the amounts routine counts them for the tax lists and the online-invoice
// file (core::ReadDocumentAmounts: each advance at its own lines' rates, one without lines at
// the code of its VAT mark): net and VAT unsigned, what the invoice takes off, in the
// document's currency (inCurrency) or in forints (each advance's part at its own exchange
// rate); netForints and vatForints are the forints either way. Of the version given, the
// latest when version is 0. Empty when the document deducts no advance invoice (no advance, or
// a deposit paid on another document: MOZGASKOD blank).
std::vector<CurrencyAdvance> DeductedAdvanceRates(core::Td& td, const std::string& type,
                                                  const std::string& number, int version,
                                                  bool inCurrency);
// The rates' net and VAT (and forints) together, under the first rate's code and rate.
CurrencyAdvance AdvanceTotal(const std::vector<CurrencyAdvance>& rates);

// The table rows of the VAT table in the currency with the forint figures, one text per
// column, rows joined by CR LF.
struct CurrencyVatTable {
    std::string bases, codes, taxes, forintBases, forintTaxes;
};

// The net and VAT sums by VAT code, in the order of the codes given.
class CurrencyVatSums {
  public:
    explicit CurrencyVatSums(std::vector<std::string> codes = {});

    // The position of a code among the codes; -1 when it is not one of them.
    int indexOf(std::string_view code) const;
    void add(int index, double net, double vat);
    // The advance lowers the sums of its code (raises them on a credit document); an advance
    // whose code has no line in the table (not among the codes, or no line at it, as 'NA'
    // for an advance without VAT) changes no sum: it still lowers the payable.
    void takeAdvance(const CurrencyAdvance& advance, std::string_view creditSign);
    // The code's forints as the tax lists and the online file state them (the document's
    // amounts per rate, ReadDocumentAmounts): each line, item and advance rounded on its own,
    // an advance at its own exchange rate, not the currency sum at the invoice's rate.
    void addForints(int index, double net, double vat);
    // The codes whose net sum is not 0 (an advance without VAT has no row of its own).
    CurrencyVatTable table() const;

  private:
    std::vector<std::string> codes_;
    std::vector<double> nets_, vats_, forintNets_, forintVats_;
};

// The titles: a return, a correction or a cancellation is a document of equal standing with
// the type's name as subtitle (the DROVIK edition calls a return "VISSZÁRU SZÁMLA").
InvoiceTitles CurrencyInvoiceTitles(std::string_view docType, std::string_view typeName,
                                    std::string_view edition, bool correction, bool storno);

// The payable formatted with the amount mask, turned on a credit document (SignedText): a
// credit document asking a negative amount prints it with "+".
std::string CurrencyPayableText(double payable, std::string_view creditSign,
                                const std::string& amountMask);
// The payable in words with the sign it prints with (PayableInWords): no decimals for a whole
// amount, else the decimals of the document's currency amounts (the decimals the payable
// prints with; the forint rounding KEREKNETTO is 0 on a currency document); then the currency.
std::string CurrencyPayableWords(double printedPayable, int currencyDecimals,
                                 std::string_view currency);

// The company row, an article's barcodes and the VAT codes the layout reads.
inline constexpr const char* kSzamladCompanySql = "SELECT * FROM CEG";
inline constexpr const char* kSzamladBarcodeSql =
    "SELECT VONALKOD FROM ARUEAN WHERE ARUKOD = :arukod";
inline constexpr const char* kSzamladVatCodesSql = "SELECT KOD FROM SZ_ADO ORDER BY KOD";

}  // namespace zerib::printing
