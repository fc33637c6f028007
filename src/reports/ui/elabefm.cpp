/*
 * Runs the filter form of the report on the cost of goods sold and turns its boxes into one SQL
 * statement and a grouped layout. Filter() reads the widgets afresh on each call, so the run
 * values, the statement and the printed captions follow the form as it stands at that moment.
 * FormShow has to run before BuildResult and the document picker, because it fills salesTypes_,
 * which both use. BeforeOutput passes on the statement held in q_tmp, so BuildResult must have
 * assigned it first.
 */
#include "reports/ui/elabefm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/qrelabe.h"

namespace zerib::reports {

Telabefm::Telabefm(core::Td& td)
    : ReportForm(td, "elabefm", kElabeCaption), q_tmp(td.db1, "q_tmp") {
    ui::FormBuilder& build = Builder();
    e_raktar = AddCodeEdit("e_raktar", " Raktár(ak):", "SZ_RAKTAR", 3, true);
    e_datumtol = AddDateEdit("e_datumtol", " Teljesítés kelte (tól-ig): ");
    e_datumig = AddDateEdit("e_datumig", "");
    e_acsop = AddCodeEdit("e_acsop", " Árucsoport(ok):", "SZ_ACSOP1", 3, true);
    e_ugyfeltol = AddCodeEdit("e_ugyfeltol", " Ügyfél (tól-ig):", "UGYFEL", 7, false);
    e_ugyfelig = AddCodeEdit("e_ugyfelig", "", "UGYFEL", 7, false);
    e_arutol = AddCodeEdit("e_arutol", " Árukód (tól-ig):", "ARU", 15, false);
    e_aruig = AddCodeEdit("e_aruig", "", "ARU", 15, false);
    e_biztip = build.edit("e_biztip");
    e_biztip->setMaxLength(3);
    e_bizonylat = build.edit("e_bizonylat");
    QPushButton* b_biz = build.button("b_biz", "?");
    build.row("l_bizonylat", " Bizonylat (típus, sorszám):",
              build.inLine("p_bizonylat", {e_biztip, e_bizonylat, b_biz}));
    ui::onClick(b_biz, [this](QObject*) { b_bizClick(); });
    for (QWidget* edit : {e_biztip, e_bizonylat}) FilterKeys(edit);
    l_biztip = build.label("l_biztip", "");
    build.row("Label_biztip", " Értékesítési bizonylat típusok:", l_biztip);

    // The items go in before the index, which counts into them from 0. The two orders start at 0
    // and 1, "Ügyfél" and "Bizonylat", so they differ at first.
    const auto radio = [&build](const char* name, const char* title,
                                const std::vector<std::string>& items, int index) {
        auto* group = build.make<ui::RadioGroup>(name);
        group->setTitle(ui::qs(title));
        group->setItems(items);
        group->setItemIndex(index);
        return group;
    };
    rg_sorrend1 = radio("rg_sorrend1", " Elsődleges sorrend:", {"Ügyfél", "Bizonylat", "Áru"}, 0);
    rg_sorrend2 = radio("rg_sorrend2", " Másodlagos sorrend:", {"Ügyfél", "Bizonylat", "Áru"}, 1);
    rg_reszlet = radio(
        "rg_reszlet", " Részletezés:",
        {"Elsődleges sorrendre összesített", "Másodlagos sorrendre összesített", "Tételes"}, 0);
    build.column()->addWidget(build.inLine("p_sorrend", {rg_sorrend1, rg_sorrend2, rg_reszlet}));
    l_go = build.label("l_go", kElabeBusy);
    l_go->setVisible(false);
    build.column()->addWidget(l_go);
    // Kept as a bare pointer that the defaulted destructor does not free; the object lives on
    // KeepLayout's side.
    qrelabe_ = &KeepLayout<Tqrelabe>(td);
}

Telabefm::~Telabefm() = default;

void Telabefm::FormShow() {
    ReportForm::FormShow();
    salesTypes_ = ElabeSalesTypes(td_);
    l_biztip->setText(ui::qs(salesTypes_));
    // Each showing starts with the busy label hidden, whatever state the last run left it in.
    l_go->setVisible(false);
}

ElabeFilter Telabefm::Filter() const {
    ElabeFilter f;
    f.Warehouses = ui::editText(e_raktar);
    f.DateFrom = ui::editText(e_datumtol);
    f.DateTo = ui::editText(e_datumig);
    f.Groups = ui::editText(e_acsop);
    f.CustomerFrom = ui::editText(e_ugyfeltol);
    f.CustomerTo = ui::editText(e_ugyfelig);
    f.ArticleFrom = ui::editText(e_arutol);
    f.ArticleTo = ui::editText(e_aruig);
    f.DocType = ui::editText(e_biztip);
    f.DocNumber = ui::editText(e_bizonylat);
    // The radio choices travel as bare positions, so the order of the items in the constructor is
    // part of their meaning: an untouched form gives 0, 1 and 0.
    f.Order1 = rg_sorrend1->itemIndex();
    f.Order2 = rg_sorrend2->itemIndex();
    f.Detail = rg_reszlet->itemIndex();
    return f;
}

ReportRunValues Telabefm::CurrentValues() const {
    return ElabeRunValues(Filter());
}

void Telabefm::BuildResult() {
    const ElabeFilter filter = Filter();
    // Checked before q_tmp is touched, so a refused type leaves the previous statement in place.
    // The message is already on screen when the throw ends the run.
    if (!ElabeTypeAllowed(salesTypes_, filter.DocType)) {
        core::showUserMessage(kElabeBadType);
        e_biztip->setFocus();
        throw SilentAbort();
    }
    l_go->setVisible(true);
    // Lets the busy label be painted before Open holds up the event loop.
    QCoreApplication::processEvents();
    AssignStockListStatement(q_tmp, ElabeStatement(filter, salesTypes_, td_.WorkingYear));
    q_tmp.Open();
    l_go->setVisible(false);
}

report::Report& Telabefm::CurrentLayout() {
    return *qrelabe_;
}

void Telabefm::BeforeOutput(report::Report&) {
    const ElabeFilter filter = Filter();
    // The layout reads through its own query, so it gets the statement and not the open rows of
    // q_tmp. The parameter goes unnamed because qrelabe_ is the same object, with its own type.
    HandStatementTo(q_tmp, qrelabe_->q_arres);
    qrelabe_->title = ElabeTitle(filter.Order1);
    qrelabe_->header.qrl_idoszak->caption = ElabePeriod(filter, td_.WorkingYear, core::TodayText());
    qrelabe_->qrl_feltetel->caption = ElabeConditionText(filter);
    qrelabe_->SetGroups(filter.Order1, filter.Order2, filter.Detail);
}

// The document type is kept: it is rarely changed between runs.
void Telabefm::ClearFilters() {
    // The three radio groups keep their choice too; only edits are emptied.
    for (QLineEdit* edit : {e_raktar, e_datumtol, e_datumig, e_acsop, e_ugyfeltol, e_ugyfelig,
                            e_arutol, e_aruig, e_bizonylat})
        edit->clear();
}

void Telabefm::b_bizClick() {
    if (!core::PickFromTable(td_, "FORGFEJ", ElabeDocumentPickFilter(salesTypes_, td_.WorkingYear),
                             "", false, "", "BIZONYLAT"))
        return;
    db::Dataset* row = core::PickedRow(td_);
    if (!row) return;
    // Type and number come from the same row, so the pair names one document. A cancelled pick has
    // returned earlier and leaves both edits as they were.
    e_biztip->setText(ui::qs(row->FieldByName("TIPUS").AsString()));
    e_bizonylat->setText(ui::qs(row->FieldByName("BIZONYLAT").AsString()));
}

}  // namespace zerib::reports
