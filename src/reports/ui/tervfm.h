#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "reports/prmfile.h"
#include "reports/terv.h"
#include "reports/tervelemzes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::reports {

// "Ember tervez...": the sales plan. The menu switches the tabs: the base data of a closed
// year generated on "Bázis", the monthly plan percentages entered on "Terv" for the base rows
// the filter panel selects, the analyses on "Elemzések"; every showing greets on "Üdvözlet".
class Ttervfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Ttervfm(core::Td& td);
    ~Ttervfm() override;

    void BazisClick();    // "Bázis adatok előállítása"
    void TervClick();     // "Terv adatok felvitele"
    void b_indulClick();  // the base generation
    void b_tarolasClick();
    void b_modositasClick();
    void b_exportClick();
    void e_ugyfelExit();
    // Copies an annual field's text into the twelve month fields of its row.
    void AnnualExit(QLineEdit* annual);
    const std::string& CountedTypes() const { return types_; }

    // The analyses: the menu item chooses one, "Indul" runs the one chosen last.
    void AnalysisClick(TervKind kind, const char* caption);
    void b_elemzesClick();
    void b_ugyfelvalClick();
    void ParamTorlesClick();
    void ParamMentesClick();
    void ParamBetoltesClick();
    // The settings the parameter file keeps, and those of a run.
    PlanParams Params() const;
    TervAnalysisSettings AnalysisSettings();
    const std::string& KeptCondition() const { return condition_; }
    const TervAnalysis& Analysis() const { return *analysis_; }

    db::Query q_terv;
    db::Query q_eredmeny;  // the base and plan lists in the grid
    db::Query q_export;    // the plan against actual, exported only
    QMenuBar* almenu;
    QLineEdit* e_bazisev;
    QLineEdit* e_terv;
    QTabWidget* PageControl1;
    QWidget* ts_bazis;
    QWidget* ts_terv;
    QWidget* ts_elemzes;
    QWidget* ts_udvozlet;
    QPushButton* b_indul;
    QProgressBar* Gauge1;
    QLineEdit* e_bevev;
    QLineEdit* e_artev;
    std::array<QLineEdit*, 12> e_bev{};
    std::array<QLineEdit*, 12> e_art{};
    QPushButton* b_tarolas;
    QCheckBox* cb_felulir;
    QCheckBox* cb_lassuk;
    QPushButton* b_modositas;
    QPushButton* b_export;
    QProgressBar* Gauge2;
    QWidget* p_param;
    QLineEdit* e_ugyfel;
    QPushButton* b_ugyfel;
    QLabel* l_ugyfelnev;
    QLineEdit* e_cikkfocsop;
    QPushButton* b_cikkfocsop;
    QLineEdit* e_cikkcsop;
    QPushButton* b_cikkcsop;
    QLineEdit* e_cikk;
    QPushButton* b_cikk;
    QLabel* l_cikknev;
    QWidget* p_tobbugyfel;
    QLineEdit* e_sokugyfel;
    QPushButton* b_ugyfelval;
    QLabel* l_plusmezok;
    ui::DBGrid* DBGrid1;
    // The analysis tab.
    QCheckBox* cb_bazis;
    QCheckBox* cb_tervszam;
    QCheckBox* cb_teny;
    ui::RadioGroup* rg_sorrend;
    ui::RadioGroup* rg_reszlet;
    QPushButton* b_elemzes;
    QWidget* p_oszlopok;
    std::array<QCheckBox*, 8> cb_oszlop{};  // cb_terv_ert … cb_esz_arr
    QLabel* l_tervdb;
    QLabel* l_tenydb;
    QProgressBar* Gauge3;
    QProgressBar* Gauge4;
    QProgressBar* Gauge5;

  protected:
    void FormShow() override;

  private:
    static std::function<void(int, int)> gaugeOf(QProgressBar* gauge);
    void buildMenu();
    void buildPlanTab(ui::FormBuilder& build);
    void buildFilterPanel(ui::FormBuilder& build);
    void buildAnalysisTab(ui::FormBuilder& build);
    void showPage(QWidget* page);
    void showPlanGrid();
    void pickArticle();
    TervFilter filterNow() const;
    TervPercentTexts percentTexts() const;

    core::Td& td_;
    ui::DataSource ds_terv;
    std::string types_;
    std::unique_ptr<TervAnalysis> analysis_;
    TervKind kind_ = TervKind::Base;
    std::string condition_;            // the kept customer condition
    std::vector<std::string> extras_;  // the extra customer columns
};

}  // namespace zerib::reports
