#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "navxmldata.h"

namespace zerib::core {
class Td;
}

// The InvoiceData document of one stored invoice version, built as an XML tree.
namespace zerib::taxreporting {

inline constexpr const char* kNavDataNamespace = "http://schemas.nav.gov.hu/OSA/3.0/data";
inline constexpr const char* kNavBaseNamespace = "http://schemas.nav.gov.hu/OSA/3.0/base";
inline constexpr const char* kNavCommonNamespace = "http://schemas.nav.gov.hu/NTCA/1.0/common";
inline constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// One entry of the VAT totals: the code, the rate its first use gave, and the sums of the
// figures its lines state, in the invoice's currency and in forints.
struct NavVatTotal {
    std::string code;
    double rate = 0;
    double net = 0;
    double vat = 0;
    double gross = 0;
    double netHuf = 0;
    double vatHuf = 0;
    double grossHuf = 0;
};

// The figures of one line as the file states them.
struct NavLineAmounts {
    double net = 0;
    double vat = 0;
    double gross = 0;
    double netHuf = 0;
    double vatHuf = 0;
    double grossHuf = 0;
};

// The VAT totals of one file, in the order of first use of each code.
class TNAVAFAtomb {
  public:
    // Adds a line to the entry of the code (a new entry keeps the rate given now).
    void AddVatTotals(const std::string& Code, double Rate, const NavLineAmounts& Line);
    const std::vector<NavVatTotal>& entries() const { return entries_; }
    std::vector<NavVatTotal>& entries() { return entries_; }

  private:
    std::vector<NavVatTotal> entries_;
};

struct NavXmlBuild {
    pugi::xml_document doc;
    // Values the schema requires that are missing, or that break its rules: the file must
    // not be written then.
    std::vector<std::string> problems;
    // The modified invoice's number, still to be drawn from the counter "NA" when the chain
    // found no base invoice.
    pugi::xml_node pendingOriginalNumber;
    TNAVAFAtomb vatTotals;
};

// Amounts as the schema takes them: at most two decimals, a point, no grouping.
std::string navAmount(double value);
// An exchange rate: up to six decimals, trailing zeros left off.
std::string navRate(double value);
// Quantities and unit prices: at most six decimals.
std::string navQuantity(double value);
// "A–Z" and "0–9" of the text, lower-case letters raised.
std::string AlphaNumOnly(std::string_view text);

void BuildInvoiceData(core::Td& td, const NavInvoice& invoice, NavXmlBuild& build);

}  // namespace zerib::taxreporting
