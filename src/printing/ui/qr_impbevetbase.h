#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/impbevet.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/qr_bevetparts.h"

namespace zerib::printing {

// What the import receipt and the currency receipt share: they read the version in force by
// type and number and are titled by the print routine; the page header without type code and
// version, the supplier and currency title band with the cash discount and the comment line,
// the second-discount rule on the discount cells and discounted currency values, and the
// end-value band under the sums. Neither counts copies.
class CurrencyReceiptLayout : public DocumentLayout {
  public:
    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgveg;
    db::Query q_sz_biztip;
    db::Query q_fizmod;

    ReceiptPageHeader Header;
    report::Label* qrl_sconto;
    report::Band* EndValueBand;
    report::Label* qrl_ktg;
    report::Memo *m_ktgnev, *m_ktgertek;

  protected:
    CurrencyReceiptLayout(core::Td& td, const char* className, double headerHeight);

    // The title band; the cash-discount caption always prints when alwaysCashDiscount.
    void buildTitle(bool alwaysCashDiscount);
    // The end-value band, a child of the summary.
    void buildEndValues(report::Band& summary);
    // The discount cell and a discounted currency value under the second discount.
    report::TextElement& secondDiscountCell(report::TextElement& cell, bool withPercent);
    report::TextElement& secondDiscountValue(report::TextElement& value, const char* mask);
    // The run's own settings after the common ones.
    virtual void arrange() = 0;
    void closeQueries() override;

    std::string field(db::Query& query, const char* name) const;
    double number(db::Query& query, const char* name) const;

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource companyRows_;

  private:
    void fillEndValues();

    bool alwaysCashDiscount_ = false;
    std::vector<report::Element*> invoiceData_;
};

}  // namespace zerib::printing
