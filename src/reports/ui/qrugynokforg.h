#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPrinter;
}

namespace zerib::reports {

// The agent turnover list: the grid's eight columns under the common page header. The amounts
// are in each document's own currency, so the list adds none of them up.
class Tqrugynokforg : public report::Report {
  public:
    explicit Tqrugynokforg(core::Td& td);
    ~Tqrugynokforg() override;

    // The work table in the grid's order; the form sets its statement.
    db::Query q_lista;
    core::ListPageHeader header;

    // Kept with the layout, so a printer set up once stays for the session.
    report::ReportPrinter& printer();

  private:
    core::Td& td_;
    std::unique_ptr<report::ReportPrinter> printer_;
};

}  // namespace zerib::reports
