#pragma once

#include "documents/dat2.h"
#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/szamlanetting.h"
#include "printing/szamlatotals.h"
#include "printing/ui/documentlayout.h"

namespace zerib::printing {

// The forint invoice of documents stored by program versions below 5.7.9.0: invoices, retail
// and technical invoices, receipts, series drafts and their returns. Reads the version in
// force of the document by type and number, prints its lines (grouped by base document when
// they come from several, netted for a correction invoice), the goods total, the end-value
// rows, the VAT table and the payable in figures and words. Counts printed copies of every
// version of the document. Its header and line queries also serve the dot-matrix invoice.
class Tqrszamla : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrszamla";
    explicit Tqrszamla(core::Td& td);

    void QuickRepBeforePrint() override;

    // The dispatcher opens q_forgfej before the run; the dot-matrix invoice reads q_forgsor
    // (its ORDER BY on the seventh line), q_forgveg, q_sz_biztip, q_ugyfel, q_fizmod and
    // q_sz_banksz.
    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgfejduma;
    db::Query q_eredet;
    db::Query q_eredetfej;
    db::Query q_forgsorsuly;
    db::Query q_gysz;
    db::Query q_forgveg;
    db::Query q_fizmod;
    db::Query q_sz_biztip;
    db::Query q_penzugy;
    db::Query q_ugyfel;
    db::Query q_sz_banksz;
    db::Query q_ceg;
    db::Query q_sz_thely;
    db::Query q_idegenkod;
    db::Query q_ean;

    // ---- the run's state, reset by every run
    std::string CreditSign;
    std::string AmountMask;
    bool EnvironmentalFee = false;
    bool Grouped = false;  // lines grouped by their base document
    bool Netted = false;   // a correction printed as netted lines
    double FeeTotal = 0;
    double NetTotal = 0, VatTotal = 0, GrossTotal = 0;
    int AmountDecimals = 0;   // KEREKNETTO
    LineAmounts GroupTotals;  // the printed lines of the base document printing, unsigned
    InvoiceTotals Totals;

    // ---- elements the run sets
    report::Image* i_logo;
    report::Label *qrl_cim1, *qrl_cim2, *qrl_alcim, *qrl_masolat;
    report::Label *qrl_eredetibiz, *qrl_peldany, *qrl_per, *qrl_printpld;
    report::DataField *qrdb_alapbizsz, *qrdb_nyomtpeld;
    report::Label *qrl_fax, *qrl_bank, *qrl_adoszam, *qrl_ksz, *qrl_pbiz;
    report::DataField *qrdb_thelynev, *qrdb_thelycim, *qrdb_fax, *QRDBT_banksz, *qrdb_ksz,
        *qrdb_pbiz;
    report::Label *qrl_sumpld, *qrl_nemvegleges;
    report::Memo* m_megjegyzes;
    report::Label *qrl_inputar, *qrl_eng, *qrl_suly, *qrl_raktar, *qrl_szkod, *qrl_name;
    report::Element *qrdb_inputar, *QRDBT_eng100, *qre_suly, *qrdb_raktar;
    report::DataField *QRDBText26, *QRDBText29;
    report::Label *qrl_eredetkelt, *qrl_bruttosulycim;
    report::DataField* qrdb_bruttosuly;
    report::Label *qrl_forgveg, *qrl_forgvegnetto, *qrl_forgvegafa, *qrl_forgvegbrutto;
    report::Label *qrl_fizetendo, *qrl_szambetu, *qrl_alap, *qrl_kulcs, *qrl_ado;
    report::Memo *QRMemo1, *QRMemo2;
    report::Band *PageHeaderBand1, *QRBand6, *ChildBand1, *ColumnHeaderBand1, *QRBand3;
    report::GroupBand *QRGroup1, *QRGroup2;
    report::Band *QRBand5, *chb_vege, *QRBand4;

    // ---- band and field events
    void QRBand3BeforePrint(bool& printBand);
    void QRGroup2BeforePrint(bool& printBand);
    void QRBand5BeforePrint(bool& printBand);
    void QRBand6BeforePrint(bool& printBand);
    void QRBand4BeforePrint(bool& printBand);
    // The credit sign on a quantity or an amount; line values add to the totals. A line
    // amount prints the line's figure as the store keeps it, a base document's subtotal the
    // sum of its printed lines.
    enum class Value { Quantity, Net, Vat, Gross, GroupNet, GroupVat, GroupGross };
    static constexpr const char* SubtotalMask = "##,###,##0.00";
    void QRDBT_mennyisegPrint(std::string& text, Value value);

  protected:
    // A layout of the same bands under its own class name.
    Tqrszamla(core::Td& td, const char* className);

    // Whether the run prints the environmental fee, and the serial-number block.
    virtual bool environmentalFeeOn();
    virtual bool serialNumbersOn();
    // The end-value rows, the VAT table and the payable of the run.
    virtual void setUpTotals();
    // The header values the totals block is worked out from.
    InvoiceTotalsHeader totalsHeader() const;

    void buildPageHeader();
    void buildTitleBand();
    void buildLineBands();
    void buildTotalBands();
    void openDocument();
    void openLines();
    void setUpTexts();
    void setUpThirdRow(bool drovik);
    std::string edition() const;

    documents::Td2 d2_;

  private:
    CorrectionWorkTable workTable_;
    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_{q_ceg};
    report::DatasetSource customerRows_{q_ugyfel};
    report::DatasetSource siteRows_{q_sz_thely};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource voucherRows_{q_penzugy};
    report::DatasetSource bankRows_{q_sz_banksz};
};

}  // namespace zerib::printing
