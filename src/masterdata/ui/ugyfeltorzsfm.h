#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/codetables.h"
#include "core/modefields.h"
#include "masterdata/ugyfelcheck.h"
#include "masterdata/ugyfeltorzs.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace zerib::ui {
class DBGrid;
class DBNavigator;
class ScrollBox;
class TParaButton;
}  // namespace zerib::ui

// The customer and supplier master ("Ügyfél törzs karbantartás"): the partners as a list
// under an edit panel built from the VEZERLO rows of module "UGYFEL". Made at start-up and
// kept; the main menu shows it to browse and edit, document and bank entry use it as their
// partner chooser through PickCustomer.
//
// Mode fields: CallerCode, StartKey, SelectedCode, SortFieldName (texts), SelectAllowed
// ("Kiválaszt" offered).
namespace zerib::masterdata {

class Tugyfeltorzsfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tugyfeltorzsfm(core::Td& td);
    ~Tugyfeltorzsfm() override;

    // Shows the list modally, searched by searchField for searchText; true when the user chose
    // a partner. The list then stays open on the chosen row (CustomerRows) and SelectedCode
    // holds its code.
    bool PickCustomer(const std::string& searchText, const std::string& searchField);
    db::Query& CustomerRows() { return q_torzs; }
    // The field the user's sort choice orders the list by ("KOD", "NEV", ...); empty before the
    // list has its sort choices.
    std::string CurrentSortField() const { return sortField(); }

    // Rebuilds and opens the list by the filters of "Beállítások"; clicked, one of those
    // items, has its mark toggled first.
    void csakaktivClick(QAction* clicked = nullptr);
    // The sort combo's handler: the list ordered by the chosen column, the search edit
    // prepared for it.
    void cb_sorrendChange();
    // Places the list on the first row whose sort column begins with the text.
    void e_keresChange(const std::string& text);

    // Set by openers, read by callers.
    std::string CallerCode;
    std::string StartKey;
    std::string SelectedCode;
    std::string SortFieldName = "x";
    bool SelectAllowed = false;
    // The row as it was before editing.
    std::string OldCode;
    std::string OldPayMode;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // ugyfeltorzsfm.cpp: list, sort, search, show and close
    void buildMenu();
    void buildRecordMenu();
    void buildSpecialMenu();
    bool openAllowed();
    void positionList();
    int sortIndexOf(const std::string& field) const;
    std::string sortField() const;
    void choose();
    // ugyfeltorzsfmpanel.cpp: the panel and its buttons
    void buildPanel();
    void applyFieldFormats();
    void panelButton(ui::TParaButton& button, const ButtonSpec& spec, const PickFilter& filter);
    void dictionaryPick(ui::TParaButton& button, const PickFilter& filter);
    void dictionaryCheck(ui::TParaButton& button);
    void copyPickedRow(const std::string& panel, const db::Dataset& picked);
    void subTable(ui::TParaButton& button);
    CustomerPanelEdits panelEdits() const;
    void focusField(const std::string& field);
    void focusPanel();
    // ugyfeltorzsfmitems.cpp: the record items and the other menu items
    bool editing() const;
    bool refusedWhileEditing();
    void move(bool forward);
    void newRow(bool fromCurrent);
    void editRow();
    void deleteRow();
    void afterPost();
    void maintainSubTable(const std::string& table, const std::string& link, int keyCount);
    void discountReport();
    void partnerLists();
    void searchForm();
    void ownList();
    void documentSummary(bool supplier, const std::string& docType, const std::string& filter);

    core::Td& td_;
    db::Query q_torzs;
    db::UpdateSql U_torzs;
    ui::DataSource ds_torzs;
    std::string cashPayMode_;
    bool chosen_ = false;
    bool panelBuilt_ = false;
    std::vector<VezerloRow> vezerlo_;
    std::vector<std::string> SortFields;
    std::vector<std::string> SortCaptions;
    std::unique_ptr<VezerloPanel> panel_;
    // The panel's first edit (the code) and whether the user's rights let it be typed.
    QWidget* codeEdit_ = nullptr;
    bool codeEditAllowed_ = false;

    QMenuBar* almenu;
    QMenu* beallitasok;
    QAction* csakaktiv;
    QAction* csakvevo;
    QAction* csakszallito;
    QAction* Ujfelvitel;
    ui::DBNavigator* navi;
    QPushButton* b_kivalaszt;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    ui::ScrollBox* sbox;
    ui::DBGrid* grid;
};

// Registers the master's class "Tugyfeltorzsfm" for the menus.
void RegisterCustomerMaster();

}  // namespace zerib::masterdata
