#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "masterdata/cikktorzsarak.h"
#include "masterdata/cikktorzskeszlet.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace zerib::ui {
class DBGrid;
class FormBuilder;
class DBNavigator;
class ScrollBox;
}  // namespace zerib::ui

// "Cikktörzs karbantartás": the one form through which articles are browsed, searched,
// edited and picked. Made at start-up and kept; the main menu shows it for maintenance,
// PickArticle and the entry forms show it modally to choose one article or several.
namespace zerib::masterdata {

class Tcikktorzsfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tcikktorzsfm(core::Td& td);
    ~Tcikktorzsfm() override;

    // The actions of the menu, by their items (tests and the rights table find them by name).
    void Search(const std::string& text);
    void ApplyFilterAndSort();
    void Choose();
    void Back();
    // What follows the current article beside the panel (its look-up texts, and the panels
    // that show its prices and stock).
    void CurrentArticleChanged();

    // Set by the openers.
    std::string BrowseTable;
    std::string ControlModule;
    std::string KeyFieldCount = "1";
    std::string StartKey;
    // The sort entry ("KOD", "NEV"; whole entry, any case) chosen at the next showing, before
    // the start key is looked for; cleared then. An unknown entry leaves the sort as it is.
    std::string StartSortField;
    std::string CallerCode;
    std::string CustomerCode;
    std::string CustomerGroup;
    std::string CustomerGroup2;
    std::string TitleText;
    bool ApplyCustomerDiscount = false;
    bool CollectMany = false;
    bool CachedUpdates = false;
    bool SelectAllowed = false;
    bool OpenedForAdding = false;
    // Read back.
    std::string SelectedCode;
    std::vector<std::string> SelectedCodes;
    bool WasSelected = false;

    db::Query& Articles() { return q_torzs; }
    // The current article's price rows and its stock by warehouse, as the panels show them.
    db::Query& Prices() { return q_ar; }
    db::Query& Stock() { return q_rkeszlet; }
    // Picks a customer (active ones only) or clears it; the prices follow at once.
    void PickCustomer();
    void ClearCustomer();

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (cikktorzsfm.cpp).
    void buildMenu();
    void buildToolbar(ui::FormBuilder& build);
    void buildFirstShow();
    void buildPanel();
    void restoreGridAndMasks();
    void applyStartSort();
    void applyStartKey();
    void cutSearchText();
    std::string sortField() const;
    bool editing() const;
    bool refusedWhileEditing();
    void move(void (db::Dataset::*step)());
    void textSearch(bool plus);
    // Storing and deleting (cikktorzsfmstore.cpp).
    void beforeEdit();
    void beforePost(db::Dataset& rows);
    void afterPost();
    void afterInsert(db::Dataset& rows);
    void beforeDelete();
    void newRow();
    void copyRow();
    void editRow();
    void deleteRow();
    void focusPanel();
    // The panel's buttons (cikktorzsfmbuttons.cpp).
    void panelButton(ui::TParaButton& button, const ButtonSpec& spec, const PickFilter& filter);
    void dictionaryPick(ui::TParaButton& button, const PickFilter& filter);
    void subTable(ui::TParaButton& button);
    void showPicture(ui::TParaButton& button);
    // The commands on the current article (cikktorzsfmcommands.cpp).
    void articleTable(const std::string& table, int keyCount);
    void showCard(int kind, const std::string& caption);
    void showBookStock();
    void showPrices();
    void recountStock();
    void closeSideForms();
    // The price panel (cikktorzsfmprices.cpp).
    void buildPricePanel();
    void refreshPrices();
    void customerChosen(db::Dataset& customer);
    void showPurchasePrices(bool shown);
    void setCardCustomerFilter();
    // The stock grid and the stock commands (cikktorzsfmstock.cpp).
    void buildStockMenu(QMenu* view);
    void prepareStockGrid();
    void openStock();
    void setWarehouseScope(WarehouseScope scope);
    void stockCellClicked(int column);
    void keepCardOnTop(QAction* item, const char* formClass, const char* cardItem);
    void showCardsOnTop();
    void remoteStock();
    void bulkDelete();

    core::Td& td_;
    db::Query q_torzs;
    db::UpdateSql U_torzs;
    ui::DataSource ds_torzs;
    std::vector<VezerloRow> vezerlo_;
    std::unique_ptr<VezerloPanel> panel_;
    std::string keyFields_;
    std::string requiredFields_;
    std::string codeBeforeEdit_;
    std::vector<std::string> sortFields_;
    std::vector<std::string> sortTitles_;
    bool firstShow_ = true;
    bool justOpened_ = false;
    db::Query q_ar;
    db::Query q_aruikod;
    ui::DataSource ds_ar;
    db::Query q_rkeszlet;
    ui::DataSource ds_rkeszlet;
    CustomerTerms terms_;
    double ownDiscount_ = 0;
    WarehouseScope warehouseScope_ = WarehouseScope::Marked;
    bool remoteFailed_ = false;

    QMenuBar* almenu;
    QAction* tetelkezeles;
    QAction* torles;
    QAction* csoportostorles;
    QAction* csakaktiv;
    QAction* enterkeres;
    QAction* beszarlatszik;
    QAction* fogyaslatszik;
    QAction* belistazas;
    QAction* vonalkodok;
    QAction* komponensek;
    QAction* tavoliraktarak;
    QAction* forgalmikarton;
    QAction* kartonmindig;
    QAction* kkeszletmindig;
    QAction* kivalaszt;
    ui::DBNavigator* navigator;
    QPushButton* b_kivalaszt;
    QPushButton* b_vissza;
    QPushButton* b_keresplus;
    QPushButton* b_tav;
    QPushButton* b_karton;
    QPushButton* b_frissit;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    QLabel* l_enter;
    QLabel* l_ugyfel;
    QPushButton* b_ugyfel;
    QLabel* l_x;
    QLabel* l_csopeng;
    QWidget* gb_ar;
    QSplitter* splitter;
    QWidget* p_felso;
    ui::ScrollBox* sbox;
    QWidget* p_arak;
    ui::DBGrid* g_keszlet;
    QPlainTextEdit* m_sorduma;
    ui::DBGrid* grid;
};

}  // namespace zerib::masterdata
