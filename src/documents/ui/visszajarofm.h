#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

// "Visszajáró összeg": the amount to pay in large figures and the change from the money
// received. Made at start-up; the store of a cash document sets AmountDue and shows it.
namespace zerib::documents {

class Tvisszajarofm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    // Made through the form catalogue like the other dialogs; it reads no data.
    explicit Tvisszajarofm(core::Td&);

    // The amount to pay as the opener formats it ("0.##").
    std::string AmountDue;

    QLineEdit* e_kapott;
    QLabel* l_fizetendo;
    QLabel* l_visszajaro;
    QPushButton* b_tovabb;

    void FormShow() override;
    void e_kapottExit();
    void b_tovabbClick();

  private:
    double amountDue() const;
};

}  // namespace zerib::documents
