#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// "Egy cikk átlagáras forgalma": the rows of the movement card as the card shows them, warehouse
// by warehouse, with the quantity accumulated from the opening row, the sign of each movement
// and, for the average-price and accounting cards, the average cost stored on each line.
namespace zerib::stock {

class Tqrkarton3 : public report::Report {
  public:
    // card: the card form's query, whose statement and values each run copies.
    Tqrkarton3(core::Td& td, db::Query& card);
    ~Tqrkarton3() override;

    int CardKind = 0;
    std::string ArticleCode;

    db::Query q_karton;
    db::Query q_aru;

    // The pages in the preview window, waiting until it closes.
    void Preview();
    void PrinterSetup();

  private:
    void buildHeader();
    void buildGroup();
    void buildDetail();
    void beforeReportPrint();
    void beforeGroup();
    void beforeDetail(report::Band& band);
    std::string rowText(const char* field) const;

    core::Td& td_;
    db::Query& card_;
    double running_ = 0;
    std::string prefix_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::stock
