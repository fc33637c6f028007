#pragma once

#include <optional>
#include <string>

#include "platform/ui/form.h"

class QCalendarWidget;
class QPushButton;

// The date picker: a month calendar in a small modal window. PickDate asks through the
// dialog service, which shows this form in the program and answers from the script in tests.
namespace zerib::core {

// The date picker form, made once and kept for the session.
class TgetdatumFm : public ui::Form {
    Q_OBJECT
  public:
    TgetdatumFm();

    // Set when the user chose a date ("&OK (Kiválaszt)" or a double click on a day).
    bool DateChosen = false;

    // Shows the calendar on the date of startDate ("yyyy.mm.dd", today when it is no date)
    // and waits; the chosen date as "yyyy.mm.dd", nothing when the user left with "Vissza".
    std::optional<std::string> choose(const std::string& startDate);

  protected:
    void FormShow() override;

  private:
    void moveByYears(int years);

    QPushButton* B_vissza;
    QPushButton* b_oke;
    QPushButton* b_yearminus;
    QPushButton* b_yearplus;
    QCalendarWidget* MC_1;
};

// Lets the user pick a date, starting on dateText when it is a valid date text (the short
// forms "yyyymm", "yyyy.mm" and "yyyymmdd" start on the day they name), else on today. The
// chosen date as "yyyy.mm.dd"; when none was chosen, dateText itself when it was a valid date
// text, else today.
std::string PickDate(const std::string& dateText);

}  // namespace zerib::core
