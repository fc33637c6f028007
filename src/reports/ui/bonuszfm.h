#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/ui/form.h"
#include "reports/bonusz.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::reports {

class Tqr_bonusz;

// "Havi forgalmi bónusz": settles a month's bonus of every customer (or one), writes the
// letter files into the chosen folder and prints or previews the letters.
class TBonuszFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TBonuszFm(core::Td& td);
    ~TBonuszFm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // Settles the month, then prints or previews the letters by the button that sent it; the
    // layout over its rows, or null when nothing was printed.
    Tqr_bonusz* B_MEGNEZClick(QObject* sender);
    void b_sdClick();
    void B_ugyfelClick();
    Tqr_bonusz& qr_bonusz();
    const BonuszRun& Run() const { return *run_; }

    QLineEdit* e_hova;
    QPushButton* b_sd;
    QLineEdit* e_ho;
    QLineEdit* e_ugyfelkod;
    QPushButton* B_ugyfel;
    QPushButton* B_NYOMTAT;
    QPushButton* B_MEGNEZ;
    QPushButton* B_VISSZA;
    QProgressBar* Gauge1;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    core::Td& td_;
    std::unique_ptr<BonuszRun> run_;
    std::unique_ptr<Tqr_bonusz> layout_;
};

}  // namespace zerib::reports
