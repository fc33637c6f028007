#pragma once

#include <string>

#include "core/evzaras.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {

class Td;

// The year-end closing: its warnings, the folder of the closed year's copy, the options, and
// the run step by step.
class Tevzarasfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tevzarasfm(Td& td);

    std::string NextYear;
    YearEndTypeLists Types;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void b_indulClick();
    void showStep(const std::string& stepName);
    void showProgress(int done, int total);
    // Which steps an earlier start finished, and where the next start goes on.
    void showState();

    Td& td_;
    QLabel* l_aktev;
    QLineEdit* E_MAPPA;
    QPlainTextEdit* m_figyelem;
    QCheckBox* cb_nullas;
    QCheckBox* cb_kihagy;
    QLabel* l_allapot;
    QLabel* l_lepes;
    QProgressBar* pb_folyamat;
    QLabel* l_indult;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::core
