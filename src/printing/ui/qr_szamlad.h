#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/szamlad.h"
#include "printing/ui/currencytitleparts.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The domestic invoice in a foreign currency (EBD) and its return (VBD) of documents stored
// below 5.6.13.8: amounts in the document's currency, a VAT table with the forint base and
// tax of each code at the document's rate. Its totals are built while the lines print, from
// the values as printed. Reads the version in force of the number; counts printed copies of
// every version.
class Tqrszamlad : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrszamlad";
    explicit Tqrszamlad(core::Td& td);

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
    db::Query q_sz_banksz;
    db::Query q_ceg;
    db::Query q_eloleg;
    db::Query q_ean;
    db::Query q_parukod;
    db::Query q_sz_ado;

    // ---- the run's state, reset by every run
    std::string CreditSign;
    std::string AmountMask;
    CurrencyVatSums VatSums;
    int CodeIndex = -1;
    double Payable = 0;
    double ItemsNet = 0, ItemsVat = 0;
    double InvoiceNet = 0, InvoiceVat = 0;
    CurrencyAdvance Advance;
    double Weight = 0;
    double LinesNet = 0, LinesVat = 0, LinesGross = 0;

    // ---- band and field events
    void QRBand3BeforePrint(bool& printBand);
    void QRBand5BeforePrint(bool& printBand);
    void chb_vegeBeforePrint(bool& printBand);
    void QRBand4BeforePrint(bool& printBand);
    enum class Value { Plain, Net, Vat };
    void QRDBT_mennyisegPrint(std::string& text, Value value);

  protected:
    void closeQueries() override;

  private:
    void buildPageHeader();
    void buildTitleBand();
    void buildLineBands();
    void buildTotalBands();
    void openDocument();
    void setUpCopies();
    void setUpTexts();
    void setUpTitles();
    std::string edition() const;

    CurrencyPageHeader page_;
    report::Label *qrl_adoszam, *qrl_sumpld;
    report::Element *QRDBT_EAN, *QRDBT_parukod;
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
