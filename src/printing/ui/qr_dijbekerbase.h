#pragma once

#include "printing/dijbeker.h"
#include "printing/ui/qr_eszamladlines.h"

namespace zerib::printing {

// The payment request and deposit invoice layouts on the advance frame: the request's own
// page header captions ("Bizonylat száma:", "Eredeti bizonylatszám:", the copy line without
// "Eredeti példány:" and without the copies sentence), no cash voucher, the dates and the
// payment method on rows of their own, the discount with its plain mask, and the summary
// rows filled by each layout after the frame's.
class RequestLayout : public CurrencyAdvanceLayout {
  public:
    void QuickRepBeforePrint() override;

  protected:
    // dateField is the header date printed as "Bizonylat kelte:".
    RequestLayout(core::Td& td, std::string className, AdvanceVariant variant,
                  const char* dateField);

    bool showsDiscountColumns() const override;
    std::string signOf(std::string_view stornoMark) const override;
    // Fills the summary rows; runs after the frame has filled its own.
    virtual void summaryBeforePrint() = 0;
    // Fills the supplier block's rows; runs after the frame's rule.
    virtual void titleBeforePrint() = 0;

    // A summary cell's text, as printed by the frame or set since.
    std::string& caption(const char* name) { return LabelOf(*this, name).caption; }
    report::Band& summaryBand() { return *band(report::BandType::Summary); }
};

// The two payment request layouts (EBJ, EBI, EUJ, EEJ): the title and caption by the
// request's kind, the fax or SWIFT row and the IBAN of a currency document, the currency rows
// of a currency document, the document type's end text alone, its signature picture, and the
// amount payable and the amount requested with their words.
class DijbekerLayout : public RequestLayout {
  public:
    void QuickRepBeforePrint() override;

  protected:
    DijbekerLayout(core::Td& td, std::string className);

    // The amount payable as printed, from the printed totals.
    virtual std::string payableText(double printedNet, double printedVat,
                                    double printedGross) const = 0;
    std::string lineMask() const override;
    void summaryBeforePrint() override;
    void titleBeforePrint() override;

  private:
    void loadSignature();

    report::Image* i_alairas;
    FaxRow faxRow_;
};

}  // namespace zerib::printing
