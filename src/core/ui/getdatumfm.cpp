/*
 * Shows a month calendar modally and returns the chosen day as text, never earlier than 1 January
 * 2002. choose sets the start day, waits in showModal and then reads DateChosen, which FormShow
 * clears and the OK button or an activated day sets. PickDate is the way in for callers: it brings
 * their text to the dotted form, asks the dialog service, and falls back to their own text or
 * today.
 */
#include "getdatumfm.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

const QDate kEarliestDate(2002, 1, 1);

// "yyyy.mm.dd" of the day a valid date text names; the short forms name a month's first day.
std::string dottedDate(const std::string& validText) {
    const std::string t = text::trim(validText);
    // The length alone tells the forms apart, so the text must already have passed
    // IsValidDateText. "202403" and "2024.03" both give "2024.03.01", and "20240315" gives
    // "2024.03.15". The last case skips the separators by position.
    switch (t.size()) {
        case 6:
            return t.substr(0, 4) + "." + t.substr(4, 2) + ".01";
        case 7:
            return t.substr(0, 4) + "." + t.substr(5, 2) + ".01";
        case 8:
            return t.substr(0, 4) + "." + t.substr(4, 2) + "." + t.substr(6, 2);
        default:
            return t.substr(0, 4) + "." + t.substr(5, 2) + "." + t.substr(8, 2);
    }
}

}  // namespace

TgetdatumFm::TgetdatumFm() : Form("getdatumFm") {
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Dátum kiválasztása");
    auto* top = build.make<QWidget>("p_felso");
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    B_vissza = build.button("B_vissza", "&Vissza (nem választ ki)", top);
    ui::setHint(B_vissza, "Marad a régi dátum");
    b_oke = build.button("b_oke", "&OK (Kiválaszt)", top);
    ui::setHint(b_oke, "Kiválasztjuk a dátumot");
    topRow->addWidget(B_vissza);
    topRow->addWidget(b_oke);
    build.column()->addWidget(top);

    b_yearminus = build.button("b_yearminus", "<<");
    b_yearplus = build.button("b_yearplus", ">>");
    QHBoxLayout* years = build.buttonBar({b_yearminus}, false);
    years->addStretch();
    years->addWidget(b_yearplus);

    MC_1 = build.make<QCalendarWidget>("MC_1");
    MC_1->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    MC_1->setFirstDayOfWeek(Qt::Monday);
    MC_1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    MC_1->setMinimumDate(kEarliestDate);
    build.column()->addWidget(MC_1);

    ui::onClick(B_vissza, [this](QObject*) { close(); });
    ui::onClick(b_oke, [this](QObject*) {
        DateChosen = true;
        close();
    });
    // Qt sends activated on a double click or on Enter; a single click only moves the selection.
    QObject::connect(MC_1, &QCalendarWidget::activated, this, [this] {
        ui::runGuarded([this] {
            DateChosen = true;
            close();
        });
    });
    ui::onClick(b_yearminus, [this](QObject*) { moveByYears(-1); });
    ui::onClick(b_yearplus, [this](QObject*) { moveByYears(1); });
    setBackButton(B_vissza);
}

void TgetdatumFm::FormShow() {
    DateChosen = false;
    centreOnScreen();
}

void TgetdatumFm::moveByYears(int years) {
    // addMonths keeps to the length of the target month: a year back from 29 February 2024 is 28
    // February 2023. From 10 June 2002 the step back stops at kEarliestDate.
    MC_1->setSelectedDate(std::max(MC_1->selectedDate().addMonths(12 * years), kEarliestDate));
}

std::optional<std::string> TgetdatumFm::choose(const std::string& startDate) {
    QDate start = QDate::fromString(ui::qs(startDate), QLatin1String(ui::dateFormat));
    if (!start.isValid()) start = QDate::currentDate();
    MC_1->setSelectedDate(std::max(start, kEarliestDate));
    showModal();
    if (!DateChosen) return std::nullopt;
    return ui::utf8(ui::dateText(MC_1->selectedDate()));
}

std::string PickDate(const std::string& dateText) {
    const bool valid = IsValidDateText(dateText, false);
    if (auto chosen = ui::dialogs().pickDate(valid ? dottedDate(dateText) : TodayText()))
        return *chosen;
    // Without a choice a valid text goes back as it came, so "202403" stays "202403" and isn't
    // turned into the dotted form.
    return valid ? dateText : TodayText();
}

}  // namespace zerib::core
