#pragma once

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

#include <string>
#include <utility>
#include <vector>

#include "platform/db/memdataset.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/controls.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/textviewer.h"

namespace zerib::test {

// One row of a run-time panel description: a label, an edit bound to a field, a button
// with its parameters and a look-up text, as the panel builders lay them out.
struct PanelRow {
    std::string label;
    std::string field;
    std::string button;  // empty: no button
    std::string lookup;  // empty: no look-up text
    int displayWidth = 10;
};

// A form written the way the system's forms are: named components, handlers named after
// component and event, a menu, a run-time panel and data-aware controls on one dataset.
class Tmintafm : public ui::Form {
    Q_OBJECT
  public:
    static constexpr const char* EntryInProgressText =
        "Adatbevitel közben van. Tárolja le, vagy dobja el.";

    Tmintafm();

    // Binds the data-aware controls to a dataset (or to none).
    void bind(db::Dataset* dataset);
    // Builds the run-time panel in sbox from a description; rows every 22 pixels.
    void BuildPanel(const std::vector<PanelRow>& rows);

    // What the handlers did, in order.
    std::vector<std::string> log;
    int createCount = 0;
    int showCount = 0;

    QLabel* l_cim;
    QLineEdit* e_kod;
    QLineEdit* e_jelszo;
    QLineEdit* e_keres;
    QLineEdit* e_ertek;
    QPlainTextEdit* m_jegyzet;
    QPushButton* b_tarol;
    QPushButton* b_vissza;
    QToolButton* sb_szinkod;
    QLabel* p_szin;
    QCheckBox* cb_csakaktiv;
    ui::RadioGroup* rg_sor;
    QComboBox* cb_sorrend;
    ui::CheckListBox* clb_tipus;
    QTabWidget* PC1;
    ui::ScrollBox* sbox;
    QSplitter* splitter;
    QLabel* i_kep;
    QCalendarWidget* MC_1;
    ui::RichTextViewer* re1;
    QProgressBar* PB1;
    ui::DataSource* ds_torzs;
    ui::DBEdit* DBE_KOD;
    ui::DBEdit* DBE_NEV;
    ui::DBMemo* M_MEGJ;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* navi;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void b_tarolClick(QObject* sender);
    void nyomtatoraClick(QObject* sender);
    void e_ertekKeyPress(QObject* sender, QChar& key);
};

// The sites list the sample form edits (KOD, NEV and a memo MEGJ) with the rows given,
// and the form made and bound to it.
void bindSites(Tmintafm& form, db::MemDataset& rows,
               const std::vector<std::pair<std::string, std::string>>& sites);

}  // namespace zerib::test
