#pragma once

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/invoiceparts.h"

namespace zerib::printing {

// The forint advance invoice (EBE, EUE, EEE): its lines, the totals as printed, the payable
// and the advance in figures and words with the advance's VAT split, and the type's end
// text. Reads the version in force of the number; counts printed copies of every version.
class Tqreszamla : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqreszamla";
    explicit Tqreszamla(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_fizmod;
    db::Query q_penzugy;
    db::Query q_ceg;
    db::Query q_sz_banksz;

    // ---- the run's state, reset by every run
    std::string Sign;
    std::string AmountMask;
    double NetTotal = 0, VatTotal = 0, GrossTotal = 0;
    double PrintedNet = 0, PrintedVat = 0;

    // ---- band and field events
    void QRBand1BeforePrint(bool& printBand);
    // The totals as printed and the payable; the advance with its words and VAT text.
    void SummaryBand1BeforePrint(bool& printBand);
    void ChildBand2BeforePrint(bool& printBand);
    enum class Value { Quantity, Net, Vat, Gross };
    void LineAmountPrint(std::string& text, Value value);

  protected:
    void closeQueries() override;

  private:
    void buildPageHeader();
    void buildTitleBand();
    void buildLineBands();
    void buildSummaryBands();
    void openDocument();
    void setUpTexts();
    std::string headerText(std::string_view field) const;
    double headerNumber(std::string_view field) const;
    double advanceAmount() const;

    report::Image* i_logo;
    report::Label *qrl_storno, *qrl_masolat, *qrl_nemvegleges;
    AdvanceNumberColumn number_;
    AdvanceSellerBlock seller_;
    AdvanceVoucherLine voucher_;
    report::Label *qrl_inputar, *qrl_eng, *qrl_raktar;
    report::DataField *qrdb_inputar, *qrdb_eng, *qrdb_raktar;
    report::Memo* QRMemo1;
    report::Band *ChildBand1, *SummaryBand1;

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_{q_ceg};
    report::DatasetSource payModeRows_{q_fizmod};
    report::DatasetSource voucherRows_{q_penzugy};
    report::DatasetSource bankRows_{q_sz_banksz};
};

}  // namespace zerib::printing
