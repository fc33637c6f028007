#pragma once

#include "printing/szamlad.h"
#include "printing/ui/currencyinvoicelayout.h"

namespace zerib::printing {

// The domestic invoice in a foreign currency (EBD) and its return (VBD) of documents stored
// below 5.6.13.8: amounts in the document's currency, a VAT table with the forint base and
// tax of each code at the document's rate. Its totals are built while the lines print, from
// the values as printed. Reads the version in force of the number; counts printed copies of
// every version.
class Tqrszamlad : public CurrencyInvoiceLayout {
  public:
    static constexpr const char* ClassName = "Tqrszamlad";
    explicit Tqrszamlad(core::Td& td);

    void QuickRepBeforePrint() override;

    // ---- the run's state, reset by every run
    CurrencyVatSums VatSums;

  protected:
    std::string edition() const override;
    int vatEntryOf(std::string_view code) override;
    void addToVat(int entry, double net, double vat) override;
    void takeAdvance() override;
    CurrencyVatTable vatTable() const override;
    std::string payableWords() const override;

  private:
    void openDocument();
    void setUpCopies();
    void setUpTexts();
    void setUpTitles();
};

}  // namespace zerib::printing
