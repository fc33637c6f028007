/*
 * Builds the sales plan window and decides which of its parts are visible. The constructor creates
 * the menu, the four pages, the filter panel and the grid, and connects the handlers once the
 * controls exist. The filter panel and the grid sit outside the pages and are shared by them, so
 * showPage has to set their visibility and the grid's query along with the page. Each showing sets
 * the two years from the working year and returns to the greeting page.
 */
#include "reports/ui/tervfm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

#include "core/dat.h"
#include "core/ui/docroutinesui.h"
#include "platform/text/numparse.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "reports/eveseladas.h"
#include "reports/ui/prmfilemenu.h"

namespace zerib::reports {

namespace {

QWidget* page(QTabWidget* tabs, const char* name, const char* title) {
    auto* w = ui::named(new QWidget(tabs), name);
    tabs->addTab(w, ui::qs(title));
    // A layout constructed with a widget installs itself there and is owned by it, so the pointer
    // need not be kept; add finds it again through the page.
    new QVBoxLayout(w);
    return w;
}

// Works only for a widget made by page, because the cast relies on its layout being a QVBoxLayout.
void add(QWidget* page, QWidget* control) {
    static_cast<QVBoxLayout*>(page->layout())->addWidget(control);
}

}  // namespace

Ttervfm::Ttervfm(core::Td& td)
    : ui::Form("tervfm"),
      q_terv(td.db1, "q_terv"),
      q_eredmeny(td.db1, "q_eredmeny"),
      q_export(td.db1, "q_export"),
      td_(td),
      analysis_(std::make_unique<TervAnalysis>(td)) {
    setCaption(kTervCaption);
    buildMenu();
    ui::FormBuilder build(*this);
    e_bazisev = build.edit("e_bazisev");
    e_terv = build.edit("e_terv");
    for (QLineEdit* year : {e_bazisev, e_terv}) {
        year->setMaxLength(4);
        year->setMaximumWidth(60);
    }
    build.column()->addWidget(
        build.inLine("p_evek", {build.label("Label1", " A bázis éve: "), e_bazisev,
                                build.label("Label2", " A terv / tény éve: "), e_terv}));

    // The tabs are switched by the menu only.
    PageControl1 = build.make<QTabWidget>("PageControl1");
    PageControl1->tabBar()->hide();
    ts_bazis = page(PageControl1, "ts_bazis", "Bázis");
    ts_terv = page(PageControl1, "ts_terv", "Terv");
    ts_elemzes = page(PageControl1, "ts_elemzes", "Elemzések");
    ts_udvozlet = page(PageControl1, "ts_udvozlet", "Üdvözlet");
    b_indul = build.button("b_indul", "&Indul", ts_bazis);
    Gauge1 = build.make<QProgressBar>("Gauge1", ts_bazis);
    add(ts_bazis, build.inLine("p_bazis", {b_indul, Gauge1}));
    for (const char* line : {"Válasszon feladatot", "a menüből!",
                             "A füleken lépkedés nem eredményezi a kívánt eredményt!"})
        add(ts_udvozlet, build.label("", line, ts_udvozlet));
    buildPlanTab(build);
    buildAnalysisTab(build);
    build.column()->addWidget(PageControl1);

    // The panel must be built before the next line, which places the p_param it creates.
    buildFilterPanel(build);
    build.column()->addWidget(p_param);
    ds_terv.setDataSet(&q_terv);
    DBGrid1 = build.grid("DBGrid1", &ds_terv, {});
    build.column()->addWidget(DBGrid1, 1);

    // The handlers are connected last because these calls take the control pointers by value, and
    // many of them are set only by the build methods above.
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_tarolas, [this](QObject*) { b_tarolasClick(); });
    ui::onClick(b_modositas, [this](QObject*) { b_modositasClick(); });
    ui::onClick(b_export, [this](QObject*) { b_exportClick(); });
    ui::onClick(cb_lassuk, [this](QObject*) { showPlanGrid(); });
    for (QLineEdit* annual : {e_bevev, e_artev})
        ui::onExit(annual, [this, annual](QObject*, QWidget*) { AnnualExit(annual); });
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { e_ugyfelExit(); });
    ui::onClick(b_ugyfel, [this](QObject*) {
        // A successful pick is followed by the same handler as leaving the edit, so a picked
        // customer code is treated like a typed one.
        if (core::PickCodeIntoEdit(td_, e_ugyfel, false, false)) e_ugyfelExit();
    });
    ui::onClick(b_cikkfocsop,
                [this](QObject*) { core::PickCodeIntoEdit(td_, e_cikkfocsop, true, false); });
    ui::onClick(b_cikkcsop,
                [this](QObject*) { core::PickCodeIntoEdit(td_, e_cikkcsop, true, false); });
    ui::onClick(b_cikk, [this](QObject*) { pickArticle(); });
    ui::onClick(b_elemzes, [this](QObject*) { b_elemzesClick(); });
    ui::onClick(b_ugyfelval, [this](QObject*) { b_ugyfelvalClick(); });
}

Ttervfm::~Ttervfm() = default;

// The returned function holds the bare pointer, so the gauge must outlive every use of it.
std::function<void(int, int)> Ttervfm::gaugeOf(QProgressBar* gauge) {
    // The gauge follows the loop, and the window breathes every few rows.
    return [gauge](int done, int total) {
        // The maximum has to precede the value: QProgressBar ignores a value outside its range, so
        // row 250 of 400 would be dropped while the maximum is still the default 100. A total of 0
        // turns the bar into a busy indicator.
        gauge->setMaximum(total);
        gauge->setValue(done);
        if (done % 100 == 0) QCoreApplication::processEvents();
    };
}

void Ttervfm::buildMenu() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* entry = ui::addSubmenu(almenu, "Adatfelvitel1", "Adatfelvitel");
    ui::addItem(entry, "Bzisadatokellltsa1", "Bázis adatok előállítása",
                [this](QObject*) { BazisClick(); });
    ui::addItem(entry, "Tervadatokfelvitele1", "Terv adatok felvitele",
                [this](QObject*) { TervClick(); });
    QMenu* queries = ui::addSubmenu(almenu, "Lekrdezsek1", "Lekérdezések");
    // Each lambda copies its own caption and kind. The caption is a pointer to a string literal,
    // so it stays valid for as long as the menu does.
    for (const auto& [name, caption, kind] :
         {std::tuple{"Bzisadatoklekrdezse1", "Bázis adatok lekérdezése", TervKind::Base},
          std::tuple{"Tervadatoklekrdezse1", "Terv adatok lekérdezése", TervKind::Plan},
          std::tuple{"Tervtnyelemzs1", "Terv - tény elemzés", TervKind::PlanActual}})
        ui::addItem(queries, name, caption,
                    [this, caption, kind](QObject*) { AnalysisClick(kind, caption); });
    AddPrmMenu(almenu, "Paraméterek mentése",
               {[this] { ParamTorlesClick(); }, [this] { ParamMentesClick(); },
                [this] { ParamBetoltesClick(); }});
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

// Lays out two rows of percentages in one grid: columns 0 and 1 hold labels, column 2 the annual
// field and columns 3 to 14 the months. The single header label spans the 13 columns from 2 to 14,
// with its month names spaced by hand, so a change in field width calls for a change in that text
// too.
void Ttervfm::buildPlanTab(ui::FormBuilder& build) {
    auto* grid = new QGridLayout;
    auto edit = [&](const std::string& name) {
        QLineEdit* e = build.edit(name, {}, ts_terv);
        e->setMaximumWidth(70);
        return e;
    };
    grid->addWidget(
        ui::named(new QLabel(ui::qs("Éves      Január    Február  Március  Április    Május     "
                                    "Június    Július     Auguszt. Szeptem. Október  Nov.  "
                                    "December"),
                             ts_terv),
                  "Label3"),
        0, 2, 1, 13);
    e_bevev = edit("e_bevev");
    e_artev = edit("e_artev");
    // Row 1 is sales and row 2 the margin; the flag picks the labels, the annual field and the
    // month array, so both rows keep the same structure.
    for (int row = 1; row <= 2; ++row) {
        const bool sales = row == 1;
        grid->addWidget(ui::named(new QLabel(ui::qs(sales ? " Eladás:" : " Árréstömeg:"), ts_terv),
                                  sales ? "Label4" : "Label5"),
                        row, 0);
        grid->addWidget(
            ui::named(new QLabel(ui::qs(" Változás % "), ts_terv), sales ? "Label6" : "Label7"),
            row, 1);
        grid->addWidget(sales ? e_bevev : e_artev, row, 2);
        auto& months = sales ? e_bev : e_art;
        for (int m = 1; m <= 12; ++m) {
            // Months count from 1 but the array from 0: March of the sales row is e_bev[2], named
            // "e_bev03" and placed in column 2 + 3 = 5. The zero before one-digit months keeps the
            // names equally long.
            months[static_cast<std::size_t>(m - 1)] = edit(std::string(sales ? "e_bev" : "e_art") +
                                                           (m < 10 ? "0" : "") + std::to_string(m));
            grid->addWidget(months[static_cast<std::size_t>(m - 1)], row, 2 + m);
        }
    }
    auto* holder = ui::named(new QWidget(ts_terv), "p_szazalekok");
    // Installing the grid on the holder also makes the holder the parent of the widgets in it, so
    // they move and hide together.
    holder->setLayout(grid);
    add(ts_terv, holder);
    b_tarolas = build.button("b_tarolas", "&Tárolás", ts_terv);
    cb_felulir = ui::named(new QCheckBox(ui::qs(" Ha létezik terv, akkor felülírjuk"), ts_terv),
                           "cb_felulir");
    cb_lassuk = ui::named(new QCheckBox(ui::qs(" Lássuk, mik a terveink"), ts_terv), "cb_lassuk");
    // With cb_lassuk checked from the start, the plan page opens with its grid visible.
    for (QCheckBox* box : {cb_felulir, cb_lassuk}) box->setChecked(true);
    b_modositas = build.button("b_modositas", "&Módosítás", ts_terv);
    b_export = build.button("b_export", "Teljes terv % tábla mentése táblázatba", ts_terv);
    Gauge2 = ui::named(new QProgressBar(ts_terv), "Gauge2");
    auto* buttons = ui::named(new QWidget(ts_terv), "p_tervgombok");
    auto* line = new QHBoxLayout(buttons);
    for (QWidget* w : std::initializer_list<QWidget*>{b_tarolas, cb_felulir, cb_lassuk, b_modositas,
                                                      b_export, Gauge2})
        line->addWidget(w);
    line->addStretch();
    add(ts_terv, buttons);
}

// Builds the panel shared by the plan and analysis pages. The three local lambdas capture by
// reference and are used only within this method, so row can serve as a running position for the
// whole panel.
void Ttervfm::buildFilterPanel(ui::FormBuilder& build) {
    p_param = ui::named(new QWidget(this), "p_param");
    auto* grid = new QGridLayout(p_param);
    int row = 0;
    // Puts the caption in column 0 and the controls from column 1 on, then moves to the next row;
    // the calls therefore fix the order on screen.
    auto line = [&](const char* labelName, const char* caption,
                    std::initializer_list<QWidget*> controls) {
        grid->addWidget(ui::named(new QLabel(ui::qs(caption), p_param), labelName), row, 0);
        int column = 1;
        for (QWidget* c : controls) grid->addWidget(c, row, column++);
        ++row;
    };
    auto edit = [&](const char* name, bool upper) {
        return build.edit(name, {upper ? ui::CharCase::Upper : ui::CharCase::Normal}, p_param);
    };
    auto pick = [&](const char* name) {
        QPushButton* b = build.button(name, "?", p_param);
        b->setMaximumWidth(30);
        return b;
    };
    e_ugyfel = edit("e_ugyfel", true);
    // The hint ties the table to the edit, since the picker call for this field passes the edit
    // and no table name.
    ui::setHint(e_ugyfel, "UGYFEL", false);
    b_ugyfel = pick("b_ugyfel");
    l_ugyfelnev = ui::named(new QLabel(p_param), "l_ugyfelnev");
    line("Label8", " Ügyfél:", {e_ugyfel, b_ugyfel, l_ugyfelnev});
    e_cikkfocsop = edit("e_cikkfocsop", true);
    ui::setHint(e_cikkfocsop, "SZ_AFOCSOP", false);
    b_cikkfocsop = pick("b_cikkfocsop");
    line("Label9", " Áru főcsoport:", {e_cikkfocsop, b_cikkfocsop});
    e_cikkcsop = edit("e_cikkcsop", true);
    ui::setHint(e_cikkcsop, "SZ_ACSOP1", false);
    b_cikkcsop = pick("b_cikkcsop");
    line("Label10", " Árucsoport:", {e_cikkcsop, b_cikkcsop});
    e_cikk = edit("e_cikk", true);
    ui::setHint(e_cikk, "ARU", false);
    b_cikk = pick("b_cikk");
    l_cikknev = ui::named(new QLabel(p_param), "l_cikknev");
    line("Label11", " Áru:", {e_cikk, b_cikk, l_cikknev});
    // These controls get a container of their own so that showPage can hide them on the plan page
    // while the rest of the panel stays visible.
    p_tobbugyfel = ui::named(new QWidget(p_param), "p_tobbugyfel");
    auto* more = new QHBoxLayout(p_tobbugyfel);
    more->setContentsMargins(0, 0, 0, 0);
    more->addWidget(ui::named(new QLabel(ui::qs(" Több ügyfél:"), p_tobbugyfel), "Label12"));
    e_sokugyfel = ui::named(new QLineEdit(p_tobbugyfel), "e_sokugyfel");
    b_ugyfelval = ui::named(new QPushButton("?", p_tobbugyfel), "b_ugyfelval");
    l_plusmezok = ui::named(new QLabel("+", p_tobbugyfel), "l_plusmezok");
    for (QWidget* w : std::initializer_list<QWidget*>{e_sokugyfel, b_ugyfelval, l_plusmezok})
        more->addWidget(w);
    // Four lines were added before, so row is 4 here. The span of 4 columns covers a caption and
    // up to three controls, the widest line above.
    grid->addWidget(p_tobbugyfel, row, 0, 1, 4);
}

void Ttervfm::FormShow() {
    // The sales types are read at the first showing and kept; an empty result is asked for again
    // next time.
    if (types_.empty()) types_ = EveseladasSalesTypes(td_);
    const std::string plan = td_.WorkingYear;
    e_terv->setText(ui::qs(plan));
    const auto year = text::tryToInt(plan);
    // The base year is the one before the working year: "2024" gives "2023". A working year that
    // is not a number leaves the base year empty.
    e_bazisev->setText(year ? ui::qs(std::to_string(*year - 1)) : QString());
    showPage(ts_udvozlet);
}

// The one place that switches pages. The base and greeting pages show neither panel nor grid, the
// analysis page shows both, and the plan page shows the panel but the grid only while cb_lassuk is
// checked.
void Ttervfm::showPage(QWidget* page) {
    PageControl1->setCurrentWidget(page);
    p_param->setVisible(page == ts_terv || page == ts_elemzes);
    // The container lies inside p_param, so it appears only when both are visible.
    p_tobbugyfel->setVisible(page == ts_elemzes);
    DBGrid1->setVisible(page == ts_elemzes || (page == ts_terv && cb_lassuk->isChecked()));
    // The grid lists the plan rows on "Terv", the base and plan lists on "Elemzések".
    ds_terv.setDataSet(page == ts_elemzes ? &q_eredmeny : &q_terv);
}

}  // namespace zerib::reports
