#pragma once

#include <string>

#include "platform/db/query.h"
#include "reports/forgseb.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;

namespace zerib::reports {

class Tqrforgseb;

// "Forgási sebesség kimutatása": the turnover speed of every stock row of the chosen groups,
// articles and warehouses over a period, computed anew on every run.
class Tforgsebfm : public ReportForm {
    Q_OBJECT
  public:
    explicit Tforgsebfm(core::Td& td);
    ~Tforgsebfm() override;

    ForgsebFilter Filter() const;
    Tqrforgseb& qrforgseb() { return *layout_; }

    // Today as "yyyy.mm.dd"; empty: the calendar's.
    std::string Today;

    db::Query q_forgseb;
    QLineEdit *e_acsop, *e_arutol, *e_aruig, *e_datumtol, *e_datumig, *e_raktar;
    QCheckBox* cb_nem0;
    QProgressBar* Gauge1;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_forgseb; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;

  private:
    std::string today() const;

    ForgsebRun run_;
    Tqrforgseb* layout_;
    mutable int runs_ = 0;
};

}  // namespace zerib::reports
