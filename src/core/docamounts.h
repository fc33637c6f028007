#pragma once

#include <string>
#include <string_view>
#include <vector>

// A stored document's amounts per VAT rate as every tax list and bookkeeping file states them:
// its lines at their invoiced price and its end-value items (FORGVEG: freight, charges, later
// discounts), each counted once, signed by what the document does. A sale counts positive; a
// return (a customer-side type the customer is not owed by, a supplier-side type the supplier
// owes) and a credit note (stored with negative amounts) negative; a storno the opposite of
// the document it cancels, whatever type or correction mark it copied.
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
    double gross() const { return net + vat; }
    double grossCurrency() const { return netCurrency + vatCurrency; }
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
};

// The amounts of a stored version (TIPUS, BIZONYLAT, VERZIO). A supplier-side document's
// end-value items are no part of them: its store spreads them onto the lines' prices, and the
// later costs spread onto a receipt (PLUSKTG) are none of the supplier's invoice, so its lines
// count at their invoiced price.
DocumentAmounts ReadDocumentAmounts(Td& td, std::string_view type, std::string_view number,
                                    int version, const DocumentAmountOptions& options = {});

// The sign of a document type's amounts and a storno mark alone: -1 for a customer-side type
// with TARTOZIK "N" and any other type with TARTOZIK "I", turned for STORNOJEL "S".
int DocumentTypeSign(bool customerSide, bool owed, bool storno);

}  // namespace zerib::core
