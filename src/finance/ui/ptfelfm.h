/*
 * Holds the controls and state of a two-page form for one cash desk. Handlers and widgets are
 * public, so code outside the class can work the form directly, while the chosen desk and its day
 * are private and can be read only through const accessors. Each page has its own query, grid and
 * data source, and the buttons both pages share in kind call one handler that is told which page
 * it serves. readEntry and readSearch are const and return their results by value, so a caller
 * holds a snapshot that later typing does not change.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/editmode.h"
#include "finance/ptfel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/form.h"

// Pointers and references are all that is declared of these classes here, so forward declarations
// are enough; the queries, data sources and mode controls are held by value and need their full
// headers.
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

// "Pénztárbizonylatok rögzítése": the cash receipts and payments of one desk. The entry page
// lists the vouchers recorded today with the day's summary; the search page finds any item of
// the desk for a change, a cancellation, a print, the period list or a result table.
namespace zerib::finance {

class TP;

class Tptfelfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tptfelfm(core::Td& td);

    // Browse holds from construction until something changes it. The field is public, but
    // assigning it directly runs none of the code in setMode.
    core::EditMode Mode = core::EditMode::Browse;
    void setMode(core::EditMode mode);

    // The handlers.
    void cbx_penztarChange();
    void b_ujClick();
    void b_ujsorClick();
    void b_modClick();
    void b_aktmodClick();
    void b_tarolClick();
    void b_megsemClick();
    // Cancels the voucher of the entry page's (or, from the search page, the result's) row.
    void b_stornoClick(bool fromSearch);
    // Both flags are plain bools, so swapped arguments still compile: (true, false) asks for a
    // print from the entry page, (false, true) for no print from the search page.
    void b_megnezClick(bool print, bool fromSearch);
    void b_keresClick();
    void b_tarolexcelClick();
    void b_listaClick();
    void rb_bevetelClick();
    void cbx_sz_biztipChange();
    void cbx_ugyfelClick();
    void b_szamlaszamClick();
    void e_szamlaszamExit();
    void b_teljkeltClick();
    void e_teljkeltExit();
    void cbx_cimzettClick();
    void b_ugyfelkodClick();
    void e_ugyfelkodExit(QWidget* next);

    CashEntry readEntry() const;
    CashSearch readSearch() const;
    // Empty while no desk is set, so test it before dereferencing. The reference is to the form's
    // own member: it follows later changes and is valid only as long as the form.
    const std::optional<CashDesk>& desk() const { return desk_; }
    const CashDay& day() const { return day_; }

    db::Query q_penzugy;
    db::Query q_penzugyker;

    // None of the widget pointers below has an initialiser, so reading one before it has been
    // assigned is undefined; build the pages before any code that touches them.
    QComboBox* cbx_penztar;
    QTabWidget* pc_lapok;
    QLabel* l_mode;
    ui::DBGrid* g_penzugy;
    QLineEdit* e_pbizonylat;
    QRadioButton* rb_bevetel;
    QRadioButton* rb_kiadas;
    QComboBox* cbx_sz_biztip;
    QComboBox* cbx_ugyfel;
    QLineEdit* e_szamlaszam;
    QPushButton* b_szamlaszam;
    QLineEdit* e_teljkelt;
    QPushButton* b_teljkelt;
    QLabel* l_brutto;
    QLineEdit* e_ertek;
    QCheckBox* cb_sconto;
    QLineEdit* e_szoveg;
    QLabel* l_kifizetve;
    QComboBox* cbx_cimzett;
    QLineEdit* e_cimzett;
    QLabel* l_bizkelt;
    QWidget* p_deviza;
    QLabel* l_devizanem;
    QLineEdit* e_pertek;
    QLineEdit* e_arfolyam;
    QLabel* l_elozo;
    QLabel* l_madb;
    QLabel* l_bevetel;
    QLabel* l_kiadas;
    QLabel* l_mai;
    QLabel* l_egyenleg;
    QLabel* l_utolsobe;
    QLabel* l_utolsoki;
    QPushButton* b_uj;
    QPushButton* b_ujsor;
    QPushButton* b_mod;
    QPushButton* b_tarol;
    QPushButton* b_megsem;
    QPushButton* b_storno;
    QPushButton* b_nyomtat;
    QPushButton* b_nyomtatkep;
    // The search page.
    QLineEdit* e_pbiztol;
    QLineEdit* e_pbizig;
    QLineEdit* e_teljtol;
    QLineEdit* e_teljig;
    QLineEdit* e_biztol;
    QLineEdit* e_bizig;
    QLineEdit* e_ugyfelkod;
    QPushButton* b_ugyfelkod;
    QLabel* l_ugyfelnev;
    QCheckBox* cb_lezart;
    QCheckBox* cb_stornolat;
    QLineEdit* e_kercimzett;
    QPushButton* b_keres;
    ui::DBGrid* g_penzugyker;
    QPushButton* b_aktmod;
    QPushButton* b_stornoker;
    QPushButton* b_nyomtatker;
    QPushButton* b_nyomtatkepker;
    QPushButton* b_tarolexcel;
    QPushButton* b_lista;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    QWidget* buildEntryPage();
    QWidget* buildSearchPage();
    void wire();
    bool needDesk() const;
    void refreshDay();
    void showDay();
    void fillTypes();
    void clearEntry();
    void writeEntry(const CashEntry& entry);
    void loadLine(const db::Dataset& row);
    void loadCurrentLine();
    void takeDocument(const db::Dataset& row);
    void convert();
    void locate(db::Query& query, const CashLineKey& key);
    const CashDocType* currentType() const;
    std::string currentCustomer() const;
    void setCustomer(const std::string& code, const std::string& name);

    // References cannot be rebound, so both objects must outlive the form.
    core::Td& td_;
    TP& P_;
    std::optional<CashDesk> desk_;
    std::vector<CashDesk> desks_;
    CashDay day_;
    std::vector<CashDocType> allTypes_;
    // Refilling or growing this vector invalidates pointers to its elements; keep that in mind
    // around currentType(), which returns a pointer and not a copy.
    std::vector<CashDocType> types_;
    std::vector<std::string> customerCodes_;
    // The settled document and the line loaded into the fields.
    std::string fbizonylat_;
    std::string docCustomer_;
    std::string docCurrency_;
    std::optional<CashLine> loaded_;
    std::string voucherCustomer_;
    ui::EntryModeControls modes_;
    // Declared after the public queries, so both data sources are destroyed before the queries
    // are.
    ui::DataSource ds_penzugy;
    ui::DataSource ds_penzugyker;
};

}  // namespace zerib::finance
