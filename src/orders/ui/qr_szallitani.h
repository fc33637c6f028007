#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "orders/utvonal.h"
#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::orders {

// The delivery schedule: reservations grouped by route and customer, each customer closed by
// its delivery address and totals, the articles of each reservation at the finest detail.
// The caller hands over the filters and the detail level before each run.
class Tqrszallitani : public report::Report {
  public:
    explicit Tqrszallitani(core::Td& td);
    ~Tqrszallitani() override;

    UtvonalFilter Filter;
    UtvonalDetail Detail = UtvonalDetail::Document;

    db::Query q_szallitani;
    db::Query q_cikkek;

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

    core::ListPageHeader header;

  private:
    void QuickRepBeforePrint();
    void detailBeforePrint();
    void customerFooterBeforePrint();

    core::Td& td_;
    report::DatasetSource articles_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
    report::Label* qrl_feltetel;
    report::GroupBand* QRGroup_utvonal;
    report::GroupBand* QRGroup_ugyfel;
    report::Band* QRBand_detail;
    report::SubDetailBand* QRSubDetail_cikk;
    report::Label* qrl_ugyfel;
    report::Label* qrl_cim;
};

}  // namespace zerib::orders
