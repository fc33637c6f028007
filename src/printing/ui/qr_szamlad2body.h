#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/szamlad2.h"
#include "printing/ui/currencytitleparts.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// What the two foreign-currency invoice layouts of documents stored from 5.6.13.8 on share:
// the bands, the queries and the run. Amounts print in the document's currency with the
// document's credit sign; the VAT breakdown is summed from the line values as printed, with
// the advance at its own rate, and shows each code's base and tax also in forints at the
// document's exchange rate. Reads the version in force of the number; counts printed copies
// of every version.
class CurrencyInvoiceBody : public DocumentLayout {
  public:
    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgfejduma;
    db::Query q_forgsor;
    db::Query q_forgveg;
    db::Query q_fizmod;
    db::Query q_afabont;
    db::Query q_sz_biztip;
    db::Query q_penzugy;
    db::Query q_ugyfel;
    db::Query q_ceg;
    db::Query q_sz_banksz;
    db::Query q_sz_ado;
    db::Query q_eloleg;
    db::Query q_parukod;
    db::Query q_ean;

    // ---- the run's state, reset by every run
    std::string CreditSign;
    std::string AmountMask;
    CurrencyRateTable Rates;
    int RateIndex = -1;
    double InvoiceNet = 0, InvoiceVat = 0;  // the goods totals of q_afabont
    double ItemsNet = 0, ItemsVat = 0;
    double Payable = 0;
    double GoodsVat = 0, GoodsGross = 0;  // of the rate table
    double Weight = 0;
    double LinesNet = 0, LinesVat = 0, LinesGross = 0;
    CurrencyAdvance Advance;

    // ---- band and field events
    void QRBand3BeforePrint(bool& printBand);
    void QRBand5BeforePrint(bool& printBand);
    void chb_vegeBeforePrint(bool& printBand);
    void QRBand4BeforePrint(bool& printBand);
    enum class Value { Plain, Net, Vat };
    void QRDBT_mennyisegPrint(std::string& text, Value value);

  protected:
    CurrencyInvoiceBody(core::Td& td, const char* className);

    // What the two layouts print differently.
    virtual void setUpTitles() = 0;
    virtual std::vector<std::string> remarkLines(const InvoiceNotes& notes) = 0;
    virtual void setUpCopies() = 0;

    void closeQueries() override;
    std::string header(std::string_view field) const;
    double headerNumber(std::string_view field) const;
    CurrencyTitleRows titleRows() const;
    std::string edition() const;
    std::string docTypeName() const;

    report::Band* PageHeaderBand1;
    CurrencyPageHeader page_;
    report::Label* qrl_sumpld;

  private:
    void buildPageHeader();
    void buildTitleBand();
    void buildColumnHeader();
    void buildDetailBand();
    void buildTotalBands();
    void openDocument();
    void findAdvance();
    void setUpVisibility();
    void setUpTexts();
    void resetTotals();

    report::Label* qrl_adoszam;
    report::Label *qrl_szkod, *qrl_name, *qrl_listaar, *qrl_eng;
    report::Element *QRDBT_EAN, *QRDBT_parukod, *qrdb_szkod, *qrdb_name, *qre_listaar, *qrdb_eng;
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
};

}  // namespace zerib::printing
