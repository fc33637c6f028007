/*
 * Builds the controls and menu of the book stock list form and creates its two print layouts on
 * demand. The constructor makes the menu, then the filter rows, then the detail choice, gauges and
 * buttons. Most controls are only created and stored in members here; FormCreate attaches their
 * handlers later, so each member it uses must be set by then. The positions of the items in the
 * combos and radio groups carry meaning, since the request is read from their indexes.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "core/dat.h"
#include "platform/ui/controls.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/cmerleghavifm.h"
#include "stock/ui/qr_cmerleg.h"
#include "stock/ui/qr_cmerlegh.h"

namespace zerib::stock {

namespace {

// A filter edit: the table its picker offers in its hidden hint, the code length in its tag.
QLineEdit* filterEdit(ui::FormBuilder& build, const char* name, const char* table) {
    QLineEdit* edit = build.edit(name, {.charCase = ui::CharCase::Upper});
    ui::setHint(edit, table, false);
    ui::setTag(edit, kBookFilterCodeLength);
    return edit;
}

// Both order combos share this list and differ only in the caption of the fifth item. orderOf
// casts the index to BookOrder, so inserting or moving an item here changes what the request asks
// for.
QComboBox* orderCombo(ui::FormBuilder& build, const char* name, const char* fifth) {
    auto* combo = build.make<QComboBox>(name);
    for (const char* item : {"1. Áru kód", "2. Áru megnevezés", "3. Áru főcsoport",
                             "4. Csoport kód 1", fifth, "6. Raktár"})
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

}  // namespace

// q_lista is tied to the database here but has no statement yet; each listing gives it one. The
// control pointers have no initial value, so nothing may touch them before the build methods have
// run.
Tcmerleghavifm::Tcmerleghavifm(core::Td& td)
    : ui::Form("cmerleghavifm"), q_lista(td.db1, "q_lista"), td_(td) {
    setCaption("Könyv készlet listák");
    buildMenu();
    ui::FormBuilder build(*this);
    buildFilters(build);
    buildChoices(build);
    resize(720, 640);
}

// Defined here, where both layout classes are complete: the header only declares them, and a
// unique_ptr cannot delete an incomplete type. The layouts are destroyed before q_lista, which is
// declared ahead of them and which they refer to.
Tcmerleghavifm::~Tcmerleghavifm() = default;

// Adding the edit and the button to the layout makes the new box their parent. The stretch of 1
// gives the edit all the width the button's fixed 40 pixels leave.
QWidget* Tcmerleghavifm::withButton(QLineEdit* edit, QPushButton* button) {
    auto* box = new QWidget(edit->parentWidget());
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    button->setFixedWidth(40);
    layout->addWidget(button);
    return box;
}

void Tcmerleghavifm::buildFilters(ui::FormBuilder& build) {
    // The edit and button are taken as references to pointers, so one call sets both members as
    // well as adding the row.
    const auto filter = [&](QLineEdit*& edit, QPushButton*& button, const char* editName,
                            const char* buttonName, const char* table, const char* label,
                            const char* caption) {
        edit = filterEdit(build, editName, table);
        button = build.button(buttonName, "?");
        build.row(label, caption, withButton(edit, button));
    };
    filter(E_ARUKODTOL, b_arukodtol, "E_ARUKODTOL", "b_arukodtol", "ARU", "l_arukodtol",
           " Árukódtól:");
    filter(E_ARUKODIG, b_arukodig, "E_ARUKODIG", "b_arukodig", "ARU", "l_arukodig", " Árukódig:");
    filter(E_FOCSOPORT, b_focsoport, "E_FOCSOPORT", "b_focsoport", "SZ_AFOCSOP", "l_focsoport",
           " Árufőcsoportok:");
    filter(E_CSOPORT, b_csoport, "E_CSOPORT", "b_csoport", "SZ_ACSOP1", "l_csoport",
           " Árucsoportok:");
    filter(E_CSOPORT2, b_csoport2, "E_CSOPORT2", "b_csoport2", "SZ_ACSOP2", "l_csoport2",
           " Árucsoport 2:");
    filter(E_RAKTAR, b_raktar, "E_RAKTAR", "b_raktar", "SZ_RAKTAR", "l_raktar", " Raktárak:");
    E_DATUMTOL = build.edit("E_DATUMTOL");
    b_datumtol = build.button("b_datumtol", "Nap");
    build.row("l_datumtol", " Időszak kezdete:", withButton(E_DATUMTOL, b_datumtol));
    E_DATUMIG = build.edit("E_DATUMIG");
    b_datumig = build.button("b_datumig", "Nap");
    build.row("l_datumig", " Időszak vége:", withButton(E_DATUMIG, b_datumig));

    rg_tipus = build.make<ui::RadioGroup>("rg_tipus");
    rg_tipus->setItems({"Aktuális", "Időszaki"}, 2);
    // Index 0 is "Aktuális", the value kindChanged and readRequest test for.
    rg_tipus->setItemIndex(0);
    build.row("l_tipus", "", rg_tipus);
    cb_havonta = build.make<QCheckBox>("cb_havonta");
    cb_havonta->setText(QStringLiteral(" Havonta "));
    build.row("l_havonta", "", cb_havonta);
    cb_sorrend1 = orderCombo(build, "cb_sorrend1", "5. Csoprt kód 2");
    build.row("l_sorrend1", " Elsődleges sorrend:", cb_sorrend1);
    cb_sorrend2 = orderCombo(build, "cb_sorrend2", "5. Csoport kód 2");
    // This label is kept in a member, unlike those of the other rows, because it is hidden and
    // shown together with its combo.
    l_sorrend2 = build.row("l_sorrend2", " Másodlagos sorrend:", cb_sorrend2);
}

void Tcmerleghavifm::buildChoices(ui::FormBuilder& build) {
    rg_reszletezettseg = build.make<ui::RadioGroup>("rg_reszletezettseg");
    rg_reszletezettseg->setTitle(QStringLiteral(" Részletezettség:"));
    // The order must match BookDetail, to which readRequest casts the index.
    rg_reszletezettseg->setItems({"1. &Elsődleges sorrendre összesített",
                                  "2. &Másodlagos sorrendre összesített", "3. &Tételes"});
    rg_reszletezettseg->setItemIndex(0);
    build.column()->addWidget(rg_reszletezettseg);

    // This label and the gauges after it stay idle until computeWhenNeeded drives them; FormShow
    // hides both gauges.
    L_FAZIS = build.label("L_FAZIS", "");
    ui::setFontColor(L_FAZIS, Qt::red);
    ui::setBold(L_FAZIS, true);
    L_TETELSZAM = build.label("L_TETELSZAM", "tételszám:");
    pb_tetel = build.make<QProgressBar>("pb_tetel");
    L_PLUSZ = build.label("L_PLUSZ", "+");
    pb_plusz = build.make<QProgressBar>("pb_plusz");
    build.buttonBar({L_FAZIS, L_TETELSZAM, pb_tetel, L_PLUSZ, pb_plusz}, false);

    // Makes the button with its text and hint only; its click is connected in FormCreate, to the
    // same action as the matching menu item.
    const auto speed = [&](const char* name, const char* text, const char* hint) {
        auto* button = build.make<QToolButton>(name);
        button->setText(QString::fromUtf8(text));
        ui::setHint(button, hint);
        return button;
    };
    sb_kepernyo = speed("sb_kepernyo", "Képernyő", "Lista képernyőre");
    sb_nyomtato = speed("sb_nyomtato", "Nyomtató", "Lista nyomtatása");
    sb_tarolas = speed("sb_tarolas", "Tárolás", "Tárolás táblába");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({sb_kepernyo, sb_nyomtato, sb_tarolas, b_vissza});
}

void Tcmerleghavifm::buildMenu() {
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    QMenu* settings = ui::addSubmenu(menu, "Beallitasok1", "Beállítások");
    Nyomtatasbeallitas1 = ui::addItem(settings, "Nyomtatasbeallitas1", "Nyomtatás &beállítás");
    Feltetelektorlese1 = ui::addItem(settings, "Feltetelektorlese1", "Feltételek törlése");
    QMenu* run = ui::addSubmenu(menu, "Indul1", "Indul");
    Kepernyore1 = ui::addItem(run, "Kepernyore1", "Képernyőre");
    Nyomtatora1 = ui::addItem(run, "Nyomtatora1", "Nyomtatóra");
    Tarolastablaba1 = ui::addItem(run, "Tarolastablaba1", "Tárolás táblába");
    // This item needs no member, since its handler is attached on the spot.
    ui::addItem(menu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

// Made at the first use and kept, so whatever is set on it lasts until set again; that is why list
// assigns the texts and the order before every output.
Tqrcmerleg& Tcmerleghavifm::PeriodLayout() {
    if (!periodLayout_) periodLayout_ = std::make_unique<Tqrcmerleg>(td_, q_lista);
    return *periodLayout_;
}

// Shares q_lista with the period layout: opening a list for one replaces the rows the other would
// print. The query therefore has to be opened for the right kind just before the output.
Tqrcmerlegh& Tcmerleghavifm::MonthlyLayout() {
    if (!monthlyLayout_) monthlyLayout_ = std::make_unique<Tqrcmerlegh>(td_, q_lista);
    return *monthlyLayout_;
}

}  // namespace zerib::stock
