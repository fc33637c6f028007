/*
 * Builds the correction window once in the constructor and prepares a fresh draft in FormShow. Two
 * objects carry the data: st holds the identity of the corrected invoice and of the draft, q holds
 * the open queries that the grids show. The upper grid lists the invoice's lines from q_forgsor,
 * the lower one the draft's lines from q_forgsoruj, and one row of edits serves for entering a
 * line. Buttons and menu items lead to the same handlers where both exist. Closing the window ends
 * in FormClose, which discards the draft that st names.
 */
#include "helyesbitofm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

// The correction's window: its controls, menu and events, the set-up of a new draft at each
// showing and the draft's removal when the window is left without a store.
namespace zerib::documents {

namespace {

// Puts the controls side by side without margins. The layout makes the new row widget their
// parent, so they are destroyed with it, and the closing stretch keeps them at the left.
QWidget* hbox(QWidget* parent, std::initializer_list<QWidget*> controls) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) layout->addWidget(control);
    layout->addStretch();
    return row;
}

}  // namespace

Thelyesbitofm::Thelyesbitofm(core::Td& td)
    : ui::Form("helyesbitofm"), q(td), td_(td), ds_mult(this), ds_mod(this), ds_kpsnev(this) {
    setCaption("Helyesbítő számla");
    // The controls come first, because wireEvents and colourGrids use the widget pointers that
    // buildControls sets.
    buildControls();
    buildMenu();
    wireEvents();
    colourGrids();
    // The opener's fields are bound by name and address. FormShow reads them at each showing, so
    // they have to be set before the window is shown.
    bindMode("OrigDocTypeCode", &OrigDocTypeCode);
    bindMode("OrigDocNumber", &OrigDocNumber);
    bindMode("OrigDocVersion", &OrigDocVersion);
    bindMode("FirstInvoiceNumber", &FirstInvoiceNumber);
    bindMode("ControlModule", &ControlModule);
    resize(900, 720);
}

void Thelyesbitofm::buildControls() {
    ui::FormBuilder build(*this);
    sb_fej = build.make<ui::ScrollBox>("sb_fej");
    sb_fej->setMinimumHeight(180);
    // The second argument is a stretch factor: header, upper grid and lower grid share the spare
    // height as 2 to 3 to 2, and the widgets added without a factor take none of it.
    build.column()->addWidget(sb_fej, 2);
    p_kpsnev = buildNamePanel();
    build.column()->addWidget(p_kpsnev);

    // The sources are attached before their queries are opened; the rows arrive when FormShow
    // opens the queries.
    ds_mult.setDataSet(&q.q_forgsor);
    ds_mod.setDataSet(&q.q_forgsoruj);
    // Both grids use this one list, so an invoice line and its correction stand in the same
    // columns. A column added here appears in both and needs a field of that name in q_forgsor and
    // in q_forgsoruj.
    const std::initializer_list<ui::ColumnSpec> lineColumns = {
        {"BIZONYLAT", "Bizonylat", 80}, {"TETELSOR", "Sor", 40},    {"ARUKOD", "Cikk", 90},
        {"ARUNEV", "Megnevezés", 160},  {"RAKTAR", "Rakt.", 40},    {"MENNYISEG", "Mennyiség", 80},
        {"INPUTAR", "Listaár", 80},     {"ENGEDMENY", "Eng.%", 50}, {"NETTOAR", "Nettó ár", 80},
        {"AFAKULCS", "ÁFA", 40},        {"HELYESBITO", "H", 20},    {"TKULD", "Helyett", 50}};
    grid_mult = build.grid("grid_mult", &ds_mult, lineColumns, true);
    build.column()->addWidget(grid_mult, 3);
    b_aktualismod = build.button("b_aktualismod", "&Helyesbítjük a sort");
    // The seven totals start at "0", and FormShow sets them again at each showing.
    const auto value = [&build](const char* name) { return build.label(name, "0"); };
    l_nettoorig = value("l_nettoorig");
    l_afaorig = value("l_afaorig");
    l_bruttoorig = value("l_bruttoorig");
    l_netto = value("l_netto");
    l_afa = value("l_afa");
    l_brutto = value("l_brutto");
    l_fizetendo = value("l_fizetendo");
    build.column()->addWidget(
        hbox(build.body(), {b_aktualismod, build.label("Label1", "Eredeti számla:"), l_nettoorig,
                            l_afaorig, l_bruttoorig}));
    build.column()->addWidget(
        hbox(build.body(), {build.label("Label2", "Helyesbítő számla:"), l_netto, l_afa, l_brutto,
                            build.label("Label3", "Fizetni:"), l_fizetendo}));

    grid_mod = build.grid("grid_mod", &ds_mod, lineColumns, true);
    build.column()->addWidget(grid_mod, 2);
    b_ujsor = build.button("b_ujsor", "&Uj sort viszünk fel");
    b_mod = build.button("b_mod", "&Módosítjuk a sort");
    b_torol = build.button("b_torol", "&Töröljük a sort");
    b_ok = build.button("b_ok", "&OK");
    b_megsem = build.button("b_megsem", "Még&sem");
    build.buttonBar({b_ujsor, b_mod, b_torol, b_ok, b_megsem}, false);
    sb_sor = buildLineEditor();
    build.column()->addWidget(sb_sor);
}

// Creates the edits in the order in which they are laid out. Qt's default tab order follows
// creation, so moving a line here also changes the way the focus travels through the row.
QWidget* Thelyesbitofm::buildLineEditor() {
    auto* box = ui::named(new QWidget(this), "sb_sor");
    auto* layout = new QHBoxLayout(box);
    const ui::EditStyle moving{ui::CharCase::Normal, false, true};
    const auto edit = [box, &moving](const char* name, int width) {
        auto* e = ui::named(new QLineEdit(box), name);
        ui::setCharCase(e, moving.charCase);
        ui::moveFocusWithKeys(e);
        e->setMaximumWidth(width);
        return e;
    };
    dbe_arukod = edit("dbe_arukod", 110);
    // Replaces the normal case that the helper has just set: article codes are typed in capitals.
    ui::setCharCase(dbe_arukod, ui::CharCase::Upper);
    b_aruval = ui::named(new QPushButton("?", box), "b_aruval");
    dbe_arunev = edit("dbe_arunev", 200);
    dbe_arunev2 = edit("dbe_arunev2", 120);
    l_raktar = ui::named(new QLabel("Raktár:", box), "l_raktar");
    dbe_raktar = edit("dbe_raktar", 40);
    b_raktarval = ui::named(new QPushButton("?", box), "b_raktarval");
    dbe_mennyiseg = edit("dbe_mennyiseg", 80);
    dbe_inputar = edit("dbe_inputar", 90);
    dbe_engedmeny = edit("dbe_engedmeny", 50);
    dbe_engert = edit("dbe_engert", 80);
    dbe_nettoar = edit("dbe_nettoar", 90);
    dbe_afakulcs = edit("dbe_afakulcs", 30);
    dbe_afaszorzo = edit("dbe_afaszorzo", 50);
    // The discount amount, the net price and the two VAT fields can be seen but not typed over.
    // Code can still fill them, since read-only stops the user and not setText.
    dbe_engert->setReadOnly(true);
    dbe_nettoar->setReadOnly(true);
    dbe_afakulcs->setReadOnly(true);
    dbe_afaszorzo->setReadOnly(true);
    // Left to right on the screen. The captions are created in place with box as parent, so they
    // need no pointer of their own and go when box goes.
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(" Cikk: ", box),
                                                      dbe_arukod,
                                                      b_aruval,
                                                      dbe_arunev,
                                                      dbe_arunev2,
                                                      l_raktar,
                                                      dbe_raktar,
                                                      b_raktarval,
                                                      new QLabel(" Mennyiség:", box),
                                                      dbe_mennyiseg,
                                                      new QLabel(" Nettó listaár:", box),
                                                      dbe_inputar,
                                                      new QLabel(" Eng.%:", box),
                                                      dbe_engedmeny,
                                                      dbe_engert,
                                                      new QLabel(" Nettó ár:", box),
                                                      dbe_nettoar,
                                                      new QLabel("ÁFA%:", box),
                                                      dbe_afakulcs,
                                                      dbe_afaszorzo})
        layout->addWidget(w);
    return box;
}

// The panel for choosing from q_kpsnev: a grid, a search field and two buttons. It is built hidden
// and takes no room in the column until it is shown.
QWidget* Thelyesbitofm::buildNamePanel() {
    auto* panel = ui::named(new QWidget(this), "p_kpsnev");
    auto* layout = new QVBoxLayout(panel);
    ds_kpsnev.setDataSet(&q.q_kpsnev);
    grid_kpsnev = ui::named(new ui::DBGrid(panel), "grid_kpsnev");
    grid_kpsnev->setDataSource(&ds_kpsnev);
    // The choice is a whole row, so the grid marks rows and not single cells.
    grid_kpsnev->setRowSelect(true);
    e_keres = ui::named(new QLineEdit(panel), "e_keres");
    b_kivalaszt = ui::named(new QPushButton("&Kiválaszt", panel), "b_kivalaszt");
    b_kpsmegsem = ui::named(new QPushButton("&Mégsem", panel), "b_kpsmegsem");
    layout->addWidget(grid_kpsnev);
    layout->addWidget(hbox(panel, {e_keres, b_kivalaszt, b_kpsmegsem}));
    panel->hide();
    return panel;
}

// The line items call the handlers that the buttons use, so a change there affects both ways in.
// Taking everything back, finishing the document and leaving without a store are wired in the menu
// alone.
void Thelyesbitofm::buildMenu() {
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    QMenu* lines = ui::addSubmenu(menu, "Tetelsor1", "Tételsor");
    ui::addItem(lines, "aktualismod", "Aktuális régi sor helyesbítése",
                [this](QObject*) { aktualismodClick(); });
    ui::addItem(lines, "Mindentvissza", "Mindent vissza!",
                [this](QObject*) { MindentvisszaClick(); });
    ui::addItem(lines, "ujsor", "Új sor hozzáadása a helyesbítő sorokhoz",
                [this](QObject*) { ujsorClick(); });
    ui::addItem(lines, "Helyesbitosormodositasa1", "Helyesbítő sor módosítása",
                [this](QObject*) { b_modClick(); });
    ui::addItem(lines, "Helyesbitosortorlese1", "Helyesbítő sor törlése",
                [this](QObject*) { b_torolClick(); });
    ui::addItem(lines, "HelyesbitosortarolasaOK1", "Helyesbítő sor tárolása (OK)",
                [this](QObject*) { b_okClick(); });
    ui::addItem(lines, "Helyesbitosoreldobasa1", "Helyesbítő sor eldobása (Mégsem)",
                [this](QObject*) { b_megsemClick(); });
    ui::addItem(menu, "befejezes", "Bizonylat befejezése", [this](QObject*) { befejezesClick(); });
    ui::addItem(menu, "vege", "Vissza tárolás nélkül", [this](QObject*) { vegeClick(); });
}

void Thelyesbitofm::wireEvents() {
    ui::onClick(b_aktualismod, [this](QObject*) { aktualismodClick(); });
    // A double click on an invoice line does the same as the button below the grid.
    ui::onDblClick(grid_mult, [this](QObject*) { aktualismodClick(); });
    ui::onClick(b_ujsor, [this](QObject*) { ujsorClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_torol, [this](QObject*) { b_torolClick(); });
    ui::onClick(b_ok, [this](QObject*) { b_okClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_aruval, [this](QObject*) { b_aruvalClick(); });
    ui::onClick(b_raktarval, [this](QObject*) { b_raktarvalClick(); });
    // The exit handler is also given the widget that receives the focus, so it can tell where the
    // user is heading before it acts on the code.
    ui::onExit(dbe_arukod, [this](QObject*, QWidget* next) { dbe_arukodExit(next); });
    ui::onClick(b_kivalaszt, [this](QObject*) { b_kivalasztClick(); });
    ui::onClick(b_kpsmegsem, [this](QObject*) { b_kpsmegsemClick(); });
    // textEdited fires when the user types, not when code calls setText, so filling the search
    // field from code starts no search.
    QObject::connect(e_keres, &QLineEdit::textEdited, this, [this] { e_keresChange(); });
}

// Above: a line of a later correction green, a reversal of an earlier one blue. Below: the
// reversals grey.
void Thelyesbitofm::colourGrids() {
    // A line marked "M" that belongs to the invoice being corrected keeps the normal colour; it
    // turns blue only if its BIZONYLAT differs from OrigDocNumber. The number is read at drawing
    // time, so the colours follow the invoice now shown. Marks are trimmed first, because a padded
    // "H " would not equal "H".
    grid_mult->setOnDrawCell([this](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        const std::string mark = text::trim(row.value("HELYESBITO").asString());
        if (mark == "H")
            style.textColor = QColor(Qt::darkGreen);
        else if (mark == "M" && text::trim(row.value("BIZONYLAT").asString()) != OrigDocNumber)
            style.textColor = QColor(Qt::blue);
    });
    // A reversal is known by its negative quantity: a line of -3 is grey, lines of 0 or 3 keep the
    // normal colour.
    grid_mod->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        if (row.value("MENNYISEG").asDouble() < 0) style.textColor = QColor(Qt::gray);
    });
}

void Thelyesbitofm::FormShow() {
    // The window is used again for later corrections, so the state of the previous one is dropped
    // before anything is filled in.
    st = {};
    // The version arrives as text; one that cannot be read as a number counts as version 1.
    st.orig = {OrigDocTypeCode, OrigDocNumber,
               static_cast<int>(core::ParseNumberDef(OrigDocVersion, 1)), FirstInvoiceNumber,
               ControlModule};
    // The draft has to exist before the rest, which fills st and q for it. If none could be drawn,
    // no query is opened and no header is inserted.
    if (!DrawCorrectionDraft(td_, st)) return;
    setCaption(CorrectionCaption(st));
    OpenCorrectedInvoice(td_, st, q);
    // The header's controls are built first, as FillEdits and the loop below write into the edits
    // inside sb_fej.
    BuildHeaderPanel(*sb_fej, ControlModule, q.q_forgfej);
    FillEdits(q.q_forgfej, *sb_fej);
    // Runs after FillEdits, so a proposed value replaces the one copied from the invoice. The edit
    // is found by its name, "DBE_" and the field; a field that has no edit in this panel is passed
    // over.
    for (const auto& [field, value] : ProposedHeaderValues(td_, st, q))
        if (auto* edit = sb_fej->findComponent<QLineEdit>("DBE_" + field))
            edit->setText(ui::qs(value));
    OpenReferenceLines(td_, st, q);
    showLineEdits({});
    // The header gives net and gross, and VAT is their difference: net 10000 and gross 12700 give
    // 2700. The format has no decimals, so the labels show whole amounts.
    const double net = q.q_forgfej.FieldByName("NETTOERT").AsFloat();
    const double gross = q.q_forgfej.FieldByName("BRUTTOERT").AsFloat();
    l_nettoorig->setText(ui::qs(text::formatFloat("##,###,###", net)));
    l_afaorig->setText(ui::qs(text::formatFloat("##,###,###", gross - net)));
    l_bruttoorig->setText(ui::qs(text::formatFloat("##,###,###", gross)));
    // The draft has no lines yet, so its totals start from zero instead of keeping those of the
    // last showing.
    for (QLabel* label : {l_netto, l_afa, l_brutto, l_fizetendo}) label->setText("0");
    // The customer goes into st, which InsertDraftHeader receives next, so the two calls cannot
    // change places. The header is in turn inserted before the draft's lines are opened.
    ReadCorrectionCustomer(td_, st);
    InsertDraftHeader(st, q);
    OpenDraftLines(st, q);
    // The edits start out of use until the user picks a line action, and the upper grid is put on
    // its first line so that there is a current line to correct.
    SetBrowseMode(true);
    q.q_forgsor.First();
}

void Thelyesbitofm::vegeClick() {
    // Index 0 is "Igen"; any other answer keeps the window and the draft. The draft is not removed
    // here but in FormClose, which close() leads to.
    if (core::AskChoice(kAskLeave, 0, {"Igen", "Nem"}) != 0) return;
    close();
}

// Runs however the window is closed and leaves the action alone, so it never refuses the close.
// The draft's lines are closed before their records are discarded, so the lower grid does not stay
// on deleted rows. Emptying the number last matters: DiscardCorrectionDraft needs st as it was,
// and afterwards st no longer names a draft that is gone.
void Thelyesbitofm::FormClose(ui::CloseAction&) {
    q.q_forgsoruj.Close();
    DiscardCorrectionDraft(td_, st);
    st.DraftNumber.clear();
}

}  // namespace zerib::documents
