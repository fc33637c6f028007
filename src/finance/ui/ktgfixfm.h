/*
 * Declares a form whose Mode value ties a list query, an entry panel and four code combos
 * together. The button handlers change the mode through setMode, which also switches the controls,
 * while fillEntry and readEntry carry data between the list row and the panel.
 */
#pragma once

#include <string>
#include <vector>

#include "core/editmode.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/entrymodes.h"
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
}

namespace zerib::finance {

struct KtgfixAccount;

// "Költség számla rögzítése": lists, adds and changes the cost-collector accounts that cash
// and bank items settle without an invoice.
class Tktgfixfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tktgfixfm(core::Td& td);
    ~Tktgfixfm() override;

    void b_ujClick();
    void b_modClick();
    void b_tarolClick();
    void b_megsemClick();
    void b_keresClick();
    void e_szamlakeresChange();

    // To be changed through setMode only; a direct assignment would leave the controls and the
    // caption in the old state.
    core::EditMode Mode = core::EditMode::Browse;

    QLabel* l_state;
    QPushButton *b_vissza, *b_uj, *b_mod, *b_tarol, *b_megsem;
    QComboBox *cbx_tipus_szur, *cbx_sz_biztip, *cbx_ntipus, *cbx_devizanem;
    QPushButton *b_keres, *b_aktiv;
    QLabel* l_db;
    QLineEdit *e_szamlakeres, *e_szamlaszam, *e_ugyfelnev, *e_aktiv;
    ui::DBGrid* DBGrid1;

    db::Query q_forgfej, q_sz_biztip, q_sz_ntip, q_sz_deviza;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void setMode(core::EditMode mode);
    void clearEntry();
    void fillEntry();
    KtgfixAccount readEntry() const;

    core::Td& td_;
    // Declared after q_forgfej, to which it points, so it is destroyed before the query.
    ui::DataSource ds_forgfej;
    ui::EntryModeControls modes_;
    // Each vector runs parallel to the items of its combo, so both have to be filled together.
    std::vector<std::string> biztipCodes_, szurCodes_, ntipCodes_, devizaCodes_;
};

}  // namespace zerib::finance
