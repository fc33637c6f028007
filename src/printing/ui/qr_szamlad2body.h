#pragma once

#include "printing/szamlad2.h"
#include "printing/ui/currencyinvoicelayout.h"

namespace zerib::printing {

// What the two foreign-currency invoice layouts of documents stored from 5.6.13.8 on share:
// the list price and discount on the third row, and the run. Amounts print in the document's
// currency with the document's credit sign; the VAT breakdown is the document's amounts per
// rate (core::ReadDocumentAmounts: its lines and end-value items, as stored, with the credit
// sign), with the advance at its own rate, and shows each code's base and tax also in forints
// at the document's exchange rate. Reads the version in force of the number; counts printed
// copies of every version.
class CurrencyInvoiceBody : public CurrencyInvoiceLayout {
  public:
    void QuickRepBeforePrint() override;

    // ---- the run's state, reset by every run
    CurrencyRateTable Rates;              // the lines as printed
    double GoodsVat = 0, GoodsGross = 0;  // of the lines' rate table
    CurrencyRateTable Breakdown;          // the document's amounts per rate, less the advance

    void QRBand5BeforePrint(bool& printBand) override;

  protected:
    CurrencyInvoiceBody(core::Td& td, const char* className);

    // What the two layouts print differently.
    virtual void setUpTitles() = 0;
    virtual std::vector<std::string> remarkLines(const InvoiceNotes& notes) = 0;
    virtual void setUpCopies() = 0;

    std::string edition() const override;
    std::string docTypeName() const;
    int vatEntryOf(std::string_view code) override;
    void addToVat(int entry, double net, double vat) override;
    void takeAdvance() override;
    CurrencyVatTable vatTable() const override;
    std::string payableWords() const override;

  private:
    void openDocument();
    void readBreakdown();
    void setUpVisibility();
    void setUpTexts();

    report::Label *qrl_listaar, *qrl_eng;
    report::Element *qre_listaar, *qrdb_eng;
};

}  // namespace zerib::printing
