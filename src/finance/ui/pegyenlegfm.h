#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::finance {

class FinancialBalance;
class TQR_pegyenleg;

// "Pénzügyi egyenleg": the cash and bank balances at the end of a day and, for a day after
// today, the forecast of the open invoices due by then, previewed or printed.
class TPegyenlegFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TPegyenlegFm(core::Td& td);
    ~TPegyenlegFm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // Builds the balance; previews it (Print false) or prints it. The layout with its rows, or
    // null when nothing was built.
    TQR_pegyenleg* B_MEGNEZClick(bool Print);
    TQR_pegyenleg& QR_pegyenleg();

    QLineEdit* E_DATUM;
    QCheckBox* CB_reszletes;
    QProgressBar* PB1;
    QPushButton* B_MEGNEZ;
    QPushButton* B_NYOMTAT;
    QPushButton* B_VISSZA;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    std::string todayText() const;
    void E_DATUMChange();

    core::Td& td_;
    std::unique_ptr<FinancialBalance> balance_;
    std::unique_ptr<TQR_pegyenleg> layout_;
};

}  // namespace zerib::finance
