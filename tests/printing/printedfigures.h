#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/pages.h"
#include "platform/text/utf8.h"
#include "reporttexts.h"

// Figures read back from what a layout printed, for tests that hold them against the stored
// document, the amounts routine or the open balance.
namespace zerib::test {

// Net and VAT per VAT code.
using RateFigures = std::map<std::string, std::pair<double, double>>;

// A printed figure read back, its thousand separators (blank or comma) dropped; 0 for nothing.
inline double PrintedFigure(std::string text) {
    std::erase(text, ' ');
    std::erase(text, ',');
    return text.empty() ? 0 : std::stod(text);
}

// A layout's VAT table (its base "qrl_alap", code "qrl_kulcs" and tax "qrl_ado" columns) added
// up per code, a code printed in several runs counted once; empty when the columns' lines do
// not pair up.
inline RateFigures PrintedVatTable(const report::PreparedReport& pages) {
    const std::vector<std::string> bases = textsOf(pages, "qrl_alap");
    const std::vector<std::string> codes = textsOf(pages, "qrl_kulcs");
    const std::vector<std::string> taxes = textsOf(pages, "qrl_ado");
    RateFigures t;
    if (bases.size() != codes.size() || taxes.size() != codes.size()) return t;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string code = text::trim(codes[i].substr(0, codes[i].find('%')));
        t[code].first += PrintedFigure(bases[i]);
        t[code].second += PrintedFigure(taxes[i]);
    }
    return t;
}

}  // namespace zerib::test
