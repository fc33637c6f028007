#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "orders/megrendelni.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::orders {

// The list of articles to order, grouped by warehouse or by article group as the row order
// says. The twins below differ only in where q_rendelni's rows come from; the caller sets
// its statement and the order before each run.
class RendelniLayout : public report::Report {
  public:
    RendelniLayout(core::Td& td, const std::string& unitName);
    ~RendelniLayout() override;

    MegrendelniOrder Order = MegrendelniOrder::WarehouseFirst;
    db::Query q_rendelni;

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

    core::ListPageHeader header;

  private:
    void QuickRepBeforePrint();
    void groupBeforePrint();
    void detailBeforePrint();

    core::Td& td_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
    report::GroupBand* QRGroup1;
    report::Label* qrl_csoport;
    report::Label* qrl_nev;
    report::Label* qrl_rendelni;
};

// The work-table way.
class Tqrrendelni2 : public RendelniLayout {
  public:
    explicit Tqrrendelni2(core::Td& td) : RendelniLayout(td, "qr_rendelni2") {}
};

// The stock counters' way.
class Tqrrendelni : public RendelniLayout {
  public:
    explicit Tqrrendelni(core::Td& td) : RendelniLayout(td, "qr_rendelni") {}
};

}  // namespace zerib::orders
