// The base generation and the plan entry of the sales plan form.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "reports/ui/tervfm.h"

namespace zerib::reports {

void Ttervfm::BazisClick() {
    Gauge1->hide();
    showPage(ts_bazis);
}

// Generates the base for the year in e_bazisev. The gauge is set to zero before it appears, so it
// doesn't show the end of the previous run.
void Ttervfm::b_indulClick() {
    Gauge1->setValue(0);
    Gauge1->show();
    GenerateTervBazis(td_, ui::editText(e_bazisev), types_, gaugeOf(Gauge1));
    Gauge1->hide();
}

// The page is shown before the checks, so after a refusal the user still sees it. The grid is
// refreshed only when both years are valid and the base year has data.
void Ttervfm::TervClick() {
    showPage(ts_terv);
    // A year is checked by completing it to a date: "2024" is tested as "2024.01.01".
    for (const QLineEdit* year : {e_bazisev, e_terv})
        if (!core::IsValidDateText(text::trim(ui::editText(year)) + ".01.01", true)) return;
    if (!TervHasBase(td_, ui::editText(e_bazisev))) {
        core::ShowErrorText(kTervNoBase);
        return;
    }
    Gauge2->hide();
    showPlanGrid();
}

// The plan is queried only while the grid is wanted; with the box cleared, q_terv stays as it was.
void Ttervfm::showPlanGrid() {
    const bool shown = cb_lassuk->isChecked();
    DBGrid1->setVisible(shown);
    b_modositas->setVisible(shown);
    if (shown) OpenTervPlan(q_terv, ui::editText(e_terv));
}

// Copies the annual text into the twelve months of its own series, overwriting what they held. Any
// edit other than e_bevev selects the e_art series.
void Ttervfm::AnnualExit(QLineEdit* annual) {
    for (QLineEdit* month : annual == e_bevev ? e_bev : e_art) month->setText(annual->text());
}

TervFilter Ttervfm::filterNow() const {
    return {ui::editText(e_ugyfel), ui::editText(e_cikkfocsop), ui::editText(e_cikkcsop),
            ui::editText(e_cikk)};
}

// Lays the two series end to end, as ReadTervPercents receives them: March (m = 2) fills texts[2]
// from e_bev and texts[14] from e_art.
TervPercentTexts Ttervfm::percentTexts() const {
    TervPercentTexts texts;
    for (std::size_t m = 0; m < 12; ++m) {
        texts[m] = ui::editText(e_bev[m]);
        texts[m + 12] = ui::editText(e_art[m]);
    }
    return texts;
}

void Ttervfm::b_tarolasClick() {
    // Every field is read before anything is written.
    const std::optional<TervPercents> percents = ReadTervPercents(percentTexts());
    // Percentages that can't be read end the storing here, with the plan untouched.
    if (!percents) return;
    TervStoreRequest request{ui::editText(e_bazisev), ui::editText(e_terv), filterNow(), *percents,
                             cb_felulir->isChecked()};
    Gauge2->setValue(0);
    Gauge2->show();
    StoreTervPlan(td_, request, gaugeOf(Gauge2));
    Gauge2->hide();
    // Reads the plan again so that a visible grid shows the stored rows.
    showPlanGrid();
}

// Loads the grid's current row into the entry fields, both its keys and its percentages. Nothing
// is written until b_tarolasClick.
void Ttervfm::b_modositasClick() {
    if (!q_terv.Active() || q_terv.IsEmpty()) return;
    e_ugyfel->setText(ui::qs(q_terv.FieldByName("UGYFEL").AsString()));
    e_cikk->setText(ui::qs(q_terv.FieldByName("ARUKOD").AsString()));
    e_cikkfocsop->setText(ui::qs(q_terv.FieldByName("ARUFOCSOP").AsString()));
    e_cikkcsop->setText(ui::qs(q_terv.FieldByName("ARUCSOPORT").AsString()));
    for (int m = 1; m <= 12; ++m) {
        const std::string month = (m < 10 ? "0" : "") + std::to_string(m);
        // Field names count months from 01 and the arrays from 0: m = 3 reads BEV03 into e_bev[2].
        const auto i = static_cast<std::size_t>(m - 1);
        e_bev[i]->setText(ui::qs(TervPercentText(q_terv.FieldByName("BEV" + month).AsFloat())));
        e_art[i]->setText(ui::qs(TervPercentText(q_terv.FieldByName("ART" + month).AsFloat())));
    }
}

void Ttervfm::b_exportClick() {
    if (core::AskChoice(kTervAskExport) != 0) return;
    // With the grid hidden the query may never have been opened, so the export opens it itself.
    if (!q_terv.Active()) OpenTervPlan(q_terv, ui::editText(e_terv));
    std::string saved;
    core::ExportDataSet(q_terv, "", true, true, false, saved);
}

void Ttervfm::e_ugyfelExit() {
    const bool found =
        core::CodeExists(td_, text::trim(ui::editText(e_ugyfel)), "UGYFEL", "KOD", true);
    // The name is read from q_szotvan, the query the lookup leaves on the found row, so no other
    // lookup may come between them.
    l_ugyfelnev->setText(found ? ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()) : QString());
}

void Ttervfm::pickArticle() {
    // A cancelled choice keeps both the code and the name shown.
    if (!core::PickCodeIntoEdit(td_, e_cikk, false, false)) return;
    const bool found = core::CodeExists(td_, text::trim(ui::editText(e_cikk)), "ARU", "KOD", false);
    l_cikknev->setText(found ? ui::qs(td_.q_szotvan.FieldByName("NEV").AsString() + " " +
                                      td_.q_szotvan.FieldByName("NEV2").AsString())
                             : QString());
}

}  // namespace zerib::reports
