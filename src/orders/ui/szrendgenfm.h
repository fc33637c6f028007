#pragma once

#include <memory>
#include <string>

#include "core/modefields.h"
#include "orders/szrendgen.h"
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

// "Szállítói megrendelés generálás": what to order from one supplier, computed into the user's
// work table, corrected row by row, printed, saved under a name and opened again, and turned
// into a supplier order (or, in one edition, a stock request). The supplier orders list sets
// DocTypeCode and shows it modally.
namespace zerib::orders {

class Tqrszrendjav;

// The movement card (Tkartonfm) of the article, all movements, shown modally.
void ShowArticleMovements(core::Td& td, const std::string& Article);
// The steps of a worksheet saved by name: saving asks first and needs listed rows, opening
// needs an empty list; each tells the user why not.
bool AskSaveWorksheet(db::Dataset& List);
bool MayOpenSavedWorksheet(db::Dataset& List);
// The listed rows into a file whose name the user chooses.
void ExportListedRows(db::Dataset& List);

class Tszrendgenfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tszrendgenfm(core::Td& td);
    ~Tszrendgenfm() override;

    std::string DocTypeCode = "BBR";

    void bizonylatgeneralasaClick();
    void genmentClick();
    void mentesClick();
    void megnyitasClick();
    void listaClick();
    void rendelesbefejezesClick();
    void b_okClick();
    void ModifyRow();
    void StoreRow();
    void CancelRow();
    void DeleteRow();
    void ShowMovements();
    // Moves in the list; while a row is edited the user is asked first.
    void MoveTo(void (db::Dataset::*move)());

    // The supplier chosen by code (leaving the edit) or picked; Ask asks for its groups.
    void TakeSupplier(const std::string& Code, bool Ask);

    db::Query q_lista;
    ui::DataSource ds_lista;
    QMenuBar* almenu;
    QAction *Ttel1, *Lista1, *Megrendelesbefejezese1, *Bizonylat1;
    QLineEdit *e_szallito, *e_szallitonev, *e_irszam, *e_varos, *e_utca, *e_arucsop1, *e_raktarak,
        *e_raktar, *e_Arutol, *e_aruig, *e_arfolyam, *e_devizanem, *e_mennyiseg, *e_nev;
    QPushButton *b_szallito, *b_arucsop1, *b_arucsop1X, *b_raktarak, *b_raktarakX, *b_raktar,
        *b_arutol, *b_aruig, *b_ok, *b_nevmegsem, *b_forgalom;
    QLabel *l_raktarnev, *l_lepes, *l_db, *l_mode;
    QCheckBox *cb_kerek, *cb_noneg;
    ui::RadioGroup *rg_mikor, *rg_keszlet;
    QProgressBar* gauge;
    QWidget *p_arfolyam, *p_mennyiseg, *p_nev, *p_navigator;
    ui::DBGrid* DBGrid1;
    std::unique_ptr<Tqrszrendjav> qrszrendjav;
    ProposalWorksheet Worksheet;

  protected:
    void FormShow() override;

  private:
    void buildMenu();
    void buildInputs(ui::FormBuilder& build);
    void buildWorksheet(ui::FormBuilder& build);
    void wireInputs();
    void pickGroup();
    void pickCountedWarehouse();
    void pickTargetWarehouse();
    void pickArticle(QLineEdit* edit);
    bool supplierFromGroups();
    void reread(const std::string& article = {});
    void setWorksheetEnabled(bool enabled);
    void setEditing(bool editing);
    void showNamePanel(bool saving);
    bool currencyOfOrder(std::string& currency, double& rate);
    std::string chosenDocType();

    core::Td& td_;
    bool editing_ = false;
    bool savingName_ = false;
};

}  // namespace zerib::orders
