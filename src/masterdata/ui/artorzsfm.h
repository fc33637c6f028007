#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "masterdata/artorzs.h"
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
class FormBuilder;
class ScrollBox;
}  // namespace zerib::ui

// "Árak karbantartása": the dated price rows of all articles (from the main menu) or of one
// article (from the article form), with the record editor built from the module's VEZERLO
// rows. Made at start-up and kept; every edit of a price goes through the price rules.
namespace zerib::masterdata {

class PriceSpecPanel;

class Tartorzsfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tartorzsfm(core::Td& td);
    ~Tartorzsfm() override;

    // Set by the openers.
    std::string BrowseTable;
    std::string TitleText;
    std::string ControlModule;
    std::string KeyFieldCount = "3";
    std::string ArticleCode;
    bool ActiveArticlesOnly = true;
    std::string StartKey;
    bool CachedUpdates = false;
    // Read back: the article of the current row at close.
    std::string LastKey;
    // The old key of the row last changed and the kind of the last write.
    std::vector<std::string> KeyValues;
    std::string LastWriteKind = "?";

    // The price rows; the group price change writes its rows through it.
    db::Query& Rows() { return q_arak; }
    // The actions of the menu and the buttons.
    void Search(const std::string& text);
    void SortBy(int index);
    void NewFromCurrent();

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction and showing (artorzsfm.cpp).
    void buildMenu();
    void buildPanel();
    void openRows();
    void reopen();
    void applyFormats();
    void disableFirstButton();
    bool editing() const;
    bool refusedWhileEditing();
    void browseStep(void (db::Dataset::*step)());
    void startEdit(bool append);
    // Row events and the panel's buttons (artorzsfmrows.cpp).
    void wireRowEvents();
    void afterInsert();
    void beforePost();
    void afterPost();
    void panelButton(ui::TParaButton& button, const ButtonSpec& spec, const PickFilter& filter);
    void dictionaryPick(ui::TParaButton& button, const PickFilter& filter);
    void changeHistory(ui::TParaButton& button);
    void completePanel();
    // The bulk price changes and the price list in their panel (arfmspecialismenu.cpp).
    void buildSpecialMenu(QMenu* menu);
    void buildSpecialPanel(ui::FormBuilder& build);
    void showSpecialPanel(bool shown);

    core::Td& td_;
    db::Query q_arak;
    db::UpdateSql U_arak;
    ui::DataSource ds_arak;
    db::Query q_cikk;  // the article of a new row with its newest price
    std::vector<VezerloRow> vezerlo_;
    std::unique_ptr<VezerloPanel> panel_;
    std::vector<std::string> rowsQuery_;
    std::vector<std::string> sortFields_;
    std::vector<std::string> gridTitles_;
    std::vector<std::string> articlePickButtons_;  // the FUNKCIO 1 buttons
    int keyCount_ = 3;  // the key the write statements and the replication use
    PriceWrite write_;

    QMenuBar* almenu;
    QMenu* tetelkezeles;
    QAction* specialis;
    QAction* lista;
    QPushButton* b_ujakt;
    QPushButton* b_vissza;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    ui::ScrollBox* sbox;
    ui::DBGrid* grid;
    PriceSpecPanel* spec_ = nullptr;
};

}  // namespace zerib::masterdata
