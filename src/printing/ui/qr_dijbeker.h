#pragma once

#include "printing/ui/qr_dijbekerbase.h"

namespace zerib::printing {

// The payment request kept in forints: its lines valued from the stored forint net unit
// price, each amount of a currency document divided by the rate as printed, and the totals
// of the printed amounts; the forint payable is the gross total rounded to whole forints.
class Tqrdijbeker : public DijbekerLayout {
  public:
    static constexpr const char* ClassName = "Tqrdijbeker";
    explicit Tqrdijbeker(core::Td& td);

  protected:
    void openLines() override;
    LineValues currentLine() const override;
    std::string payableText(double printedNet, double printedVat,
                            double printedGross) const override;
};

}  // namespace zerib::printing
