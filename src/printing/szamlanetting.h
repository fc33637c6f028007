#pragma once

#include <string>
#include <vector>

#include "printing/layoutframe.h"

namespace zerib::core {
class Td;
}

// The netting of a correction invoice's lines for print. Such an invoice stores a corrected
// line as the old line with a negative quantity directly followed by the new line of the same
// article and warehouse; the invoice prints one line of the difference instead of the pair.
namespace zerib::printing {

struct CorrectionLine {
    std::string warehouse;
    std::string article;
    double quantity = 0;
    double price = 0;  // net unit price
};

// One printed line: the stored line it stands on (its index in the input) with the netted
// quantity and price.
struct NettedLine {
    std::size_t source = 0;
    double quantity = 0;
    double price = 0;
    bool operator==(const NettedLine&) const = default;
};

// Lines in line-number order. An old line followed by the new line of its article and
// warehouse gives one line on the new line: the quantity difference at the price that keeps
// the value difference (the old price when the price did not change), or, with the quantity
// unchanged, that quantity at the price difference. Any other line prints as it is.
std::vector<NettedLine> NetCorrectionLines(const std::vector<CorrectionLine>& lines);

// The work table that holds the netted lines of the document being printed: one per login,
// created on first use, emptied on each run and dropped with the session's other temporary
// tables.
class CorrectionWorkTable {
  public:
    explicit CorrectionWorkTable(core::Td& td) : td_(td) {}

    // Puts the netted lines of the document (the version in force) into the table and
    // returns its name, checked for use in a statement.
    std::string fill(const DocKey& key);
    const std::string& name() const { return name_; }

  private:
    void create();

    core::Td& td_;
    std::string name_;
};

}  // namespace zerib::printing
