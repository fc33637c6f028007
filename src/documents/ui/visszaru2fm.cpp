/*
 * Builds the return window once and sets it up afresh at each showing. The constructor creates the
 * controls, then the menu and events that use them, while FormShow resets the state, opens the
 * source document, fills the header panel and opens a draft. The upper grid shows q_forgsor, the
 * lines that can be returned, and the lower one q_forgsoruj, the lines of the draft. Both queries
 * and st are shared with the line operations, and FormClose hands st over for the draft's removal.
 */
#include "visszaru2fm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "documents/ui/recordeditor.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

// The return's window: its controls, menu and events, the set-up of a new draft at each
// showing and the draft's removal when the window is left without a store.
namespace zerib::documents {

namespace {

// The layout makes row the parent of the controls, so Qt deletes them along with it. The stretch
// at the end keeps them together on the left.
QWidget* hbox(QWidget* parent, std::initializer_list<QWidget*> controls) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) layout->addWidget(control);
    layout->addStretch();
    return row;
}

}  // namespace

// Members are initialised in the order of their declaration, and q is declared before td_. It is
// therefore built from the parameter td; td_ would not be bound yet.
Tvisszaru2fm::Tvisszaru2fm(core::Td& td)
    : ui::Form("visszaru2fm"), q(td), td_(td), ds_mult(this), ds_mod(this) {
    setCaption(kReturnCaption);
    // wireEvents connects through the pointers that buildControls sets, so the controls have to
    // come first.
    buildControls();
    buildMenu();
    wireEvents();
    // These are bound as text, the version included; FormShow turns that one into a number.
    bindMode("OrigDocTypeCode", &OrigDocTypeCode);
    bindMode("OrigDocNumber", &OrigDocNumber);
    bindMode("OrigDocVersion", &OrigDocVersion);
    bindMode("ControlModule", &ControlModule);
    resize(900, 720);
}

void Tvisszaru2fm::buildControls() {
    ui::FormBuilder build(*this);
    sb_fej = build.make<ui::ScrollBox>("sb_fej");
    sb_fej->setMinimumHeight(180);
    build.column()->addWidget(sb_fej, 2);

    ds_mult.setDataSet(&q.q_forgsor);
    ds_mod.setDataSet(&q.q_forgsoruj);
    // Both grids use the same columns, so a draft line can be compared with its source line field
    // by field.
    const std::initializer_list<ui::ColumnSpec> lineColumns = {
        {"TIPUS", "Típus", 40},         {"BIZONYLAT", "Bizonylat", 80}, {"TETELSOR", "Sor", 40},
        {"ARUKOD", "Cikk", 90},         {"ARUNEV", "Megnevezés", 160},  {"RAKTAR", "Rakt.", 40},
        {"MENNYISEG", "Mennyiség", 80}, {"INPUTAR", "Listaár", 80},     {"ENGEDMENY", "Eng.%", 50},
        {"NETTOAR", "Nettó ár", 80},    {"AFAKULCS", "ÁFA", 40}};
    b_aktualismod = build.button("b_aktualismod", "V&isszáruzzuk");
    cb_sorrend = build.make<QComboBox>("cb_sorrend");
    cb_sorrend->addItems({"Kód", "Név 1"});
    // No order is chosen at the start; st.SearchField is set from the combo only when the user
    // picks an entry.
    cb_sorrend->setCurrentIndex(-1);
    e_keres = build.make<QLineEdit>("e_keres");
    build.column()->addWidget(hbox(build.body(), {b_aktualismod, cb_sorrend, e_keres}));
    grid_mult = build.grid("grid_mult", &ds_mult, lineColumns, true);
    build.column()->addWidget(grid_mult, 3);

    // The labels' texts are replaced later by showOriginalTotals and ShowReturnTotals.
    const auto value = [&build](const char* name) { return build.label(name, "0"); };
    l_nettoorig = value("l_nettoorig");
    l_afaorig = value("l_afaorig");
    l_bruttoorig = value("l_bruttoorig");
    l_nettodevorig = value("l_nettodevorig");
    l_bruttodevorig = value("l_bruttodevorig");
    l_nettodev = value("l_nettodev");
    l_bruttodev = value("l_bruttodev");
    l_netto = value("l_netto");
    l_afa = value("l_afa");
    l_brutto = value("l_brutto");
    l_fizetendo = value("l_fizetendo");
    build.column()->addWidget(
        hbox(build.body(),
             {build.label("Label1", "Eredeti bizonylat"), build.label("Label2", "Nettó Ft:"),
              l_nettoorig, build.label("Label3", "ÁFA:"), l_afaorig,
              build.label("Label4", "Bruttó Ft:"), l_bruttoorig, l_nettodevorig, l_bruttodevorig}));
    build.column()->addWidget(hbox(
        build.body(), {build.label("Label5", "Visszáru bizonylat"), l_nettodev, l_bruttodev,
                       l_netto, l_afa, l_brutto, build.label("Label6", "Fizetni:"), l_fizetendo}));

    grid_mod = build.grid("grid_mod", &ds_mod, lineColumns, true);
    build.column()->addWidget(grid_mod, 2);
    b_mod = build.button("b_mod", "&Módosítjuk a sort");
    b_torol = build.button("b_torol", "&Töröljük a sort");
    b_ok = build.button("b_ok", "&OK");
    b_megsem = build.button("b_megsem", "Még&sem");
    build.buttonBar({b_mod, b_torol, b_ok, b_megsem}, false);
    sb_sor = buildLineEditor();
    build.column()->addWidget(sb_sor);
}

// Only the quantity is the user's: the rest shows the source line it returns.
QWidget* Tvisszaru2fm::buildLineEditor() {
    auto* box = ui::named(new QWidget(this), "sb_sor");
    auto* layout = new QHBoxLayout(box);
    const auto edit = [box](const char* name, int width) {
        auto* e = ui::named(new QLineEdit(box), name);
        ui::moveFocusWithKeys(e);
        e->setMaximumWidth(width);
        e->setReadOnly(true);
        return e;
    };
    e_arukod = edit("e_arukod", 110);
    e_arunev = edit("e_arunev", 200);
    e_arunev2 = edit("e_arunev2", 120);
    e_raktar = edit("e_raktar", 40);
    e_mennyiseg = edit("e_mennyiseg", 80);
    // The helper makes every field read-only, so the quantity is opened again here. The other
    // fields are still read back by readLineEdits when the line is stored, so they must keep what
    // showLineEdits put in them.
    e_mennyiseg->setReadOnly(false);
    e_inputar = edit("e_inputar", 90);
    e_engedmeny = edit("e_engedmeny", 50);
    e_nettoar = edit("e_nettoar", 90);
    e_afakulcs = edit("e_afakulcs", 30);
    for (QWidget* w : std::initializer_list<QWidget*>{
             new QLabel(" Cikk: ", box), e_arukod, e_arunev, e_arunev2, new QLabel("Raktár:", box),
             e_raktar, new QLabel(" Mennyiség:", box), e_mennyiseg,
             new QLabel(" Nettó listaár:", box), e_inputar, new QLabel(" Eng.%:", box), e_engedmeny,
             new QLabel(" Nettó ár:", box), e_nettoar, new QLabel("ÁFA%:", box), e_afakulcs})
        layout->addWidget(w);
    return box;
}

// The items call the same handlers as the buttons, but SetBrowseMode does not disable them.
// Handlers such as b_modClick and b_okClick therefore test st.EditMode themselves.
void Tvisszaru2fm::buildMenu() {
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    QMenu* lines = ui::addSubmenu(menu, "Tetelsor1", "Tételsor");
    ui::addItem(lines, "aktualismod", "Visszáruzzuk a sort",
                [this](QObject*) { aktualismodClick(); });
    ui::addItem(lines, "Mindentvissza", "Mindent vissza!",
                [this](QObject*) { MindentvisszaClick(); });
    ui::addItem(lines, "Visszarusormodositasa1", "Visszáru sor módosítása",
                [this](QObject*) { b_modClick(); });
    ui::addItem(lines, "Visszarusortorlese1", "Visszáru sor törlése",
                [this](QObject*) { b_torolClick(); });
    ui::addItem(lines, "VisszarusortarolasaOK1", "Visszáru sor tárolása (OK)",
                [this](QObject*) { b_okClick(); });
    ui::addItem(lines, "Visszarusoreldobasa1", "Visszáru sor eldobása (Mégsem)",
                [this](QObject*) { b_megsemClick(); });
    QMenu* doc = ui::addSubmenu(menu, "Bizonylat1", "Bizonylat");
    ui::addItem(doc, "befejezes", "Bizonylat befejezése", [this](QObject*) { befejezesClick(); });
    ui::addItem(doc, "Adatokellenorzese", "Adatok ellenőrzése",
                [this](QObject*) { AdatokellenorzeseClick(); });
    ui::addItem(doc, "probanyomat", "Bizonylat próbanyomat",
                [this](QObject*) { probanyomatClick(); });
    ui::addItem(menu, "vege", "Vissza tárolás nélkül", [this](QObject*) { vegeClick(); });
}

void Tvisszaru2fm::wireEvents() {
    ui::onClick(b_aktualismod, [this](QObject*) { aktualismodClick(); });
    ui::onDblClick(grid_mult, [this](QObject*) { aktualismodClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_torol, [this](QObject*) { b_torolClick(); });
    ui::onClick(b_ok, [this](QObject*) { b_okClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    // activated and textEdited fire on the user's action only. Setting the index or the text from
    // code starts no search.
    QObject::connect(cb_sorrend, &QComboBox::activated, this, [this] { cb_sorrendClick(); });
    QObject::connect(e_keres, &QLineEdit::textEdited, this, [this] { e_keresChange(); });
    // HELYESBITO is not among the grid's columns and is read from the row by name. It is trimmed
    // because the stored value may be padded.
    grid_mult->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        if (text::trim(row.value("HELYESBITO").asString()) == "H")
            style.textColor = QColor(Qt::darkGreen);
    });
}

void Tvisszaru2fm::showOriginalTotals() {
    const auto shown = [](double v) { return ui::qs(text::formatFloat("##,###,###", v)); };
    const db::Query& h = q.q_forgfej;
    const double net = h.FieldByName("NETTOFT").AsFloat();
    const double gross = h.FieldByName("BRUTTO").AsFloat();
    l_nettoorig->setText(shown(net));
    // VAT is derived as gross less net: 10000 net and 12700 gross show 2700.
    l_afaorig->setText(shown(gross - net));
    l_bruttoorig->setText(shown(gross));
    // The currency totals are filled in either case, but are visible only when the document is not
    // in forints.
    const bool foreign = !core::IsForintCurrency(st.Currency);
    l_nettodevorig->setVisible(foreign);
    l_bruttodevorig->setVisible(foreign);
    l_nettodevorig->setText(
        ui::qs("Nettó " + st.Currency + " " +
               text::formatFloat("##,###,##0.00", h.FieldByName("NETTOERT").AsFloat())));
    l_bruttodevorig->setText(
        ui::qs("Bruttó " + st.Currency + " " +
               text::formatFloat("##,###,##0.00", h.FieldByName("BRUTTOERT").AsFloat())));
    // The new draft has no totals yet, and the labels may still show those of the previous return.
    for (QLabel* label : {l_nettodev, l_bruttodev, l_netto, l_afa, l_brutto, l_fizetendo})
        label->setText("0");
}

void Tvisszaru2fm::FormShow() {
    // Clears whatever the previous showing left, such as the edit mode, the draft number and the
    // stored mark. It must come before the opener's fields are copied in, as it would wipe them.
    st = {};
    // The values are matched by position, so their order must follow the members of st.orig. The
    // version falls back to 1 when its text is not a number.
    st.orig = {OrigDocTypeCode, OrigDocNumber,
               static_cast<int>(core::ParseNumberDef(OrigDocVersion, 1)), ControlModule};
    if (!OpenReturnSource(td_, st, q)) return;
    setCaption(ReturnCaption(st));
    BuildFieldEditor(td_, *sb_fej, ControlModule, q.q_forgfej, nullptr, nullptr, nullptr,
                     st.ReturnTypeCode);
    // The source's header goes in first and the values proposed for the return are written over
    // it. In the reverse order the source would overwrite the proposals.
    FillFieldEditor(q.q_forgfej, *sb_fej);
    // Each edit is found by "E_" and the field name, as in E_TELJKELT. A proposed field that has
    // no edit on the panel is skipped.
    for (const auto& [field, value] : ProposedReturnHeaderValues(td_, st, q))
        if (auto* edit = sb_fej->findComponent<QLineEdit>("E_" + field))
            edit->setText(ui::qs(value));
    showOriginalTotals();
    OpenReturnDraft(td_, st, q);
    // An empty set of texts clears the line editor, and browse mode then hides it until a line is
    // chosen.
    showLineEdits({});
    SetBrowseMode(true);
    q.q_forgsor.First();
}

// Read from the panel at each call, so the totals, the checks and the store work with what is
// typed there at that moment.
EditorText Tvisszaru2fm::headerTexts() {
    return EditorTextsOf(*sb_fej);
}

void Tvisszaru2fm::vegeClick() {
    if (core::AskChoice(kAskLeave, 0, {"Igen", "Nem"}) != 0) return;
    // Set before close(), as FormClose passes st on to the draft's removal.
    st.Stored = false;
    close();
}

void Tvisszaru2fm::FormClose(ui::CloseAction&) {
    // The draft's lines are closed before the draft itself is removed. This handler also runs
    // after a successful store, since befejezesClick ends with close() too, so DiscardReturnDraft
    // gets the whole state and not just the number.
    q.q_forgsoruj.Close();
    DiscardReturnDraft(td_, st);
    // Keeps later code from referring to the draft by its old number.
    st.DraftNumber.clear();
}

}  // namespace zerib::documents
