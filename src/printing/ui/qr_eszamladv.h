#pragma once

#include <map>
#include <string>

#include "printing/ui/qr_eszamladlines.h"

namespace zerib::printing {

// The refund of an advance in a currency (VBE, VUE, VEE): the refunded goods valued from
// their stored input price, their sums and words, the amount to repay and its VAT line.
class Tqreszamladv : public CurrencyAdvanceLayout {
  public:
    static constexpr const char* ClassName = "Tqreszamladv";
    explicit Tqreszamladv(core::Td& td);

  protected:
    void openLines() override;
    LineValues currentLine() const override;
    std::string lineMask() const override;
    bool showsDiscountColumns() const override;
    std::string signOf(std::string_view stornoMark) const override;

  private:
    // The share of the amount to repay each line stands for, by VAT code (core::RefundLineShares).
    std::map<std::string, double> shares_;
};

}  // namespace zerib::printing
