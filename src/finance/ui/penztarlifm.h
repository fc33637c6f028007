#pragma once

#include <memory>
#include <string>
#include <vector>

#include "finance/penztarli.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::finance {

class Tqr_penztarli;

// "Pénztári forgalom": the cash vouchers of one of the desks the user may see, narrowed by
// period, cashier, customer and voucher numbers; printed, previewed or exported.
class TpenztarliFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TpenztarliFm(core::Td& td);
    ~TpenztarliFm() override;

    // Prints, previews or exports by the button that sent it; the layout with its rows, or
    // null when there was nothing to list.
    Tqr_penztarli* B_NYOMTATClick(QObject* sender);
    Tqr_penztarli& qr_penztarli();
    TurnoverFilter ReadFilter() const;

    // The desks the user may see, with the restriction line bound to the user's desk.
    db::Query Q_penztar;

    QLineEdit* E_TOL;
    QLineEdit* E_IG;
    QComboBox* DBLCB_penztar;
    QLineEdit* E_PENZTAROS;
    QLineEdit* E_UGYFELKOD;
    QPushButton* B_ugyfel;
    QLineEdit* E_BTOL;
    QLineEdit* E_BIG;
    QLineEdit* E_KTOL;
    QLineEdit* E_KIG;
    QLabel* l_tilosap;
    QPushButton* B_KEPERNYO;
    QPushButton* B_NYOMTAT;
    QPushButton* B_TABLA;
    QPushButton* B_VISSZA;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void B_ugyfelClick();

    core::Td& td_;
    std::vector<std::string> codes_;
    std::unique_ptr<Tqr_penztarli> layout_;
};

}  // namespace zerib::finance
