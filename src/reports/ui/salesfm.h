#pragma once

#include <chrono>
#include <functional>

#include "platform/db/query.h"
#include "reports/sales.h"
#include "reports/ui/reportfm.h"

class QLineEdit;
class QProgressBar;

// "Monthly Sales Report": the period and the warehouse, the run computed anew each time with
// its checks gathered into one message, then previewed, printed or stored.
namespace zerib::reports {

class Tqrsales;

class Tsalesfm : public ReportForm {
    Q_OBJECT
  public:
    explicit Tsalesfm(core::Td& td);
    ~Tsalesfm() override;

    SalesFilter Filter() const;
    Tqrsales& qrsales() { return *qrsales_; }
    db::Query q_sales;

    // Today, for the default dates.
    std::function<std::chrono::year_month_day()> Today;

    QLineEdit *e_datumtol, *e_datumig, *e_raktar, *e_raktarnev;
    QProgressBar* g_sales;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_sales; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;

  private:
    void pickWarehouse(QLineEdit* edit);

    SalesRun run_;
    Tqrsales* qrsales_;
    db::Query q_layout;
    mutable int runs_ = 0;
};

}  // namespace zerib::reports
