#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "reports/eveseladas.h"
#include "reports/prmfile.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::reports {

// "Időszakokra osztott éves értékesítés": the filters of the period-split annual sales, the
// result in a grid (with the top customers beside it while the limit applies), stored through
// the generic export, and the filter settings kept in parameter files.
class Teveseladasfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Teveseladasfm(core::Td& td);
    ~Teveseladasfm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // The run of the screen and store actions; the sender tells whether to store.
    void sb_previewClick(QObject* sender);
    void ParamTorlesClick();
    void ParamTarolasClick();
    void ParamBetoltesClick();
    void b_ugyfelvalClick();
    // The settings a parameter file keeps.
    PeriodSplitParams Params() const;
    const std::string& KeptCondition() const { return condition_; }
    const EveseladasRun& Run() const { return *run_; }

    db::Query q_eredmeny;
    db::Query q_top;
    QMenuBar* almenu;
    QLineEdit* e_datumtol;
    QPushButton* b_tol;
    QLineEdit* e_datumig;
    QPushButton* b_ig;
    QLineEdit* e_cikkcsop;
    QPushButton* b_arucsop;
    QLineEdit* e_arufocsop;
    QPushButton* b_arufocsop;
    QLabel* l_arufocsop;
    QLineEdit* e_sokugyfel;
    QPushButton* b_ugyfelval;
    QLabel* l_plusmezok;
    QCheckBox* cb_nullavevo;
    QCheckBox* cb_nullafocsop;
    QCheckBox* cb_ugyfeldb;
    QLineEdit* e_ugyfeldb;
    ui::RadioGroup* rg_sorrend;
    ui::RadioGroup* rg_reszlet;
    ui::RadioGroup* rg_bontas;
    QLabel* l_biztips;
    QPushButton* sb_preview;
    QPushButton* sb_tarolas;
    QProgressBar* Gauge1;
    QProgressBar* Gauge2;
    // The lines of a parameter file being loaded, shown while its question is asked.
    QPlainTextEdit* m_prm;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;

  protected:
    void FormShow() override;

  private:
    void buildMenu();
    void pickInto(QLineEdit* edit, const char* table);
    EveseladasFilter filterNow();

    core::Td& td_;
    std::unique_ptr<EveseladasRun> run_;
    ui::DataSource ds_eredmeny;
    ui::DataSource ds_top;
    std::string types_;
    std::string condition_;   // the kept customer condition
    std::string selectList_;  // the extra columns chosen in the condition dialog
};

}  // namespace zerib::reports
