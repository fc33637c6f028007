#pragma once

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/rkozi.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/stockheader.h"

namespace zerib::printing {

// The inter-warehouse transfer (MR-, MR+) as a delivery note: copies alternate between the
// receiver's and the one that stays in the warehouse by the copies printed before; the
// receiver's copy shows sale prices with VAT when the receiving warehouse belongs to a
// customer. It reads the version in force and counts every printed copy on all versions.
class Tqrrkozi : public DocumentLayout {
  public:
    static constexpr const char* ClassName = "Tqrrkozi";
    explicit Tqrrkozi(core::Td& td);

    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_ar;
    db::Query q_raktar;

    // The state of one run.
    bool ReceiverPricing = false;
    std::string ReceivingWarehouseName;
    double NetTotal = 0;
    double GrossTotal = 0;
    ReceiverLinePrice Line;  // the current line's, zero before each line

    report::Label* qrl_peldany;  // the copy caption
    report::Band* ChildBand1;    // the comment band under the page header
    report::Memo* m_komment;
    report::Band* SummaryBand1;

  protected:
    // The stock request prints on the same bands with its own texts.
    struct Variant {
        const char* className;
        bool request;
    };
    Tqrrkozi(core::Td& td, Variant variant);

    void closeQueries() override;

  private:
    void buildHeader();
    void buildLines();
    void buildSummary();
    // The price cell's text; adds the line to the totals.
    std::string priceLine();

    bool request_;
    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_;
    StockHeader header_;
    std::vector<report::Element*> netPrices_;
    std::vector<report::Element*> grossPrices_;
};

}  // namespace zerib::printing
