#pragma once

#include "printing/ui/qr_impbevetbase.h"

namespace zerib::printing {

// The import receipt and its return to the supplier: currency prices and values beside the
// forint net price and value, the warehouse (or, on a return, the customs tariff) column,
// the currency and forint sums, the advance, the end text and the end-value items.
class Tqrimpbevet : public CurrencyReceiptLayout {
  public:
    static constexpr const char* ClassName = "Tqrimpbevet";
    explicit Tqrimpbevet(core::Td& td);

    report::Label* qrl_raktar;
    report::DataField* qrdb_raktar;
    report::Memo* QRMemo1;  // the end text

  protected:
    void arrange() override;

  private:
    void buildLines();
    void buildSummary();

    std::vector<report::Element*> priced_;
    report::Label* qrl_eloleg_;
    report::Element* qrdb_eloleg_;
    double ForintTotal_ = 0;  // the lines' forint values as they printed
};

}  // namespace zerib::printing
