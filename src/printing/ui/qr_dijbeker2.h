#pragma once

#include "printing/ui/qr_dijbekerbase.h"

namespace zerib::printing {

// The payment request kept in a currency: its lines in the currency, rounded by the
// database to the document's input decimals, and their column sums; the forint payable is
// the net and VAT sums each rounded to whole forints.
class Tqrdijbeker2 : public DijbekerLayout {
  public:
    static constexpr const char* ClassName = "Tqrdijbeker2";
    explicit Tqrdijbeker2(core::Td& td);

  protected:
    void openLines() override;
    LineValues currentLine() const override;
    std::string payableText(double printedNet, double printedVat,
                            double printedGross) const override;
};

}  // namespace zerib::printing
