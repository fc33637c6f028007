#pragma once

#include <memory>
#include <string>

#include "masterdata/arvaltsel.h"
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

// "Árváltozás lista": the prices of one day by article group, each with the article's
// previous price under it when it had one.
namespace zerib::masterdata {

class Tqrartorles : public report::Report {
  public:
    explicit Tqrartorles(core::Td& td);
    ~Tqrartorles() override;

    // Opens the day's rows of the selection and sets the heading lines.
    void SetDay(const PriceSelection& selection, const std::string& day,
                const std::string& customerGroup);
    // The list in the preview window (modal).
    void Preview();

    db::Query q_artorles;
    db::Query q_regiar;
    report::Label* qrl_user;
    report::Label* qrl_nap;
    report::Label* qrl_feltetel;
    report::Label* qrl_ugyfel;
    report::Image* I_logo;

  private:
    void buildHeader();
    void buildRows();
    void beforeReportPrint();

    core::Td& td_;
    std::string day_;
    report::DatasetSource companyRows_;
    report::DatasetSource olderRows_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::masterdata
