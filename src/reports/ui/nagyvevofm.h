#pragma once

#include "platform/db/query.h"
#include "reports/nagyvevo.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace zerib::reports {

class Tqrnagyvevo;

// "Kiemelt vevők vásárlásai": the customers or customer groups buying most in a period, at or
// above a threshold, the first n of them; computed anew on every run.
class Tnagyvevofm : public ReportForm {
    Q_OBJECT
  public:
    explicit Tnagyvevofm(core::Td& td);
    ~Tnagyvevofm() override;

    NagyvevoFilter Filter() const;
    Tqrnagyvevo& qrnagyvevo() { return *qrnagyvevo_; }

    QLineEdit *e_datumtol, *e_datumig, *e_ertek, *e_db;
    QRadioButton *rb_ugyfel, *rb_csop;
    QCheckBox* cb_szlev;
    db::Query q_nagyvevo;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_nagyvevo; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;

  private:
    Tqrnagyvevo* qrnagyvevo_;
    mutable int runs_ = 0;
};

}  // namespace zerib::reports
