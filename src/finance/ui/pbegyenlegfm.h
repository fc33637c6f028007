#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "finance/pbegyenleg.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// "Időszaki banki forgalom": the bank items of one own account over a period, previewed on
// the bank list or saved to a file. The opener names the account to stand on in BankCode.
namespace zerib::finance {

class TP;
class TQR_PBegyenleg;

class TPBegyenlegFm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit TPBegyenlegFm(core::Td& td);
    ~TPBegyenlegFm() override;

    // The account (SZ_BANKSZ.KOD) to stand on; empty: the first one.
    std::string BankCode;

    // The handlers; Store saves the rows instead of previewing them.
    void b_indulClick(bool Store);
    void b_tolClick();
    void b_igClick();
    void B_ugyfelClick();
    void b_ugyfelcsopClick();
    void e_ugyfelExit();
    void B_VISSZAClick();

    // The chosen account; nullptr without one.
    const BankAccount* ChosenAccount() const;
    BankListFilter ReadFilter() const;
    TQR_PBegyenleg& QR_PBegyenleg();

    db::Query q_banksz;
    QLineEdit* e_tol;
    QPushButton* b_tol;
    QLineEdit* e_ig;
    QPushButton* b_ig;
    QComboBox* dblcb_banksz;
    QLineEdit* e_sorszamtol;
    QLineEdit* e_sorszamig;
    QLineEdit* e_ugyfel;
    QPushButton* B_ugyfel;
    QLabel* l_ugyfel;
    QLineEdit* e_ugyfelcsop;
    QPushButton* b_ugyfelcsop;
    QLabel* l_ugyfelcsop;
    QCheckBox* cb_forgfej;
    QLabel* l_nix;
    QPushButton* b_indul;
    QPushButton* b_letarol;
    QPushButton* B_VISSZA;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void openAccounts();

    core::Td& td_;
    TP& P_;
    std::vector<BankAccount> accounts_;
    std::vector<std::string> codes_;
    std::unique_ptr<TQR_PBegyenleg> layout_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
