#pragma once

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// "Napi tevékenységi napló": the documents of a date range with the versions their changes
// replaced, their lines and the master-data changes, stored as one workbook.
class Tnaplofm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tnaplofm(core::Td& td);

    void b_indulClick();

    QLineEdit* e_bizkelttol;
    QLineEdit* e_bizkeltig;
    QCheckBox* cb_cikk;
    QCheckBox* cb_torzs;
    QLabel* l_state;
    QProgressBar* pbar;
    QPushButton* b_indul;
    QPushButton* b_vissza;

  protected:
    void FormShow() override;

  private:
    core::Td& td_;
};

}  // namespace zerib::reports
