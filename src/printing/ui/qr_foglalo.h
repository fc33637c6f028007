#pragma once

#include "printing/ui/qr_dijbekerbase.h"

namespace zerib::printing {

// The deposit invoice (EBG) in any currency: its lines valued from the stored forint net unit
// price, their sums in whole units, the payable of the rounded sums, the deposit after the
// payment rounding with its words and its VAT line at the default code in force on the
// completion date, and the deposit's closing text file. Each figure names the currency it is
// in: the goods in forints, the deposit and its VAT line in the document's. A storno prints
// every line value, sum and amount with "-".
class Tqrfoglalo : public RequestLayout {
  public:
    static constexpr const char* ClassName = "Tqrfoglalo";
    explicit Tqrfoglalo(core::Td& td);

    void QuickRepBeforePrint() override;

  protected:
    void openLines() override;
    LineValues currentLine() const override;
    std::string lineMask() const override;
    std::string signOf(std::string_view stornoMark) const override;
    void summaryBeforePrint() override;
    void titleBeforePrint() override;
};

}  // namespace zerib::printing
