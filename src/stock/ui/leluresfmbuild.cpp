/*
 * Builds the controls of the count preparation window and makes its print layouts on demand. The
 * constructor stacks the warehouse row, the grid of open counts, the parameter panel, the restart
 * panel, the progress bar and the buttons from top to bottom. buildParameters and buildRestart
 * fill the two panels through addRow, and withPicker joins a field with its button and name. The
 * order of the radio items matters, since the event code works with their indexes.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/dat.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/leluresfm.h"
#include "stock/ui/qr_lelures.h"
#include "stock/ui/qr_leluresiv.h"

namespace zerib::stock {

namespace {

// Appends a caption and its control below the existing rows. Qt reports one row even for an empty
// grid layout, so the first control lands in row 1 and row 0 stays empty.
void addRow(QGridLayout* rows, QWidget* owner, const char* labelName, const char* caption,
            QWidget* control) {
    const int row = rows->rowCount();
    auto* label = ui::named(new QLabel(QString::fromUtf8(caption), owner), labelName);
    rows->addWidget(label, row, 0);
    rows->addWidget(control, row, 1);
}

// Passing the panel to the layout's constructor installs it there, and the panel owns it from then
// on. Without margins the rows line up with the rest of the window's column.
QGridLayout* panelRows(QWidget* panel) {
    auto* rows = new QGridLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    return rows;
}

}  // namespace

// Both queries work on td's db1. q_lelvez gets its statement here but is first opened by FormShow;
// q_lelures is filled by OpenTicketPrintQuery during a run.
Tleluresfm::Tleluresfm(core::Td& td)
    : ui::Form("leluresfm"), q_lelures(td.db1, "q_lelures"), td_(td), q_lelvez(td.db1, "q_lelvez") {
    q_lelvez.SQL().Assign(OpenCountsStatement());
    ui::FormBuilder build(*this);
    E_RAKTAR = build.edit("E_RAKTAR", {.charCase = ui::CharCase::Upper});
    E_RAKTAR->setMaxLength(3);
    b_raktar = build.button("b_raktar", "?");
    L_RAKTARNEV = build.label("L_RAKTARNEV", "");
    // The field, button and label must exist by now, because withPicker puts them into one box.
    build.row("l_raktar", " Raktár:", withPicker("f_raktar", E_RAKTAR, b_raktar, L_RAKTARNEV));

    ds_lelvez = new ui::DataSource(this, "ds_lelvez");
    ds_lelvez->setDataSet(&q_lelvez);
    DBGrid1 = build.grid("DBGrid1", ds_lelvez,
                         {{"RAKTAR", "Raktár"},
                          {"TIPUS", "Tip"},
                          {"SZAMOLAS", "Szám."},
                          {"FORDULONAP", "Fordulónap"},
                          {"ALLAPOT", "Áll."},
                          {"LISTADATE", "Lista dátum"},
                          {"LISTATIME", "Lista idő"},
                          {"LISTAZO", "Listázó"},
                          {"KIERTEKELD", "Kiértékelés dátum"},
                          {"KIERTEKELT", "Kiértékelés idő"},
                          {"KIERTEKELO", "Kiértékelő"},
                          {"SORSZAMTOL", "Első sorszám"},
                          {"SORSZAMIG", "Ut. sorszám"}},
                         true);
    // The stretch factor gives the grid the spare height when the window grows.
    build.column()->addWidget(DBGrid1, 1);

    // The member has to be set before buildParameters, which uses it as the parent of its
    // controls; the same holds for p_ujra and buildRestart.
    p_parameter = build.make<QWidget>("p_parameter");
    buildParameters(panelRows(p_parameter));
    build.column()->addWidget(p_parameter);
    p_ujra = build.make<QWidget>("p_ujra");
    buildRestart(panelRows(p_ujra));
    build.column()->addWidget(p_ujra);

    pb_folyamat = build.make<QProgressBar>("pb_folyamat");
    build.column()->addWidget(pb_folyamat);
    b_indul = build.button("b_indul", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_indul, b_vissza});
    resize(760, 720);
}

void Tleluresfm::buildParameters(QGridLayout* rows) {
    QWidget* panel = p_parameter;
    rg_tipus = ui::named(new ui::RadioGroup(panel), "rg_tipus");
    // The items stand in the order of TicketKinds, because readRequest and showContinuedCount turn
    // an index into a kind's letter and back. A new item needs its letter at the same position,
    // and readRequest's upper bound of 3 has to grow with it.
    rg_tipus->setItems({"&L    - a program által nyomtatott leltárjegy",
                        "&A4 - a program által nyomtatott leltárív",
                        "&N    - vásárolt leltárjegy nyomtatvány"});
    addRow(rows, panel, "l_tipus", " A leltári számlálás alapbizonylata (módszer):", rg_tipus);
    E_FORDULONAP = ui::named(new QLineEdit(panel), "E_FORDULONAP");
    b_datum = ui::named(new QPushButton(QStringLiteral("..."), panel), "b_datum");
    addRow(rows, panel, "l_fordulonap",
           " Leltári fordulónap:", withPicker("f_fordulonap", E_FORDULONAP, b_datum, nullptr));
    E_KELT = ui::named(new QLineEdit(panel), "E_KELT");
    E_KELT->setMaximumWidth(120);
    addRow(rows, panel, "l_kelt", " Leltárjegy keltezése:", E_KELT);
    E_URES = ui::named(new QLineEdit(panel), "E_URES");
    E_URES->setMaxLength(5);
    E_URES->setMaximumWidth(60);
    addRow(rows, panel, "l_ures", " Hány üres bizonylatot nyomtatunk a végére:", E_URES);
    rg_cikkek = ui::named(new ui::RadioGroup(panel), "rg_cikkek");
    // Index 0 is what readRequest takes as all articles, so the two items cannot be swapped alone.
    // The start value is 1, the articles in stock or on order, and showNewCount does not reset it:
    // the choice survives a change of warehouse.
    rg_cikkek->setItems(
        {"&Minden cikket nyomtatunk", "&Csak a készleten és rendelésen levő cikkeket"});
    rg_cikkek->setItemIndex(1);
    addRow(rows, panel, "l_cikkek", " Milyen cikkeket nyomtassunk ki:", rg_cikkek);
    E_SZAMOLAS = ui::named(new QLineEdit(panel), "E_SZAMOLAS");
    E_SZAMOLAS->setMaximumWidth(60);
    addRow(rows, panel, "l_szamolas", " LeltárI készletet ennyiszer számoljuk meg:", E_SZAMOLAS);
    rg_sorrend = ui::named(new ui::RadioGroup(panel), "rg_sorrend");
    rg_sorrend->setTitle(QStringLiteral(" Sorrend "));
    // The index is passed on as the request's order and set again from the stored order of a
    // continued count, so a moved item would change the meaning of counts already started.
    rg_sorrend->setItems({"Árukód", "Árucsoport, árukód", "Megnevezés", "Árucsoport, megnevezés"},
                         2);
    // The group has its own title instead of a caption on the left, so it spans both columns.
    rows->addWidget(rg_sorrend, rows->rowCount(), 0, 1, 2);
}

// Fills the panel used for continuing a count: where printing starts by group and article, and the
// first and last ticket number. These fields may stay empty; codeExit opens no picker for an empty
// group or article.
void Tleluresfm::buildRestart(QGridLayout* rows) {
    QWidget* panel = p_ujra;
    E_CSOPORT = ui::named(new QLineEdit(panel), "E_CSOPORT");
    ui::setCharCase(E_CSOPORT, ui::CharCase::Upper);
    b_csoport = ui::named(new QPushButton(QStringLiteral("?"), panel), "b_csoport");
    L_CSOPORTNEV = ui::named(new QLabel(panel), "L_CSOPORTNEV");
    addRow(rows, panel, "l_csoport", " Első nyomtandó cikkcsoport:",
           withPicker("f_csoport", E_CSOPORT, b_csoport, L_CSOPORTNEV));
    E_ARUKOD = ui::named(new QLineEdit(panel), "E_ARUKOD");
    ui::setCharCase(E_ARUKOD, ui::CharCase::Upper);
    b_aru = ui::named(new QPushButton(QStringLiteral("?"), panel), "b_aru");
    L_ARUNEV = ui::named(new QLabel(panel), "L_ARUNEV");
    addRow(rows, panel, "l_arukod",
           " Első nyomtandó cikk:", withPicker("f_arukod", E_ARUKOD, b_aru, L_ARUNEV));
    E_TOL = ui::named(new QLineEdit(panel), "E_TOL");
    E_IG = ui::named(new QLineEdit(panel), "E_IG");
    // The ticket numbers are entered as they are written on the ticket, which the tooltip and the
    // line below the two fields tell the user.
    for (QLineEdit* edit : {E_TOL, E_IG}) {
        edit->setMaxLength(15);
        edit->setMaximumWidth(140);
        edit->setToolTip(QStringLiteral("A bizonylatra kiírt formában!"));
    }
    addRow(rows, panel, "l_tol", " Első bizonylat sorszáma:", E_TOL);
    addRow(rows, panel, "l_ig", " Utolsó bizonylat sorszáma:", E_IG);
    addRow(rows, panel, "l_forma", "",
           ui::named(new QLabel(QStringLiteral("A bizonylatra kiírt formában!"), panel),
                     "l_formatip"));
}

// Puts the field, its button and, if given, the name label side by side in one widget, so that
// they fill a single grid cell. The box takes the field's present parent, so the field needs one;
// adding the controls to the layout then moves them into the box. The cutoff date passes a null
// label, and a stretch keeps its controls at the left.
QWidget* Tleluresfm::withPicker(const char* name, QLineEdit* edit, QPushButton* pick,
                                QLabel* shown) {
    auto* box = ui::named(new QWidget(edit->parentWidget()), name);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setMaximumWidth(120);
    layout->addWidget(edit);
    pick->setFixedWidth(28);
    layout->addWidget(pick);
    if (shown)
        layout->addWidget(shown, 1);
    else
        layout->addStretch(1);
    return box;
}

// Made on the first call and kept for later runs. It stays bound to q_lelures, so a new run has to
// reopen that query but needs no new layout.
Tqrlelures& Tleluresfm::TicketLayout() {
    if (!ticketLayout_) ticketLayout_ = std::make_unique<Tqrlelures>(td_, q_lelures);
    return *ticketLayout_;
}

Tqrleluresiv& Tleluresfm::SheetLayout() {
    if (!sheetLayout_) sheetLayout_ = std::make_unique<Tqrleluresiv>(td_, q_lelures);
    return *sheetLayout_;
}

}  // namespace zerib::stock
