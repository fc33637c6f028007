#pragma once

#include <string>
#include <vector>

#include "platform/db/value.h"

// Correcting the gross value, the amount payable and the currency of an invoice that is
// neither paid nor cancelled. Only those header amounts change: no line, total or VAT figure.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

// The document type has a currency column of its own: the document's is named by its table.
inline constexpr const char* kInvoiceSearch =
    "SELECT TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, ALAPBIZSZ, STORNOBIZ, "
    "SZAMLASZAM, TELJKELT, SZAMLAKELT, FIZHATIDO, UGYFELKOD, UGYFELNEV, UGYFELNEV2, "
    "FORGFEJ.DEVIZANEM, "
    "BRUTTOERT, BRUTTO, BRUTTOFT, UGYFELKOD2, SZ.NEV, SZAMLAJEL FROM FORGFEJ, SZ_BIZTIP SZ WHERE "
    "SZ.KOD=FORGFEJ.TIPUS";
// The types offered when no type is given, as the type picker filters them.
inline constexpr const char* kCorrectableTypes =
    "where ( BVALASZT='I' or PVALASZT = 'I' or KVALASZT ='I') and (FIX is null or FIX = 'N' ) ";
inline constexpr const char* kCorrectionUpdate =
    "UPDATE FORGFEJ SET BRUTTOERT = :bruttoert, BRUTTO = :brutto, DEVIZANEM = :devizanem WHERE "
    "TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio";

// The search fields as typed.
struct InvoiceSearch {
    std::string Type, Customer;
    std::string FulfilledFrom, FulfilledTo;  // TELJKELT
    std::string InvoicedFrom, InvoicedTo;    // SZAMLAKELT
    std::string Number;                      // a part of SZAMLASZAM
    std::string Currency;
    bool empty() const;
};

// The condition line of the search query with its parameters: every value is bound.
struct SearchCondition {
    std::string line;
    std::vector<std::string> names;
    std::vector<db::Value> values;
};
SearchCondition InvoiceSearchCondition(const InvoiceSearch& Search);

// The invoice under correction, as the search read it.
struct CorrectedInvoice {
    std::string Type, Number;
    int Version = 0;
    std::string PaidMark;    // SZAMLAJEL
    std::string StornoMark;  // STORNOJEL
};

// The payment state beside the invoice number.
std::string PaymentStateText(const std::string& PaidMark);
// An amount as the correction page shows it: whole units in forints, three decimals otherwise.
std::string CorrectionAmountText(const std::string& Currency, double Amount);

// Why the correction cannot be stored (the message to show), "" when it can, "-" for a
// currency that is not in SZ_DEVIZA (CodeExists has told the user so).
std::string CorrectionRefusal(core::Td& td, const CorrectedInvoice& Invoice,
                              const std::string& Currency);

// The main menu item that opens the correction: its right is the right to store one.
inline constexpr const char* kCorrectionMenuForm = "zeribmainfm";
inline constexpr const char* kCorrectionMenuItem = "Szmlartkkorrekcija1";
inline constexpr const char* kCorrectionNoRightText =
    "Önnek nincs joga a számla értékét módosítani.";

// Writes the amounts (texts as typed; empty counts as 0) and the currency into the chosen
// version of the invoice and sets its payment state through the open-balance routine, in one
// transaction. The invoice's payment and storno marks are read again under its headers' lock
// inside it: an invoice paid or cancelled since it was chosen is left as it is and the refusal
// returned (CorrectionRefusal's message); empty once stored. A user without the right of the
// menu item (read here, whoever is logged in now) gets kCorrectionNoRightText, nothing written.
std::string StoreCorrection(core::Td& td, const CorrectedInvoice& Invoice,
                            const std::string& GrossValue, const std::string& Payable,
                            const std::string& Currency);

}  // namespace zerib::documents
