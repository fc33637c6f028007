#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codetables.h"
#include "core/modefields.h"
#include "documents/bizfel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::masterdata {
class VezerloPanel;
struct ButtonSpec;
}  // namespace zerib::masterdata
namespace zerib::ui {
class DBGrid;
class DBNavigator;
class FormBuilder;
class ScrollBox;
class TParaButton;
}  // namespace zerib::ui

// The one entry form of every document of every type: made at start-up and kept, each
// document opened by its opener's mode fields. A showing reads the types, appends the header
// under the temporary number (locked), lays out the line panel of the type and leaves the
// form ready for the lines.
namespace zerib::documents {

class Tbizfelfm : public ui::Form, public core::ModeFields, public EntryState {
    Q_OBJECT
  public:
    explicit Tbizfelfm(core::Td& td);
    ~Tbizfelfm() override;

    // Set by the opener before each showing.
    std::string DocTypeCode;
    std::string BaseDocNumbers;
    std::string BaseDocTypeCode;
    std::string ControlModule;
    bool IsNewDocument = true;
    bool IncludeDerivedDocs = false;
    std::string TempDocNumber;
    // Read by the openers: a document is in entry; the number of the stored document ("-"
    // until a store succeeds).
    bool EntryInProgress = false;
    std::string CreatedDocNumber = "-";

    // The caption of the open document.
    void UpdateCaption();

    // The header panel laid out from the VEZERLO rows of ControlModule: whether it has a
    // long-text button (the base-document choice offers the base's long text only then), and
    // the component indexes of its look-up texts in sb_fej (their count is sb_fej's tag).
    bool HasLongTextButton = false;
    std::vector<int> PlusFieldIndexes;
    // The exit checks of the header edits by the VALID of their row (0 and above 15: none).
    // The rules of each check fill its entry; an edit whose entry is empty has no exit
    // handler. A check that raises keeps the focus in the edit.
    using HeaderExitCheck = std::function<void(Tbizfelfm& form, QLineEdit& edit)>;
    std::array<HeaderExitCheck, 16> HeaderExitChecks;

    // The keys shared by the header edits and the line input: Enter and Down forward, Up
    // back only from a control that is not the first of the window.
    static void b_visszaKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

    // The header's buttons, each given the clicked button.
    void DictionaryButtonClick(ui::TParaButton& button);
    void MultiPickButtonClick(ui::TParaButton& button);
    void CustomerButtonClick(ui::TParaButton& button);
    void CycleButtonClick(ui::TParaButton& button);
    void DateButtonClick(ui::TParaButton& button);
    void MemoButtonClick(ui::TParaButton& button);
    void MarginButtonClick(ui::TParaButton& button);
    void EndItemsButtonClick(ui::TParaButton& button);
    void QuantitySumButtonClick(ui::TParaButton& button);

    // The entry's own datasets.
    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_sz_biztip;
    db::Query q_vezerlo;
    db::Query q_sorvezerlo;
    db::Query q_sz_arforma;

  protected:
    bool FormMayShow() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void buildHeaderArea(ui::FormBuilder& build, QWidget* parent);
    void buildDebtPanel(ui::FormBuilder& build, QWidget* parent);
    void buildLineArea(ui::FormBuilder& build, QWidget* parent);
    void buildLineInput(ui::FormBuilder& build, QWidget* parent);

    // The steps of a showing.
    void resetEntry();
    void readDocTypes();
    void openDocument();
    void buildHeaderPanel();
    void showDebtPanel();
    void applyLinePanel();
    void appendHeader();
    void readyForLines();
    void setLineEntryEnabled(bool enabled);
    // Removes a document left without a store.
    void dropDraft();

    // The header panel's parts.
    void attachHeaderEdits(const std::vector<masterdata::VezerloRow>& rows);
    void headerButton(ui::TParaButton& button, const masterdata::ButtonSpec& spec);
    core::PickFilter headerFilter(const ui::TParaButton& button);
    QLineEdit* headerEdit(const std::string& field) const;
    void runExitCheck(QLineEdit* edit);
    bool headerEditing() const;
    bool lineEditing() const;
    void focusAfter(QWidget* control);
    void keepTypedText(ui::TParaButton& button, QLineEdit* edit);

    core::Td& td_;
    DocType type_;
    db::UpdateSql usql_forgfej;
    db::UpdateSql usql_forgsor;
    ui::DataSource ds_forgfej;
    ui::DataSource ds_forgsor;
    std::unique_ptr<masterdata::VezerloPanel> headerPanel_;

    QMenuBar* almenu;
    QAction* Ttel1;
    QAction* Tbbcikkkivlasztsaegyszerre1;
    QAction* Alapbizonylatkivlasztsa1;
    QSplitter* Splitter1;
    ui::ScrollBox* sb_fej;
    QWidget* p_tartozas;
    QLabel* l_tartft1;
    QLabel* l_tartft2;
    QLabel* l_tartnap1;
    QLabel* l_tartnap2;
    QLabel* l_tartozas1;
    QLabel* l_tartozas2;
    QLabel* l_tartozasossz;
    QLabel* l_csakkp;
    QLabel* l_hitelkeret;
    QLabel* l_hitelkeretossz;
    QWidget* p_fizetendo;
    QWidget* p_sorok;
    QWidget* p_sor;
    QWidget* p_keszlet;
    QWidget* p_nevek;
    QWidget* p_sorduma;
    QWidget* p_osszesen;
    ui::DBGrid* g_sorok;
    ui::DBNavigator* nav_sor;
    QLineEdit* e_keres;
    // the line input panel
    QLineEdit* e_ean;
    QLabel* l_ean;
    QLineEdit* e_partnerkod;
    QLabel* l_partnerkod;
    QLineEdit* e_szkod;
    QLabel* l_szkod;
    QLineEdit* e_gyarikod;
    QLabel* l_gyarikod;
    QLineEdit* e_cikk;
    QLineEdit* e_cikknev;
    QLineEdit* e_cikknev2;
    QLabel* l_raktar;
    QPushButton* b_raktar;
    QLineEdit* e_raktar;
    QLabel* l_raktarnev;
    QLineEdit* e_mennyiseg;
    QLabel* l_listaar;
    QLineEdit* e_ar;
    QLabel* l_afas;
    QLineEdit* e_bruttoar;
    QLabel* l_engedmeny;
    QLineEdit* e_engedmeny;
    QLineEdit* e_engert;
    QLineEdit* e_akcdev;
    QPushButton* b_sorkomment;
    QPushButton* b_gyariszam;
    QPushButton* b_tobbcikk;
    QPushButton* b_uj;
    QPushButton* b_ok;
    QPushButton* b_megsem;
    QPushButton* b_modosit;
    QPushButton* b_torol;
    QPushButton* b_beszur;
};

}  // namespace zerib::documents
