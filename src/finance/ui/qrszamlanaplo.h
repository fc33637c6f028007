#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}
namespace zerib::report {
class ReportPrinter;
class ReportPreview;
}  // namespace zerib::report

// The periodic invoice journal on paper: two rows a document (the value in its currency, and
// for a foreign invoice its forint value too), the number of documents and their forint total.
namespace zerib::finance {

class Tqrszamlanaplo : public report::Report {
  public:
    // rows: the journal's result, kept by the form.
    Tqrszamlanaplo(core::Td& td, db::Query& rows);
    ~Tqrszamlanaplo() override;

    core::ListPageHeader header;

    // What the next run names in its header: the period, the side and the other conditions.
    void SetRun(const std::string& from, const std::string& to, bool supplier,
                const std::string& conditions);

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  private:
    core::Td& td_;
    report::Label* qrl_oldal;
    report::Label* qrl_feltetel;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
