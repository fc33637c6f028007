/*
 * Builds the entry window's controls and menu, and creates the check list on first use. The
 * constructor lays out the warehouse and search rows, the grid, the entry panel and the button bar
 * from top to bottom. Menu items get their actions here, while the buttons get theirs in
 * FormCreate; both lead to the same methods. The query's statement is set once here and opened
 * later by readLines.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "stock/ui/lelfelfm.h"
#include "stock/ui/qr_lellist.h"

namespace zerib::stock {

namespace {

// Puts controls side by side in one widget, so that they can fill a single cell of a form row. The
// layout makes box their parent, and the closing stretch keeps them to the left.
QWidget* side(QWidget* parent, const char* name, std::initializer_list<QWidget*> controls) {
    auto* box = ui::named(new QWidget(parent), name);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) layout->addWidget(control);
    layout->addStretch(1);
    return box;
}

}  // namespace

// q_lelfel is declared before td_ and so is initialised first; it must take the database from the
// argument td, not from td_.
Tlelfelfm::Tlelfelfm(core::Td& td) : ui::Form("lelfelfm"), q_lelfel(td.db1, "q_lelfel"), td_(td) {
    // The form is given the addresses of its own members, so the opener's settings land directly
    // in EntryMode and WarehouseCode.
    bindMode("EntryMode", &EntryMode);
    bindMode("WarehouseCode", &WarehouseCode);
    // The statement must have a parameter named raktar, which readLines fills with the warehouse.
    q_lelfel.SQL().Assign(EntryLinesStatement());
    buildMenu();

    ui::FormBuilder build(*this);
    L_RAKTAR = build.label("L_RAKTAR", "Nincs kiválasztva");
    b_raktar = build.button("b_raktar", "?");
    b_raktar->setFixedWidth(28);
    build.row("l_raktar", " Raktár:", side(build.body(), "f_raktar", {L_RAKTAR, b_raktar}));
    E_KERBIZ = build.edit("E_KERBIZ");
    build.row("l_kerbiz", " Leltárjegy:", E_KERBIZ);
    E_KERARU = build.edit("E_KERARU");
    build.row("l_keraru", " Árukód:", E_KERARU);

    ds_lelfel = new ui::DataSource(this, "ds_lelfel");
    ds_lelfel->setDataSet(&q_lelfel);
    DBGrid1 = build.grid("DBGrid1", ds_lelfel, {}, true);
    // The stretch of 1 gives the grid the spare height when the window grows.
    build.column()->addWidget(DBGrid1, 1);

    // p_adat must exist before buildEntryPanel, which uses it as the parent of its controls and
    // layout.
    p_adat = build.make<QWidget>("p_adat");
    buildEntryPanel();
    build.column()->addWidget(p_adat);
    // The buttons must be made before the bar is, since buttonBar takes their pointers by value.
    buildButtons();
    build.buttonBar({b_first, b_prior, b_next, b_last, b_uj, b_torles, b_modositas, b_ok, b_megsem},
                    false);
    resize(760, 640);
}

void Tlelfelfm::buildMenu() {
    auto* almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    ui::addItem(almenu, "Raktrvlaszts1", "Raktár választás", [this](QObject*) { raktarClick(); });
    QMenu* line = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    // The action is kept in a member because showMode disables it in the accepted mode, together
    // with b_uj.
    Ujtetel1 = ui::addItem(line, "Ujtetel1", "Új tétel", [this](QObject*) { ujtetelClick(); });
    ui::addItem(line, "Mdosts1", "Módosítás", [this](QObject*) { modositasClick(); });
    ui::addItem(line, "OKtroljuk1", "OK, tároljuk", [this](QObject*) { tarolasClick(); });
    ui::addItem(line, "Nemtroljukmgsem1", "Nem tároljuk mégsem",
                [this](QObject*) { megsemClick(); });
    Torles1 = ui::addItem(line, "Trls1", "Törlés", [this](QObject*) { torlesClick(); });
    ui::addItem(almenu, "Ellenrzlista1", "Ellenőrző lista",
                [this](QObject*) { Ellenrzlista1Click(); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

void Tlelfelfm::buildEntryPanel() {
    QWidget* panel = p_adat;
    auto* rows = new QGridLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    // The row number is read once, before the label goes in, so that label and control share a
    // row. The control spans columns 1 to 4, the width of the three counts and the store button
    // below.
    const auto addRow = [&](const char* name, const char* caption, QWidget* control) {
        const int row = rows->rowCount();
        rows->addWidget(ui::named(new QLabel(QString::fromUtf8(caption), panel), name), row, 0);
        rows->addWidget(control, row, 1, 1, 4);
    };
    E_BIZONYLAT = ui::named(new QLineEdit(panel), "E_BIZONYLAT");
    ui::setCharCase(E_BIZONYLAT, ui::CharCase::Upper);
    E_BIZONYLAT->setMaximumWidth(120);
    addRow("l_bizonylat", " Leltárjegy száma:", E_BIZONYLAT);
    E_ARUKOD = ui::named(new QLineEdit(panel), "E_ARUKOD");
    ui::setCharCase(E_ARUKOD, ui::CharCase::Upper);
    E_ARUKOD->setMaxLength(15);
    E_ARUKOD->setMaximumWidth(160);
    b_aruval = ui::named(new QPushButton(QStringLiteral("?"), panel), "b_aruval");
    b_aruval->setFixedWidth(28);
    addRow("l_arukod", " Árukód:", side(panel, "f_arukod", {E_ARUKOD, b_aruval}));
    L_NEV = ui::named(new QLabel(panel), "L_NEV");
    addRow("l_nev", " Megnevezés:", L_NEV);

    // Taken once before the loop, as rowCount() grows with the widgets added. Captions go to this
    // row, the edits to the next and the recorders to the one after.
    const int captionRow = rows->rowCount();
    rows->addWidget(
        ui::named(new QLabel(QStringLiteral(" Leltározott mennyiség:"), panel), "l_mennyiseg"),
        captionRow + 1, 0);
    static const char* const captions[] = {"Első számlálás", "Második számlálás",
                                           "Elfogadott mennyiség"};
    // Index i goes to column i + 1, and the object names count from 1 like the modes: i = 1 makes
    // E_MENNY2 in column 2, the edit that mode 2 writes.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        L_SZAMLALAS[i] =
            ui::named(new QLabel(QString::fromUtf8(captions[i]), panel), "L_SZAMLALAS" + n);
        E_MENNY[i] = ui::named(new QLineEdit(panel), "E_MENNY" + n);
        E_MENNY[i]->setMaximumWidth(120);
        E_MENNY[i]->setAlignment(Qt::AlignRight);
        L_ROGZITO[i] = ui::named(new QLabel(panel), "L_ROGZITO" + n);
        rows->addWidget(L_SZAMLALAS[i], captionRow, i + 1);
        rows->addWidget(E_MENNY[i], captionRow + 1, i + 1);
        rows->addWidget(L_ROGZITO[i], captionRow + 2, i + 1);
    }
    b_tarolas = ui::named(new QPushButton(QStringLiteral("&Tárolás"), panel), "b_tarolas");
    // Placed in the edits' row, right after the third quantity.
    rows->addWidget(b_tarolas, captionRow + 1, 4);
}

// Only creates the buttons; their order on screen comes from the constructor's list.
void Tlelfelfm::buildButtons() {
    QWidget* body = centralWidget();
    const auto button = [body](const char* name, const char* caption) {
        return ui::named(new QPushButton(QString::fromUtf8(caption), body), name);
    };
    b_first = button("b_first", "Első tétel");
    b_prior = button("b_prior", "Előző tétel");
    b_next = button("b_next", "Következő tétel");
    b_last = button("b_last", "Utolsó tétel");
    b_uj = button("b_uj", "Új tétel");
    b_torles = button("b_torles", "Törlés");
    b_modositas = button("b_modositas", "Módosítás");
    b_ok = button("b_ok", "OK");
    b_megsem = button("b_megsem", "Mégsem");
}

// Made on first use and then kept, so a repeated check list reuses the same object until the
// window is destroyed.
Tqrlellist& Tlelfelfm::CheckList() {
    if (!checkList_) checkList_ = std::make_unique<Tqrlellist>(td_);
    return *checkList_;
}

}  // namespace zerib::stock
