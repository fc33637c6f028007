/*
 * Shows and edits the cost items that change a document's final value, one item at a time in an
 * editor above a grid of them all. FormCreate prepares the query and connects the events, and
 * FormShow then fills the heading from the handed-over fields, loads the document's items and
 * enters the browse state. From there the query drives the display: opening it or moving its
 * cursor leads to showItem, which copies the row into the editor and adds the values the row does
 * not supply. setState decides whether the user may move among items or must first finish the one
 * being edited.
 */
#include "forgvegfm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "platform/text/floatformat.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "recordeditor.h"

namespace zerib::documents {

Tforgvegfm::Tforgvegfm(core::Td& td)
    : ui::Form("forgvegfm"),
      q_forgveg(td.db1, "q_forgveg"),
      td_(td),
      qi_forgveg(td.db1, "qi_forgveg"),
      qu_forgveg(td.db1, "qu_forgveg"),
      qd_forgveg(td.db1, "qd_forgveg"),
      ds_forgveg(this) {
    setCaption("Bizonylat végértékét módosító tételek");
    buildControls();
    buildMenu();
    // The names under which an opener can set the document. Version and exchange rate arrive as
    // text and are turned into numbers where they are used, in reopen() and rate().
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocNumber", &DocNumber);
    bindMode("DocVersion", &DocVersion);
    bindMode("DocCurrency", &DocCurrency);
    bindMode("DocExchangeRate", &DocExchangeRate);
    resize(640, 520);
}

void Tforgvegfm::buildControls() {
    ui::FormBuilder build(*this);
    const auto valueLabel = [&build](const char* name) {
        QLabel* label = build.label(name, "");
        ui::setBold(label, true);
        return label;
    };
    l_tipus = valueLabel("l_tipus");
    l_bizonylat = valueLabel("l_bizonylat");
    l_deviza = valueLabel("l_deviza");
    l_netto = valueLabel("l_netto");
    build.row("Label1", "Típus", l_tipus);
    build.row("Label2", "Bizonylat", l_bizonylat);
    build.row("Label3", "Devizanem, árfolyam:", l_deviza);
    build.row("Label4", "Eddigi nettó érték:", l_netto);

    // Shared by the editors that take text as typed; the cost code's editor differs only in
    // forcing capitals.
    const ui::EditStyle moving{ui::CharCase::Normal, false, true};
    e_kod = build.edit("e_kod", {ui::CharCase::Upper, false, true});
    b_kod = build.button("b_kod", "?");
    l_kodnev = valueLabel("l_kodnev");
    auto* kodRow = new QWidget(build.body());
    auto* kodLayout = new QHBoxLayout(kodRow);
    kodLayout->setContentsMargins(0, 0, 0, 0);
    kodLayout->addWidget(e_kod);
    kodLayout->addWidget(b_kod);
    kodLayout->addWidget(l_kodnev, 1);
    build.row("Label5", "Költség kód:", kodRow);

    e_elojel = build.edit("e_elojel", moving);
    // The sign is changed through the button beside it and cannot be typed.
    e_elojel->setReadOnly(true);
    b_mod = build.button("b_mod", "+-0");
    ui::setHint(b_mod, "Növeli, csökkenti vagy nem változtatja a végértéket");
    auto* signRow = new QWidget(build.body());
    auto* signLayout = new QHBoxLayout(signRow);
    signLayout->setContentsMargins(0, 0, 0, 0);
    signLayout->addWidget(e_elojel);
    signLayout->addWidget(b_mod);
    signLayout->addStretch();
    build.row("Label6", "A bizonylat végérték módosítása:", signRow);

    e_afakulcs = build.edit("e_afakulcs", moving);
    e_afaszorzo = build.edit("e_afaszorzo", moving);
    // The VAT rate and its multiplier belong together, so neither can be typed over separately.
    e_afakulcs->setReadOnly(true);
    e_afaszorzo->setReadOnly(true);
    auto* vatRow = new QWidget(build.body());
    auto* vatLayout = new QHBoxLayout(vatRow);
    vatLayout->setContentsMargins(0, 0, 0, 0);
    vatLayout->addWidget(e_afakulcs);
    vatLayout->addWidget(e_afaszorzo);
    build.row("Label7", "ÁFA %:", vatRow);

    e_szazalek = build.edit("e_szazalek", moving);
    e_ertek = build.edit("e_ertek", moving);
    e_ftertek = build.edit("e_ftertek", moving);
    e_bruttoft = build.edit("e_bruttoft", moving);
    build.row("Label8", "Költség %", e_szazalek);
    build.row("Label9", "Költség érték (nettó):", e_ertek);
    build.row("Label10", "Költség érték forintban (nettó):", e_ftertek);
    build.row("Label11", "Költség érték forintban (bruttó):", e_bruttoft);

    const auto navButton = [&build](const char* name) { return build.make<QToolButton>(name); };
    sb_elso = navButton("sb_elso");
    sb_elozo = navButton("sb_elozo");
    sb_kovetkezo = navButton("sb_kovetkezo");
    sb_utolso = navButton("sb_utolso");
    b_uj = build.button("b_uj", "Új tétel");
    b_modositas = build.button("b_modositas", "Módosítás");
    b_torles = build.button("b_torles", "Törlés");
    b_oke = build.button("b_oke", "OK");
    b_megsem = build.button("b_megsem", "Mégsem");
    b_vege = build.button("b_vege", "Kiválaszt");
    l_allapot = valueLabel("l_allapot");
    build.buttonBar({sb_elso, sb_elozo, sb_kovetkezo, sb_utolso, b_uj, b_modositas, b_torles, b_oke,
                     b_megsem, l_allapot, b_vege},
                    false);

    // The data source has no data set yet at this point; FormCreate attaches the query, and the
    // columns fill once reopen() has run.
    g_forgveg = build.grid("g_forgveg", &ds_forgveg,
                           {{"KOD", "Ktg. kód", 60},
                            {"SZAZALEK", "%", 50},
                            {"ERTEK", "Érték", 90},
                            {"FTERTEK", "Érték Ft", 90},
                            {"ELOJEL", "+/-", 30},
                            {"DEVIZANEM", "Deviza", 50},
                            {"ARFOLYAM", "Árfolyam", 70},
                            {"AFAKULCS", "ÁFA", 40}},
                           true);
    build.column()->addWidget(g_forgveg, 1);
}

// The items call the same methods as the buttons, so each step has one implementation. Deleting
// all rows is offered only here. setState switches the buttons and not these items, so a handler
// can be reached from the menu in either state.
void Tforgvegfm::buildMenu() {
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    QMenu* items = ui::addSubmenu(menu, "Tetel1", "Tétel");
    ui::addItem(items, "Ujtetelsor1", "Uj tételsor", [this](QObject*) { ujfelvitelClick(); });
    ui::addItem(items, "Modositasegysor1", "Módosítás (egy sor)",
                [this](QObject*) { ModositasClick(); });
    ui::addItem(items, "Sortorlese1", "Sor törlése", [this](QObject*) { TorlesClick(); });
    ui::addItem(items, "OKsortarolasa1", "OK, sor tárolása", [this](QObject*) { b_okeClick(); });
    ui::addItem(items, "Mgsemtroljuk1", "Nem tároljuk mégsem ",
                [this](QObject*) { megsemClick(); });
    ui::addItem(items, "Mindensortorlese1", "Minden sor törlése",
                [this](QObject*) { MindensortorleseClick(); });
    ui::addItem(menu, "Vissza1", "Vissza", [this](QObject*) { VegeClick(); });
}

void Tforgvegfm::FormCreate() {
    q_forgveg.SQL().SetText(kForgvegSelect);
    // The list is edited only here: the rows "Minden sor törlése" removes stay stored.
    q_forgveg.SetCachedUpdates(true);
    // Connected before the query is first opened, because the first load already depends on
    // AfterOpen to fill or clear the editor.
    q_forgveg.AfterOpen = [this](db::Dataset&) { q_forgvegAfterOpen(); };
    q_forgveg.AfterScroll = [this](db::Dataset&) { q_forgvegAfterScroll(); };
    ds_forgveg.setDataSet(&q_forgveg);
    ui::onClick(b_kod, [this](QObject*) { b_kodClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_uj, [this](QObject*) { ujfelvitelClick(); });
    ui::onClick(b_modositas, [this](QObject*) { ModositasClick(); });
    ui::onClick(b_torles, [this](QObject*) { TorlesClick(); });
    ui::onClick(b_oke, [this](QObject*) { b_okeClick(); });
    ui::onClick(b_megsem, [this](QObject*) { megsemClick(); });
    ui::onClick(b_vege, [this](QObject*) { VegeClick(); });
    ui::onClick(sb_elso, [this](QObject*) { ElsosorClick(); });
    ui::onClick(sb_elozo, [this](QObject*) { ElozosorClick(); });
    ui::onClick(sb_kovetkezo, [this](QObject*) { KovetkezosorClick(); });
    ui::onClick(sb_utolso, [this](QObject*) { UtolsosorClick(); });
    wireKeys();
}

void Tforgvegfm::FormShow() {
    // The form can be shown many times, but the icons are loaded on the first showing only.
    if (!glyphsLoaded_) {
        const std::pair<QAbstractButton*, const char*> glyphs[] = {
            {sb_elso, "dbn_FIRST"},    {sb_elozo, "dbn_PRIOR"}, {sb_kovetkezo, "dbn_NEXT"},
            {sb_utolso, "dbn_LAST"},   {b_uj, "dbn_INSERT"},    {b_torles, "dbn_DELETE"},
            {b_modositas, "dbn_EDIT"}, {b_oke, "dbn_POST"},     {b_megsem, "dbn_CANCEL"}};
        for (const auto& [button, glyph] : glyphs) button->setIcon(ui::navigatorGlyph(glyph));
        glyphsLoaded_ = true;
    }
    l_tipus->setText(ui::qs(DocTypeCode));
    l_bizonylat->setText(ui::qs(DocNumber + " / " + DocVersion));
    l_deviza->setText(ui::qs(DocCurrency + " " + text::formatFloat("#####.###", rate())));
    // Read again on each showing, since the total in the entry form may have changed since the
    // last one.
    NetValue = entryFormNetValue();
    l_netto->setText(ui::qs(text::formatFloat("###,###,##0", NetValue)));
    // The items are loaded before the state is set and the statements are built. Setting browse
    // also ends an edit left unfinished when the form was last closed.
    reopen();
    setState("browse");
    // Builds the insert, update and delete statements from q_forgveg and the key fields, so it
    // follows reopen(), when the query is open and its fields are known.
    documents::BuildDmlQueries(q_forgveg, qi_forgveg, qu_forgveg, kForgvegKeys, qd_forgveg);
}

// New parameters take effect only when the query runs again, hence the close first. A version that
// cannot be read as a number counts as 1: "2" loads the items of version 2, while "x" loads those
// of version 1.
void Tforgvegfm::reopen() {
    q_forgveg.Close();
    q_forgveg.ParamByName("tipus").SetAsString(DocTypeCode);
    q_forgveg.ParamByName("bizonylat").SetAsString(DocNumber);
    q_forgveg.ParamByName("verzio").SetAsInteger(
        static_cast<int>(core::ParseNumberDef(DocVersion, 1)));
    q_forgveg.Open();
}

double Tforgvegfm::rate() const {
    // A rate that cannot be read gives 0, which code dividing by it has to allow for.
    return core::ParseNumberDef(DocExchangeRate, 0);
}

// The entry form's net total, as its net-value label shows it.
double Tforgvegfm::entryFormNetValue() const {
    // The label is found by its object name, so renaming it in the entry form would break this
    // link without a compile error.
    const ui::Form* entry = core::ExistingFormOfClass("Tbizfelfm");
    const auto* label = entry ? entry->findChild<QLabel*>("l_netto") : nullptr;
    // The label holds text formatted for display, so it is normalized before parsing. Two failures
    // end differently: a label with unreadable text gives 0, while a missing form or label keeps
    // the NetValue already held.
    return label ? core::ParseNumberDef(core::NormalizeNumberText(ui::utf8(label->text())), 0)
                 : NetValue;
}

void Tforgvegfm::q_forgvegAfterOpen() {
    // showItem leaves the controls alone when there is no row, so without this branch the last
    // item of the previous document would stay in the editor.
    if (q_forgveg.IsEmpty()) {
        ClearFieldEditor(*centralWidget());
        l_kodnev->clear();
    } else {
        showItem();
    }
}

void Tforgvegfm::q_forgvegAfterScroll() {
    showItem();
}

void Tforgvegfm::showItem() {
    // A cursor event may arrive when the query has no row to read, and the field reads below need
    // one.
    if (!q_forgveg.Active() || q_forgveg.IsEmpty()) return;
    FillFieldEditor(q_forgveg, *centralWidget());
    const std::string kod = q_forgveg.FieldByName("KOD").AsString();
    // A successful lookup leaves td_.q_szotvan on the code's row, and the name is taken from there
    // at once. An unknown code, or a table without a NEV field, shows "?".
    const db::Field* name = core::CodeExists(td_, kod, "SZ_BESZKTG", "KOD", false)
                                ? td_.q_szotvan.FindField("NEV")
                                : nullptr;
    l_kodnev->setText(name ? ui::qs(name->AsString()) : QString("?"));
    // The gross value is worked out from the net forint value and the VAT multiplier, so it is set
    // after the editor has been filled from the row.
    e_bruttoft->setText(ui::qs(EndValueGrossText(q_forgveg.FieldByName("FTERTEK").AsFloat(),
                                                 q_forgveg.FieldByName("AFASZORZO").AsFloat())));
}

// Any state other than "browse" counts as editing: OK and cancel become available, while new,
// modify, delete and the grid are locked. Locking the grid matters because clicking another row
// would run showItem and overwrite what was being typed.
void Tforgvegfm::setState(const std::string& state) {
    State = state;
    const bool browse = state == "browse";
    // The list's type is spelled out because the buttons and the grid have different pointer
    // types, from which none could be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{b_uj, b_modositas, b_torles, g_forgveg})
        control->setEnabled(browse);
    b_oke->setEnabled(!browse);
    b_megsem->setEnabled(!browse);
    l_allapot->setText(ui::qs(core::ModeCaption(state)));
}

}  // namespace zerib::documents
