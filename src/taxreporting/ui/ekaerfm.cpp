/*
 * Lays out the EKAER declaration form and wires its events. The constructor creates the controls
 * in four steps that share one FormBuilder, so the order of the steps is the order on the window:
 * documents and login, transport data, unloading address, then results and buttons. FormCreate
 * relies on those controls when it ties the mode fields to their names and the events to their
 * handlers. It ends by running the handler of e_hopis once, since the starting value was set
 * before that handler was connected.
 */
#include "taxreporting/ui/ekaerfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::taxreporting {

namespace {

// Returns the edit it was given, so it can wrap the call that creates one. The length limit holds
// for text set by code as well as for typing, and upper turns typed letters into capitals, so an
// "i" in a one-character I/N field becomes "I".
QLineEdit* sized(QLineEdit* edit, int maxLength, bool upper = false) {
    edit->setMaxLength(maxLength);
    if (upper) ui::setCharCase(edit, ui::CharCase::Upper);
    return edit;
}

QCheckBox* box(ui::FormBuilder& build, const char* name, const char* caption, bool ticked) {
    auto* check = build.make<QCheckBox>(name);
    check->setText(ui::qs(caption));
    check->setChecked(ticked);
    return check;
}

}  // namespace

// The builder is passed on by reference because it holds the column that each step adds to.
// Swapping two steps moves whole blocks of the window.
Tekaerfm::Tekaerfm(core::Td& td) : ui::Form("ekaerfm"), td_(td), q_vtsz(td.db1, "q_vtsz") {
    setCaption("EKAER bejelentés");
    ui::FormBuilder build(*this);
    buildDocumentRows(build);
    buildTransportRows(build);
    buildLocationPanel(build);
    buildResultRows(build);
}

void Tekaerfm::buildDocumentRows(ui::FormBuilder& build) {
    l_biztip = build.label("l_biztip", "");
    build.row("Label1", "Bizonylat fajta:", l_biztip);
    l_bizonylatok = build.label("l_bizonylatok", "");
    // The list of document numbers can be long, so it wraps instead of widening the window.
    l_bizonylatok->setWordWrap(true);
    build.row("Label2", "Bizonylatok:", l_bizonylatok);
    e_fajlnev = build.edit("e_fajlnev");
    Button2 = build.button("Button2", "Tallóz");
    build.row("Label3", "XML fájl neve: ", build.inLine("p_fajl", {e_fajlnev, Button2}));
    e_user = build.edit("e_user");
    build.row("Label4", "EKAER  bejelentkezési név : ", e_user);
    // The password and the signing key keep their letter case, since a changed letter would make a
    // different secret.
    e_jelszo = build.edit("e_jelszo", {ui::CharCase::Normal, true});
    build.row("Label5", "EKAER  bejelentkezési jelszó : ", e_jelszo);
    e_kulcs = build.edit("e_kulcs", {ui::CharCase::Normal, true});
    build.row("Label6", "EKAER titkos aláíró kulcs", e_kulcs);
}

void Tekaerfm::buildTransportRows(ui::FormBuilder& build) {
    e_rendszam = sized(build.edit("e_rendszam"), 6, true);
    build.row("Label7", "Szállító jármű rendszáma", e_rendszam);
    e_vontato1 = sized(build.edit("e_vontato1"), 6, true);
    e_vontato2 = sized(build.edit("e_vontato2"), 6, true);
    build.row("Label8", "Vontatmányok rendszáma(i)",
              build.inLine("p_vontato", {e_vontato1, e_vontato2}));
    e_suly = build.edit("e_suly");
    // Starts empty beside the weight field, sharing its row.
    l_suly = build.label("l_suly", "");
    build.row("Label9", "Szállítmány összsúlya (kg):", build.inLine("p_suly", {e_suly, l_suly}));
    e_ertek = build.edit("e_ertek");
    build.row("Label10", "Szállítmány össz értéke (Ft):", e_ertek);
    e_berakodas = build.edit("e_berakodas");
    build.row("Label11", "Berakodás dátuma:", e_berakodas);
    e_kirakodas = build.edit("e_kirakodas");
    build.row("Label12", "Kirakodás dátuma:", e_kirakodas);
    e_modosithat = sized(build.edit("e_modosithat"), 1, true);
    e_modosithat->setText(QStringLiteral("I"));
    build.row("Label13", "A szállitó módosithat-e (I/N)", e_modosithat);
    e_hopis = sized(build.edit("e_hopis"), 1, true);
    // Set while nothing listens to this field yet; FormCreate makes up for it with a direct call
    // to e_hopisChange.
    e_hopis->setText(QStringLiteral("N"));
    b_valt = build.button("b_valt", "I / N");
    build.row("Label14", "Szállitás nem a vevő címére", build.inLine("p_hopis", {e_hopis, b_valt}));
}

// Groups the address fields on a widget of their own, so that they can be treated as one block.
// Each control gets p_lerakodas as its parent, and the empty braces keep the default edit options
// to reach that argument.
void Tekaerfm::buildLocationPanel(ui::FormBuilder& build) {
    p_lerakodas = build.make<QWidget>("p_lerakodas");
    p_lerakodas->setAutoFillBackground(true);
    // Given the widget in its constructor, the layout becomes the panel's own and is deleted with
    // it. The line layouts below are made without a parent and pass to this one through addLayout.
    auto* panel = new QVBoxLayout(p_lerakodas);
    panel->addWidget(build.label("Label15", "Szállítási (lerakodási) cím:", p_lerakodas));
    e_ugyfel = sized(build.edit("e_ugyfel", {}, p_lerakodas), 7);
    b_ugyfel = build.button("b_ugyfel", "?", p_lerakodas);
    e_nev = build.edit("e_nev", {}, p_lerakodas);
    auto* codeLine = new QHBoxLayout;
    codeLine->addWidget(e_ugyfel);
    codeLine->addWidget(b_ugyfel);
    codeLine->addWidget(e_nev);
    panel->addLayout(codeLine);
    e_irszam = build.edit("e_irszam", {}, p_lerakodas);
    e_varos = build.edit("e_varos", {}, p_lerakodas);
    e_utca = build.edit("e_utca", {}, p_lerakodas);
    auto* addressLine = new QHBoxLayout;
    addressLine->addWidget(e_irszam);
    addressLine->addWidget(e_varos);
    addressLine->addWidget(e_utca);
    panel->addLayout(addressLine);
    // Limited to seven characters like the customer code, but without forced capitals.
    e_fuvarozo = sized(build.edit("e_fuvarozo", {}, p_lerakodas), 7);
    auto* carrierLine = new QHBoxLayout;
    carrierLine->addWidget(build.label("Label16", "Szállító EKAER reg.száma:", p_lerakodas));
    carrierLine->addWidget(e_fuvarozo);
    panel->addLayout(carrierLine);
    build.column()->addWidget(p_lerakodas);
}

void Tekaerfm::buildResultRows(ui::FormBuilder& build) {
    l_tetel = build.label("l_tetel", "0");
    l_hibas = build.label("l_hibas", "0");
    // The second caption sits inside the line, between the two counters, so the row starts out
    // reading "Összes tétel 0 Hibás 0".
    build.row("Label17", "Összes tétel",
              build.inLine("p_szamlalok", {l_tetel, build.label("Label18", "Hibás"), l_hibas}));
    cb_vtsz4 = box(build, "cb_vtsz4", "VTSZ-ből az  első 4", true);
    cb_teteles = box(build, "cb_teteles", "Tételes", false);
    build.column()->addWidget(build.inLine("p_vtsz", {cb_vtsz4, cb_teteles}));
    m_xml = build.make<QPlainTextEdit>("m_xml");
    // Keeps each line of the XML on one line, with sideways scrolling, so its structure stays
    // readable; the error list below keeps the default wrapping.
    m_xml->setLineWrapMode(QPlainTextEdit::NoWrap);
    build.row("Label19", "XML struktúra", m_xml);
    m_hiba = build.make<QPlainTextEdit>("m_hiba");
    build.row("Label20", "Hibalista", m_hiba);
    // The numbers in the captions give the user the order: prepare first, then store.
    b_indul = build.button("b_indul", "1. Előkészítés");
    b_tarol = build.button("b_tarol", "2. Tárolás");
    b_vtsz = build.button("b_vtsz", "VTSZ számonkénti összesítő");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_tarol, b_vtsz, b_vissza});
}

void Tekaerfm::FormCreate() {
    // Each field is handed over by address under a text name. The compiler does not check that the
    // two match, so renaming a field means looking at its string as well.
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocNumbers", &DocNumbers);
    bindMode("DocCount", &DocCount);
    bindMode("WeightCheckOnly", &WeightCheckOnly);
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
    ui::onClick(Button2, [this](QObject*) { Button2Click(); });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_vtsz, [this](QObject*) { b_vtszClick(); });
    ui::onClick(b_valt, [this](QObject*) { b_valtClick(); });
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    // The handler is also given the widget that receives the focus, so it can take into account
    // where the user is going.
    ui::onExit(e_ugyfel, [this](QObject*, QWidget* next) { e_ugyfelExit(next); });
    // textChanged fires for setText as well as for typing, so a new value set by code reaches the
    // handler too; setting the same text again does not fire it.
    connect(e_hopis, &QLineEdit::textChanged, this, [this] { e_hopisChange(); });
    setBackButton(b_vissza);
    // Brings the form in line with the starting "N", for which no change signal arrived.
    e_hopisChange();
}

// Ties the class to its text name in the form catalog; the string has to match the name by which
// the form is asked for.
void RegisterEkaerForm() {
    core::RegisterFormClass<Tekaerfm>("Tekaerfm");
}

}  // namespace zerib::taxreporting
