/*
 * Holds the state and controls of one form with an entry page and a search page. The chosen
 * account in account_ and the mode in mode_ serve both pages. A stored item travels from a query
 * row through LoadBankItem into loaded_ and the entry controls, while an invoice row reaches the
 * same controls through FillFromInvoice, which needs a chosen document type. The change started on
 * the search page and the storno go ahead in Browse mode only.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/editmode.h"
#include "finance/bankfel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
}

// "Banki tételek rögzítése": the receipts and payments of the chosen bank account, entered
// against invoices, changed, cancelled and restored; and the search of the stored items.
namespace zerib::finance {

class TP;

class Tbankfelfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tbankfelfm(core::Td& td);

    core::EditMode Mode() const { return mode_; }
    const std::string& AccountCode() const { return account_.Kod; }

    db::Query q_penzugy, q_penzugyker, q_ugyfel;

    QComboBox* cbx_bank;
    QPushButton *b_lista, *b_vissza;
    QLabel *l_nyito, *l_utolso, *l_ptipus, *l_szamlaszam, *l_ertek, *l_bdevizanem;
    QTabWidget* pages;
    // entry page
    QRadioButton *rb_bevetel, *rb_kiadas;
    QComboBox *cbx_sz_biztip, *cbx_ugyfel;
    QCheckBox *cb_automata, *cb_csakez, *cb_sconto;
    QLineEdit *e_pbizonylat, *e_ugyfel, *e_szamlaszam, *e_teljkelt, *e_ertek, *e_pertek,
        *e_arfolyam, *e_szoveg;
    QPushButton *b_ugyfel, *b_szamlaszam, *b_teljkelt;
    QWidget *p_entry, *p_ugyfelkod, *p_masdev;
    QLabel *l_ugyfelnev, *l_brutto, *l_devizanem, *l_kifizetve, *l_szamlajel, *l_aktiv, *l_state,
        *l_db, *l_bevetel, *l_kiadas, *l_egyenleg, *l_zaro;
    QPushButton *b_uj, *b_mod, *b_tarol, *b_megsem, *b_storno;
    ui::DBGrid* DBG_felvivo;
    // search page
    QLineEdit *e_pbiztol, *e_pbizig, *e_teljkelttol, *e_teljkeltig, *e_bizkelttol, *e_bizkeltig,
        *e_ugyfelkod, *e_csoport;
    QCheckBox* cb_stornonem;
    QPushButton *b_keres, *b_aktmod, *b_kerstorno, *b_tarolexcel;
    QLabel* l_kerdb;
    ui::DBGrid* DBG_keres;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    // bankfelfm.cpp: building, the account and the entry
    void buildTop();
    void buildEntryPage();
    void setMode(core::EditMode mode);
    void cbx_bankChange();
    void showSums();
    void reopenToday(std::optional<BankItemKey> at);
    void rb_bevetelClick();
    void cbx_sz_biztipChange();
    void b_ujClick();
    void b_modClick();
    void b_tarolClick();
    void b_megsemClick();
    void cb_csakezClick();
    void LoadBankItem(const db::Dataset& row);
    void ClearBankItem();
    BankEntry readEntry() const;
    const BankDocType* chosenType() const;
    bool accountChosen();
    // bankfelfminvoice.cpp: the settled document and the customer
    void e_szamlaszamExit();
    void b_szamlaszamClick();
    void cbx_ugyfelClick();
    void b_ugyfelClick();
    void proposeSingleOpen(const std::string& customer);
    void FillFromInvoice(const db::Dataset& row);
    void RecalcBankAmount();
    void fillCustomers();
    // bankfelfmsearch.cpp: search, storno, export, the periodic list
    void buildSearchPage();
    void b_keresClick();
    void b_aktmodClick();
    // The query is a parameter, so one handler can serve the grid of either page; the item acted
    // on is that query's current row.
    void b_stornoClick(db::Query& rows);
    void b_tarolexcelClick();
    void b_listaClick();
    void RefreshAfterWrite(const BankItemKey& key);

    core::Td& td_;
    TP& P_;
    // Declared after the queries, so ds_penzugyker is destroyed before q_penzugyker, whose address
    // it holds.
    ui::DataSource ds_penzugy, ds_penzugyker;
    ui::EntryModeControls modes_;
    core::EditMode mode_ = core::EditMode::Browse;
    std::vector<EntryBankAccount> accounts_;
    EntryBankAccount account_;
    // shownTypes_ is the part of types_ that fits the direction, in the same order as the entries
    // of cbx_sz_biztip, so the list and the combo box must be refilled together.
    std::vector<BankDocType> types_, shownTypes_;
    // Parallel to the entries of cbx_ugyfel. The handlers count index 0 as no customer, so with
    // four codes just 1 to 3 name one.
    std::vector<std::string> customerCodes_;
    std::optional<LoadedBankItem> loaded_;
    std::string lastNumber_;
    // Differs from the invoice number in e_szamlaszam: it comes from the BIZONYLAT column, and the
    // gross and paid sums are looked up by it.
    std::string fbizonylat_;  // the settled document's number
    bool settingsDone_ = false;
    bool loading_ = false;
};

}  // namespace zerib::finance
