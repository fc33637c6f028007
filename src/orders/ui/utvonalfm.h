#pragma once

#include <memory>

#include "orders/utvonal.h"
#include "platform/ui/form.h"

class QAction;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class RadioGroup;
}

namespace zerib::orders {

class Tqrszallitani;

// The filter form of the delivery schedule of reservations: route, deadline, delivery mode,
// customer and group, which customers and how much detail; previews or prints the schedule.
class Tutvonalfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tutvonalfm(core::Td& td);
    ~Tutvonalfm() override;

    // The filters as the controls hold them.
    UtvonalFilter Filter() const;
    UtvonalDetail Detail() const;
    // The layout, made on first use.
    Tqrszallitani& Layout();

    void KepernyoreClick(QObject* sender);
    void NyomtatobeallitasClick();

    QMenuBar* MainMenu1;
    QAction* Nyomtatra1;
    QLineEdit* e_utvonal;
    QLineEdit* e_datumtol;
    QPushButton* b_datumtol;
    QLineEdit* e_datumig;
    QPushButton* b_datumig;
    QLineEdit* e_szallmod;
    QPushButton* b_szallmod;
    QLineEdit* e_ugyfel;
    QPushButton* b_ugyfel;
    QLineEdit* e_ugyfcsop;
    QPushButton* b_ugyfcsop;
    ui::RadioGroup* rg_helyi;
    ui::RadioGroup* rg_szint;
    QPushButton* b_kepernyore;
    QPushButton* b_nyomtatora;
    QPushButton* b_vissza;

  private:
    core::Td& td_;
    std::unique_ptr<Tqrszallitani> layout_;
};

}  // namespace zerib::orders
