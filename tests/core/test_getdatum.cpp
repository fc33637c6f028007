/*
 * Checks the date picker from two sides: what PickDate returns and how its calendar form behaves.
 * The parameterised cases replace the dialog with a scripted answer and look at the start date it
 * was given. The DatePicker tests let the form open and work its controls from a whenShown
 * callback, which has to be registered before PickDate is called, since PickDate returns only
 * after the dialog has ended.
 */
#include <QCalendarWidget>
#include <QPushButton>

#include <optional>
#include <string>

#include "core/altproc.h"
#include "core/ui/getdatumfm.h"
#include "dialogtest.h"
#include "platform/ui/controls.h"
#include "scripteddialogs.h"

using namespace zerib;
using core::PickDate;
using core::TgetdatumFm;

namespace {

struct PickCase {
    const char* given;
    std::optional<std::string> chosen;
    const char* calendarStart;  // "" for today
    const char* result;         // "" for today
};

class DatePick : public ::testing::TestWithParam<PickCase> {};

TEST_P(DatePick, StartsOnTheGivenDateAndKeepsItWhenNothingIsChosen) {
    const PickCase& c = GetParam();
    test::ScriptedDialogs dialogs;
    dialogs.date(c.chosen);
    // An empty expectation becomes today's text at run time, since a date written into the table
    // would be right for one day only.
    EXPECT_EQ(PickDate(c.given), *c.result ? c.result : core::TodayText());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, *c.calendarStart ? c.calendarStart : core::TodayText());
}

// A short but valid text such as 202403 starts the calendar on the first of the month, yet comes
// back as typed when nothing is chosen. 2024.02.30 is no date, so the calendar starts today and
// today comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatePick,
    ::testing::Values(PickCase{"", std::nullopt, "", ""},
                      PickCase{"2024.03.05", std::nullopt, "2024.03.05", "2024.03.05"},
                      PickCase{"2024.03.05", "2024.02.29", "2024.03.05", "2024.02.29"},
                      PickCase{"202403", std::nullopt, "2024.03.01", "202403"},
                      PickCase{"2024.03", std::nullopt, "2024.03.01", "2024.03"},
                      PickCase{"20240331", std::nullopt, "2024.03.31", "20240331"},
                      PickCase{"2024.02.30", std::nullopt, "", ""},
                      PickCase{"holnap", "2025.01.02", "", "2025.01.02"}));

class DatePicker : public test::CoreDialogTest {
  protected:
    static QPushButton* button(TgetdatumFm* form, const char* name) {
        return ui::findControl<QPushButton>(form, name);
    }
    static QCalendarWidget* calendar(TgetdatumFm* form) {
        return ui::findControl<QCalendarWidget>(form, "MC_1");
    }
};

TEST_F(DatePicker, ShowsWeekNumbersNothingBefore2002AndMovesByYears) {
    whenShown<TgetdatumFm>([](TgetdatumFm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Dátum kiválasztása"));
        QCalendarWidget* c = calendar(form);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
        EXPECT_EQ(c->minimumDate(), QDate(2002, 1, 1));
        EXPECT_EQ(c->selectedDate(), QDate(2003, 5, 10));
        EXPECT_EQ(ui::hint(button(form, "B_vissza")), "Marad a régi dátum");
        EXPECT_EQ(ui::hint(button(form, "b_oke")), "Kiválasztjuk a dátumot");
        test::saveImage(form, "getdatumFm");
        button(form, "b_yearminus")->click();
        EXPECT_EQ(c->selectedDate(), QDate(2002, 5, 10));
        button(form, "b_yearminus")->click();
        // A year back from 2002.05.10 would lie before the minimum, so the selection stops at
        // 2002.01.01.
        EXPECT_EQ(c->selectedDate(), QDate(2002, 1, 1));
        button(form, "b_yearplus")->click();
        // The year is added to the clamped date, so 10 May is not restored.
        EXPECT_EQ(c->selectedDate(), QDate(2003, 1, 1));
        button(form, "b_oke")->click();
    });
    EXPECT_EQ(PickDate("2003.05.10"), "2003.01.01");
}

TEST_F(DatePicker, VisszaKeepsTheOldDateAndADoubleClickChooses) {
    whenShown<TgetdatumFm>([](TgetdatumFm* form) {
        // Another day is selected before leaving, to show that B_vissza discards a selection.
        calendar(form)->setSelectedDate(QDate(2011, 1, 1));
        button(form, "B_vissza")->click();
    });
    EXPECT_EQ(PickDate("2010.06.15"), "2010.06.15");

    whenShown<TgetdatumFm>([](TgetdatumFm* form) {
        EXPECT_FALSE(form->DateChosen);
        QCalendarWidget* c = calendar(form);
        c->setSelectedDate(QDate(2010, 6, 17));
        // QCalendarWidget emits activated on a double click or Enter, so the signal is sent here
        // directly without a mouse event.
        emit c->activated(c->selectedDate());
    });
    EXPECT_EQ(PickDate("2010.06.15"), "2010.06.17");
}

TEST_F(DatePicker, AnEarlierDateStartsOnTheFirstDayOffered) {
    whenShown<TgetdatumFm>([](TgetdatumFm* form) {
        EXPECT_EQ(calendar(form)->selectedDate(), QDate(2002, 1, 1));
        button(form, "b_oke")->click();
    });
    // b_oke returns what the calendar could offer, so the given date is not kept here.
    EXPECT_EQ(PickDate("1999.12.31"), "2002.01.01");
}

}  // namespace
