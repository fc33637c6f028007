/*
 * Collects the filters of the quarterly margin analysis, keeps its period valid and shows or
 * exports the result. Each year and quarter lives in an edit and an up-down that RecomputePeriod
 * keeps equal, while the customer condition and extra columns are held in members and only
 * displayed by the controls. Both run commands go through prepare, which builds the analysis and
 * opens q_eredmeny; they differ in what they do with the open query. Every showing starts from the
 * default filters.
 */
#include "reports/ui/tarres4fm.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/yearfiles.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::reports {

namespace {

constexpr const char* kNoCondition = "Nincs feltétel.";

// Returns -1 for an empty text or one with anything but digits, such as "12a", so the caller sees
// one value that no valid year or quarter has. The input masks allow at most four digits, which
// keeps std::stoi within the range of int.
int numberOf(const QLineEdit* edit) {
    const std::string t = ui::trimmedEditText(edit);
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(t);
}

}  // namespace

Tarres4fm::Tarres4fm(core::Td& td)
    : ui::Form("arres4fm"),
      q_eredmeny(td.db1, "q_eredmeny"),
      ds_eredmeny(this, "ds_eredmeny"),
      td_(td),
      analysis_(td) {
    setCaption("Negyedéves árréselemzés");
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    QMenu* run = ui::addSubmenu(menu, "Indul1", "Indul");
    kepernyore = ui::addItem(run, "kepernyore", "Képernyőre");
    tablaba = ui::addItem(run, "tablaba", "Tárolás táblába");
    Feltetelektorlese = ui::addItem(menu, "Feltetelektorlese", "Feltételek törlése");
    ui::addItem(menu, "Vissza1", "Vissza", [this](QObject*) { close(); });

    ui::FormBuilder build(*this);
    build.row("Label1", " Időszak kezdete (év, negyedév):",
              yearAndQuarter(build, e_evtol, ud_evtol, me_4tol, ud_4tol, "evtol", "4tol"));
    build.row("Label2", " Időszak vége (év, negyedév):",
              yearAndQuarter(build, e_evig, ud_evig, me_4ig, ud_4ig, "evig", "4ig"));
    l_teljkelttol = build.label("l_teljkelttol", "");
    l_teljkeltig = build.label("l_teljkeltig", "");
    build.row("Label3", "", build.inLine("p_teljkelt", {l_teljkelttol, l_teljkeltig}));

    e_sokugyfel = build.edit("e_sokugyfel");
    e_sokugyfel->setReadOnly(true);
    b_ugyfel = build.button("b_ugyfel", "?");
    b_ugyfel->setMaximumWidth(30);
    build.row("Label4", " Ügyfél:", build.inLine("p_ugyfel", {e_sokugyfel, b_ugyfel}));
    l_uplusmezok = build.label("l_uplusmezok", "");
    build.row("Label5", "", l_uplusmezok);
    e_csoport1 = codeList(build, "csoport1", " Árucsoport:", "SZ_ACSOP1", b_csoport1);
    e_dolgozo = codeList(build, "dolgozo", " Dolgozó:", "SZ_JUZER", b_dolgozo);
    e_ugynok = codeList(build, "ugynok", " Ügynök:", "SZ_UGYNOK", b_ugynok);
    cb_ugyfel = build.make<QCheckBox>("cb_ugyfel");
    cb_ugyfel->setText(ui::qs(" Csak a besorolt ügyfelek"));
    build.column()->addWidget(cb_ugyfel);

    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend");
    rg_sorrend->setTitle(ui::qs(" Sorrend:"));
    rg_sorrend->setItems({"Ügyfélnév, év, árucsoport", "Árucsoport, ügyfélnév, év"});
    rg_reszlet = build.make<ui::RadioGroup>("rg_reszlet");
    rg_reszlet->setTitle(ui::qs(" Összesítés:"));
    rg_reszlet->setItems(
        {"Tételes", "Ügyfélre évente összesített", "Árucsoportra évente összesített"});
    build.column()->addWidget(build.inLine("p_radio", {rg_sorrend, rg_reszlet}));
    l_ugyfeldb = build.label("l_ugyfeldb", "0");
    pbar = build.make<QProgressBar>("pbar");
    build.column()->addWidget(build.inLine("p_gauge", {l_ugyfeldb, pbar}));
    DBGrid1 = build.grid("DBGrid1", &ds_eredmeny, {}, true);
    build.column()->addWidget(DBGrid1, 1);

    ui::onClick(kepernyore, [this](QObject*) { kepernyoreClick(); });
    ui::onClick(tablaba, [this](QObject*) { tablabaClick(); });
    ui::onClick(Feltetelektorlese, [this](QObject*) { FeltetelekTorleseClick(); });
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    resize(1000, 720);
}

Tarres4fm::~Tarres4fm() = default;

// Creates one end of the period and returns the finished cell; the four pointer references receive
// the new controls. Only the quarter gets its range here, 1 to 4. The range of the year depends on
// the year folders and is set in FeltetelekTorleseClick.
QWidget* Tarres4fm::yearAndQuarter(ui::FormBuilder& build, QLineEdit*& year, QSpinBox*& yearUd,
                                   QLineEdit*& quarter, QSpinBox*& quarterUd, const char* yearName,
                                   const char* quarterName) {
    year = build.edit(std::string("e_") + yearName);
    year->setInputMask("####");
    year->setMaximumWidth(60);
    yearUd = build.make<QSpinBox>(std::string("ud_") + yearName);
    quarter = build.edit(std::string("me_") + quarterName);
    quarter->setInputMask("#");
    quarter->setMaximumWidth(30);
    quarterUd = build.make<QSpinBox>(std::string("ud_") + quarterName);
    quarterUd->setRange(1, 4);
    for (auto [edit, ud] : {std::pair{year, yearUd}, std::pair{quarter, quarterUd}}) {
        ud->setMaximumWidth(20);
        // The lambda copies the edit pointer, so each up-down keeps writing to its own edit after
        // the loop has ended. An arrow click goes from the up-down to the edit, a typed number
        // from the edit to the up-down when the edit is left.
        QObject::connect(ud, &QSpinBox::valueChanged, this, [this, edit](int value) {
            edit->setText(QString::number(value));
            RecomputePeriod();
        });
        ui::onExit(edit, [this](QObject*, QWidget*) { RecomputePeriod(); });
    }
    QWidget* cell = build.inLine("", {year, yearUd, quarter, quarterUd});
    // Each up-down beside its edit, the pair at the left of the row.
    auto* line = static_cast<QHBoxLayout*>(cell->layout());
    line->setSpacing(2);
    // Index 2 lies after the year and its up-down, so the gap separates the year pair from the
    // quarter pair.
    line->insertSpacing(2, 16);
    line->addStretch(1);
    return cell;
}

// Builds a row whose read-only edit is filled through its button. The picker call receives the
// edit but no table name; the table is attached to the edit as its hint.
QLineEdit* Tarres4fm::codeList(ui::FormBuilder& build, const char* name, const char* caption,
                               const char* table, QPushButton*& button) {
    QLineEdit* edit = build.edit(std::string("e_") + name);
    edit->setReadOnly(true);
    ui::setHint(edit, table, false);
    button = build.button(std::string("b_") + name, "?");
    button->setMaximumWidth(30);
    build.row(std::string("l_") + name, caption,
              build.inLine(std::string("p_") + name, {edit, button}));
    ui::onClick(button, [this, edit](QObject*) { core::PickCodeIntoEdit(td_, edit, true, false); });
    return edit;
}

// A date set in Today replaces the calendar's, which lets a caller fix the day the defaults and
// the period are worked out from.
std::string Tarres4fm::today() const {
    return Today.empty() ? core::TodayText() : Today;
}

void Tarres4fm::FormShow() {
    FeltetelekTorleseClick();
}

void Tarres4fm::FeltetelekTorleseClick() {
    // The grid lets go of the query before it is closed, so it is not left showing a data set that
    // is being taken down.
    ds_eredmeny.setDataSet(nullptr);
    q_eredmeny.Close();
    analysis_.Forget();
    const int working = std::stoi(td_.WorkingYear);
    const int earliest = std::stoi(core::EarliestYearFolder(td_, td_.DatabasePath));
    for (QSpinBox* ud : {ud_evtol, ud_evig}) {
        // Changing the range or the value would emit valueChanged and run RecomputePeriod while
        // the other fields still hold their old contents.
        const QSignalBlocker quiet(ud);
        ud->setRange(earliest, working);
        ud->setValue(working);
    }
    e_evtol->setText(QString::number(working));
    e_evig->setText(QString::number(working));
    me_4tol->setText("1");
    me_4ig->setText(QString::number(Tarres4DefaultEndQuarter(today())));
    for (QLineEdit* e : {e_csoport1, e_dolgozo, e_ugynok}) e->clear();
    rg_sorrend->setItemIndex(0);
    rg_reszlet->setItemIndex(0);
    customerWhere_.clear();
    extraColumns_.clear();
    e_sokugyfel->setText(ui::qs(kNoCondition));
    l_uplusmezok->clear();
    l_ugyfeldb->setText("0");
    l_ugyfeldb->hide();
    // The quarter up-downs were not touched above; this call brings them into line with the texts
    // just set and refreshes the two dates.
    RecomputePeriod();
}

void Tarres4fm::RecomputePeriod() {
    for (auto [edit, ud] : {std::pair{e_evtol, ud_evtol}, std::pair{me_4tol, ud_4tol},
                            std::pair{e_evig, ud_evig}, std::pair{me_4ig, ud_4ig}}) {
        // An unreadable edit arrives here as -1, below the minimum of its up-down. The up-down's
        // current value is passed along as the last accepted one, and the number that comes back
        // is written to both controls.
        const int value = ResetToUpDown(numberOf(edit), ud->minimum(), ud->maximum(), ud->value());
        edit->setText(QString::number(value));
        // Without the blocker, setValue would emit valueChanged and call this method again from
        // inside its own loop.
        const QSignalBlocker quiet(ud);
        ud->setValue(value);
    }
    // Filter reads the edits, so the dates can be worked out only after the loop has corrected all
    // four.
    const Tarres4Period period = Tarres4PeriodOf(Filter(), today());
    l_teljkelttol->setText(ui::qs(period.From));
    l_teljkeltig->setText(ui::qs(period.To));
}

// Takes years and quarters from the edits as they stand, so one not yet corrected by
// RecomputePeriod can come through as -1. The customer condition comes from customerWhere_,
// because e_sokugyfel may be showing the "no condition" text instead.
Tarres4Filter Tarres4fm::Filter() const {
    Tarres4Filter f;
    f.YearFrom = numberOf(e_evtol);
    f.QuarterFrom = numberOf(me_4tol);
    f.YearTo = numberOf(e_evig);
    f.QuarterTo = numberOf(me_4ig);
    f.Groups = ui::trimmedEditText(e_csoport1);
    f.Dealers = ui::trimmedEditText(e_dolgozo);
    f.Agents = ui::trimmedEditText(e_ugynok);
    f.ExtraColumns = extraColumns_;
    f.CustomerWhere = customerWhere_;
    f.OnlyAssigned = cb_ugyfel->isChecked();
    f.Order = rg_sorrend->itemIndex();
    f.Detail = rg_reszlet->itemIndex();
    return f;
}

void Tarres4fm::b_ugyfelClick() {
    std::string where, columns, order;
    if (!masterdata::AskTableFilter(td_, "UGYFEL", where, columns, order)) return;
    customerWhere_ = where;
    extraColumns_ = columns;
    // A condition of blanks only is displayed as "no condition", though customerWhere_ keeps the
    // text as it was returned.
    e_sokugyfel->setText(ui::qs(text::trim(where).empty() ? kNoCondition : where));
    l_uplusmezok->setText(ui::qs(columns));
}

void Tarres4fm::prepare() {
    // A number still being typed has not passed through the exit handler, so the period is
    // corrected once more before the filter is read.
    RecomputePeriod();
    // One copy serves both Build and ResultLines. Events are processed during the build, and
    // reading the controls a second time could give a filter that does not match the data built.
    const Tarres4Filter filter = Filter();
    ds_eredmeny.setDataSet(nullptr);
    q_eredmeny.Close();
    pbar->setValue(0);
    analysis_.Build(filter, today(), [this](int done, int total) {
        pbar->setMaximum(total);
        pbar->setValue(done);
        // Events are handled at 0, 20, 40 and so on, which keeps the window painting without
        // paying for it at every step.
        if (done % 20 == 0) QApplication::processEvents();
    });
    l_ugyfeldb->setText(QString::number(analysis_.CustomerCount()));
    l_ugyfeldb->show();
    q_eredmeny.SQL().Assign(analysis_.ResultLines(filter));
    q_eredmeny.Open();
}

void Tarres4fm::kepernyoreClick() {
    prepare();
    // Only this command attaches the query to the grid; after an export the grid stays empty,
    // since prepare detached it.
    ds_eredmeny.setDataSet(&q_eredmeny);
}

void Tarres4fm::tablabaClick() {
    prepare();
    std::string saved;
    core::ExportDataSet(q_eredmeny, {}, true, true, true, saved);
}

}  // namespace zerib::reports
