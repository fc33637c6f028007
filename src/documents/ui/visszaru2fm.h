#pragma once

#include <string>

#include "core/modefields.h"
#include "documents/visszaru2.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QComboBox;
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
}  // namespace zerib::ui

// "Visszáru bizonylat": a return against one stored document, built as a draft under a
// temporary number. The header panel is the record editor in return mode; the source's and
// its earlier returns' lines stand above, the draft's below with a line editor that changes
// only the quantity. Every opening starts a new draft; leaving without a store removes it.
namespace zerib::documents {

class Tvisszaru2fm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tvisszaru2fm(core::Td& td);

    // Set by the opener before each showing.
    std::string OrigDocTypeCode, OrigDocNumber, OrigDocVersion, ControlModule;

    ReturnState st;
    ReturnQueries q;

    void aktualismodClick();
    void b_modClick();
    void b_torolClick();
    void b_okClick();
    void b_megsemClick();
    void MindentvisszaClick();
    void cb_sorrendClick();
    void e_keresChange();
    void ShowReturnTotals();
    bool CheckReturn();
    void SetBrowseMode(bool Browse);
    void AdatokellenorzeseClick();
    void probanyomatClick();
    void befejezesClick();
    void vegeClick();

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildControls();
    QWidget* buildLineEditor();
    void buildMenu();
    void wireEvents();
    EditorText headerTexts();
    CorrectionLineEdits readLineEdits() const;
    void showLineEdits(const CorrectionLineEdits& edits);
    void showOriginalTotals();

    core::Td& td_;
    ui::DataSource ds_mult, ds_mod;

    ui::ScrollBox* sb_fej;
    ui::DBGrid* grid_mult;
    ui::DBGrid* grid_mod;
    QPushButton *b_aktualismod, *b_mod, *b_torol, *b_ok, *b_megsem;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    QLabel *l_nettoorig, *l_afaorig, *l_bruttoorig, *l_nettodevorig, *l_bruttodevorig;
    QLabel *l_nettodev, *l_bruttodev, *l_netto, *l_afa, *l_brutto, *l_fizetendo;
    QWidget* sb_sor;
    QLineEdit *e_arukod, *e_arunev, *e_arunev2, *e_raktar, *e_mennyiseg, *e_inputar, *e_engedmeny,
        *e_nettoar, *e_afakulcs;
};

}  // namespace zerib::documents
