#pragma once

#include "platform/db/query.h"
#include "reports/elabe.h"
#include "reports/ui/reportfm.h"

class QLabel;
class QLineEdit;

namespace zerib::ui {
class RadioGroup;
}

namespace zerib::reports {

class Tqrelabe;

// "Eladott áru beszerzési értéke": the sales lines of stock-kept articles with their net value
// and cost, filtered by warehouse, date, group, customer, article and document, grouped by the
// chosen orders; previewed, printed or stored.
class Telabefm : public ReportForm {
    Q_OBJECT
  public:
    explicit Telabefm(core::Td& td);
    ~Telabefm() override;

    ElabeFilter Filter() const;
    Tqrelabe& qrelabe() { return *qrelabe_; }
    // The sales types offered, rebuilt on every showing.
    const std::string& SalesTypes() const { return salesTypes_; }

    QLineEdit *e_raktar, *e_datumtol, *e_datumig, *e_acsop, *e_ugyfeltol, *e_ugyfelig, *e_arutol,
        *e_aruig, *e_biztip, *e_bizonylat;
    QLabel *l_biztip, *l_go;
    ui::RadioGroup *rg_sorrend1, *rg_sorrend2, *rg_reszlet;
    db::Query q_tmp;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_tmp; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;
    void ClearFilters() override;

  private:
    void b_bizClick();

    Tqrelabe* qrelabe_;
    std::string salesTypes_;
};

}  // namespace zerib::reports
