#pragma once

#include "printing/ui/qr_impbevetbase.h"

namespace zerib::printing {

// The domestic receipt priced in a foreign currency and its return: each line in three rows
// with currency and forint prices and values, the net, VAT and gross sums in the currency and
// in forints, the advance in both; "NEM VÉGLEGES BIZONYLAT !" while the document is under its
// temporary number.
class Tqrbelfbevdev : public CurrencyReceiptLayout {
  public:
    static constexpr const char* ClassName = "Tqrbelfbevdev";
    explicit Tqrbelfbevdev(core::Td& td);

    report::Label* qrl_nemvegleges;
    report::Band* SummaryBand1;

  protected:
    void arrange() override;

  private:
    void buildLines();
    void buildSummary();

    std::vector<report::Element*> priced_;
    std::vector<report::Element*> advance_;
    double PrintedNet_ = 0, PrintedGross_ = 0;  // the lines' forint values as they printed
};

}  // namespace zerib::printing
