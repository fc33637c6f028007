#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "core/tableaccess.h"
#include "core/ui/codetablesui.h"
#include "masterdata/torzs.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSplitter;

namespace zerib::ui {
class DBGrid;
class DBNavigator;
class ScrollBox;
}  // namespace zerib::ui

// The generic code-table editor ("Törzsek"): one table as a grid under an edit panel built
// from the table's VEZERLO rows. It serves the picks from code tables (the instance made at
// start-up) and the maintenance of one table (an instance per use); openers set it up
// through its mode fields (see core/ui/codetablesui.h).
namespace zerib::masterdata {

class Ttorzsfm : public ui::Form, public core::ModeFields, public core::CodeTableWindow {
    Q_OBJECT
  public:
    explicit Ttorzsfm(core::Td& td);
    ~Ttorzsfm() override;

    void SetFilterValues(const core::PickFilter& filter) override { filterValues_ = filter.values; }
    db::Dataset& ChosenRow() override { return q_torzs; }

    // The menu's actions, by their items (tests and the rights table find them by name).
    void Search(const std::string& text);
    void ApplySort();

    // Set by the opener.
    std::string BrowseTable;
    std::string ControlModule;
    std::string TableTitle;
    std::string SearchText;
    std::string KeyFieldCount = "1";
    std::string NewRowValue;
    std::string KeyFieldName;
    std::string FieldList;
    std::string FilterText;
    bool AllowEdit = false;
    bool SelectShown = true;
    // Read back.
    bool WasSelected = false;
    std::string SelectedValue;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void openRows();
    void buildPanel();
    void applyFieldFormats();
    bool refusedWhileEditing();
    void move(void (db::Dataset::*step)());
    void newRow(bool fromCurrent);
    void focusPanel();
    void editRow();
    void deleteRow();
    void fullList();
    void ownList();
    void changeTable();
    void choose();
    void back();
    void beforePost(db::Dataset& rows);
    void afterPost();
    void panelButton(ui::TParaButton& button, const ButtonSpec& spec, const PickFilter& filter);
    void dictionaryPick(ui::TParaButton& button, const ButtonSpec& spec, const PickFilter& filter);
    void subTable(ui::TParaButton& button);
    void datePick(ui::TParaButton& button);
    // A new editor of the table on a button's behalf; nothing (its message shown) when the
    // user may not view the table.
    std::unique_ptr<Ttorzsfm> buttonEditor(const std::string& table, const std::string& deniedText);
    int keyCount() const;
    // The row is being typed (edit or insert state).
    static bool editing(const db::Dataset& rows);

    core::Td& td_;
    // What the post under way does to the row, for its mirroring after the write.
    MirroredWrite pendingWrite_;
    db::Query q_torzs;
    db::UpdateSql U_torzs;
    ui::DataSource ds_torzs;
    db::Query q_log;
    std::vector<std::pair<std::string, std::string>> filterValues_;
    std::vector<VezerloRow> vezerlo_;
    std::vector<std::string> SortFields;
    bool HasChangeLog = false;
    std::unique_ptr<VezerloPanel> panel_;

    QMenuBar* almenu;
    QAction* navigacio;
    QAction* tetel;
    QAction* ujtetel;
    QAction* valtozasi;
    ui::DBNavigator* navigator;
    QPushButton* b_kivalaszt;
    QPushButton* b_vissza;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    QLabel* l_db;
    QSplitter* splitter;
    QWidget* p_adatbe;
    ui::ScrollBox* sbox = nullptr;
    QWidget* p_grid;
    ui::DBGrid* grid;
};

// Registers the editor's class "Ttorzsfm" and its per-use maintenance window with core.
void RegisterCodeTableEditor();

}  // namespace zerib::masterdata
