#pragma once

#include <string>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

// "Árrés szorzók érvényesítése": after an article group's margins changed, writes the group's
// new prices dated on a chosen day. The article-group editor fills the fields and shows it
// modally.
namespace zerib::masterdata {

class Tarszorozfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tarszorozfm(core::Td& td);

    std::string GroupCode;
    std::string GroupName;
    double OldMargin = 0;
    double NewMargin = 0;
    double OldMargin2 = 0;
    double NewMargin2 = 0;
    // -1 when the group table has no purchase multiplier.
    double OldPurchaseMultiplier = -1;
    double NewPurchaseMultiplier = -1;

    // "&Indul az átszorzás".
    void Reprice();

  protected:
    void FormShow() override;

  private:
    void showPair(QLabel* oldLabel, QLabel* newLabel, double oldValue, double newValue);

    core::Td& td_;
    QLabel* l_csoport;
    QLabel* l_darab;
    QLabel* l_regiarres;
    QLabel* l_ujarres;
    QLabel* l_regiarresk;
    QLabel* l_ujarresk;
    QLabel* l_regibeszorzo;
    QLabel* l_ujbeszorzo;
    QLabel* l_besztitle1;
    QLabel* l_besztitle2;
    QLineEdit* e_datum;
    QPushButton* b_nap;
    QCheckBox* cb_felulir;
    QCheckBox* cb_akcios;
    QProgressBar* gauge;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::masterdata
