#pragma once

#include <string>
#include <vector>

#include "core/modefields.h"
#include "masterdata/ugyfel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolButton;

namespace zerib::ui {
class DBGrid;
class FormBuilder;
class ScrollBox;
}  // namespace zerib::ui

// The customer form of the VANTU edition ("Ügyfél törzs karbantartás"): the partners as a
// list under a record editor built from the VEZERLO rows of module "UGYFEL", edited in an
// explicit mode ("browse", "insert", "update") and stored through statements generated from
// the list. The main menu opens it in that edition; partners are chosen elsewhere through
// the master.
//
// Mode fields: KeyFieldCount, FilterText, StartKey (texts), SelectAllowed ("Kiválaszt"
// offered; the main menu keeps it off).
namespace zerib::masterdata {

class Tugyfelfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tugyfelfm(core::Td& td);

    enum class Move { First, Prior, Next, Last };

    // "browse", "insert" or "update"; the actions that fit it are enabled.
    void SetMode(const std::string& mode);
    // Builds the list statement from the filters and the sort, opens it and places it.
    void OpenList();
    // A filter item of "Beállítások" (its mark toggled first) or, without one, the list again.
    void csakaktivClick(QAction* clicked = nullptr);
    void cb_sorrendChange();
    void e_keresChange(const std::string& text);
    void move(Move where);
    void ujfelvitelClick();
    void aktujClick();
    void modositasClick();
    void megsemClick();
    // True when the row was stored.
    bool tarolasClick();
    void torlesClick();
    db::Query& CustomerRows() { return q_torzs; }

    std::string Mode = "browse";
    // Set by the opener.
    std::string KeyFieldCount = "1";
    std::string FilterText;
    std::string StartKey;
    bool SelectAllowed = false;
    // KOD of the current row at the last closing.
    std::string LastCode;
    // The row as it was before editing.
    std::string OldCode;
    std::string OldPayMode;

  protected:
    void FormCreate() override;
    bool FormMayShow() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // ugyfelfm.cpp: controls, showing, the current row, closing
    void buildBar(ui::FormBuilder& build);
    void firstShow();
    void showCurrentRow();
    bool refusedWhileEditing();
    // ugyfelfmlist.cpp: the list, its place, sort and search
    void positionList();
    std::string sortField() const;
    // ugyfelfmmenu.cpp: the menus and the items that read the current row
    void buildMenu();
    void buildDataMenu();
    void buildSpecialMenu();
    bool hasRow() const;
    void maintainSubTable(const std::string& table, const std::string& link, bool refusedInInsert);
    void discountReport();
    void partnerLists();
    void searchForm();
    void documentSummary(bool supplier, const std::string& docType, const std::string& filter);
    // ugyfelfmstore.cpp: the modes, the moves, the editor's values and the store
    EditorValues editorValues() const;
    void focusColumn(const std::string& column);
    int keyFieldCount() const;

    core::Td& td_;
    db::Query q_torzs;
    db::Query qi_torzs;
    db::Query qu_torzs;
    db::Query qd_torzs;
    ui::DataSource ds_torzs;
    std::string selectList_;
    std::string title_;
    std::string cashPayMode_;
    std::vector<std::string> stampColumns_;
    std::vector<std::string> SortFields;
    std::vector<std::string> SortCaptions;
    bool fullAccess_ = false;
    bool firstShowing_ = true;

    QMenuBar* almenu;
    QMenu* adatkezeles;
    QAction* csakaktiv;
    QAction* csakvevo;
    QAction* csakszallito;
    std::vector<QAction*> startItems_;   // new, copy, edit, delete
    std::vector<QAction*> finishItems_;  // store, cancel
    QToolButton* b_first;
    QToolButton* b_prior;
    QToolButton* b_next;
    QToolButton* b_last;
    QToolButton* b_insert;
    QToolButton* b_delete;
    QToolButton* b_edit;
    QToolButton* b_post;
    QToolButton* b_cancel;
    QToolButton* b_aktuj;
    QToolButton* b_kivalaszt;
    QToolButton* b_kamu;
    QLabel* l_state;
    QLabel* l_tablename;
    QLabel* l_tetel;
    QLabel* l_readonly;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    ui::ScrollBox* sb_data;
    ui::DBGrid* grid;
};

// Registers the form's class "Tugyfelfm" for the menus.
void RegisterCustomerForm();

}  // namespace zerib::masterdata
