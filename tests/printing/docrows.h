#pragma once

#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

// Stock documents written straight into FORGFEJ and FORGSOR, as a store leaves them.
namespace zerib::test {

struct DocLine {
    std::string article = "A001";
    std::string warehouse = "1";
    double quantity = 1;
    double netPrice = 0;
    double inputPrice = 0;
    double discount = 0;
    std::string name = {};
    std::string name2 = {};
    double vatRate = 0.27;
    std::string active = "I";
    std::string vatCode = "27";
};

struct DocHeader {
    std::string type;
    std::string number;
    int version = 1;
    std::string active = "I";
    std::string stornoMark = "N";
    std::string baseNumber = {};
    std::string comment = {};
    int printCount = 1;
    std::string warehouse = "1";
    double secondDiscount = 0;
    std::string user = "ADM";
    std::string origin = {};
    std::string date = "2026.03.02";
};

// Line numbers step by 10; a line's NETTO is its quantity times its net price.
void insertDocument(core::Td& td, const DocHeader& header, const std::vector<DocLine>& lines);

// An advance invoice so written gets what its store writes and the amounts routine reads it
// by: the VAT mark 'I' and its gross (BRUTTOFT in forints, BRUTTO at its ARFOLYAM) of its lines.
void setAdvanceTotals(core::Td& td, const std::string& type, const std::string& number);

}  // namespace zerib::test
