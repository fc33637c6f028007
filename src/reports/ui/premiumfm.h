#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/worktable.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "reports/premium.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::reports {

class TQR_premium;

// "Prémium lista": the forint sales of the agents' customers over a fulfilment-date range with
// their open and overdue debt, previewed, printed or stored per customer or per document.
class TPremiumFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TPremiumFm(core::Td& td);
    ~TPremiumFm() override;

    // Today, "yyyy.mm.dd": what is overdue; a test fixes it.
    std::function<std::string()> Today;

    PremiumFilter Filter() const;
    // Every action runs the list into the work table, then hands on the result the sender
    // names: B_NYOMTAT prints, B_MEGNEZ previews, B_letarol stores per customer and
    // B_bizonylatok per document.
    void B_MEGNEZClick(QObject* sender);
    TQR_premium& qr_premium();

    QLineEdit *E_TOL, *E_IG, *E_UGYNOKOK;
    QPushButton* B_UGYNOK;
    QCheckBox* cb_reszletes;
    QPushButton *B_NYOMTAT, *B_MEGNEZ, *B_letarol, *B_bizonylatok, *B_VISSZA;
    QProgressBar* Gauge1;
    // The per-document result, stored by B_bizonylatok.
    db::Query q_bizonylatok;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    core::Td& td_;
    std::unique_ptr<core::ReportWorkTable> table_;
    std::unique_ptr<TQR_premium> layout_;
};

}  // namespace zerib::reports
