#pragma once

#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "printing/stockmovements.h"
#include "printing/ui/documentlayout.h"
#include "printing/ui/stockheader.h"

namespace zerib::printing {

// The layout of a stock document made in pairs under one number, disassembly and assembly:
// its lines, and in the page header the first line of the other half (the type row's
// KODPARJA with the same number). Counts no copies.
class PairedMovementLayout : public DocumentLayout {
  public:
    void QuickRepBeforePrint() override;

    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_sz_biztip;
    db::Query q_forgsorpar;

    report::Label* qrl_par1;  // the other half's article
    report::Label* qrl_par2;  // where it went, at what value

  protected:
    struct Style {
        std::string caption;                                 // "Szétbontva:"
        std::function<std::string(const PairedLine&)> text;  // the second paired text
        std::string footer;                                  // "egyeb, qr_bontas"
        bool numberInFirstRow = false;                       // else italic in the second
        bool numberColumn = false;                           // "No." in the column header
    };
    PairedMovementLayout(core::Td& td, std::string className, Style style);
    void closeQueries() override;

  private:
    Style style_;
    report::DatasetSource headerRows_{q_forgfej};
    report::DatasetSource companyRows_;
    StockHeader header_;
};

}  // namespace zerib::printing
