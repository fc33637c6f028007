#pragma once

#include "printing/szamla3totals.h"
#include "printing/ui/qr_szamla.h"

namespace zerib::printing {

// The forint invoice of documents stored from program version 5.7.9.0 on: invoices, retail
// and technical invoices, receipts, series drafts and their returns. The bands of the older
// invoice without its copy marking, with titles by how the document is issued, the number of
// a cancelled correction, and a lower half whose invoice value adds up the amounts as they
// print. Counts printed copies of every version of the document.
class Tqrszamla3 : public Tqrszamla {
  public:
    static constexpr const char* ClassName = "Tqrszamla3";
    explicit Tqrszamla3(core::Td& td);

    void QuickRepBeforePrint() override;
    void chb_vegeBeforePrint(bool& printBand);
    void QRBand4BeforePrint(bool& printBand);

    report::Label *qrl_stornozott, *qrl_stornozottszam;
    report::Barcode* qrb_ean;  // the DROVIK edition's barcode of the line's article
    InvoiceTotals3 Totals3;

  protected:
    bool environmentalFeeOn() override;
    bool serialNumbersOn() override;
    void setUpTotals() override;

  private:
    void showEndItems();

    InvoiceTotals3 prepared_;
    std::vector<EndValueItem> items_;
};

}  // namespace zerib::printing
