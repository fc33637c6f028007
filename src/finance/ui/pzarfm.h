#pragma once

#include <memory>
#include <optional>
#include <string>

#include "finance/pzar.h"
#include "platform/ui/form.h"

class QCheckBox;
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

// "Pénztár zárás": closes a cash desk under its next closing number, optionally empties it
// down to what stays there, and shows the closing list; an earlier closing is shown again by
// its number.
namespace zerib::finance {

class TP;
class TQR_PPegyenleg2;

class TPzarFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TPzarFm(core::Td& td);
    ~TPzarFm() override;

    // The handlers.
    void Button1Click();
    void B_ZARClick();
    void b_nyomtatClick();
    void B_VISSZAClick();

    // Takes the desk the user picked: its balance through the closing day and its last closing.
    void ChooseDesk(const CashDesk& desk);
    // The closing list, created with the form's first showing.
    TQR_PPegyenleg2& QR_PPegyenleg2();

    QLineEdit* E_PENZTAR;
    QPushButton* Button1;
    QLabel* L_penztarnev;
    QLabel* L_IG;
    QLabel* L_egyenleg;
    QLabel* L_TOL;
    QCheckBox* CB_kibizonylat;
    QLineEdit* E_FT;
    QCheckBox* CB_AFALISTA;
    QPushButton* B_ZAR;
    QPushButton* B_VISSZA;
    QLineEdit* e_datum;
    QPushButton* b_nyomtat;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void showClosingList(const CashDesk& desk, int number, const std::string& date);
    void clearDesk();

    core::Td& td_;
    TP& P_;
    std::optional<CashDesk> desk_;
    ClosingDeskState state_;  // as read when the desk was chosen
    std::unique_ptr<TQR_PPegyenleg2> layout_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
