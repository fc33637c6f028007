#pragma once

#include <optional>
#include <string>

#include "core/editmode.h"
#include "core/modefields.h"
#include "orders/forgktg.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/entrymodes.h"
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
class FormBuilder;
}  // namespace zerib::ui

// "Költség ráterhelése a bizonylatra": the later costs of one goods-receipt version, typed in
// or taken over from a recorded cost invoice, and their spreading onto the receipt's lines.
// The receipts list sets the three mode fields and shows the form modally.
namespace zerib::orders {

class Tforgktgfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tforgktgfm(core::Td& td);

    // Set by the opener.
    std::string DocTypeCode;
    std::string DocNumber;
    std::string DocVersion;

    core::EditMode Mode() const { return mode_; }
    double VatMultiplier() const { return afaszorzo_; }

    db::Query q_forgveg;

    // entry
    QLineEdit *e_kod, *e_elojel, *e_devizanem, *e_arfolyam, *e_afakulcs, *e_szazalek, *e_ertek,
        *e_ftertek, *e_brutto;
    QPushButton *b_kod, *b_elojel, *b_devizanem, *b_afakulcs;
    // the receipt
    QWidget* p_eredeti;
    QLabel *l_tipus, *l_tipusnev, *l_bizonylat, *l_nettoert, *l_devizanem, *l_nettoft, *l_state;
    QLineEdit* e_teljkelt;
    QPushButton* b_naptar;
    // the cost invoice
    QWidget* p_ktgszamla;
    QLineEdit *e_ktgtipus, *e_ktgbiz;
    QPushButton *b_ktgtipus, *b_ktgbiz;
    QLabel *l_ktgnetto, *l_ktgdeviza;
    // actions
    QPushButton *b_uj, *b_mod, *b_tarol, *b_megsem, *b_torol, *Mindensortorlese, *getszamla,
        *b_raterhel, *Vege, *Elsosor, *Elozosor, *Kovetkezosor, *Utolsosor;
    ui::DBGrid* DBG_forgveg;

    void b_ujClick();
    void b_modClick();
    void b_tarolClick();
    void b_megsemClick();
    void b_torolClick();
    void MindensortorleseClick();
    void getszamlaClick();
    void b_raterhelClick();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    // forgktgfm.cpp: building, opening and the list
    void buildEntry(ui::FormBuilder& build);
    void buildHeader(ui::FormBuilder& build);
    void buildButtons(ui::FormBuilder& build);
    void setMode(core::EditMode mode);
    ReceiptKey receiptKey() const;
    void reopenList(const std::string& at);
    void showCurrentRow();
    void loadRow(const db::Dataset& row);
    void clearEntry();
    // forgktgfmentry.cpp: filling an entry, the store and the cost invoice
    void e_kodExit();
    void b_kodClick();
    void e_devizanemExit();
    void b_devizanemClick();
    void b_afakulcsClick();
    void e_szazalekExit();
    void e_ertekExit();
    void e_bruttoExit();
    void b_ktgtipusClick();
    void b_ktgbizClick();
    void takeCostCode(const std::string& code);
    void takeCurrency(const std::string& code);
    CostEntry readEntry() const;

    core::Td& td_;
    ui::DataSource ds_forgveg;
    ui::EntryModeControls modes_;
    core::EditMode mode_ = core::EditMode::Browse;
    std::optional<ReceiptCostHeader> header_;
    std::optional<CostInvoice> invoice_;
    double afaszorzo_ = 0;
    bool loading_ = false;
};

}  // namespace zerib::orders
