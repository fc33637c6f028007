#pragma once

#include <memory>

#include "finance/egyenlegkozlo.h"
#include "finance/ui/fizfelfm.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

// The balance notice form: the customer or a customer group, the balance date, detailed or
// summary letters and the editable letter text.
namespace zerib::finance {

class TQR_egyenlegkozlo;

class TegyenlegkozloFm : public ui::Form, public LetterControls {
    Q_OBJECT
  public:
    explicit TegyenlegkozloFm(core::Td& td);
    ~TegyenlegkozloFm() override;

    void B_MEGNEZClick(LetterOutput output);

    QLineEdit *E_UGYFELKOD, *e_ugycsop, *E_IG;
    QLabel *l_ugyfel, *l_ugycsop;
    QPushButton *B_ugyfel, *b_ugycsop;
    QPlainTextEdit* mrizsa;
    std::unique_ptr<TQR_egyenlegkozlo> QR_egyenlegkozlo;
    BalanceNotices Notices;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void pick(const char* table, const char* filter, QLineEdit* code, QLabel* name);

    core::Td& td_;
};

}  // namespace zerib::finance
