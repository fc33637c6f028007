#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the amounts of documents are rounded, shown and summed: decimals by document type and
// currency from the own-company row, the payment rounding of a payable amount, amount masks,
// exchange rates, per-currency totals of a list of documents and the advance-invoice type of a
// sales type.
namespace zerib::core {

class Td;

// A document line's forint net and VAT as the line store writes them: the net quantity x net
// price rounded to decimals, the VAT that rounded net x rate rounded to decimals. Every figure
// that sums lines (the header, the VAT breakdown, the VAT listing) sums these, so that it is
// the sum of the lines' own figures; an end-value item counts with its factor as quantity.
struct LineAmounts {
    double net = 0, vat = 0;
};
LineAmounts ForintLineAmounts(double quantity, double netPrice, double vatRate, int decimals);
// A line's net price in its document's currency: its list price less its own discount and the
// header's (percents), unrounded. Its amounts in the currency are ForintLineAmounts of it at
// the currency's decimals, as the printed lines, the tax lists and the header state them.
double CurrencyNetPrice(double listPrice, double discountPct, double headerDiscountPct);

// A document, desk or account in forints: no currency, or HUF in any letter case (blanks
// aside). Every reader of amounts takes forints by this one rule.
bool IsForintCurrency(std::string_view Currency);
// Two codes of one currency by that rule: both forints, or the same code (blanks and letter
// case aside).
bool SameCurrency(std::string_view A, std::string_view B);

// The decimals of a document type's amounts in a currency, from the own-company row in force
// (q_ceg): foreign currencies KEREKERTDEV for customer-side types, else KEREKBEDEV; forints
// (IsForintCurrency) KEREKBEHUF for other types, KEREKERTKPHUF for the retail types EBK, VBK, EBY
// and VBY, else KEREKERTHUF. The shared q_sz_biztip is left on the type. A type without a row
// counts as not customer-side; CEG lacking a column raises a database error.
int RoundingDecimals(Td& td, std::string_view Currency, std::string_view DocType);
// The statement text of a figure of the engine's binary arithmetic (a product, a sum of stored
// amounts) rounded to `places` decimals so that a decimal half goes up, as its printed text
// would: 1.025 * 3900 comes to 3997.4999..., which a bare ROUND takes down, so the figure is
// first rounded to the millionth, which sheds that residue, and only then to its places.
std::string DecimalRoundSql(std::string_view figure, std::string_view places = "0");
// The amount rounded half away from zero to RoundingDecimals places.
double RoundForDocType(Td& td, std::string_view Currency, std::string_view DocType, double Amount);
// What is paid of a payable amount: a currency other than HUF (in any letter case) as it is;
// forints rounded half away from zero to whole forints, and to whole 0 or 5 forints when the
// payment method is cash and the SZ_KEREKIT rule in force on Date says the smallest coin is 5.
double RoundForPayment(Td& td, std::string_view Date, std::string_view PayMode,
                       std::string_view Currency, double Amount);
// The same rounding for a caller that has read the payment method's row: CashMethod is its
// KP = 'I'. The rule in force on Date is read only for a cash method.
double RoundForPaymentMethod(Td& td, std::string_view Date, bool CashMethod,
                             std::string_view Currency, double Amount);
// The cash discount of a document. SCONTO of the header is a percent of what the invoice asks
// (its gross less the advance deducted); the discount is that share rounded half away from zero
// to whole forints when the amount is in forints (Forint), else to cents. The invoice prints it
// and its payable from this figure, and the open amount, the desk's and the bank's proposals,
// the automatic cash voucher and the letters take the same figure off, so that paying what the
// invoice says settles it. A percent of 0 or below gives no discount.
double CashDiscountAmount(double Payable, double Percent, bool Forint);
// What the document asks once its advance and its cash discount are taken off its gross: what
// every finance reader counts as owed on it before its payments. An advance invoice is no
// exception: its gross is owed until paid; once paid it owes nothing, and the final invoice
// that deducts it asks that much less.
double PayableAfterCashDiscount(double Gross, double Advance, double Percent, bool Forint);
// A document header's two gross columns: BRUTTOERT is the document's value, its gross in its
// currency (a forint document's in whole forints, as its lines and items add up); BRUTTO is what
// it asks to be paid, a forint cash document's rounded to the coin. What a finance reader counts
// as asked before the advance and the cash discount is read as the open balance reads it:
// BRUTTO of a forint document (HUF or no currency) and of a payment or deposit request (EBJ,
// EBI: valued in forints whatever their currency), BRUTTOERT of any other currency document.
// The SQL expression of it over the FORGFEJ row Header:
std::string AskedGrossSql(const std::string& Header);
// and the figure of a row read.
double AskedGross(std::string_view DocType, std::string_view Currency, double Brutto,
                  double Bruttoert);
// The rule of IsForintCurrency as a condition of a statement over a currency column: Column is
// a column's name, or a table's or alias's name and the column's joined by "." ("F.DEVIZANEM"),
// each a plain name (checkedSqlName). The condition is never NULL, so that "not (...)" is the
// foreign currencies.
std::string ForintCurrencySql(const std::string& Column);
// What may stay open on a settled document: 3 forints, 0.009 in any other currency.
inline constexpr double kForintSettledTolerance = 3.0;
inline constexpr double kForeignSettledTolerance = 0.009;
// Whether what stays open of a document (either way) is within what a settled one may keep:
// at most the tolerance of its currency. Every reader that calls a document settled or open
// asks this one rule: the open balance's mark, the statement, the reminder and the balance
// notice, the store's own mark.
bool WithinSettledTolerance(bool Forint, double Open);
// Whether a document is settled as it is stored (FORGFEJ.SZAMLAJEL "T"): what it asks
// (AskedGross), its advance and cash discount (percent) taken off, is within the tolerance
// (WithinSettledTolerance): a final invoice its advances cover, a document of a forint or two.
bool SettledAtStore(std::string_view DocType, std::string_view Currency, double Brutto,
                    double Bruttoert, double Advance, double CashDiscountPercent);
// A format mask of Total places ("," counting among them) with Decimals places after the
// point: NumberFormatMask(12, 2, true, true) is "##,###,##0.00".
std::string NumberFormatMask(int Total, int Decimals, bool LeadingZero, bool Thousands);
// Forints for one unit of the currency on Date by the latest ARFOLYAM row not after it; 1.0
// when there is none (HUF has none).
double ExchangeRateAt(Td& td, std::string_view Currency, std::string_view Date);
// The same rate, or nothing when no row is dated on or before Date (a caller converting a
// currency price must not read a missing rate as 1).
std::optional<double> FindExchangeRate(Td& td, std::string_view Currency, std::string_view Date);
// "EBE", "EUE" or "EEE" for a booked customer-side type (domestic, within the Union,
// outside it); empty for other types and for codes beginning with "X".
std::string AdvanceDocTypeFor(Td& td, std::string_view DocType);

// The totals of one currency in a list of documents.
struct CurrencyTotal {
    std::string currency;  // at most 3 characters
    double netForeign = 0;
    double netHuf = 0;
    double grossForeign = 0;
    double grossHuf = 0;
};
// One element per currency, in the order the currencies first came; the caller owns it and
// empties it before a new list.
using ABizossz_Sum = std::vector<CurrencyTotal>;

// Adds a document's four amounts to the element of its currency (exact code), appending an
// element for a currency not seen yet.
void AddCurrencyTotals(ABizossz_Sum& Totals, std::string_view Currency, double NetForeign,
                       double GrossForeign, double NetHuf, double GrossHuf);
// The printed summary of the totals in fixed-width columns: the document count (unless 0),
// a header, one line per currency, a forint total when there are several currencies. Lines
// is emptied first.
void CurrencyTotalsText(std::vector<std::string>& Lines, const ABizossz_Sum& Totals, int DocCount);

}  // namespace zerib::core
