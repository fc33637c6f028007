/*
 * Runs a search and the actions on the row it finds. One NyomozCondition, made from the fields and
 * the type lists, drives both the header query and the totals, so the two cover the same versions.
 * The print and workbook actions take type, number and version from the current header row and do
 * nothing when there is none.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/text/floatformat.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "printing/ui/printpldfm.h"
#include "reports/ui/nyomoz_ujfm.h"

// The search form's handlers: the criteria read, the search, the customer taken, and the
// actions on the current version.
namespace zerib::reports {

NyomozCriteria Tnyomoz_ujfm::Criteria() const {
    const auto text = [](const QLineEdit* e) { return ui::utf8(e->text()); };
    NyomozCriteria c;
    c.CustomerCode = text(e_ugyfel);
    c.CustomerName = text(e_ugyfelnev);
    c.FreeName = freeName_;
    // With neither radio button checked the side stays Any, so both customer and supplier
    // documents qualify.
    c.Side = rb_vevoi->isChecked()       ? NyomozSide::Customer
             : rb_szallitoi->isChecked() ? NyomozSide::Supplier
                                         : NyomozSide::Any;
    c.Types = text(e_biztip);
    c.DateFrom = text(e_datumtol);
    c.DateTo = text(e_datumig);
    c.Year = text(e_ev);
    c.AllDocuments = cb_tipmind->isChecked();
    // An index of -1, meaning nothing chosen, is raised to 0, the first kind of match, so the cast
    // never gets a negative value.
    c.Match = static_cast<NyomozMatch>(std::max(0, rg_pontos->itemIndex()));
    c.Number = text(e_bizonylat);
    c.InvoiceNumber = text(e_szamlaszam);
    c.BaseNumber = text(e_alapbiz);
    c.Reference = text(e_szerzodes);
    c.Comment = text(e_komment);
    return c;
}

void Tnyomoz_ujfm::KeresClick() {
    const NyomozCriteria criteria = Criteria();
    if (!NyomozHasCriterion(criteria)) {
        core::showUserMessage(kNyomozNoCriterion);
        return;
    }
    const NyomozCondition condition = NyomozConditionOf(criteria, types_);
    // An empty condition ends the search quietly: the grids, the count and the totals stay as they
    // were.
    if (condition.Text.empty()) return;
    NyomozPrepareHeaders(q_forgfej, condition);
    q_forgfej.Open();
    // The lines follow the header once they are open.
    if (!q_forgsor.Active()) q_forgsor.Open();
    l_reccount->setText(ui::qs(kNyomozCountText + std::to_string(q_forgfej.RecordCount())));
    if (cb_sum->isChecked()) {
        // Summed from the condition instead of the rows in the grid, and only on request because
        // it costs a further computation.
        totals_ = NyomozSum(td_, condition);
        showTotals();
    }
}

void Tnyomoz_ujfm::showTotals() {
    l_netto->setText(ui::qs("Nettó Ft (minden talált változat): " +
                            text::formatFloat(kNyomozTotalMask, totals_.Net)));
    l_brutto->setText(ui::qs("  Bruttó Ft: " + text::formatFloat(kNyomozTotalMask, totals_.Gross)));
}

// The year is emptied too and comes back from the working year at the next showing. The chosen
// match precision stays.
void Tnyomoz_ujfm::FeltetelekTorleseClick() {
    cb_tipmind->setChecked(false);
    for (QLineEdit* e : {e_biztip, e_bizonylat, e_szamlaszam, e_alapbiz, e_ugyfel, e_ugyfelnev,
                         e_datumtol, e_datumig, e_ev})
        e->clear();
}

// A known code is taken at once. Otherwise the picker opens with the typed text as its starting
// value, and cancelling it leaves the fields untouched.
void Tnyomoz_ujfm::customerCodeLeft() {
    const NyomozCustomer customer = FindNyomozCustomer(td_, ui::utf8(e_ugyfel->text()));
    if (customer.Found) {
        takeCustomer(customer);
        return;
    }
    if (core::PickFromTable(td_, "UGYFEL", {}, ui::utf8(e_ugyfel->text()), false, "", "KOD"))
        takeCustomer(FindNyomozCustomer(td_, core::PickedValue(td_)));
}

// Code, name and freeName_ change together or not at all; Criteria passes the flag on with the
// name, so it has to belong to the customer shown.
void Tnyomoz_ujfm::takeCustomer(const NyomozCustomer& customer) {
    if (!customer.Found) return;
    e_ugyfel->setText(ui::qs(customer.Code));
    e_ugyfelnev->setText(ui::qs(customer.Name));
    freeName_ = customer.FreeName;
}

void Tnyomoz_ujfm::PrintCurrent(bool previewOnly) {
    if (!hasRow()) return;
    // The cast is to a reference, so a form of another class throws std::bad_cast instead of
    // giving a null pointer.
    auto& dialog = dynamic_cast<printing::Tprintpldfm&>(core::FormOfClass(td_, "Tprintpldfm"));
    dialog.DocTypeCode = rowText("TIPUS");
    dialog.DocNumber = rowText("BIZONYLAT");
    dialog.DocVersion = rowVersion();
    dialog.PreviewOnly = previewOnly;
    dialog.CopyCount = 1;
    dialog.showModal();
}

void Tnyomoz_ujfm::StoreWorkbook() {
    if (!hasRow()) return;
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    // q_fej and q_sor are separate from the grid queries, so exporting one version leaves the
    // search result and its current row alone.
    NyomozPrepareVersion(q_fej, kNyomoz_q_oneHeader, type, number, rowVersion());
    NyomozPrepareVersion(q_sor, kNyomoz_q_lines, type, number, rowVersion());
    q_fej.Open();
    q_sor.Open();
    std::string saved;
    core::ExportQueriesToExcel({&q_fej, &q_sor}, {"Fej", "Sor"}, "", false, false, true, saved);
    q_fej.Close();
    q_sor.Close();
    // The path stays empty when nothing was saved, and then no message appears.
    if (!saved.empty()) core::showUserMessage(saved + kNyomozWorkbookDone);
}

}  // namespace zerib::reports
