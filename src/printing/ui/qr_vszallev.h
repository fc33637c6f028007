#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/ui/documentlayout.h"
#include "printing/vszallev.h"

namespace zerib::printing {

// The delivery note given to a customer with the goods (EBS) and the note of goods the
// customer returns (VBS). Prices and values print only when asked for; a note in a foreign
// currency prints them divided by its rate. Under the totals: the end-value items, the cash
// discount and the grand total; the payable (the grand total) and the type's end text close
// it. Reads the printed version
// (lines, sums and end-value items alike); every printed copy counts on every version of the
// number.
class Tqrvszallev : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrvszallev";
    explicit Tqrvszallev(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_forgveg;
    db::Query q_sz_biztip;
    db::Query q_fizmod;
    db::Query q_ugyfel;
    db::Query q_ugyfelth;
    db::Query q_sconto;

    // ---- the run's state, reset by every run
    std::string AmountMask;
    double Rate = 1;
    bool InCurrency = false;
    double GrossTotal = 0;    // the gross sum as printed
    int ForintDecimals = 0;   // KEREKNETTO: the decimals the lines are stored with
    AmountPrinting Printing;  // the currency, rate, decimals and mask of the printed amounts
    double LineNetPrice = 0;  // the net price the line prints at (PrintedNetPrice)
    PrintedAmounts Line;      // the line being printed
    PrintedAmounts Goods;     // the sums of the printed lines
    TotalsBlock Totals;       // under the goods totals, and the payable
    std::string Address1, Address2, Address3;

    // ---- band events
    void QRBand1BeforePrint(bool& printBand);
    void chb_vegeBeforePrint(bool& printBand);
    void QRBand4BeforePrint(bool& printBand);

    // ---- elements the run sets
    report::Image* i_logo;
    report::Label *qrl_visszaru, *qrl_storno, *qrl_eredeti, *qrl_masolat, *qrl_printpld;
    report::DataField* qrdb_alapbizsz;
    report::Label *qrl_fax, *qrl_cim1, *qrl_cim2, *qrl_atvevo, *qrl_alapbiz;
    report::DataField *qrdb_fax, *qrdb_komissio;
    report::Label *qrl_devizanem, *qrl_arfolyam, *qrl_fizmod, *qrl_fizhatido;
    report::DataField *qrdb_devizanem, *qrdb_arfolyam, *qrdb_fizmodnev, *qrdb_fizhatido;
    report::Band *PageHeaderBand1, *QRBand1, *ChildBand1, *ColumnHeaderBand1, *DetailBand1;
    report::GroupBand* QRGroup1;
    report::Band *QRBand5, *chb_vege, *QRBand4;
    report::Label *qrl_szkod, *qrl_inputar, *qrl_eng;
    report::DataField *qrdb_szkod, *qrdb_inputar, *qrdb_engedmeny;
    report::Label *qrl_forgveg, *qrl_forgvegnetto, *qrl_forgvegafa, *qrl_forgvegbrutto;
    report::Label *qrl_bruttosuly, *qrl_fizcim, *qrl_fizetendo;
    report::DataField *qrdb_bruttosuly, *qrdb_fizdevizanem;
    report::Memo* QRMemo1;

  protected:
    // For a layout built on this one under a class name of its own.
    Tqrvszallev(core::Td& td, const char* className);
    void closeQueries() override;

  private:
    void buildPageHeader();
    void buildTitleBand();
    void buildLineBands();
    void buildTotalBands();
    void openDocument();
    void setUpHeader();
    void setUpColumns();
    void setUpAddress();
    void setUpTotals();
    // The block under the goods totals from the sums of the printed lines.
    void workOutTotals();
    std::string headerText(std::string_view field) const;
    double headerNumber(std::string_view field) const;

    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_;
    report::DatasetSource payModeRows_{q_fizmod};
    std::string cashDiscountCaption_;
    // What prints only with prices, and the amounts that take the amount mask.
    std::vector<report::Element*> priced_;
    std::vector<report::DataField*> maskedFields_;
    std::vector<report::ExpressionField*> maskedExpressions_;
};

}  // namespace zerib::printing
