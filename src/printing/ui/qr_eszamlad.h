#pragma once

#include "printing/ui/qr_eszamladlines.h"

namespace zerib::printing {

// The advance invoice in a currency (EBE, EUE, EEE): its lines at the figures the advance
// states (documentLine: the net price in the currency after the line's and the header's
// discount, the amounts of the quantity at it, at the document's input decimals), the goods
// total and the advance paid with their words, and the advance's VAT line in the currency and
// in forints.
class Tqreszamlad : public CurrencyAdvanceLayout {
  public:
    static constexpr const char* ClassName = "Tqreszamlad";
    explicit Tqreszamlad(core::Td& td);

  protected:
    void openLines() override;
    LineValues currentLine() const override;
    std::string lineMask() const override;
    bool showsDiscountColumns() const override;
    std::string signOf(std::string_view stornoMark) const override;
};

}  // namespace zerib::printing
