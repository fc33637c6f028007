#pragma once

#include <optional>
#include <string>

#include "finance/pleir.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

// The write-off of the whole open balance of one customer or supplier invoice.
namespace zerib::finance {

class TP;

class Tpleirfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tpleirfm(core::Td& td);

    void cb_vevoClick();
    void b_szamlaszamClick();
    void b_leirClick();
    void b_igClick();
    void b_teljkeltClick();
    void b_visszaClick();

    QCheckBox* cb_vevo;
    QComboBox* cbx_vevo;
    QComboBox* cbx_szallito;
    QLineEdit* e_szamlaszam;
    QPushButton* b_szamlaszam;
    QLineEdit* e_ig;
    QPushButton* b_ig;
    QLineEdit* e_komment;
    QLineEdit* e_teljkelt;
    QPushButton* b_teljkelt;
    QLabel* l_ugyfelnev;
    QLabel* l_ugyfelcim;
    QLabel* l_ertek;
    QPushButton* b_leir;
    QPushButton* b_vissza;

    // The types beside the combos' lines, in combo order.
    WriteOffTypes Types;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    // The type chosen in the combo of the active side.
    std::optional<WriteOffType> chosenType() const;
    void show(const WriteOffInvoice& invoice);

    core::Td& td_;
    TP& P_;
};

}  // namespace zerib::finance
