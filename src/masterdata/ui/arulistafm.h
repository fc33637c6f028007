#pragma once

#include <string>

#include "core/modefields.h"
#include "masterdata/arulista.h"
#include "masterdata/arulistaprices.h"
#include "masterdata/ui/arulistafmprinting.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QString;

namespace zerib::ui {
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

// "Cikktörzs listák": the filters, price and stock options of the article lists and their
// price lists. Every run first collects the selected articles into the form's work table,
// which lives until the program ends.
namespace zerib::masterdata {

class Tarulistafm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tarulistafm(core::Td& td);

    std::string OpenedFrom;
    // Extra ARU columns of the list, a comma list ending in ",".
    std::string ExtraFields;

    ArticleList& List() { return list_; }
    // The stock sums of one article as the last run wrote them.
    BoundSql StockSql;
    // The actions of the menu (tests and the rights table find the items by name).
    void FeltetelektorleseClick();
    void hozzaadasClick(QObject* sender);
    void b_sokcikkClick();
    // Writes the prices, barcodes and stock of the run's settings into the work table.
    void FillPricesAndStock();
    void NyomtatobeallitasClick();
    // The result of the last output, open until the conditions are cleared or the form closes;
    // the layouts print its rows.
    db::Query& Result() { return q_aru; }

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (arulistafm.cpp).
    void buildFilters(ui::FormBuilder& build);
    void buildOptions(ui::FormBuilder& build);
    // Handlers (arulistafmpick.cpp).
    void pickInto(QLineEdit* edit, const char* table);
    void takeCustomer(const std::string& code);
    void pickCustomer(const std::string& filter, const std::string& search);
    void e_ugyfelExit();
    void e_ugyfelcsopExit();
    void pickGroup();
    void b_tolClick(QPushButton* button);
    // The run (arulistafmrun.cpp).
    ArticleListFilters filters() const;
    PriceFillSettings priceSettings() const;
    bool checkFilters();
    // Asks how to go on without any filter: -1 stops, 0 the whole master, 1 the hand pick.
    int askNoFilterMode();
    // The outputs (arulistafmoutput.cpp).
    void runOutput(const QString& item);
    ArticleListOptions layoutOptions() const;
    void BuildMatrixLabels(bool printNow);
    // The hand pick (arulistafmpick.cpp).
    void OpenPickForm();

    core::Td& td_;
    ArticleList list_;
    db::Query q_aru;
    QMenuBar* almenu;
    QLineEdit *e_tol, *e_ig, *e_nevtol, *e_nevig, *e_acsop, *e_acsop2, *e_acsop3, *e_nev2;
    QLineEdit *e_jelol, *E_brindiwhere, *e_mikori, *e_szorzo, *e_raktar, *e_ugyfelcsop;
    QLineEdit *e_ugyfel, *e_ugyfelnev, *e_cimkeoszlop, *e_cimkesor;
    QPushButton *b_tol, *b_ig, *b_nevtol, *b_nevig, *b_acsop, *b_acsop2, *b_acsop3, *b_nev2;
    QPushButton *b_sokcikk, *b_raktar, *b_ugyfelcsop, *b_ugyfel;
    QLabel *l_plus, *l_cimkeso, *l_acsop3;
    QCheckBox *cb_aktiv, *cb_kifuto, *cb_inaktiv, *cb_arak, *cb_eng, *cb_minimalar, *cb_keszlet;
    QCheckBox *cb_helyi, *cb_fogyas, *cb_ugyfel, *cb_listas;
    ui::RadioGroup *rg_tipus, *rg_sorrend, *rg_Ar, *rg_keszlet;
    QPlainTextEdit* m_fej;
    QProgressBar* pbar;
};

}  // namespace zerib::masterdata
