#pragma once

#include <string>

#include "core/modefields.h"
#include "orders/szrendgen2.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

// "Minimális és optimális készlet elemzés": the weekly consumption, optimal stock and quantity
// to order of the chosen articles and warehouses, listed below the minimum or over the
// optimal stock, saved under a name and opened again, and turned into a supplier order or a
// stock request that the entry form finishes. The main menu sets DocTypeCode, which the form
// does not read: the menu items choose the document.
namespace zerib::orders {

class Tszrendgen2fm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tszrendgen2fm(core::Td& td);
    ~Tszrendgen2fm() override;

    std::string DocTypeCode = "BBR";

    void indulClick();
    void mentesfajlbaClick();
    void tarolasClick();
    void megnyitasClick();
    void szrendgenClick(AnalysisDocKind Kind);
    void b_okClick();
    void ShowMovements();
    // The filters as the controls hold them.
    AnalysisFilters Filters() const;

    db::Query q_lista;
    ui::DataSource ds_lista;
    QMenuBar* almenu;
    QAction *Elemzes1, *Indul1, *Mentesfajlba1, *Tarolas1, *Megnyitas1, *Bizonylat1;
    QLineEdit *e_arucsop1, *e_afocsop, *e_raktar, *e_Arutol, *e_aruig, *e_nev;
    QPushButton *b_arucsop1, *b_afocsop, *b_raktar, *b_helyiek, *b_arutol, *b_aruig, *b_nev, *b_ok,
        *b_megsem, *b_forgalom;
    ui::RadioGroup *rg_szempont, *rg_keszlet;
    QCheckBox *cb_kerek, *cb_musz1;
    QLabel *l_het, *l_lepes, *l_db;
    QProgressBar* gauge;
    QWidget* p_nev;
    ui::DBGrid* DBGrid1;
    StockAnalysis Analysis;
    WeekFigures Week;

  protected:
    void FormShow() override;

  private:
    void buildMenu();
    void buildFilters(ui::FormBuilder& build);
    void buildList(ui::FormBuilder& build);
    void wireFilters();
    void pickMainGroup();
    void pickArticle(QLineEdit* edit);
    void addToList(QLineEdit* edit, const std::vector<std::string>& codes);
    void list();
    void setRunning(bool running);
    void showNamePanel(bool saving);

    core::Td& td_;
    bool savingName_ = false;
};

}  // namespace zerib::orders
