#pragma once

#include <memory>

#include "core/modefields.h"
#include "finance/egyenleg2.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class RadioGroup;
}

// The customer and supplier account statement; the main menu tells the sides apart by the
// form's tag (0 customers, 1 suppliers) and gives it the clicked item's caption.
namespace zerib::finance {

class TQR_egyenleg2;

// The menu's modes reach it as mode fields; it binds none, its side comes as the Tag.
class TEgyenleg2FM : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit TEgyenleg2FM(core::Td& td);
    ~TEgyenleg2FM() override;

    // Builds the statement, then previews it or (Store) hands it to the export.
    void B_MEGNEZClick(bool Store);

    QLineEdit *E_FTOL, *E_FIG, *E_TOL, *E_IG, *E_UGYFELKOD, *E_UGYCSOP, *E_SZAMLASZAM, *E_TIPUS,
        *E_MIKORI, *e_ugycsopNO, *e_jeloles, *e_jelolesNO;
    QPushButton *B_ugyfel, *B_UGYCSOP, *Button2, *b_ugycsopNO, *b_megtekint, *B_letarol, *B_VISSZA;
    ui::RadioGroup* RG_1;
    QCheckBox *CB_JAVIT, *CB_ellenoriz;
    QProgressBar* ProgressBar1;
    std::unique_ptr<TQR_egyenleg2> QR_egyenleg2;
    AccountStatement Statement;

  protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void appendPicked(QLineEdit* edit, const char* table, const char* filter, bool once);

    core::Td& td_;
};

}  // namespace zerib::finance
