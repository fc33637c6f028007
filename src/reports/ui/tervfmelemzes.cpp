// The analysis tab of the sales plan form and its parameter files.

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dataexport.h"
#include "core/usermessage.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/text/utf8.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/prmfilemenu.h"
#include "reports/ui/tervfm.h"

namespace zerib::reports {

namespace {

// The position in this table is the column's index wherever it is used: entry i becomes
// cb_oszlop[i], Columns[i] in the analysis settings and Shown[i] in the parameter file. The first
// four entries concern sales and the last four the margin, in the same order of measures. Moving
// an entry would shift the meaning of those indexes.
constexpr const char* kColumnBoxes[8][2] = {{"cb_terv_ert", "Terv értékesítés"},
                                            {"cb_teny_ert", "Tény értékesítés"},
                                            {"cb_elt_ert", "Értékesítés eltérés Ft"},
                                            {"cb_esz_ert", "Értékesítés eltérés %"},
                                            {"cb_terv_arr", "Terv árrés"},
                                            {"cb_teny_arr", "Tény árrés"},
                                            {"cb_elt_arr", "Árrés eltérés Ft"},
                                            {"cb_esz_arr", "Árrés eltérés %"}};

}  // namespace

// Creates the widgets that the handlers below dereference without a null check, so it has to run
// before them. The order of the radio items matters as well: AnalysisSettings passes on the bare
// item index, not the caption.
void Ttervfm::buildAnalysisTab(ui::FormBuilder& build) {
    auto box = [&](const char* name, const char* caption) {
        auto* b = build.make<QCheckBox>(name, ts_elemzes);
        b->setText(ui::qs(caption));
        return b;
    };
    cb_bazis = box("cb_bazis", "Bázis adatok");
    cb_tervszam = box("cb_tervszam", "Terv számok");
    cb_teny = box("cb_teny", "Tény adatok");
    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend", ts_elemzes);
    rg_sorrend->setTitle(ui::qs(" Sorrend "));
    rg_sorrend->setItems({"Ügyfél", "Cikk főcsoport, ügyfél", "Cikk főcsoport, cikkcsoport, ügyfél",
                          "Cikk főcsoport, cikkcsoport, cikk", "Cikk"});
    rg_sorrend->setItemIndex(0);
    rg_reszlet = build.make<ui::RadioGroup>("rg_reszlet", ts_elemzes);
    rg_reszlet->setTitle(ui::qs(" Részletezettség "));
    rg_reszlet->setItems({"Ügyfél", "Cikk főcsoport", "Cikk csoport", "Cikk"});
    // Index 1 starts the detail at "Cikk főcsoport", while the order above starts at index 0,
    // "Ügyfél".
    rg_reszlet->setItemIndex(1);
    b_elemzes = build.button("b_elemzes", "Indul", ts_elemzes);
    p_oszlopok = build.make<QWidget>("p_oszlopok", ts_elemzes);
    auto* columns = new QGridLayout(p_oszlopok);
    for (std::size_t i = 0; i < 8; ++i) {
        cb_oszlop[i] = box(kColumnBoxes[i][0], kColumnBoxes[i][1]);
        // The helper creates the box on the tab. Moving it onto the panel lets AnalysisClick show
        // or hide the eight boxes by switching p_oszlopok alone.
        cb_oszlop[i]->setParent(p_oszlopok);
        // Ticked at the start are plan sales (0), actual sales (1) and the sales difference in
        // percent (3).
        cb_oszlop[i]->setChecked(i == 0 || i == 1 || i == 3);
        // Fills the grid downwards: i = 5 lands in row 1, column 1, so each margin box stands
        // beside the sales box of the same measure.
        columns->addWidget(cb_oszlop[i], static_cast<int>(i % 4), static_cast<int>(i / 4));
    }
    l_tervdb = build.label("l_tervdb", "", ts_elemzes);
    l_tenydb = build.label("l_tenydb", "", ts_elemzes);
    Gauge3 = build.make<QProgressBar>("Gauge3", ts_elemzes);
    Gauge4 = build.make<QProgressBar>("Gauge4", ts_elemzes);
    Gauge5 = build.make<QProgressBar>("Gauge5", ts_elemzes);
    auto* boxes = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cb_bazis, cb_tervszam, cb_teny, b_elemzes})
        boxes->addWidget(w);
    auto* row = new QHBoxLayout;
    row->addLayout(boxes);
    for (QWidget* w : std::initializer_list<QWidget*>{rg_sorrend, rg_reszlet, p_oszlopok})
        row->addWidget(w);
    auto* counters = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{l_tervdb, Gauge3, l_tenydb, Gauge4, Gauge5})
        counters->addWidget(w);
    row->addLayout(counters);
    // The cast is unchecked, so the tab must already have a QVBoxLayout when this method is
    // called.
    static_cast<QVBoxLayout*>(ts_elemzes->layout())->addLayout(row);
}

// Base, Plan and PlanActual share one tab. The kind is kept in kind_, from which AnalysisSettings
// later takes it, and the boxes are set to match before the page is shown.
void Ttervfm::AnalysisClick(TervKind kind, const char* caption) {
    kind_ = kind;
    PageControl1->setTabText(PageControl1->indexOf(ts_elemzes), ui::qs(caption));
    const bool actual = kind == TervKind::PlanActual;
    // The base box has three states: hidden for PlanActual, ticked and locked for Base, and free
    // to tick but cleared for Plan. Entering the tab again therefore drops an earlier tick.
    cb_bazis->setVisible(!actual);
    cb_bazis->setEnabled(kind == TervKind::Plan);
    cb_bazis->setChecked(kind == TervKind::Base);
    cb_tervszam->setVisible(kind != TervKind::Base);
    cb_teny->setVisible(actual);
    // These two boxes only tell the user what the analysis contains; they are locked and
    // AnalysisSettings does not read them.
    for (QCheckBox* b : {cb_tervszam, cb_teny}) {
        b->setChecked(true);
        b->setEnabled(false);
    }
    p_oszlopok->setVisible(actual);
    // The gauges stay out of sight until b_elemzesClick starts a PlanActual run.
    for (QWidget* w : std::initializer_list<QWidget*>{Gauge3, Gauge4, Gauge5}) w->hide();
    showPage(ts_elemzes);
}

// Collects the state of the form into one value, so that the check and the statement builders work
// from the same inputs. It is not const because it also refreshes the kept condition.
TervAnalysisSettings Ttervfm::AnalysisSettings() {
    // The field shows a text for the condition while condition_ holds the condition itself. The
    // two are reconciled here first, since the result is copied into KeptCondition below.
    condition_ = TervKeptCondition(ui::editText(e_sokugyfel), condition_);
    TervAnalysisSettings s;
    s.Kind = kind_;
    s.BaseYear = ui::editText(e_bazisev);
    s.PlanYear = ui::editText(e_terv);
    s.Order = rg_sorrend->itemIndex();
    s.Detail = rg_reszlet->itemIndex();
    // The box is ticked for Base too, so the test of the kind is what limits this flag to the Plan
    // analysis.
    s.WithBase = kind_ == TervKind::Plan && cb_bazis->isChecked();
    for (std::size_t i = 0; i < 8; ++i) s.Columns[i] = cb_oszlop[i]->isChecked();
    s.Filter = {ui::editText(e_ugyfel), ui::editText(e_cikkfocsop), ui::editText(e_cikkcsop),
                ui::editText(e_cikk)};
    s.KeptCondition = condition_;
    s.ExtraColumns = extras_;
    s.Types = types_;
    return s;
}

// Stops before any statement is opened when Check refuses the settings. PlanActual runs through
// the gauges and q_export; the other kinds only need one SQL text opened in q_eredmeny.
void Ttervfm::b_elemzesClick() {
    const TervAnalysisSettings s = AnalysisSettings();
    if (!analysis_->Check(s)) return;
    std::string saved;
    if (s.Kind == TervKind::PlanActual) {
        // The progress targets are set before PlanActual is called, because that call does the
        // work they follow.
        analysis_->PlanProgress = gaugeOf(Gauge3);
        analysis_->LineProgress = gaugeOf(Gauge4);
        analysis_->UpdateProgress = gaugeOf(Gauge5);
        for (QWidget* w : std::initializer_list<QWidget*>{Gauge3, Gauge4, Gauge5}) w->show();
        const TervStatement result = analysis_->PlanActual(s);
        for (QWidget* w : std::initializer_list<QWidget*>{Gauge3, Gauge4, Gauge5}) w->hide();
        // Both counts are read from the analysis object after its run, so they belong to the
        // result about to be exported.
        l_tervdb->setText(ui::qs(std::to_string(analysis_->PlanRows())));
        l_tenydb->setText(ui::qs(std::to_string(analysis_->ActualLines())));
        OpenTervStatement(q_export, result);
        core::ExportDataSet(q_export, "", true, true, false, saved);
        return;
    }
    OpenTervStatement(q_eredmeny,
                      s.Kind == TervKind::Base ? analysis_->BaseSql(s) : analysis_->PlanSql(s));
    // Only an empty Base result ends with a message; an empty Plan result still goes on to the
    // export.
    if (s.Kind == TervKind::Base && q_eredmeny.IsEmpty()) {
        core::showUserMessage(kTervNoData);
        return;
    }
    core::ExportDataSet(q_eredmeny, "", true, true, false, saved);
}

void Ttervfm::b_ugyfelvalClick() {
    std::string where, selectList, orderBy;
    // Cancelling the dialog leaves the condition, the extra columns and their labels as they were.
    if (!masterdata::AskTableFilter(td_, "UGYFEL", where, selectList, orderBy)) return;
    condition_ = text::trim(where);
    // An empty condition is shown as a fixed text, so the field's content must not be taken for
    // the condition itself.
    e_sokugyfel->setText(ui::qs(condition_.empty() ? kTervNoCondition : condition_));
    extras_ = TervExtraColumnsOf(selectList);
    // A plain "+" on the label means that no extra column is chosen.
    l_plusmezok->setText(ui::qs(extras_.empty() ? "+" : TervExtraColumnsText(extras_)));
}

// Gives the values ParamMentesClick stores, and ParamBetoltesClick is its inverse: a field added
// here has to be restored there too. The condition comes from condition_, not from the text shown
// for it.
PlanParams Ttervfm::Params() const {
    PlanParams p{ui::editText(e_cikkfocsop), ui::editText(e_cikkcsop),
                 ui::editText(e_cikk),       condition_,
                 ui::editText(e_ugyfel),     TervExtraColumnsText(extras_)};
    for (std::size_t i = 0; i < 8; ++i) p.Shown[i] = cb_oszlop[i]->isChecked();
    return p;
}

// Resets the filters and the extra columns; the years and the ticked columns keep their values.
void Ttervfm::ParamTorlesClick() {
    for (QLineEdit* e : {e_ugyfel, e_cikkcsop, e_cikkfocsop, e_cikk, e_sokugyfel}) e->clear();
    l_ugyfelnev->clear();
    l_cikknev->clear();
    // The kept condition goes too: the cleared field must not keep selecting customers.
    condition_.clear();
    extras_.clear();
    l_plusmezok->setText("+");
}

void Ttervfm::ParamMentesClick() {
    SavePrmFileAsked(td_, kPrmPlanDialogs, kPrmPlanForm, PrmEntriesOf(Params()));
}

void Ttervfm::ParamBetoltesClick() {
    const auto p = AskPlanParams(td_);
    // Without a parameter set nothing on the form is touched.
    if (!p) return;
    e_cikkfocsop->setText(ui::qs(p->MainGroups));
    e_cikkcsop->setText(ui::qs(p->Groups));
    e_cikk->setText(ui::qs(p->Articles));
    // The condition is set before its field, because the field's text is derived from it.
    condition_ = p->CustomerCondition;
    e_sokugyfel->setText(ui::qs(condition_.empty() ? kTervNoCondition : condition_));
    e_ugyfel->setText(ui::qs(p->Customer));
    extras_ = TervExtraColumnsOf(p->ExtraColumns);
    l_plusmezok->setText(ui::qs(extras_.empty() ? "+" : TervExtraColumnsText(extras_)));
    for (std::size_t i = 0; i < 8; ++i) cb_oszlop[i]->setChecked(p->Shown[i]);
}

}  // namespace zerib::reports
