#pragma once

#include <memory>

#include "core/worktable.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "reports/reportrun.h"
#include "reports/ugynokforg.h"

class QCheckBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
}

namespace zerib::reports {

class Tqrugynokforg;

// "Ügynöki forgalom kimutatás": the agents' invoices and credit documents of an invoice-date
// range with commission and paid amount, shown in the grid, printed or stored to a file.
class TugynokforgTfm : public ui::Form {
    Q_OBJECT
  public:
    explicit TugynokforgTfm(core::Td& td);
    ~TugynokforgTfm() override;

    UgynokforgFilter Filter() const;
    // The three "Indul" items: the list is built again when an input changed since the last
    // build, then shown; the sender's name says what follows: "Nyomtatora" prints the list,
    // "Fileba" stores the whole result.
    void InditClick(QObject* sender);
    void cb_ugynokmindClick();
    bool LastRunBuilt() const { return lastRunBuilt_; }
    Tqrugynokforg& qrugynokforg();

    QMenuBar* MainMenu1;
    QLineEdit *e_ugynok, *e_datumtol, *e_datumig;
    QPushButton *b_ugynok, *b_datumtol, *b_datumig;
    QCheckBox* cb_ugynokmind;
    ui::DBGrid* DBGrid1;
    db::Query q_lista;
    ui::DataSource ds_lista;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    core::Td& td_;
    core::ReportWorkTable table_;
    PreviousRun previous_;
    bool lastRunBuilt_ = false;
    std::unique_ptr<Tqrugynokforg> layout_;
};

}  // namespace zerib::reports
