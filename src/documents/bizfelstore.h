#pragma once

#include <string>
#include <string_view>

#include "documents/biztip.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

// The checks a document passes before it is stored and the header values settled only then:
// the customer data an online-reported invoice needs, the advance deducted or invoiced, the
// comment of a domestic invoice priced in a currency.
namespace zerib::documents {

inline constexpr const char* kSelectPayMode = "Select * From SZ_FIZMOD Where KOD = :kod";

// The header's customer data an invoice reported online needs.
struct OnlineCustomer {
    std::string taxpayerKind;        // UGYFELADOALANY
    std::string taxNumber;           // UGYFELADO
    std::string name;                // UGYFELNEV
    std::string appearance;          // MEGJELENES
    std::string country;             // the customer's country
    bool countryIsEu = false;        // the customer's country is a member state
    bool oneMemberStateRow = false;  // the member-state look-up holds exactly one row
};
// What is wrong with them, each problem ending with a line break; empty when nothing is.
std::string OnlineCustomerProblems(core::Td& td, const OnlineCustomer& customer);

// Whether the document entered is the next version of a stored document of its own type (the
// entry opened on it for a modification), as the store numbers and writes it.
bool IsNextVersionEntry(bool isNew, std::string_view docType, std::string_view baseType,
                        std::string_view baseNumbers);

// What of the advance invoice is free again for the version being entered: for the next
// version of a stored final invoice (IsNextVersionEntry; version the new one's), what the version
// it replaces deducted of that advance, which the store gives back before the new version
// deducts its own (core::DeductedByVersion); 0 for any other entry.
struct EntryVersion {
    bool isNew = true;
    std::string docType, baseType, baseNumbers;
    int version = 1;
};
double AdvanceFreedByReplacedVersion(core::Td& td, const EntryVersion& entry,
                                     const std::string& advanceType,
                                     const std::string& advanceNumber);

// An advance deducted on an invoice that is no advance document.
struct AdvanceDeduction {
    double deducted = 0;   // ELOLEG
    double available = 0;  // gross of the advance invoices named
    double usedElsewhere = 0;
    double grossTotal = 0;  // the document's gross in its currency
    std::string currency = "HUF", payMode, date;
};
// The refusal of a deduction larger than what is left of the advances or than the invoice;
// empty when it passes. A difference below a forint (a cent in a currency) passes.
std::string AdvanceDeductionRefusal(core::Td& td, const AdvanceDeduction& advance);

// The refusal of an advance document whose advance is missing or above its payable amount.
std::string AdvanceInvoiceRefusal(core::Td& td, const std::string& docType, double advance,
                                  double grossTotal, const std::string& currency,
                                  const std::string& payMode, const std::string& date,
                                  int currencyDecimals);

// The comment of a domestic invoice whose list prices were in a currency, before it turns
// into a forint invoice.
std::string ForeignListPriceComment(const std::string& comment, const std::string& currency,
                                    double rate);

inline constexpr const char* kDeleteSerialNumbers =
    "DELETE FROM GYARISZAM WHERE TIPUS = :old_tipus AND BIZONYLAT = :old_bizonylat";
// The serial numbers recorded under a document's number.
void DeleteSerialNumbers(core::Td& td, const std::string& docType, const std::string& number);

// The document types whose advance is their subject, not a deduction.
bool IsAdvanceDocument(std::string_view docType);

// The VAT dates of a VAT document of either side, settled when it is stored: without a VAT
// date it takes its fulfilment date, and its VAT month (AFAHONAP), which the VAT listing and
// the VAT return select it by, is that date's month. Other documents keep theirs.
void SettleVatDates(db::Dataset& header, const DocType& type);

}  // namespace zerib::documents
