#pragma once

#include "core/worktable.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
}

namespace zerib::reports {

// "Környezetvédelmi termékdíj kimutatás": the packaging weights of the period's sold lines
// of articles of foreign origin, per line and per packaging type, stored as a workbook.
class Tkvtdijfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tkvtdijfm(core::Td& td);

    void b_indulClick();
    void b_tarolClick();
    void b_bizszamClick();
    void b_ugyfelClick();

    QLabel* l_szint;
    QLineEdit* e_datumtol;
    QLineEdit* e_datumig;
    QCheckBox* cb_export;
    QLineEdit* e_bizszam;
    QPushButton* b_bizszam;
    QLineEdit* e_ugyfel;
    QPushButton* b_ugyfel;
    QProgressBar* ProgressBar1;
    QTabWidget* PageControl1;
    ui::DBGrid* dbg_tetel;
    ui::DBGrid* dbg_osszesen;
    QPushButton* b_indul;
    QPushButton* b_tarol;
    QPushButton* b_vissza;

    db::Query q_tetel;
    db::Query q_osszesen;

  protected:
    void FormShow() override;

  private:
    core::Td& td_;
    core::ReportWorkTable table_;
    ui::DataSource ds_tetel, ds_osszesen;
    int level_ = 0;
};

}  // namespace zerib::reports
