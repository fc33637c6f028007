#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rules of the payment request layouts that need no drawing: the title and caption by
// the request's kind, the line amounts of a currency request read back from their forint
// values, the amount payable, the words and their currency, the fax or SWIFT row and the
// bank account printed.
namespace zerib::printing {

// The bank account of the request (:bankszamla) with its currency, IBAN and SWIFT code.
std::vector<std::string> RequestBankAccountSql();

// The report title and the caption before the amount requested.
struct RequestTitles {
    std::string title;
    std::string caption;
    bool operator==(const RequestTitles&) const = default;
};
// A deposit request (MOZGASKOD "F" or "G", or the type EBI) or an advance request.
RequestTitles RequestTitlesOf(std::string_view movementCode, std::string_view docType);

// A document kept in forints: its currency is "HUF".
bool IsForintDocument(std::string_view currency);
// Words in forints: the currency is "HUF" or "FT".
bool WordsInForints(std::string_view currency);

// One amount cell as printed and the number read back from it.
struct PrintedAmount {
    std::string text;
    double value = 0;
};
// A line amount of the deposit invoice: the value with the mask read back, so the totals add
// what the cells show.
PrintedAmount RequestLineAmount(double forintValue, std::string_view mask);

// The mask of the payable and the amount requested: two optional decimals in a currency,
// whole units in forints.
std::string RequestAmountMask(std::string_view currency);
// The payable of the forint request layout: in a currency the printed net and VAT totals
// added, in forints the printed gross total rounded half away from zero.
std::string RequestPayableText(std::string_view currency, double printedNet, double printedVat,
                               double printedGross);
// The payable of the currency request layout: in a currency the printed net and VAT sums
// added, in forints each rounded half away from zero first.
std::string Request2PayableText(std::string_view currency, double printedNet, double printedVat);
// An amount in words: in a currency at three decimals followed by the currency, in forints
// at none followed by " forint".
std::string RequestWords(double amount, std::string_view currency);

// The row under the telephone: the SWIFT code of an account kept in a currency (always
// shown), else the company's fax (shown only when there is one).
struct FaxRow {
    std::string caption;
    std::string text;
    bool shown = false;
    bool operator==(const FaxRow&) const = default;
};
FaxRow FaxOrSwiftRow(std::string_view accountCurrency, std::string_view bic,
                     std::string_view companyFax);
// The bank account printed: a currency document shows the account's IBAN when it has one.
std::string RequestBankAccountText(std::string_view docCurrency, std::string_view iban,
                                   std::string_view accountNumber);

}  // namespace zerib::printing
