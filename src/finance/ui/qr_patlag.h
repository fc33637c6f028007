#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "finance/patlag.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPrinter;
class ReportPreview;
}  // namespace zerib::report

// "Pénztári záróegyenlegek átlaga": the daily closings per desk with the average of each desk
// and of every listed day, worked out from the printed lines.
namespace zerib::finance {

class Tqr_patlag : public report::Report {
  public:
    explicit Tqr_patlag(core::Td& td);
    ~Tqr_patlag() override;

    // The work table read back; the form sets its statement.
    db::Query q_zaro;
    core::ListPageHeader header;

    void SetHeading(const std::string& heading);

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  private:
    core::Td& td_;
    ClosingMean desk_, all_;
    report::Label* L_heading;
    report::Label* L_gatlag;
    report::Label* L_atlag;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
