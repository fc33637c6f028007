/*
 * Splits sales into weeks, months or quarters, shows them in grids and stores them as a table on
 * request. PeriodSplitFilters holds the filter edits, the menu and the parameter files;
 * Teveseladasfm adds the view options, the grids and the run itself. buildFilters has to come
 * before showFilters, which fills the widgets it makes. The customer condition and the column list
 * live in condition_ and selectList_ beside their widgets, because the customer edit may show a
 * word in place of a condition. A run goes from sb_previewClick through filterNow to Build, and
 * only then are the result statements opened.
 */
#include "reports/ui/eveseladasfm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/docroutines.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/prmfilemenu.h"

namespace zerib::reports {

namespace {

ui::RadioGroup* radios(ui::FormBuilder& build, const char* name, const char* title,
                       const std::vector<std::string>& items, int index) {
    auto* group = build.make<ui::RadioGroup>(name);
    group->setTitle(ui::qs(title));
    group->setItems(items);
    group->setItemIndex(index);
    return group;
}

// Appends a code picked from the table to the comma list unless the list holds it already.
void pickInto(core::Td& td, QLineEdit* edit, const char* table) {
    if (!core::PickFromTable(td, table, {}, "", false, "", "KOD")) return;
    const std::string code = core::PickedValue(td);
    const std::string list = ui::editText(edit);
    // Each code is added with a closing comma, ready for the next pick: 12 picked into "10," gives
    // "10,12,", and picking 12 again changes nothing.
    if (!core::ListHoldsItem(list, code)) edit->setText(ui::qs(list + code + ","));
}

}  // namespace

// The form id comes as a function and is called at every save and load, so a form may give an id
// that depends on its current state.
PeriodSplitFilters::PeriodSplitFilters(core::Td& td, std::function<std::string()> prmFormId)
    : Today(text::today), filterTd_(td), prmFormId_(std::move(prmFormId)) {}

// With startEditable false the start date can be neither typed nor picked; it then comes from
// showPeriodStart or a loaded parameter file.
void PeriodSplitFilters::buildFilters(ui::FormBuilder& build, bool startEditable) {
    e_datumtol = build.edit("e_datumtol");
    e_datumtol->setReadOnly(!startEditable);
    b_tol = build.button("b_tol", "Dátum");
    b_tol->setEnabled(startEditable);
    build.row("Label1", " Időszak kezdete: ", build.inLine("p_tol", {e_datumtol, b_tol}));
    e_datumig = build.edit("e_datumig");
    for (QLineEdit* date : {e_datumtol, e_datumig}) {
        date->setMaxLength(10);
        date->setMaximumWidth(120);
    }
    b_ig = build.button("b_ig", "Dátum");
    build.row("Label2", " Időszak vége: ", build.inLine("p_ig", {e_datumig, b_ig}));
    e_cikkcsop = build.edit("e_cikkcsop", {ui::CharCase::Upper});
    b_arucsop = build.button("b_arucsop", "?");
    build.row("Label3", " Árucsoportok: ", build.inLine("p_cikkcsop", {e_cikkcsop, b_arucsop}));
    e_arufocsop = build.edit("e_arufocsop", {ui::CharCase::Upper});
    b_arufocsop = build.button("b_arufocsop", "?");
    l_arufocsop =
        build.row("l_arufocsop",
                  " Áru főcsoportok: ", build.inLine("p_arufocsop", {e_arufocsop, b_arufocsop}));
    e_sokugyfel = build.edit("e_sokugyfel");
    b_ugyfelval = build.button("b_ugyfelval", "?");
    build.row("Label4", " Ügyfelek:", build.inLine("p_ugyfel", {e_sokugyfel, b_ugyfelval}));
    // This group, l_biztips and m_prm are only created here; the form that calls buildFilters
    // places them in its own layout.
    rg_bontas =
        radios(build, "rg_bontas", " Időszakok ", {"Heti bontás", "Havi bontás", "Negyedéves"}, 1);
    l_biztips = build.label("l_biztips", "");
    m_prm = build.make<QPlainTextEdit>("m_prm");
    m_prm->setReadOnly(true);
    m_prm->hide();

    // The handlers take a copy of this lambda, since the local one is gone once buildFilters
    // returns.
    const auto pickDate = [](QLineEdit* edit) {
        edit->setText(ui::qs(core::PickDate(ui::editText(edit))));
    };
    ui::onClick(b_tol, [this, pickDate](QObject*) { pickDate(e_datumtol); });
    ui::onClick(b_ig, [this, pickDate](QObject*) { pickDate(e_datumig); });
    ui::onClick(b_arucsop, [this](QObject*) { pickInto(filterTd_, e_cikkcsop, "SZ_ACSOP1"); });
    ui::onClick(b_arufocsop, [this](QObject*) { pickInto(filterTd_, e_arufocsop, "SZ_AFOCSOP"); });
    ui::onClick(b_ugyfelval, [this](QObject*) { b_ugyfelvalClick(); });
    // A condition can be longer than the edit, so the tooltip repeats the full text. The edit is
    // its own context object, which ends the connection together with it.
    QObject::connect(e_sokugyfel, &QLineEdit::textChanged, e_sokugyfel,
                     [this](const QString& t) { e_sokugyfel->setToolTip(t); });
}

// The item names matter: storeIfAsked tells storing from showing by the sender's object name, as
// both items call the same handler.
void PeriodSplitFilters::buildMenu(ui::Form& form, const std::function<void(QObject*)>& run) {
    auto* menu = ui::named(new QMenuBar(&form), "almenu");
    form.setMenuBar(menu);
    ui::addItem(menu, "kepernyore", "Képernyőre (táblázat)", run);
    ui::addItem(menu, "tarolas", "Tárolás táblába", run);
    // The callbacks go in the order clear, save, load.
    AddPrmMenu(menu, "Paraméterek tárolása",
               {[this] { ParamTorlesClick(); }, [this] { ParamTarolasClick(); },
                [this] { ParamBetoltesClick(); }});
    ui::addItem(menu, "vissza", "Vissza", [&form](QObject*) { form.close(); });
}

// Brings the filters to their starting state at each showing. The sales types are read only while
// types_ is empty, but the main groups are checked each time. The closing ParamTorlesClick
// discards filters left from an earlier showing.
void PeriodSplitFilters::showFilters() {
    if (types_.empty()) types_ = EveseladasSalesTypes(filterTd_);
    l_biztips->setText(ui::qs(types_));
    const bool mainGroups = EveseladasHasMainGroups(filterTd_);
    // The casts give the list one element type; the edit, button and label pointers would not
    // deduce to a common one.
    for (QWidget* w : {static_cast<QWidget*>(e_arufocsop), static_cast<QWidget*>(b_arufocsop),
                       static_cast<QWidget*>(l_arufocsop)})
        w->setVisible(mainGroups);
    ParamTorlesClick();
}

void PeriodSplitFilters::ParamTorlesClick() {
    e_datumig->setText(ui::qs(text::formatDateTime("yyyy.mm.dd", Today())));
    // Needs the end date set just above, because the start is worked out from that edit.
    showPeriodStart();
    e_cikkcsop->clear();
    e_arufocsop->clear();
    e_sokugyfel->setText(ui::qs(kEveseladasAll));
    // Clearing drops the kept condition too: the edit shows "Mindegyik", and so it is.
    condition_.clear();
    selectList_.clear();
    // Called after selectList_ has changed, so that the form can refresh what it shows of the
    // list.
    selectListChosen();
}

// The values are positional and the end date comes before the start; swapped strings would still
// compile. The condition is taken from condition_ and not from the edit, which may show only the
// word for "all".
PeriodSplitParams PeriodSplitFilters::Params() const {
    return {ui::editText(e_datumig), ui::editText(e_datumtol), ui::editText(e_cikkcsop),
            condition_};
}

void PeriodSplitFilters::ParamTarolasClick() {
    SavePrmFileAsked(filterTd_, kPrmPeriodSplitDialogs, prmFormId_(), PrmEntriesOf(Params()));
}

void PeriodSplitFilters::ParamBetoltesClick() {
    // The callback previews a parameter file in m_prm: a list of lines replaces the text and shows
    // the box, while null empties and hides it. The events are processed so that the change is
    // seen at once.
    const auto p = AskPeriodSplitParams(filterTd_, prmFormId_(),
                                        [this](const std::vector<std::string>* lines) {
                                            m_prm->clear();
                                            if (lines)
                                                for (const std::string& line : *lines)
                                                    m_prm->appendPlainText(ui::qs(line));
                                            m_prm->setVisible(lines != nullptr);
                                            QCoreApplication::processEvents();
                                        });
    // Without a chosen parameter set the form stays as it was.
    if (!p) return;
    e_datumig->setText(ui::qs(p->DateTo));
    // The stored start is shown as loaded; the next run works it out again from the end date.
    e_datumtol->setText(ui::qs(p->DateFrom));
    e_cikkcsop->setText(ui::qs(p->Groups));
    condition_ = p->CustomerCondition;
    e_sokugyfel->setText(ui::qs(condition_));
}

void PeriodSplitFilters::b_ugyfelvalClick() {
    std::string where, selectList, orderBy;
    if (!masterdata::AskTableFilter(filterTd_, "UGYFEL", where, selectList, orderBy)) return;
    condition_ = text::trim(where);
    // With a blank condition the edit shows a fixed word while condition_ itself stays empty, so
    // the word is not kept as a condition.
    e_sokugyfel->setText(ui::qs(condition_.empty() ? kEveseladasNoCondition : condition_));
    selectList_ = selectList;
    selectListChosen();
}

// The customer edit can also be changed by hand, so its text and the kept condition are settled
// here before a run. The outcome is stored back, which makes a later Params() save the condition
// that the run used.
const std::string& PeriodSplitFilters::conditionForRun() {
    condition_ = EveseladasKeptCondition(ui::editText(e_sokugyfel), condition_);
    return condition_;
}

void PeriodSplitFilters::showPeriodStart() {
    e_datumtol->setText(ui::qs(PeriodStartOf(text::trim(ui::editText(e_datumig)))));
}

void PeriodSplitFilters::storeIfAsked(QObject* sender, db::Dataset& result) {
    // Both "sb_tarolas" and the menu item "tarolas" contain the word, while "sb_preview" and
    // "kepernyore" do not, so only the first two export. The sender must not be null.
    if (ui::utf8(sender->objectName()).find("tarolas") == std::string::npos) return;
    std::string saved;
    core::ExportDataSet(result, "", true, true, false, saved);
}

Teveseladasfm::Teveseladasfm(core::Td& td)
    : ui::Form("eveseladasfm"),
      PeriodSplitFilters(td, [] { return std::string(kPrmPeriodSplitForm); }),
      q_eredmeny(td.db1, "q_eredmeny"),
      q_top(td.db1, "q_top"),
      td_(td),
      run_(std::make_unique<EveseladasRun>(td)) {
    setCaption(kEveseladasCaption);
    buildMenu(*this, [this](QObject* sender) { sb_previewClick(sender); });
    // Read after buildMenu, which has just set the bar that menuBar() returns.
    almenu = menuBar();
    ui::FormBuilder build(*this);
    // Comes before the layout rows below, which place rg_bontas, l_biztips and m_prm made by this
    // call.
    buildFilters(build, false);
    l_plusmezok = build.label("l_plusmezok", "");
    cb_nullavevo = build.make<QCheckBox>("cb_nullavevo");
    cb_nullavevo->setText(ui::qs(" Kellenek a nullás vevők is"));
    cb_nullafocsop = build.make<QCheckBox>("cb_nullafocsop");
    cb_nullafocsop->setText(ui::qs(" Kellenek a nullás főcsoportok is"));
    cb_ugyfeldb = build.make<QCheckBox>("cb_ugyfeldb");
    cb_ugyfeldb->setText(ui::qs(" Csak az első "));
    e_ugyfeldb = build.edit("e_ugyfeldb");
    // Four characters keep the customer limit at 9999 or less.
    e_ugyfeldb->setMaxLength(4);
    e_ugyfeldb->setMaximumWidth(60);
    e_ugyfeldb->setText("150");
    build.column()->addWidget(
        build.inLine("p_opciok", {l_plusmezok, cb_nullavevo, cb_nullafocsop, cb_ugyfeldb,
                                  e_ugyfeldb, build.label("Label5", " vevő")}));
    rg_sorrend = radios(build, "rg_sorrend", " Sorrend ", {"Árufőcsoport", "Ügyfél"}, 0);
    rg_reszlet =
        radios(build, "rg_reszlet", " Részletezettség ",
               {"Sorrendre összesített", "Árufőcsoportos", "Árucsoportos", "Ügyfelenkénti"}, 0);
    build.column()->addWidget(
        build.inLine("p_valasztas", {rg_sorrend, rg_reszlet, rg_bontas, l_biztips}));
    sb_preview = build.button("sb_preview", "Képernyőre");
    sb_preview->setToolTip(ui::qs("Lista képernyőre"));
    sb_tarolas = build.button("sb_tarolas", "Tárolás táblába");
    sb_tarolas->setToolTip(ui::qs("Tárolás táblába"));
    Gauge1 = build.make<QProgressBar>("Gauge1");
    Gauge2 = build.make<QProgressBar>("Gauge2");
    build.column()->addWidget(build.inLine("p_gombok", {sb_preview, sb_tarolas, Gauge1, Gauge2}));
    ds_eredmeny.setDataSet(&q_eredmeny);
    ds_top.setDataSet(&q_top);
    DBGrid1 = build.grid("DBGrid1", &ds_eredmeny, {});
    DBGrid2 = build.grid("DBGrid2", &ds_top, {});
    build.column()->addWidget(build.inLine("p_racsok", {DBGrid1, DBGrid2}), 1);
    build.column()->addWidget(m_prm);

    for (QPushButton* b : {sb_preview, sb_tarolas})
        ui::onClick(b, [this](QObject* sender) { sb_previewClick(sender); });
}

Teveseladasfm::~Teveseladasfm() = default;

void Teveseladasfm::FormShow() {
    // The bars and grids stay hidden until a run has something to show in them.
    for (QWidget* w : {static_cast<QWidget*>(Gauge1), static_cast<QWidget*>(Gauge2),
                       static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(DBGrid2)})
        w->hide();
    showFilters();
}

void Teveseladasfm::selectListChosen() {
    l_plusmezok->setText(ui::qs(selectList_));
}

// Collects the boxes for a run. It is not const because conditionForRun also updates condition_.
// Only the end date goes into the filter; the start shown on the form is derived from it.
EveseladasFilter Teveseladasfm::filterNow() {
    EveseladasFilter f;
    f.DateTo = text::trim(ui::editText(e_datumig));
    f.Groups = ui::editText(e_cikkcsop);
    f.MainGroups = ui::editText(e_arufocsop);
    f.CustomerCondition = conditionForRun();
    f.ExtraColumns = EveseladasExtraColumns(selectList_);
    f.ZeroCustomers = cb_nullavevo->isChecked();
    f.ZeroMainGroups = cb_nullafocsop->isChecked();
    f.SalesTypes = types_;
    return f;
}

void Teveseladasfm::sb_previewClick(QObject* sender) {
    // The closing 0 is Limit, which is filled below only when a limit applies.
    EveseladasView view{rg_sorrend->itemIndex(), rg_reszlet->itemIndex(), rg_bontas->itemIndex(),
                        cb_ugyfeldb->isChecked(), 0};
    if (view.LimitApplies()) {
        // The default of -1 marks text that is no number: "150" gives 150, while "abc" gives -1.
        // The run then stops before the queries are closed, so the previous result stays on
        // screen.
        view.Limit = core::DigitsToIntDef(ui::editText(e_ugyfeldb), -1);
        if (view.Limit == -1) {
            core::showUserMessage(kEveseladasBadNumber);
            e_ugyfeldb->setFocus();
            return;
        }
    }
    DBGrid2->setVisible(view.LimitApplies());
    const EveseladasFilter filter = filterNow();
    showPeriodStart();
    // Both results are closed before the rebuild, so the grids do not show rows of the previous
    // run while Build works.
    q_eredmeny.Close();
    q_top.Close();
    try {
        Gauge1->show();
        // Set anew for every run. The lambdas capture this form, which owns run_, so they cannot
        // be called after the form is gone. Events are processed at each multiple of 200 to keep
        // the bar moving without slowing the work at every step.
        run_->Progress = [this](int done, int total) {
            Gauge1->setMaximum(total);
            Gauge1->setValue(done);
            if (done % 200 == 0) QCoreApplication::processEvents();
        };
        Gauge2->show();
        run_->ZeroProgress = [this](int done, int total) {
            Gauge2->setMaximum(total);
            Gauge2->setValue(done);
            if (done % 200 == 0) QCoreApplication::processEvents();
        };
        run_->Build(filter);
        Gauge1->hide();
        Gauge2->hide();
        // The view shapes only this SELECT and is not given to Build, so the statement is asked
        // for once the data is ready.
        q_eredmeny.SQL().Assign({run_->ResultSql(view)});
        q_eredmeny.Open();
        if (view.LimitApplies()) {
            q_top.SQL().Assign({run_->TopSql()});
            q_top.Open();
        }
    } catch (...) {
        // Failures leave by this path, so the bars are hidden here too. The error is reported and
        // the return skips the export, which needs an open result.
        Gauge1->hide();
        Gauge2->hide();
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    DBGrid1->show();
    // Comes last because it exports the rows of q_eredmeny, which has to be open by then.
    storeIfAsked(sender, q_eredmeny);
}

}  // namespace zerib::reports
