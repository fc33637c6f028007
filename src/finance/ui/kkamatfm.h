#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "finance/kkamat.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::finance {

class Tqr_kkamat;

// "Késedelmi kamat számítás": the late-paid customer invoices with their interest, printed,
// previewed or stored. The list is built again only when a parameter changed.
class TKkamatFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TKkamatFm(core::Td& td);
    ~TKkamatFm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // Builds the list when needed, then prints, previews or stores it by the button that sent
    // it; the layout over its rows, or null when nothing was listed.
    Tqr_kkamat* B_MEGNEZClick(QObject* sender);
    void B_ugyfelClick();
    void b_visszaClick();
    Tqr_kkamat& qr_kkamat();
    const LateInterestList& List() const { return *list_; }

    QLineEdit* e_szlakelttol;
    QLineEdit* e_szlakeltig;
    QLineEdit* e_fizhattol;
    QLineEdit* e_fizhatig;
    QLineEdit* e_ugyfelkod;
    QLineEdit* e_ertek;
    QPushButton* b_szlakelttol;
    QPushButton* b_szlakeltig;
    QPushButton* b_fizhattol;
    QPushButton* b_fizhatig;
    QPushButton* B_ugyfel;
    QPushButton* B_NYOMTAT;
    QPushButton* B_KEPERNYO;
    QPushButton* B_LETAROL;
    QPushButton* b_vissza;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    KkamatParams params() const;

    core::Td& td_;
    std::unique_ptr<LateInterestList> list_;
    std::unique_ptr<Tqr_kkamat> layout_;
};

}  // namespace zerib::finance
