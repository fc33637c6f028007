#pragma once

#include <string>

#include "core/modefields.h"
#include "orders/szrendbeo.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

// "Adatbeolvasás Excel fájlból": the lines of an order read from a partner's workbook (see
// szrendbeo.h), opened by the supplier orders list and the customer orders list, which set
// the document type and whether customer orders are made.
namespace zerib::orders {

class Tszrendbeofm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tszrendbeofm(core::Td& td);

    // Set by the opener.
    std::string DocTypeCode;
    std::string CustomerOrderFlag = "N";

    // Both items of "Indul": a check run, or a check and import run.
    void ellenorzesClick(QObject* sender);
    void b_tarolClick();
    void b_mentesClick();
    SzrendbeoInput Input() const;
    const std::string& TempDoc() const { return run_.TempDoc; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // szrendbeofm.cpp
    void build();
    void buildKeys(ui::FormBuilder& build);
    void buildResults(ui::FormBuilder& build);
    // szrendbeofmrun.cpp
    void wire();
    void b_browseClick();
    void b_ugyfelClick();
    void b_devizanemClick();
    void b_raktarClick();
    void currencyExit();
    void setRate(const std::string& currency);
    void showLog();
    void showCounts();
    void refreshOpener();

    core::Td& td_;
    SzrendbeoResult run_;

    db::Query q_sorok;
    ui::DataSource ds_sorok;

    QMenuBar* almenu;
    QAction *Indul1, *Elozetesellenorzes1, *Adatellenorzesesbeolvasas1, *Vissza1;
    QLineEdit *e_file, *e_ugyfel, *e_ugyfelnev, *e_devizanem, *e_arfolyam, *e_datum, *e_tol, *e_ig,
        *e_kod, *e_kod2, *e_mennyiseg, *e_inputar, *e_ean, *e_raktar, *e_afas;
    QPushButton *b_browse, *b_ugyfel, *b_devizanem, *b_datum, *b_raktar, *b_afas, *b_mentes,
        *b_tarol;
    QCheckBox* cb_elsoures;
    QComboBox *cbox_mezo, *cbox2;
    QProgressBar* ProgressBar1;
    QTabWidget* PageControl1;
    QPlainTextEdit* Memo1;
    QLabel *l_allapot, *l_allapot2;
    ui::DBGrid* DBG_sorok;
};

}  // namespace zerib::orders
