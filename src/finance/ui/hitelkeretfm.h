#pragma once

#include "finance/hitelkeret.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::finance {

// "Vevő hitelkerete és egyenlege": the customers with a credit limit beside their forint
// balance, shown in the text viewer.
class ThitelkeretFm : public ui::Form {
    Q_OBJECT
  public:
    explicit ThitelkeretFm(core::Td& td);

    // Builds the list and shows it modally in the text viewer.
    void B_NYOMTATClick();
    void b_visszaClick();

    const CreditLimitList& List() const { return list_; }

    QLabel* l_db;
    QProgressBar* Gauge1;
    QPushButton* B_NYOMTAT;
    QPushButton* b_vissza;
    db::Query q_lista;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    core::Td& td_;
    CreditLimitList list_;
};

}  // namespace zerib::finance
