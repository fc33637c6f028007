#pragma once

#include <functional>
#include <memory>

#include "finance/fizfel.h"
#include "platform/ui/form.h"

class QCheckBox;
class QWidget;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}
namespace zerib::report {
class Report;
}
namespace zerib::ui {
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

// The payment reminder form: the customer, the due-date limit, the kind of reminder and two
// remark lines; the letters go to the printer, the preview or (the maker's user) the export.
namespace zerib::finance {

class TQR_fizfel;

// What the pressed output button asks of a letter run.
enum class LetterOutput { Printer, Preview, Store };

// The common steps of the letter forms: the date edit's rules (a double click picks a date,
// a date later than today becomes today when left), the maker's controls, and the output of
// the rows (" Nincs mit nyomtatni " when there are none).
void WireLetterDate(QLineEdit* edit);
void ShowMakerControls(const core::Td& td, QCheckBox* check, QPushButton* store);
void DeliverLetters(report::Report& layout, db::Dataset& rows, LetterOutput output);

// The controls both letter forms end with: the kind of letter, the maker's tick (ticked),
// the form's own control under it, the progress and the output buttons, each output button
// wired to the run and "&Vissza" to closing the form.
struct LetterControls {
    ui::RadioGroup* RG_TIPUS = nullptr;
    QCheckBox* CB_ellenoriz = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton *B_NYOMTAT = nullptr, *B_MEGNEZ = nullptr, *B_letarol = nullptr,
                *B_VISSZA = nullptr;
};
LetterControls BuildLetterControls(ui::FormBuilder& build, ui::Form& form, const char* title,
                                   const char* const (&items)[2], QWidget* own,
                                   std::function<void(LetterOutput)> run);

class TFizfelFm : public ui::Form, public LetterControls {
    Q_OBJECT
  public:
    explicit TFizfelFm(core::Td& td);
    ~TFizfelFm() override;

    void B_MEGNEZClick(LetterOutput output);

    QLineEdit *E_UGYFELKOD, *E_FIG, *Edit1, *Edit2;
    QPushButton* B_ugyfel;
    std::unique_ptr<TQR_fizfel> QR_fizfel;
    PaymentReminders Reminders;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    core::Td& td_;
};

}  // namespace zerib::finance
