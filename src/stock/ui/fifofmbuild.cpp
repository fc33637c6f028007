/*
 * Builds the controls of the FIFO list window and binds its grid to q_lista. The constructor makes
 * the menu, then calls buildFilters and buildChoices and adds the grid last, so the column holds
 * them in that order. These calls fill the widget pointers that FormCreate and ShowResult later
 * use without checking, so a control dropped here must go there as well. Apart from the closing
 * item, the click handlers are attached in FormCreate.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include "core/dat.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/fifofm.h"

namespace zerib::stock {

Tfifofm::Tfifofm(core::Td& td)
    : ui::Form("fifofm"), td_(td), q_lista(td.db1, "q_lista"), ds_lista(this, "ds_lista") {
    setCaption("FIFO listák");
    ds_lista.setDataSet(&q_lista);
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    QMenu* run = ui::addSubmenu(menu, "Indul1", "Indul");
    Kepernyore1 = ui::addItem(run, "Kepernyore1", "Képernyőre");
    QMenu* settings = ui::addSubmenu(menu, "Beallitasok1", "Beállítások");
    Feltetelektorlese1 = ui::addItem(settings, "Feltetelektorlese1", "Feltételek törlése");
    ui::addItem(menu, "Vissza1", "Vissza", [this](QObject*) { close(); });
    ui::FormBuilder build(*this);
    buildFilters(build);
    buildChoices(build);
    DBGrid1 = build.grid("DBGrid1", &ds_lista, {}, true);
    build.column()->addWidget(DBGrid1, 1);
    resize(900, 700);
}

Tfifofm::~Tfifofm() = default;

// The box starts under the control's parent, and the layout then moves the control and the button
// into it. Callers can therefore place or hide the pair as one widget.
QWidget* Tfifofm::withButton(QWidget* control, QPushButton* button) {
    auto* box = new QWidget(control->parentWidget());
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    layout->addWidget(button);
    return box;
}

void Tfifofm::buildFilters(ui::FormBuilder& build) {
    E_DATUMTOL = build.edit("E_DATUMTOL");
    b_datumtol = build.button("b_datumtol", "Dátum");
    E_DATUMIG = build.edit("E_DATUMIG");
    b_datumig = build.button("b_datumig", "Dátum");
    auto* dates = new QWidget(build.body());
    auto* dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(0, 0, 0, 0);
    // The list type is spelled out because the edits and the buttons are different pointer types
    // and deduction would fail.
    for (QWidget* w : std::initializer_list<QWidget*>{E_DATUMTOL, b_datumtol, E_DATUMIG, b_datumig})
        dateRow->addWidget(w);
    build.row("l_datum", " Teljesítés kelte (tól-ig): ", dates);
    E_RAKTAR = build.edit("E_RAKTAR", {.charCase = ui::CharCase::Upper});
    ui::setHint(E_RAKTAR, "SZ_RAKTAR", false);
    b_raktar = build.button("b_raktar", "?");
    build.row("l_raktar", " Raktár(ak):", withButton(E_RAKTAR, b_raktar));
    // The pointers come in by reference, so one routine fills the members of both the customer and
    // the article row. The edit is read-only, since askCondition writes the condition there and
    // the filter uses the stored string.
    const auto condition = [&](QLineEdit*& text, QPushButton*& button, QLabel*& plus,
                               const char* name, const char* buttonName, const char* plusName) {
        text = build.edit(name);
        text->setReadOnly(true);
        button = build.button(buttonName, "?");
        plus = build.label(plusName, "+");
        auto* box = withButton(text, button);
        box->layout()->addWidget(plus);
        return box;
    };
    // Kept as a member because rg_tipus shows and hides it; the edit, its button and the plus
    // label go together.
    p_ugyfel =
        condition(E_UGYFEL, b_ugyfel, l_ugyfelplusz, "E_UGYFEL", "b_ugyfel", "l_ugyfelplusz");
    build.row("l_ugyfel", " Ügyfél:", p_ugyfel);
    build.row("l_aru",
              " Áru:", condition(E_ARU, b_aru, l_aruplusz, "E_ARU", "b_aru", "l_aruplusz"));
    E_CSOPORT = build.edit("E_CSOPORT", {.charCase = ui::CharCase::Upper});
    ui::setHint(E_CSOPORT, "SZ_ACSOP1", false);
    b_csoport = build.button("b_csoport", "?");
    build.row("l_csoport", " Árucsoport:", withButton(E_CSOPORT, b_csoport));
}

void Tfifofm::buildChoices(ui::FormBuilder& build) {
    const auto group = [&](const char* name, const char* title, std::vector<std::string> items,
                           int index) {
        auto* rg = build.make<ui::RadioGroup>(name);
        if (*title) rg->setTitle(QString::fromUtf8(title));
        // The five sort keys give 5 here, the groups of two or three items give 1.
        rg->setItems(items, static_cast<int>(items.size()) > 3 ? 5 : 1);
        rg->setItemIndex(index);
        build.column()->addWidget(rg);
        return rg;
    };
    // Starting at index 0 fits the customer row, which is visible at first; the handler on this
    // group acts on a click.
    rg_tipus = group("rg_tipus", "", {"Árrés", "Készlet"}, 0);
    // ShowResult casts the index to FifoKey, so both sort groups must list the keys in the order
    // of the enum. The starting pair is 0 and 1, customer first and then document.
    rg_sorrend1 = group("rg_sorrend1", " Elsődleges sorrend ",
                        {"Ügyfél neve", "Bizonylat", "Raktár", "Árukód", "Árucsoport"}, 0);
    rg_sorrend2 = group("rg_sorrend2", " Másodlagos sorrend ",
                        {"Ügyfél", "Bizonylat", "Raktár", "Árukód", "Árucsoport"}, 1);
    rg_reszletezettseg = group(
        "rg_reszletezettseg", " Részletezettség  ",
        {"Elsődleges sorrendre összesített", "Másodlagos sorrendre összesített", "Tételes"}, 0);
    L_FAZIS = build.label("L_FAZIS", "");
    ui::setFontColor(L_FAZIS, Qt::red);
    // FormShow hides the bar; it appears when matching starts and goes again when the computation
    // is done.
    pb_tetel = build.make<QProgressBar>("pb_tetel");
    const auto speed = [&](const char* name, const char* text, const char* hint) {
        QPushButton* button = build.button(name, text);
        button->setToolTip(QString::fromUtf8(hint));
        return button;
    };
    sb_nyomtato = speed("sb_nyomtato", "Nyomtat", "Bizonylat nyomtatása");
    sb_kepernyo = speed("sb_kepernyo", "Képernyő", "Bizonylat képernyőre");
    sb_tarolas = speed("sb_tarolas", "Tárol", "Tárolás táblába");
    build.buttonBar({L_FAZIS, pb_tetel, sb_nyomtato, sb_kepernyo, sb_tarolas}, false);
}

}  // namespace zerib::stock
