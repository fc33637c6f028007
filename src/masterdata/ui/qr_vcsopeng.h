#pragma once

#include <memory>
#include <string>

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

// "Engedményrendszer": a partner's discounts by article group, its own rows marked "*" and
// the rows of its discount type, A4 portrait.
namespace zerib::masterdata {

class Tqrvcsopeng : public report::Report {
  public:
    explicit Tqrvcsopeng(core::Td& td);
    ~Tqrvcsopeng() override;

    // Sets the labels for the partner and opens the list.
    void SetPartner(const std::string& partnerCode, const std::string& partnerName,
                    const std::string& discountType);
    // The list in the preview window.
    void Preview();

    db::Query q_vcsopeng;
    report::Label* qrl_user;
    report::Label* qrl_ugyfel;
    report::Label* qrl_engtip;
    report::Image* I_logo;

  private:
    void beforeReportPrint();

    core::Td& td_;
    report::DatasetSource companyRows_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::masterdata
