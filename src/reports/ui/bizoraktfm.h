#pragma once

#include "core/worktable.h"
#include "platform/db/query.h"
#include "reports/bizorakt.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::reports {

class Tqrbizorakt;

// "Bizományosi raktár elszámoltató lista": a consignment warehouse's articles over a period,
// valued first in, first out, listed for the partner or stored as a table or a workbook.
class Tbizoraktfm : public ReportForm {
    Q_OBJECT
  public:
    explicit Tbizoraktfm(core::Td& td);
    ~Tbizoraktfm() override;

    BizoraktFilter Filter() const;
    // "Tárolás XLS-be": the result through the spreadsheet export, which asks for the file.
    void sb_xlsClick();

    Tqrbizorakt& layout() const { return *layout_; }
    db::Query q_keszlet;

    QLineEdit *e_raktar, *e_raktarnev, *e_datumtol, *e_datumig;
    QCheckBox* cb_vanar;
    QLabel* Label4;
    QProgressBar *pbar, *pbarxls;
    QPushButton* sb_xls;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_keszlet; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;

  private:
    void raktarExit(QWidget* next);

    core::ReportWorkTable table_;
    Tqrbizorakt* layout_;
};

}  // namespace zerib::reports
