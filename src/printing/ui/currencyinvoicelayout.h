#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/szamla.h"
#include "printing/szamlad.h"
#include "printing/ui/currencytitleparts.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// Where the two generations of the foreign-currency invoice print their bands differently.
struct CurrencyInvoiceStyle {
    double copiesTop;          // the copy count's row in the page header
    bool wwwCaption;           // an empty caption before the seller's web address
    CurrencyBuyerStyle buyer;  // how the buyer's code prints
    double nameWidth;          // the column header's name caption
    double ownCodeWidth;       // the partner's code column
    report::Box supplierCode;  // the supplier code's caption on the third row
    double supplierNameWidth;  // the supplier's article name on the third row
    double articleNameWidth;   // the article name on the first row
    const char* quantityMask;  // the quantity's mask
    const char* breakdownCaption;
    double breakdownWidth;
    bool spareMemo;  // a hidden second memo for the notices
};

// The foreign-currency invoice of both generations: its queries, bands and run state, and the
// band and field events that build the totals from the values as printed. The generations
// differ in the VAT table the line values add up in and in how the advance reaches it.
class CurrencyInvoiceLayout : public DocumentLayout {
  public:
    db::Query q_forgfej;
    db::Query q_forgfejduma;
    db::Query q_forgsor;
    db::Query q_forgveg;
    db::Query q_fizmod;
    db::Query q_sz_biztip;
    db::Query q_penzugy;
    db::Query q_ugyfel;
    db::Query q_sz_banksz;
    db::Query q_ceg;
    db::Query q_ean;
    db::Query q_parukod;
    db::Query q_sz_ado;

    // ---- the run's state, reset by every run
    std::string CreditSign;
    std::string AmountMask;
    int AmountDecimals = 2;  // the currency's decimals (KEREKINPUT) the amounts print with
    int VatEntry = -1;  // the current line's entry in the VAT table
    double Payable = 0;
    double ItemsNet = 0, ItemsVat = 0;
    double InvoiceNet = 0, InvoiceVat = 0;  // the invoice value: goods, items, less the advance
    // The advance deducted: per rate as the tax lists count it (in the currency), and its
    // total, the row the end-value band prints.
    std::vector<CurrencyAdvance> AdvanceRates;
    CurrencyAdvance Advance;
    double Weight = 0;
    // The current line's amounts as printed, and the lines' so far: each line's net to the
    // currency's decimals and the VAT of that net likewise, as the store sums them into the
    // header and the amounts routine states them, so the goods total and the payable are the
    // sums of the printed figures and what the header asks.
    LineAmounts Line;
    double LinesNet = 0, LinesVat = 0, LinesGross = 0;

    // ---- band and field events
    void QRBand3BeforePrint(bool& printBand);
    virtual void QRBand5BeforePrint(bool& printBand);
    void chb_vegeBeforePrint(bool& printBand);
    void QRBand4BeforePrint(bool& printBand);
    enum class Value { Plain, Net, Vat, Gross };
    void QRDBT_mennyisegPrint(std::string& text, Value value);

  protected:
    // Builds every band in the generation's style; the layout then adds its own elements.
    CurrencyInvoiceLayout(core::Td& td, const char* className, const CurrencyInvoiceStyle& style);

    // ---- what each generation does its own way
    virtual std::string edition() const = 0;
    // The VAT table the printed line values add up in.
    virtual int vatEntryOf(std::string_view code) = 0;
    virtual void addToVat(int entry, double net, double vat) = 0;
    // The advance deducted on the end-value band: out of the VAT table (and where the
    // breakdown does not hold it yet, out of the invoice value).
    virtual void takeAdvance() = 0;
    virtual CurrencyVatTable vatTable() const = 0;
    virtual std::string payableWords() const = 0;

    void closeQueries() override;
    std::string header(std::string_view field) const;
    double headerNumber(std::string_view field) const;
    CurrencyTitleRows titleRows() const;

    // ---- steps of a run
    // Lines stored without a discount print and total as undiscounted.
    void zeroNullDiscounts();
    // The long text, the lines (the DROVIK edition's own), the end-value items, the payment
    // method.
    void openLines();
    // The document type, the cash voucher and the customer.
    void openParties();
    // The header's bank account, else the company's.
    void openBankAccount();
    // The advance deducted (AdvanceRates and Advance), at the rates of the advance invoices.
    void findAdvance();
    std::vector<std::string> vatCodes();
    // The edition's code columns, the credit sign and the original document's number.
    void setUpSignAndColumns();
    // The end-value band and the totals before the first line.
    void resetTotals();
    // The buyer's tax line and the emptied breakdown.
    void setUpBuyerAndBreakdown();
    void setTitles(const InvoiceTitles& titles);
    static void show(std::initializer_list<report::Element*> elements, bool visible);

    report::ExpressionField& addAmount(report::Band& band, const char* name, double x, double y,
                                       const char* expression, Value value);

    report::Band* PageHeaderBand1;
    CurrencyPageHeader page_;
    report::Label *qrl_adoszam, *qrl_sumpld;
    report::Label *qrl_szkod, *qrl_name;
    report::Element *QRDBT_EAN, *QRDBT_parukod, *qrdb_szkod, *qrdb_name;
    report::Band *ColumnHeaderBand1, *QRBand3, *QRBand5, *QRBand4;
    report::GroupBand* QRGroup1;

    CurrencySellerBlock seller_;
    CurrencyDatesBlock dates_;
    CurrencyColumnHeader columns_;
    CurrencyGoodsTotal totals_;
    CurrencySummary summary_;

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_{q_ceg};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource voucherRows_{q_penzugy};
    report::DatasetSource bankRows_{q_sz_banksz};

  private:
    void buildPageHeader(const CurrencyInvoiceStyle& style);
    void buildTitleBand(const CurrencyInvoiceStyle& style);
    void buildColumnHeader(const CurrencyInvoiceStyle& style);
    void buildDetailBand(const CurrencyInvoiceStyle& style);
    void buildTotalBands(const CurrencyInvoiceStyle& style);
};

}  // namespace zerib::printing
