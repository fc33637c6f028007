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
namespace zerib::db {
class Dataset;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::reports {

// The filters both period-split sales forms share: the period, the article-group and
// main-group lists with their pickers, the customer condition kept apart from its edit, the
// period kind, the counted sales types, and the "Paraméterek" menu storing them in files.
class PeriodSplitFilters {
  public:
    virtual ~PeriodSplitFilters() = default;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    void ParamTorlesClick();
    void ParamTarolasClick();
    void ParamBetoltesClick();
    void b_ugyfelvalClick();
    // The settings a parameter file keeps.
    PeriodSplitParams Params() const;
    const std::string& KeptCondition() const { return condition_; }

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
    ui::RadioGroup* rg_bontas;
    QLabel* l_biztips;
    // The lines of a parameter file being loaded, shown while its question is asked.
    QPlainTextEdit* m_prm;

  protected:
    // prmFormId: line 1 of the form's parameter files.
    PeriodSplitFilters(core::Td& td, std::function<std::string()> prmFormId);

    // The rows of the period, group and customer filters; rg_bontas, l_biztips and m_prm are
    // made for the form to place. The start date is editable where the form lets it be (the
    // run overwrites it all the same).
    void buildFilters(ui::FormBuilder& build, bool startEditable);
    // The menu: the screen and store runs, "Paraméterek", "Vissza".
    void buildMenu(ui::Form& form, const std::function<void(QObject*)>& run);
    // Each time the form is shown: the sales types (read once), the main-group filter shown
    // only with its column, and the filters cleared.
    void showFilters();
    // The customer condition of a run after the edit's rule; it is kept.
    const std::string& conditionForRun();
    // The start date shown as the run computes it.
    void showPeriodStart();
    // Called when the condition dialog returned another column list.
    virtual void selectListChosen() {}
    // A store run hands the result to the generic export.
    static void storeIfAsked(QObject* sender, db::Dataset& result);

    core::Td& filterTd_;
    std::function<std::string()> prmFormId_;
    std::string types_;
    std::string condition_;   // the kept customer condition
    std::string selectList_;  // the extra columns chosen in the condition dialog
};

// "Időszakokra osztott éves értékesítés": the filters of the period-split annual sales, the
// result in a grid (with the top customers beside it while the limit applies), stored through
// the generic export, and the filter settings kept in parameter files.
class Teveseladasfm : public ui::Form, public PeriodSplitFilters {
    Q_OBJECT
  public:
    explicit Teveseladasfm(core::Td& td);
    ~Teveseladasfm() override;

    // The run of the screen and store actions; the sender tells whether to store.
    void sb_previewClick(QObject* sender);
    const EveseladasRun& Run() const { return *run_; }

    db::Query q_eredmeny;
    db::Query q_top;
    QMenuBar* almenu;
    QLabel* l_plusmezok;
    QCheckBox* cb_nullavevo;
    QCheckBox* cb_nullafocsop;
    QCheckBox* cb_ugyfeldb;
    QLineEdit* e_ugyfeldb;
    ui::RadioGroup* rg_sorrend;
    ui::RadioGroup* rg_reszlet;
    QPushButton* sb_preview;
    QPushButton* sb_tarolas;
    QProgressBar* Gauge1;
    QProgressBar* Gauge2;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;

  protected:
    void FormShow() override;
    void selectListChosen() override;

  private:
    EveseladasFilter filterNow();

    core::Td& td_;
    std::unique_ptr<EveseladasRun> run_;
    ui::DataSource ds_eredmeny;
    ui::DataSource ds_top;
};

}  // namespace zerib::reports
