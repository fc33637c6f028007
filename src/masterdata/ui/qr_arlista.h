#pragma once

#include <memory>
#include <string>

#include "masterdata/arlista.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// "Árlista": the price rows of a selection, two lines a row (the currency and gross prices
// under the forint and net ones), A4 portrait.
namespace zerib::masterdata {

class Tqrarlista : public report::Report {
  public:
    explicit Tqrarlista(core::Td& td);
    ~Tqrarlista() override;

    void Open(PriceListChoice choice, const PriceSelection& selection, const std::string& day);
    // The list in the preview window (modal).
    void Preview();

    db::Query q_arlista;
    report::Label* qrl_user;
    report::Image* I_logo;

  private:
    void buildHeader();
    void buildDetail();
    void beforeReportPrint();

    core::Td& td_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::masterdata
