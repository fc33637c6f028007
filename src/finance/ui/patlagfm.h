#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/ui/form.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::finance {

class DailyClosings;
class Tqr_patlag;

// "Pénztári átlag záróegyenleg": the daily closings of the forint desks the user may see over
// a period, with their averages; printed, previewed or stored.
class TPatlagFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TPatlagFm(core::Td& td);
    ~TPatlagFm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // Prints, previews or stores by the button that sent it; the layout with its rows, or
    // null when there was nothing to list.
    Tqr_patlag* B_NYOMTATClick(QObject* sender);
    Tqr_patlag& qr_patlag();
    void B_penztarClick();

    QLineEdit* E_TOL;
    QLineEdit* E_IG;
    QLineEdit* E_PENZTAR;
    QPushButton* B_penztar;
    QProgressBar* Gauge1;
    QPushButton* B_KEPERNYO;
    QPushButton* B_NYOMTAT;
    QPushButton* B_LETAROL;
    QPushButton* B_VISSZA;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;

  private:
    core::Td& td_;
    std::unique_ptr<DailyClosings> closings_;
    std::unique_ptr<Tqr_patlag> layout_;
};

}  // namespace zerib::finance
