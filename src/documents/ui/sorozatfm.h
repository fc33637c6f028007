#pragma once

#include <string>
#include <vector>

#include "documents/sorozat.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class CheckListBox;
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

// "Sorozatszámla": last month's contract invoices of a series become drafts for the chosen
// month, are corrected in the entry form and then finalised into numbered invoices. Opened
// modally from the invoice list.
namespace zerib::documents {

class Tsorozatfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tsorozatfm(core::Td& td);

    db::Query q_proto;

    QLineEdit *e_sorozat, *e_tol, *e_ig, *e_sorozatnev, *e_teljkelt, *e_szlakelt;
    QComboBox* cb_honap;
    QCheckBox *cb_ujugyfel, *cb_rairjuk, *cb_novel, *cb_nyomtat;
    ui::RadioGroup* rg_teljkelt;
    QTabWidget* pc_lapok;
    QWidget *ts_elokeszites, *ts_veglegesites;
    ui::CheckListBox* clb_sorozat;
    ui::DBGrid* g_proto;
    QLabel *l_szamlak, *l_tervezetek;
    QPushButton *b_sorozat, *b_teljdatum, *b_szladatum, *b_vissza, *b_mind, *b_egyiksem,
        *b_elokeszit, *b_nyomtbeall, *b_modosit, *b_veglegesit;

    // The handlers, also for the tests.
    void MonthChange();
    void b_sorozatClick();
    void e_sorozatExit();
    void b_mindClick(bool checked);
    void b_elokeszitClick();
    void b_modositClick();
    void b_nyomtbeallClick();
    void b_veglegesitClick();

    int NewSeriesCode() const { return newSeriesCode_; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void build();
    void buildPreparationPage();
    void buildFinalizationPage(ui::FormBuilder& build);
    void wire();
    void loadPrototypes();
    void takeSeries();
    void reopenDrafts();
    SeriesRun run() const;

    core::Td& td_;
    ui::DataSource ds_proto;
    int newSeriesCode_ = 1;
    std::string loadedName_;
    std::string periodStart_, periodEnd_;
    std::vector<SeriesPrototype> prototypes_;
};

}  // namespace zerib::documents
