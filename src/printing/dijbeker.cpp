/*
 * Stateless helpers that turn the stored values of a payment request into printed text. A line
 * amount goes through its mask and back to a number, and the payable functions take totals of such
 * printed figures. The currency code picks the branch: exactly "HUF" means whole forints, any
 * other code, an empty one included, takes the currency side, and only the words also accept "FT"
 * as forints.
 */
#include "printing/dijbeker.h"

#include "core/altproc.h"
#include "core/altprocwords.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

namespace {

constexpr const char* kCurrencyAmountMask = "##,###,##0.##";
constexpr const char* kForintAmountMask = "##,###,##0";

double halfAway(double x) {
    return static_cast<double>(core::RoundHalfAway(x));
}

}  // namespace

std::vector<std::string> RequestBankAccountSql() {
    return {"SELECT * FROM SZ_BANKSZ WHERE KOD = :bankszamla"};
}

RequestTitles RequestTitlesOf(std::string_view movementCode, std::string_view docType) {
    if (movementCode == "F" || movementCode == "G" || docType == "EBI")
        return {"DÍJBEKÉRŐ foglalóhoz", "Foglalóként fizetendő:"};
    return {"DÍJBEKÉRŐ előleghez", "Előlegként fizetendő:"};
}

bool IsForintDocument(std::string_view currency) {
    return currency == "HUF";
}

bool WordsInForints(std::string_view currency) {
    return currency == "HUF" || currency == "FT";
}

// Two lines of 10.4 under a whole-unit mask each print 10 and read back as 10, so their total is
// 20 like the column shows, not 21.
PrintedAmount RequestLineAmount(double forintValue, std::string_view mask) {
    PrintedAmount cell{text::formatFloat(mask, forintValue), 0};
    cell.value = core::ParseNumber(cell.text);
    return cell;
}

std::string RequestAmountMask(std::string_view currency) {
    return IsForintDocument(currency) ? kForintAmountMask : kCurrencyAmountMask;
}

std::string RequestPayableText(std::string_view currency, double printedNet, double printedVat,
                               double printedGross) {
    if (IsForintDocument(currency))
        return text::formatFloat(kForintAmountMask, halfAway(printedGross));
    return text::formatFloat(kCurrencyAmountMask, printedNet + printedVat);
}

std::string Request2PayableText(std::string_view currency, double printedNet, double printedVat) {
    if (IsForintDocument(currency))
        return text::formatFloat(kForintAmountMask, halfAway(printedNet) + halfAway(printedVat));
    return text::formatFloat(kCurrencyAmountMask, printedNet + printedVat);
}

std::string RequestWords(double amount, std::string_view currency) {
    if (WordsInForints(currency)) return core::AmountToWords(0, amount) + " forint";
    return core::AmountToWords(3, amount) + " " + std::string(currency);
}

// The account's currency decides here, not the document's.
FaxRow FaxOrSwiftRow(std::string_view accountCurrency, std::string_view bic,
                     std::string_view companyFax) {
    if (accountCurrency != "HUF") return {"SWIFT (BIC)", std::string(bic), true};
    return {"Fax:", std::string(companyFax), !text::trim(companyFax).empty()};
}

// An IBAN of spaces counts as none; trimming serves the test only, the text is returned as stored.
std::string RequestBankAccountText(std::string_view docCurrency, std::string_view iban,
                                   std::string_view accountNumber) {
    if (!IsForintDocument(docCurrency) && !text::trim(iban).empty()) return std::string(iban);
    return std::string(accountNumber);
}

}  // namespace zerib::printing
