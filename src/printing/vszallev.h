#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the customer delivery note that need no drawing: its statements, where the
// goods go, the currency and payment lines, the cash discount taken off the printed gross
// total and the end-value block under the totals. Every document statement reads the
// printed version (a DocKey that selects by version).
namespace zerib::printing {

// ---- statements
std::vector<std::string> DeliveryNoteHeaderSql(const DocKey& key);
// The lines with their articles: in article-code order for the KRB edition, else in line
// order.
std::vector<std::string> DeliveryNoteLinesSql(const DocKey& key, std::string_view edition);
std::vector<std::string> DeliveryNoteEndValueItemsSql(const DocKey& key);
// Net, VAT and gross of the lines and the end-value items by VAT code.
std::vector<std::string> DeliveryNoteVatSumsSql(const DocKey& key);
std::vector<std::string> DeliveryNoteDocTypeSql();   // :tipus
std::vector<std::string> DeliveryNoteCustomerSql();  // :kod
std::vector<std::string> CustomerSiteSql();          // :ugyfelkod, :kod
// The caption the customer order's header gives its cash-discount field.
std::vector<std::string> CashDiscountCaptionSql();

struct PostalAddress {
    std::string postalCode;
    std::string town;
    std::string street;
    bool operator==(const PostalAddress&) const = default;
};

// The customer's site when the note names one, else the customer's mailing address when it
// has a town, else the address written on the document.
PostalAddress DeliveryAddressOf(const std::optional<PostalAddress>& site,
                                const PostalAddress& mailing, const PostalAddress& document);

// The two printed lines of an address: "postal code, town", then the street.
std::vector<std::string> DeliveryAddressLines(const PostalAddress& address);

// A cash discount of percent on the gross total as printed: the discount, a negative whole
// amount rounded half away from zero, and the total after it.
struct CashDiscount {
    long double discount = 0;
    long double total = 0;
    bool operator==(const CashDiscount&) const = default;
};
CashDiscount CashDiscountOf(double percent, long double grossTotal);

// A note in a currency other than forints ("HUF", "FT" or none) prints its currency and rate
// and divides the printed amounts by the rate.
bool IsDeliveryNoteCurrency(std::string_view currency);
// The rate the amounts are divided by: a missing rate (0) counts as 1.
double DeliveryNoteRate(double storedRate);
// A printed forint amount in the note's currency: read back, divided by the rate, formatted
// with the amount mask.
std::string InCurrencyText(std::string_view printed, double rate, std::string_view amountMask);
// The payable amount: in a currency the sums divided by the rate, in forints the net and
// the VAT sums each rounded to whole forints.
std::string DeliveryNotePayableText(double netSum, double vatSum, bool currency, double rate,
                                    std::string_view amountMask);

// "Fiz.hat.idő:" prints when the deadline is later than the issue date (their date texts
// compared); the payment method unless it is "0".
bool ShowsPaymentDeadline(std::string_view deadline, std::string_view issueDate);
bool ShowsPaymentMethod(std::string_view payMode);
// "Eredeti szállítólevél száma:" prints on a return note and on a cancelling one.
bool ShowsBaseNoteNumber(std::string_view docType, std::string_view stornoMark);

// The company's fax line: the fax when it has one; without a fax its web address stands in
// the caption's place; without either the line stays empty.
struct FaxLine {
    bool faxShown = false;
    bool captionShown = false;
    std::string caption;
    bool operator==(const FaxLine&) const = default;
};
FaxLine FaxLineOf(std::string_view fax, std::string_view web);

// The four columns of the block under the totals, one text line per row: the cash-discount
// rows ("caption  -2 %" with the discount, "Végösszesen" with the total after it) come first,
// then each end-value item on a line of its own, so the rows of the two never share a line.
// The cash-discount amounts are in the note's currency (cashMask, the amount mask); the
// items' amounts are forints (itemMask, from the document's KEREKNETTO).
struct EndValueItemRow {
    std::string name;
    double percent = 0;
    double forint = 0;  // forints: not converted to the note's currency
    double vatRate = 0;
};
struct EndValueBlock {
    std::vector<std::string> names, nets, vats, grosses;
    bool operator==(const EndValueBlock&) const = default;
};
EndValueBlock EndValueBlockOf(double cashDiscountPercent, std::string_view cashDiscountCaption,
                              long double grossTotal, const std::vector<EndValueItemRow>& items,
                              std::string_view cashMask, std::string_view itemMask);
// A column's lines as one text, each line ended by a line break.
std::string BlockText(const std::vector<std::string>& lines);

}  // namespace zerib::printing
