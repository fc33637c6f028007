#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

namespace zerib::db {
class Dataset;
}  // namespace zerib::db

// The rules of the customer delivery note that need no drawing: its statements, where the
// goods go, the currency and payment lines, the amounts of its lines and the block under the
// totals (end-value items, cash discount, grand total), which the quote and the order print
// too. Every document statement reads the printed version (a DocKey that selects by version).
namespace zerib::printing {

// ---- statements
std::vector<std::string> DeliveryNoteHeaderSql(const DocKey& key);
// The lines with their articles: in article-code order for the KRB edition, else in line
// order.
std::vector<std::string> DeliveryNoteLinesSql(const DocKey& key, std::string_view edition);
std::vector<std::string> DeliveryNoteEndValueItemsSql(const DocKey& key);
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

// A cash discount of percent on the gross total as printed: the discount, a negative amount
// rounded half away from zero to the document's decimals, and the total after it.
struct CashDiscount {
    long double discount = 0;
    long double total = 0;
    bool operator==(const CashDiscount&) const = default;
};
CashDiscount CashDiscountOf(double percent, long double grossTotal, int decimals = 0);

// A note in a currency other than forints ("HUF", "FT" or none) prints its currency and rate
// and its amounts in the currency (the lines' by LineAmountsOf).
bool IsDeliveryNoteCurrency(std::string_view currency);
// The rate the amounts are divided by: a missing rate (0) counts as 1.
double DeliveryNoteRate(double storedRate);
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

// An end-value item: its forints (FTERTEK x FAKTOR) and, when stored, its value in the
// document's currency (ERTEK x FAKTOR).
struct EndValueItemRow {
    std::string name;
    double percent = 0;
    double forint = 0;
    double vatRate = 0;
    std::optional<double> value = std::nullopt;
};
struct EndValueBlock {
    std::vector<std::string> names, nets, vats, grosses;
    bool operator==(const EndValueBlock&) const = default;
};
// The items of a goods receipt, one text line per item, their forints in itemMask; the
// cash-discount rows ("caption  -2 %" and "Végösszesen" on the gross total, in cashMask) come
// first when a percent is given.
EndValueBlock EndValueBlockOf(double cashDiscountPercent, std::string_view cashDiscountCaption,
                              long double grossTotal, const std::vector<EndValueItemRow>& items,
                              std::string_view cashMask, std::string_view itemMask);

// Net, VAT and gross as a document prints them: each rounded to the printed decimals, the
// gross the sum of the other two.
struct PrintedAmounts {
    double net = 0, vat = 0, gross = 0;
    bool operator==(const PrintedAmounts&) const = default;
    PrintedAmounts& operator+=(const PrintedAmounts& other);
};
// How a document prints its amounts: in forints, or in a currency at the rate, with the
// decimals and the mask of the currency.
struct AmountPrinting {
    bool currency = false;
    double rate = 1;
    int decimals = 0;
    std::string mask;
    std::string grossMask = {};  // the gross column's, when it differs from the mask
    std::string text(double amount) const;
    std::string grossText(double amount) const;
};
// The net price a line prints at and works its amounts of: in forints its forint net price
// (NETTOAR); in a currency its net price in the currency, its list price (INPUTAR) less its own
// discount (ENGEDMENY) and the header's (headerDiscountPct, ENGEDSZAZ2) by core::CurrencyNetPrice,
// the price the currency invoice prints and the entry store states the document's currency
// totals of. A missing value counts as 0.
double PrintedNetPrice(const db::Dataset& line, double headerDiscountPct,
                       const AmountPrinting& printing);
// A line's unit price as it prints in a currency: its printed net price, times 1 + the VAT
// rate for the price with VAT, in the mask.
std::string UnitPriceText(double netPrice, double vatRate, std::string_view mask);
// A line's amounts at its printed net price (PrintedNetPrice). In forints the net of the
// quantity at the net price and its VAT rounded to the forint decimals as the line is stored,
// then each rounded to the printed decimals; in a currency the net and VAT as the currency
// invoice prints a line's (PrintedLineAmounts at the printed decimals), so that a delivery
// note, a quote or an order prints the figures the document itself states.
PrintedAmounts LineAmountsOf(double quantity, double netPrice, double vatRate, int forintDecimals,
                             const AmountPrinting& printing);
// An item's amounts in the document's currency: its stored currency value, else its forints
// divided by the rate.
PrintedAmounts EndValueItemAmountsOf(const EndValueItemRow& item, const AmountPrinting& printing);

// The block under the goods totals, one text line per row: each end-value item, then the
// cash discount taken off the gross of the goods and the items together, then "Végösszesen",
// the sum of the goods total and every amount printed above it in its column. The grand
// total prints when the block has a row; after a cash discount only its gross. All in the
// document's currency. Without a printed goods total (no goods) only the items print.
struct TotalsBlock {
    EndValueBlock rows;
    PrintedAmounts grandTotal;  // what the document comes to: the payable
};
TotalsBlock TotalsBlockOf(const std::optional<PrintedAmounts>& goods,
                          const std::vector<EndValueItemRow>& items, double cashDiscountPercent,
                          std::string_view cashDiscountCaption, const AmountPrinting& printing);
// A column's lines as one text, each line ended by a line break.
std::string BlockText(const std::vector<std::string>& lines);

}  // namespace zerib::printing
