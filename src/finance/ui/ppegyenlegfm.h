#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "finance/cashdesks.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::finance {

class TQR_PPegyenleg;

// "Pénztári egyenleg": the cash book of one desk, or of every forint desk together, for a
// period, printed, previewed or handed to the spreadsheet export. The desks offered follow
// the user's desk restriction.
class TPPegyenlegFM : public ui::Form {
    Q_OBJECT
  public:
    explicit TPPegyenlegFM(core::Td& td);
    ~TPPegyenlegFM() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // The desks in the combo, in its order.
    const std::vector<CashDesk>& Desks() const { return desks_; }
    // Prints, previews or exports the cash book by the button that sent it.
    void B_NYOMTATClick(QObject* sender);
    // The layout made ready for the chosen period and desk; null after the refusal.
    TQR_PPegyenleg* PrepareCashBook();

    QLineEdit* E_TOL;
    QPushButton* b_naptartol;
    QLineEdit* E_IG;
    QPushButton* b_naptarig;
    QComboBox* cbx_penztar;
    QCheckBox* CB_osszes;
    QLabel* l_tilosap;
    QPushButton* B_NYOMTAT;
    QPushButton* B_KEPERNYO;
    QPushButton* B_TABLA;
    QPushButton* B_VISSZA;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void CB_osszesClick();
    core::Td& td_;
    std::vector<CashDesk> desks_;
};

}  // namespace zerib::finance
