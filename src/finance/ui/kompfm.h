#pragma once

#include <memory>
#include <string>
#include <vector>

#include "finance/komp.h"
#include "platform/ui/form.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class CheckListBox;
}

// "Kompenzáció": a partner's open receivables ticked against his open payables in one
// currency and offset on "Befejez", with the offsetting letter offered at once.
namespace zerib::finance {

class TP;
class OffsettingLetterPreview;

class TKompFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TKompFm(core::Td& td);
    ~TKompFm() override;

    void Ujbizonylat1Click();
    void BefejezClick();
    void Vissza1Click();
    void B_ugyfelClick();
    void E_ugyfelExit();
    void B_DevizaClick();
    void B_szamlakClick();
    void clb_tartozikClickCheck();
    void clb_kovetelClickCheck();
    void b_teljkeltClick();
    void b_fizhatidoClick();

    QMenuBar* MainMenu1;
    QAction* Ujbizonylat1;
    QAction* Befejez1;
    QAction* Vissza1;
    QWidget* P_FEJ;
    QLineEdit* E_szamlaszam;
    QLineEdit* E_teljkelt;
    QPushButton* b_teljkelt;
    QLineEdit* E_ugyfel;
    QPushButton* B_ugyfel;
    QLabel* l_ugyfel;
    QLineEdit* e_fizhatido;
    QPushButton* b_fizhatido;
    QLineEdit* E_DEVIZA;
    QPushButton* B_Deviza;
    QPushButton* B_szamlak;
    ui::CheckListBox* clb_tartozik;
    ui::CheckListBox* clb_kovetel;
    QLabel* L_tartozik;
    QLabel* L_kovetel;

    // The records of the list lines, in list order.
    std::vector<Aszamla> Tartozik, Kovetel;
    // The running totals of the ticked lines.
    double TartozikOsszeg = 0, KovetelOsszeg = 0;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void closeLists();
    void resetForm();
    void clickCheck(ui::CheckListBox* list, const std::vector<Aszamla>& records, double& total,
                    QLabel* label);
    std::vector<Aszamla> ticked(ui::CheckListBox* list, const std::vector<Aszamla>& records) const;

    core::Td& td_;
    TP& P_;
    bool listsOpen_ = false;
    std::unique_ptr<OffsettingLetterPreview> letter_;
};

}  // namespace zerib::finance
