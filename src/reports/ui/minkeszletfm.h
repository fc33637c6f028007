#pragma once

#include "platform/db/query.h"
#include "reports/minkeszlet.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QLineEdit;

namespace zerib::reports {

class Tqrminkeszlet;

// "Minimum készlet alatti cikkek": the articles whose free stock is below their minimum.
class Tminkeszletfm : public ReportForm {
    Q_OBJECT
  public:
    explicit Tminkeszletfm(core::Td& td);

    MinkeszletFilter Filter() const;
    Tqrminkeszlet& qrminkeszlet() { return *layout_; }

    db::Query q_minkeszlet;
    QLineEdit* e_acsop;
    QLineEdit* e_arutol;
    QLineEdit* e_aruig;
    QLineEdit* e_raktar;
    QCheckBox* cb_helyi;

  protected:
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_minkeszlet; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;
    // The warehouse list stays.
    void ClearFilters() override;

  private:
    Tqrminkeszlet* layout_;
};

}  // namespace zerib::reports
