#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The checks a partner row passes before it is stored: the name, the customer and supplier
// flags, the country, the taxpayer kind and tax number, the payment and the code. One routine
// finds everything in order; the master form stops at the first refusal or "Nem", the form of
// the VANTU edition lists them all.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

namespace zerib::masterdata {

// The values of the row being stored that the checks read.
struct CustomerEntry {
    std::string writeKind;  // "I" insert, "U" update, "?" otherwise
    std::string code;       // KOD as typed
    std::string oldCode;    // KOD before the edit; empty for a new row
    std::string name;       // NEV
    std::string nameTyped;  // NEMFIXNEV, "N" a fixed-name partner
    std::string customer;   // VEVO
    std::string supplier;   // SZALLITO
    std::string active;     // AKTIV
    std::string country;    // TAGALLAM
    std::string taxpayerKind;
    std::string taxNumber;
    std::string payMode;      // FIZMOD
    std::string bankAccount;  // PFJSZ
};

// The row's values; the kind from its state, the old code as the form kept it.
CustomerEntry CustomerEntryOf(const db::Dataset& row, const std::string& oldCode);

// Which of the tax edits the panel shows: without the country or the taxpayer kind the row
// falls back to a domestic taxpayer; without the tax number nothing can be stored.
struct CustomerPanelEdits {
    bool country = true;       // DBE_TAGALLAM
    bool taxpayerKind = true;  // DBE_ADOALANY
    bool taxNumber = true;     // DBE_ADOSZAM
};

enum class FindingKind {
    Refusal,   // shown; the row is not stored
    Question,  // asked with "Igen" and "Nem"; "Nem" stops the store
    Notice,    // shown; the store goes on
};

struct CustomerFinding {
    FindingKind kind = FindingKind::Refusal;
    std::string text = {};
    std::string focusField = {};  // the field whose edit a refusal focuses; may be empty
    // A value the row takes when the store passes this finding (a missing edit's fallback).
    std::string setField = {};
    std::string setValue = {};

    bool operator==(const CustomerFinding&) const = default;
};

// Every finding of the row, in the order of the checks.
std::vector<CustomerFinding> CheckCustomer(core::Td& td, const CustomerEntry& entry,
                                           const CustomerPanelEdits& edits);

// Goes through the findings as the master form does: notices are shown and their fallbacks
// written into the row, questions asked; returns the refusal or the question answered "Nem"
// that stops the store (a refusal shown first), nothing when the row may be stored.
std::optional<CustomerFinding> ConfirmCustomerFindings(const std::vector<CustomerFinding>& findings,
                                                       db::Dataset& row);

}  // namespace zerib::masterdata
