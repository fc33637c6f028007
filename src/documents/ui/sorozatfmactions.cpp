/*
 * Runs a series of invoices from template to finished documents. Showing the form proposes the
 * latest series, the previous month and its period, then lists the matching invoices with a tick
 * on each. Preparation hands the ticked list and a snapshot of the inputs to the draft routines
 * and moves to the finalisation page, where q_proto holds the login user's drafts. The order
 * matters: the period edits must be filled before the invoices are loaded, because loading reads
 * the dates back from them. Closing the form deletes the drafts still stored for the user.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <chrono>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/docentryui.h"
#include "core/ui/docroutinesui.h"
#include "documents/docprinting.h"
#include "documents/ui/sorozatfm.h"
#include "platform/text/datetimeformat.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::documents {

namespace {

std::string text(const QLineEdit* edit) {
    return ui::utf8(edit->text());
}

}  // namespace

// Fills the edits in dependency order: MonthChange reads the series name, performance date and
// month set above it, and loadPrototypes reads the period that MonthChange writes.
void Tsorozatfm::FormShow() {
    pc_lapok->setCurrentWidget(ts_elokeszites);
    const SeriesRunRow last = LastSeriesRun(td_);
    // The new run takes the code after the last one, so 7 gives 8. Without an earlier series the
    // code edit stays empty.
    newSeriesCode_ = last.code + 1;
    e_sorozat->setText(last.exists ? QString::number(last.code) : QString());
    e_sorozatnev->setText(ui::qs(last.name));
    loadedName_ = last.name;
    // The last day of the previous month: today less its day number.
    const std::chrono::year_month_day today = core::DotDateToDate(core::TodayText());
    // On 2024.03.15 this takes off 15 days and gives 2024.02.29, so month lengths and leap years
    // need no handling of their own.
    const std::chrono::year_month_day previous{std::chrono::sys_days{today} -
                                               std::chrono::days{unsigned(today.day())}};
    e_teljkelt->setText(ui::qs(text::formatDateTime("yyyy.mm.dd", previous)));
    e_szlakelt->setText(ui::qs(core::TodayText()));
    // The combo box counts from 0 and the calendar from 1: February becomes index 1, and
    // MonthChange adds the 1 back.
    cb_honap->setCurrentIndex(static_cast<int>(unsigned(previous.month())) - 1);
    MonthChange();
    loadPrototypes();
    reopenDrafts();
}

void Tsorozatfm::MonthChange() {
    // The name goes in and comes back adjusted, so each month change starts from the text left by
    // the previous one.
    const SeriesMonth month = SeriesMonthStep(ui::utf8(e_sorozatnev->text()), text(e_teljkelt),
                                              cb_honap->currentIndex() + 1);
    e_sorozatnev->setText(ui::qs(month.seriesName));
    periodStart_ = month.periodStart;
    periodEnd_ = month.periodEnd;
    e_tol->setText(ui::qs(periodStart_));
    e_ig->setText(ui::qs(periodEnd_));
}

void Tsorozatfm::loadPrototypes() {
    // A series code that cannot be read as a number is searched as 0.
    prototypes_ = LoadSeriesPrototypes(td_, core::DigitsToIntDef(text(e_sorozat), 0), text(e_tol),
                                       text(e_ig));
    clb_sorozat->clear();
    // One line is added per prototype in the same order, so row i of the list box stays element i
    // of prototypes_. Preparation relies on this.
    for (const SeriesPrototype& p : prototypes_) clb_sorozat->addLine(PrototypeLine(p), true);
    l_szamlak->setText(ui::qs(std::to_string(prototypes_.size()) + " db számla"));
}

void Tsorozatfm::takeSeries() {
    // Reads the row that CodeExists left in q_szotvan, so call this only straight after a
    // successful CodeExists.
    e_sorozatnev->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
    loadedName_ = ui::utf8(e_sorozatnev->text());
    loadPrototypes();
}

void Tsorozatfm::b_sorozatClick() {
    // The lookup after the pick is needed even though the code was just chosen, since it loads the
    // row that takeSeries reads.
    if (core::PickCodeIntoEdit(td_, e_sorozat, false, false) &&
        core::CodeExists(td_, text(e_sorozat), "SOROZAT", "KOD", false))
        takeSeries();
}

void Tsorozatfm::e_sorozatExit() {
    // A code that is not found, an empty one included, opens the picker instead of leaving an
    // unknown series in the edit.
    if (core::CodeExists(td_, text(e_sorozat), "SOROZAT", "KOD", false))
        takeSeries();
    else
        b_sorozatClick();
}

void Tsorozatfm::b_mindClick(bool checked) {
    for (int i = 0; i < clb_sorozat->count(); ++i) clb_sorozat->setChecked(i, checked);
}

SeriesRun Tsorozatfm::run() const {
    SeriesRun r;
    r.baseSeries = core::DigitsToIntDef(text(e_sorozat), 0);
    r.newSeriesCode = newSeriesCode_;
    r.seriesName = ui::utf8(e_sorozatnev->text());
    r.nameOnInvoice = cb_rairjuk->isChecked();
    r.periodStart = text(e_tol);
    r.periodEnd = text(e_ig);
    r.performanceDate = text(e_teljkelt);
    r.invoiceDate = text(e_szlakelt);
    r.performanceOnDueDate = rg_teljkelt->itemIndex() == 1;
    r.addNewCustomers = cb_ujugyfel->isChecked();
    return r;
}

void Tsorozatfm::b_elokeszitClick() {
    // The inputs are read once, so the confirmation and the preparation work with the same values.
    const SeriesRun r = run();
    if (!ConfirmSeriesPreparation(td_, r, loadedName_)) return;
    // Copies the ticks back by position; at() throws if the list box ever has more rows than
    // prototypes_.
    for (int i = 0; i < clb_sorozat->count(); ++i)
        prototypes_.at(static_cast<std::size_t>(i)).checked = clb_sorozat->checked(i);
    PrepareSeriesDrafts(td_, r, prototypes_);
    pc_lapok->setCurrentWidget(ts_veglegesites);
    reopenDrafts();
}

void Tsorozatfm::reopenDrafts() {
    OpenSeriesDrafts(q_proto, td_.LoginUserCode);
    l_tervezetek->setText(ui::qs(std::to_string(q_proto.RecordCount()) + " db számla"));
}

void Tsorozatfm::b_modositClick() {
    if (!q_proto.Active() || q_proto.IsEmpty()) return;
    // The number is copied before the entry form opens, because reopening the drafts replaces the
    // current row and Locate needs the key to return to it.
    const std::string number = q_proto.FieldByName("BIZONYLAT").AsString();
    std::string result;
    core::StartDocumentEntry(td_, kDraftType, number, kDraftType, "VNAGYKER",
                             {.IsNew = false, .Modal = true, .IncludeDerivedDocs = false}, result);
    reopenDrafts();
    q_proto.Locate("BIZONYLAT", number);
}

void Tsorozatfm::b_nyomtbeallClick() {
    LayoutPrinterSetup(td_, "Tqrszamla");
}

void Tsorozatfm::b_veglegesitClick() {
    FinalizeSeriesDrafts(td_, run(), q_proto, cb_nyomtat->isChecked());
    l_tervezetek->setText(ui::qs(std::to_string(q_proto.RecordCount()) + " db számla"));
}

void Tsorozatfm::FormClose(ui::CloseAction&) {
    // The query is closed before the rows it shows are deleted.
    q_proto.Close();
    DeleteSeriesDrafts(td_, td_.LoginUserCode);
}

}  // namespace zerib::documents
