#pragma once

#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "reports/tarres4.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::reports {

// "Negyedéves árréselemzés": quarterly margins per customer, year and article group over a
// span of quarters that may reach into closed years, shown in the grid or stored as a table.
class Tarres4fm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tarres4fm(core::Td& td);
    ~Tarres4fm() override;

    Tarres4Filter Filter() const;
    // Resets a year or quarter outside its up-down's range and shows the span's dates.
    void RecomputePeriod();
    void kepernyoreClick();
    void tablabaClick();
    void FeltetelekTorleseClick();
    void b_ugyfelClick();

    // Today as "yyyy.mm.dd"; empty: the calendar's.
    std::string Today;

    db::Query q_eredmeny;
    ui::DataSource ds_eredmeny;
    QLineEdit *e_evtol, *me_4tol, *e_evig, *me_4ig;
    QSpinBox *ud_evtol, *ud_4tol, *ud_evig, *ud_4ig;
    QLabel *l_teljkelttol, *l_teljkeltig, *l_uplusmezok, *l_ugyfeldb;
    QLineEdit *e_sokugyfel, *e_csoport1, *e_dolgozo, *e_ugynok;
    QPushButton *b_ugyfel, *b_csoport1, *b_dolgozo, *b_ugynok;
    QCheckBox* cb_ugyfel;
    ui::RadioGroup *rg_sorrend, *rg_reszlet;
    QProgressBar* pbar;
    ui::DBGrid* DBGrid1;
    QAction *kepernyore, *tablaba, *Feltetelektorlese;

  protected:
    void FormShow() override;

  private:
    QWidget* yearAndQuarter(ui::FormBuilder& build, QLineEdit*& year, QSpinBox*& yearUd,
                            QLineEdit*& quarter, QSpinBox*& quarterUd, const char* yearName,
                            const char* quarterName);
    QLineEdit* codeList(ui::FormBuilder& build, const char* name, const char* caption,
                        const char* table, QPushButton*& button);
    void prepare();
    std::string today() const;

    core::Td& td_;
    Tarres4Analysis analysis_;
    std::string customerWhere_, extraColumns_;
};

}  // namespace zerib::reports
