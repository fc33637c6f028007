#pragma once

#include "core/docamounts.h"
#include "printing/ui/qr_eszamladbase.h"

namespace zerib::printing {

// What tells the two line layouts in a currency apart.
struct CurrencyLinesVariant {
    // The caption before the header's gross amount.
    const char* grossCaption = "Előlegként befizetve:";
    // An advance without VAT (AFAS not "I") prints the exempt wording.
    bool readsVatMode = true;
    // The end text's note of a storno.
    StornoNote stornoNote = StornoNote::RefundSentence;
};

// The advance layouts that list goods in the document's currency: the line columns, the
// column sums, the goods total and the gross amount with their words, the advance's VAT line
// in the currency and in forints, the end texts and the credit line. The quantity and the
// values of every line, their sums and the amounts carry the run's sign; the words state the
// amounts as printed, with their decimals.
class CurrencyAdvanceLayout : public AdvanceLayout {
  public:
    db::Query q_forgsor;

    void QuickRepBeforePrint() override;

  protected:
    CurrencyAdvanceLayout(core::Td& td, std::string className, AdvanceVariant variant,
                          CurrencyLinesVariant lines);

    struct LineValues {
        double inputPrice = 0, netPrice = 0, grossPrice = 0, net = 0, vat = 0, gross = 0;
    };
    // Opens the lines of the document.
    virtual void openLines() = 0;
    // The values of the current line.
    virtual LineValues currentLine() const = 0;
    // The mask of the line prices, values and column sums.
    virtual std::string lineMask() const = 0;
    virtual bool showsDiscountColumns() const = 0;
    // The amount sign of the run.
    virtual std::string signOf(std::string_view stornoMark) const = 0;
    // The current line's values as the document states them (lines of FORGSOR.*): its net
    // price by PrintedNetPrice and its amounts by LineAmountsOf, in the currency for a currency
    // document (IsDeliveryNoteCurrency: its own currency figures, never forints divided by the
    // rate), else in forints at the header's forint decimals; at the document's decimals
    // (KEREKINPUT), in the line mask.
    LineValues documentLine() const;
    // The stored document's amounts per rate (core::ReadDocumentAmounts, signed): what the VAT
    // line states and a refund's lines are valued at.
    std::vector<core::RateAmounts> amountsPerRate() const;
    void closeQueries() override;

  private:
    void buildLineBands();
    void buildSummaryBands();
    void DetailBand1BeforePrint();
    void SummaryBand1BeforePrint();
    void placeTextsBelow(const report::TextElement& vatLine, std::string_view text);

    CurrencyLinesVariant lines_;
    std::string mask_;
    // The sums of the line values as they print.
    double sumNet_ = 0, sumVat_ = 0, sumGross_ = 0;
    report::Memo* QRMemo1;
    report::DataField* qrdb_vegkomment;
};

}  // namespace zerib::printing
