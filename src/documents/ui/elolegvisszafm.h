#pragma once

#include <string>

#include "documents/elolegvissza.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

// "Előleg visszafizetése": pays back all or part of the advance invoice the advance list
// hands over. Made on first use and kept; every showing starts from the fields then set and
// makes at most one refund.
namespace zerib::documents {

class Telolegvisszafm : public ui::Form {
    Q_OBJECT
  public:
    explicit Telolegvisszafm(core::Td& td);
    ~Telolegvisszafm() override;

    // Set by the advance list before it shows the form.
    std::string AdvanceDocTypeCode;
    std::string AdvanceDocNumber;
    int AdvanceVersion = 1;
    double AdvanceGross = 0;
    double AdvanceOffset = 0;
    std::string AdvanceVatFlag;

    void View();
    void PickPayMode();
    void PickDueDate();
    void Start();

  protected:
    void FormShow() override;

  private:
    AdvanceRefund refund() const;

    core::Td& td_;
    std::string refundType_;

    QLabel* l_tipus;
    QLabel* l_tipusnev;
    QLabel* l_bizonylat;
    QLabel* l_befizetve;
    QLabel* l_beszamitott;
    QLabel* l_afas;
    QLineEdit* e_vissza;
    QPushButton* b_fizmod;
    QLineEdit* e_fizmod;
    QLabel* l_fizmodnev;
    QPushButton* b_datum;
    QLineEdit* e_fizhatido;
    QPushButton* b_megtekint;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::documents
