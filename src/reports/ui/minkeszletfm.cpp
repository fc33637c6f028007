/*
 * Lists the articles below their minimum stock from a filter form. Filter is the single source for
 * the run values, the statement and the printed condition, so a new filter has to be added there
 * first. BuildResult opens the statement on the form's query, and BeforeOutput passes it on to the
 * layout's query.
 */
#include "reports/ui/minkeszletfm.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qrminkeszlet.h"

namespace zerib::reports {

Tminkeszletfm::Tminkeszletfm(core::Td& td)
    : ReportForm(td, "minkeszletfm", "Minimum készlet alatti cikkek"),
      q_minkeszlet(td.db1, "q_minkeszlet") {
    ui::FormBuilder& build = Builder();
    e_acsop = AddCodeEdit("e_acsop", " Árucsoport(ok):", "SZ_ACSOP1", 7, true);
    e_arutol = AddCodeEdit("e_arutol", " Árukódtól:", "ARU", 15, false);
    e_aruig = AddCodeEdit("e_aruig", " Árukódig:", "ARU", 15, false);
    e_raktar = AddCodeEdit("e_raktar", " Raktár(ak):", "SZ_RAKTAR", 3, true);
    for (QLineEdit* edit : {e_acsop, e_arutol, e_aruig, e_raktar})
        ui::setCharCase(edit, ui::CharCase::Upper);
    cb_helyi = build.make<QCheckBox>("cb_helyi");
    cb_helyi->setText(ui::qs(" Csak a helyi raktárak készletét figyeljük"));
    cb_helyi->setChecked(true);
    build.row("l_helyi", "", cb_helyi);
    layout_ = &KeepLayout<Tqrminkeszlet>(td);
}

MinkeszletFilter Tminkeszletfm::Filter() const {
    MinkeszletFilter f;
    f.Groups = ui::trimmedEditText(e_acsop);
    f.ArticleFrom = ui::trimmedEditText(e_arutol);
    f.ArticleTo = ui::trimmedEditText(e_aruig);
    f.Warehouses = ui::trimmedEditText(e_raktar);
    f.LocalOnly = cb_helyi->isChecked();
    return f;
}

// The values depend on the filters alone, so unchanged filters give equal values. No run counter
// is mixed in.
ReportRunValues Tminkeszletfm::CurrentValues() const {
    return MinkeszletRunValues(Filter());
}

void Tminkeszletfm::BuildResult() {
    AssignStockListStatement(q_minkeszlet, MinkeszletStatement(Filter()));
    q_minkeszlet.Open();
}

report::Report& Tminkeszletfm::CurrentLayout() {
    return *layout_;
}

void Tminkeszletfm::BeforeOutput(report::Report&) {
    layout_->title = kMinkeszletTitle;
    // The condition line is made from the filters as they stand at output.
    layout_->qrl_feltetel->caption = MinkeszletConditionText(Filter());
    HandStatementTo(q_minkeszlet, layout_->q_minkeszlet);
}

// Besides the warehouse list, the local-stock box also keeps its state.
void Tminkeszletfm::ClearFilters() {
    for (QLineEdit* edit : {e_acsop, e_arutol, e_aruig}) edit->clear();
}

}  // namespace zerib::reports
