/*
 * Carries out the form's actions: the group price change and the listing, export and deletion of
 * one day's prices. Each action first gets a valid day from readDay and stops if there is none.
 * Run also checks the end day and the chosen line before it hands the change to
 * RunGroupPriceChange, so a wrong input stops it before a price is touched.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/usermessage.h"
#include "masterdata/arvaltnap.h"
#include "masterdata/ui/arfm.h"
#include "masterdata/ui/artorzsfm.h"
#include "masterdata/ui/qr_arlistanap.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The run of the group change and the prices of one day.
namespace zerib::masterdata {

bool Tarfm::readDay(std::string& day) {
    day = text::trim(ui::utf8(e_datum->text()));
    if (core::IsValidDateText(day, true)) return true;
    ui::takeFocus(e_datum);
    return false;
}

void Tarfm::Run() {
    GroupPriceChange change;
    if (!readDay(change.StartDay)) return;
    // The end day is optional: an empty text skips the date check but still goes through
    // DayRangeMessage.
    change.EndDay = text::trim(ui::utf8(e_vege->text()));
    if (!change.EndDay.empty() && !core::IsValidDateText(change.EndDay, true)) {
        ui::takeFocus(e_vege);
        return;
    }
    if (const std::string message = DayRangeMessage(change.StartDay, change.EndDay);
        !message.empty()) {
        core::showUserMessage(message);
        ui::takeFocus(e_vege);
        return;
    }
    if (!readChange(change)) return;
    change.Selection = selection();
    change.Overwrite = cb_felulir->isChecked();
    l_eredmeny->clear();
    gauge->setValue(0);
    const GroupPriceResult result =
        RunGroupPriceChange(td_, priceForm().Rows(), change, [this](int done, int total) {
            gauge->setMaximum(total);
            gauge->setValue(done);
            // The run keeps the event loop busy, so pending events are handled at each tenth step
            // to let the gauge repaint.
            if (done % 10 == 0) QApplication::processEvents();
        });
    gauge->setValue(gauge->maximum());
    l_eredmeny->setText(ui::qs(GroupPriceResultText(result)));
    core::showUserMessage("Kész.");
}

void Tarfm::ListDay() {
    std::string day;
    if (!readDay(day)) return;
    // Created at the first listing and reused; SetDay gives it the current conditions each time.
    if (!dayList_) dayList_ = std::make_unique<Tqrartorles>(td_);
    dayList_->SetDay(selection(), day, ui::utf8(e_ugyfel->text()));
    dayList_->Preview();
}

void Tarfm::ExportDay() {
    std::string day;
    if (!readDay(day)) return;
    OpenDayPrices(q_lista, selection(), day);
    std::string saved;
    core::ExportDataSet(q_lista, "", true, true, false, saved);
    q_lista.Close();
}

void Tarfm::DeleteDay() {
    std::string day;
    if (!readDay(day)) return;
    OpenDayPrices(q_lista, selection(), day);
    const int count = q_lista.RecordCount();
    // ExportDay uses the same query, so it is closed before the question, whatever the answer.
    q_lista.Close();
    // Index 0 is "Igen"; another answer leaves the prices alone.
    if (core::AskChoice("Biztos, hogy töröljük az árakat? (" + std::to_string(count) + " darab)", 0,
                        {"Igen", "Nem"}) != 0)
        return;
    core::showUserMessage(std::to_string(DeleteDayPrices(td_, selection(), day)) + " ár törölve");
}

}  // namespace zerib::masterdata
