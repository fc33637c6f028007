#pragma once

#include "printing/ui/qr_eszamladbase.h"

namespace zerib::printing {

// The refund of a forint advance (VBE, VUE, VEE): one page without lines naming the refunded
// advance invoice, the amount to repay in figures and words and its VAT content.
class Tqreszamlav : public AdvanceLayout {
  public:
    static constexpr const char* ClassName = "Tqreszamlav";
    explicit Tqreszamlav(core::Td& td);

    void QuickRepBeforePrint() override;

    // The refunded advance invoice's gross amount.
    db::Query q_forgfeje;
    // The refunded advance invoice's number, of the run.
    std::string AdvanceNumber;

  private:
    void SummaryBand1BeforePrint();

    report::Memo* QRMemo1;
};

}  // namespace zerib::printing
