#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "core/docamounts.h"
#include "navxmldata.h"

// The elements of the audit data export: one invoice's szamla element from its rows, and the
// value forms the authority's 2013 schema accepts.
namespace zerib::taxreporting {

inline constexpr const char* kNavinfoNamespace = "http://schemas.nav.gov.hu/2013/szamla";

// An invoice as the export reads it: the header with the customer's second name line and
// representative, the company row in force on the invoice date, the lines with their
// article's tariff number and unit, the buyer's postcode as the file gives it, and the
// invoice's amounts per VAT rate with its sign (core::ReadDocumentAmounts), which its rate rows
// and totals state and whose sign its lines take. The amounts are written in the invoice's
// currency, the one its penznem names: a currency invoice's lines at their price in it.
struct NavinfoInvoice {
    NavRow head;
    NavRow seller;
    std::vector<NavRow> lines;
    std::string buyerPostcode;
    core::DocumentAmounts amounts;
};

// A number with at most two decimals, rounded half away from zero, a point as separator.
std::string NavinfoNumber(double value);

// A date "yyyy.mm.dd" as "yyyy-mm-dd"; empty when the text is no such date.
std::string NavinfoDate(const std::string& stored);

// The payment mode's text; empty for a code outside the table.
std::string NavinfoPaymentMode(const std::string& code);

// Appends the invoice's szamla element under root. A value the schema requires that has no
// stored source is named in missing ("line 20: mértékegység") instead.
void AppendNavinfoInvoice(pugi::xml_node root, const NavinfoInvoice& invoice,
                          std::vector<std::string>& missing);

}  // namespace zerib::taxreporting
