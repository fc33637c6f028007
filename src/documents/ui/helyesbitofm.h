#pragma once

#include <string>

#include "core/modefields.h"
#include "documents/helyesbito.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class ScrollBox;
class TParaButton;
}  // namespace zerib::ui

// "Helyesbítő számla": a corrective invoice of one stored invoice, built as a draft under a
// temporary number. The header panel shows the invoice's header from the control module's
// rows; the invoice's and its earlier corrections' lines stand above, the draft's below with
// the line editor. Every opening starts a new draft; leaving without a store removes it.
namespace zerib::documents {

class Thelyesbitofm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Thelyesbitofm(core::Td& td);

    // Set by the opener before each showing.
    std::string OrigDocTypeCode, OrigDocNumber, OrigDocVersion, FirstInvoiceNumber, ControlModule;

    CorrectionState st;
    CorrectionQueries q;

    // The header panel from the module's rows (or every field of Source without any); the
    // number of row slots used.
    int BuildHeaderPanel(ui::ScrollBox& Box, const std::string& Modul, db::Dataset& Source);
    // Each field of DataSet with an edit "DBE_" + field (any case) in Container shows its value.
    void FillEdits(const db::Dataset& DataSet, QWidget& Container);

    void aktualismodClick();
    void ujsorClick();
    void b_modClick();
    void b_megsemClick();
    void b_okClick();
    void b_torolClick();
    void MindentvisszaClick();
    void b_aruvalClick();
    void b_raktarvalClick();
    void dbe_arukodExit(QWidget* next);
    void vegeClick();
    // "Bizonylat befejezése": the draft stored under its final number; the window closes.
    void befejezesClick();
    void ShowCorrectionTotals();
    void SetBrowseMode(bool Browse);

    void PickButtonClick(ui::TParaButton& Button);
    void DateButtonClick(ui::TParaButton& Button);
    void ValueButtonClick(ui::TParaButton& Button);
    void NameButtonClick();
    void b_kivalasztClick();
    void b_kpsmegsemClick();
    void e_keresChange();

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildControls();
    QWidget* buildLineEditor();
    QWidget* buildNamePanel();
    void buildMenu();
    void wireEvents();
    void colourGrids();
    void hookHeaderButtons(const std::string& Modul);
    EditorText headerTexts();
    CorrectionLineEdits readLineEdits() const;
    void showLineEdits(const CorrectionLineEdits& edits);
    void takeArticle(const db::Dataset& article);
    void focusLineField(const std::string& field);
    void leaveNamePanel();

    core::Td& td_;
    // The article the line editor showed when it was filled; only a new code fills the line.
    std::string lineArticle_;
    ui::DataSource ds_mult, ds_mod, ds_kpsnev;

    ui::ScrollBox* sb_fej;
    QWidget* p_kpsnev;
    ui::DBGrid* grid_kpsnev;
    QLineEdit* e_keres;
    QPushButton* b_kivalaszt;
    QPushButton* b_kpsmegsem;
    ui::DBGrid* grid_mult;
    ui::DBGrid* grid_mod;
    QPushButton* b_aktualismod;
    QPushButton* b_ujsor;
    QPushButton* b_mod;
    QPushButton* b_torol;
    QPushButton* b_ok;
    QPushButton* b_megsem;
    QLabel *l_nettoorig, *l_afaorig, *l_bruttoorig, *l_netto, *l_afa, *l_brutto, *l_fizetendo;
    QWidget* sb_sor;
    QLineEdit *dbe_arukod, *dbe_arunev, *dbe_arunev2, *dbe_raktar, *dbe_mennyiseg, *dbe_inputar,
        *dbe_engedmeny, *dbe_engert, *dbe_nettoar, *dbe_afakulcs, *dbe_afaszorzo;
    QPushButton* b_aruval;
    QPushButton* b_raktarval;
    QLabel* l_raktar;
};

}  // namespace zerib::documents
