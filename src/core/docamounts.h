#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A stored document's amounts per VAT rate as every tax list and bookkeeping file states them:
// its lines at their invoiced price and its end-value items (FORGVEG: freight, charges, later
// discounts), each counted once, signed by what the document does. A sale counts positive; a
// return (a customer-side type the customer is not owed by, a supplier-side type the supplier
// owes) and a credit note (stored with negative amounts) negative; a storno the opposite of
// the document it cancels, whatever type or correction mark it copied.
//
// Advances: an advance document (an advance invoice or deposit, or the refund of one) counts
// its gross (BRUTTO in its currency, BRUTTOFT in forints) split over its lines' rates in
// proportion to each rate's gross, each share's net the share less the VAT it contains; one
// without lines counts at the code of its VAT mark. A final invoice that deducts advances
// (ELOLEG, from the advances ELOLEGEK of type MOZGASKOD, in their order) counts, besides its
// lines and items, each advance's part as its own negative amounts at that advance's rates,
// split over them in proportion to the advance's own gross per rate in the currency the part
// is deducted in (the final invoice's: its forints for a forint one), and in forints at the
// advance's own exchange rate; the whole advance deducted gives back its own per-rate amounts.
// So an advance is taxed once, in its own month at its own rates, and the final invoice states
// its sale less it.
namespace zerib::core {

class Td;

// One VAT code's amounts, signed: in forints at the header's forint decimals (KEREKNETTO) and
// in the document's currency at its currency decimals (KEREKINPUT; the forint amounts for a
// forint document). Each line and item counts with its own rounded net and the VAT of that net
// (ForintLineAmounts), so the code's figures are the sums of its lines' and items' own.
struct RateAmounts {
    std::string code;  // AFAKULCS, trimmed
    double rate = 0;   // AFASZORZO of the code's first line or item
    double net = 0, vat = 0;
    double netCurrency = 0, vatCurrency = 0;
    // Of net and vat, what the end-value items gave.
    double itemsNet = 0, itemsVat = 0;
    // Of net and vat, what the advances a final invoice deducts gave (negative for a sale).
    double advanceNet = 0, advanceVat = 0;
    double advanceNetCurrency = 0, advanceVatCurrency = 0;
    double gross() const { return net + vat; }
    double grossCurrency() const { return netCurrency + vatCurrency; }
};

// An advance a final invoice deducts: the advance document and the part deducted from it, at
// its rates, signed as the final invoice's own amounts (negative for a sale).
struct AdvanceDeduction {
    std::string type, number;   // MOZGASKOD and one of ELOLEGEK
    int version = 1;            // the advance's version in force
    bool found = false;         // the advance is stored; else the part is at the default code
    std::string invoiceNumber;  // the advance's SZAMLASZAM
    std::string paid;           // its TELJKELT, else SZAMLAKELT
    double exchangeRate = 1;    // the advance's own
    double grossCurrency = 0;   // the part deducted, unsigned, in the final invoice's currency
    std::vector<RateAmounts> rates;
};

struct DocumentAmounts {
    bool found = false;    // the version has a header
    std::string currency;  // "HUF" for a forint document
    double exchangeRate = 1;
    // What the stored amounts are multiplied by: -1 for a return type, turned once more for a
    // storno.
    int sign = 1;
    // What the document does: +1 a sale (or a purchase on the supplier side), -1 what takes one
    // back (a return, a credit note, the storno of a sale); the storno of a return or of a
    // credit note +1 again. The sign of the signed net, the type's when the net is 0.
    int effect = 1;
    bool storno = false;  // STORNOJEL 'S'
    // Per VAT code in the order the codes first come (lines by their number, then the items
    // by code); a code whose amounts all come to 0 is left out.
    std::vector<RateAmounts> rates;
    bool advanceDocument = false;  // an advance or its refund: its gross split over its rates
    // The advances a final invoice deducts, in the order it names them (their amounts are
    // part of rates).
    std::vector<AdvanceDeduction> advances;
    double net = 0, vat = 0, netCurrency = 0, vatCurrency = 0;
    double gross() const { return net + vat; }
    double grossCurrency() const { return netCurrency + vatCurrency; }
    // The element of a code, nullptr when the document has none.
    const RateAmounts* of(std::string_view code) const;
};

struct DocumentAmountOptions {
    // The end-value items counted; false: the lines only (for a writer that hands the items
    // over under their own code).
    bool endValueItems = true;
    // An item code left out (a writer that posts that item on its own account).
    std::string withoutItem;
    // The advances a final invoice deducts counted; false: its lines and items alone (the
    // VAT listing of a company whose advance mode leaves them on the final invoices).
    bool advancesDeducted = true;
};

// An advance document or the refund of one (EBE, EUE, EEE, EBG, VBE, VUE, VEE).
bool IsAdvanceDocumentType(std::string_view type);

// The advance numbers a final invoice's ELOLEGEK lists ("E1,E2,"), trimmed, in their order.
std::vector<std::string> AdvanceNumbersOf(const std::string& list);

// An advance document's amounts: its gross in forints (at forintDecimals) and in its currency
// (at currencyDecimals) split over its lines' rates (type, number, version; amounts unsigned)
// in proportion to each rate's gross; without lines at the code its VAT mark gives (AFAS "I":
// the default code in force on vatDate, "F": "FA", else "00"). A currency advance (its
// exchangeRate given) states each rate's forint net and VAT as its currency ones at the rate
// (grossHuf is then unused). Unsigned. The store writes an advance document's header
// net from it, and ReadDocumentAmounts reads an advance by it.
std::vector<RateAmounts> AdvanceRates(Td& td, std::string_view type, std::string_view number,
                                      int version, double grossHuf, double grossCurrency,
                                      int forintDecimals, int currencyDecimals,
                                      const std::string& vatMark, const std::string& vatDate,
                                      double exchangeRate = 0);

// The amounts of a stored version (TIPUS, BIZONYLAT, VERZIO). A supplier-side document's
// end-value items are no part of them: its store spreads them onto the lines' prices, and the
// later costs spread onto a receipt (PLUSKTG) are none of the supplier's invoice, so its lines
// count at their invoiced price.
DocumentAmounts ReadDocumentAmounts(Td& td, std::string_view type, std::string_view number,
                                    int version, const DocumentAmountOptions& options = {});

// A gross (unsigned, at decimals) split over the rates given in proportion to each rate's gross:
// each share's net the share less the VAT it contains, the last share the rest. Empty when the
// rates come to no gross. A payment is split so over the rates of the document it pays.
std::vector<RateAmounts> SplitGrossOverRates(const std::vector<RateAmounts>& rates, double gross,
                                             int decimals);

// The sign of a document type's amounts and a storno mark alone: -1 for a customer-side type
// with TARTOZIK "N" and any other type with TARTOZIK "I", turned for STORNOJEL "S".
int DocumentTypeSign(bool customerSide, bool owed, bool storno);

// A refund of an advance carries the advance's lines whole and its amount to repay in its
// header: the share of that amount each line stands for, by VAT code. The amount is split over
// the codes as ReadDocumentAmounts splits it (rates), each code's part over its lines in
// proportion to their full gross (linesGross: the lines' gross in the document's currency by
// code). So every line valued at its share (each figure times the share) adds up to the
// refund's amounts, not to the whole advance. A code without lines or gross has share 0.
std::map<std::string, double> RefundLineShares(const std::map<std::string, double>& linesGross,
                                               const std::vector<RateAmounts>& rates);

}  // namespace zerib::core
