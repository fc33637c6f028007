/*
 * Builds the two-page window for correcting invoice amounts: a search page with conditions and a
 * result grid, and a correction page with the chosen invoice. The constructor creates the pages
 * and the data source first, since the page builders put their controls on the former and connect
 * the grid to the latter. Rows are composed from small helpers that nest widgets side by side. No
 * events are connected and no query is opened here; the constructor leaves behind the controls and
 * a two-line SQL text whose second line is filled at search time.
 */
#include "szbrkorrfm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dat.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"

namespace zerib::documents {

namespace {

// The controls side by side on a row of their own.
QWidget* line(QWidget* parent, std::initializer_list<QWidget*> controls) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding a control to the layout also makes box its parent, so the parent it was created with
    // is only temporary.
    for (QWidget* control : controls) layout->addWidget(control);
    // The stretch takes up the spare width and keeps the controls together on the left.
    layout->addStretch(1);
    return box;
}

// Limits the text and derives a fixed pixel width from the same number: 3 characters give 52, 7
// give 100 and 10 give 136.
QLineEdit* sized(QLineEdit* edit, int length) {
    edit->setMaxLength(length);
    edit->setFixedWidth(12 * length + 16);
    return edit;
}

// A caption and a control on one row of a page's form layout.
void addRow(QVBoxLayout* column, ui::FormBuilder& build, QWidget* page, const char* name,
            const char* caption, QWidget* control) {
    // The control may itself be the result of line(), which is how a caption gets several controls
    // beside it.
    column->addWidget(line(page, {build.label(name, caption, page), control}));
}

}  // namespace

// The query is bound to td.db1 in the initialiser list, before any control exists. The reference
// td is kept, so td must outlive the form.
TSzbrkorrfm::TSzbrkorrfm(core::Td& td)
    : ui::Form("Szbrkorrfm"), td_(td), q_forgfej(td.db1, "q_forgfej") {
    setCaption("Számla érték korrekciója");
    ui::FormBuilder build(*this);
    PageControl1 = build.make<QTabWidget>("PageControl1");
    ts_kereses = ui::named(new QWidget, "ts_kereses");
    ts_modositas = ui::named(new QWidget, "ts_modositas");
    // The tab order counts: the page-change handler recognises the correction page by index 1, so
    // a tab inserted before it would break that test.
    PageControl1->addTab(ts_kereses, QStringLiteral("Keresés"));
    PageControl1->addTab(ts_modositas, QStringLiteral("Módosítás"));
    build.column()->addWidget(PageControl1, 1);
    // Must exist before buildSearchPage, which passes it to the grid. It has no dataset yet; a
    // search attaches one.
    ds_forgfej = new ui::DataSource(this, "ds_forgfej");
    buildSearchPage(build, ts_kereses);
    buildCorrectionPage(build, ts_modositas);
    b_kereses = build.button("b_kereses", "Keresés");
    b_modositas = build.button("b_modositas", "Módosítás");
    b_vissza = build.button("b_vissza", "&Vissza");
    // The bar is built outside the tab pages, so the three buttons stay visible whichever page is
    // open.
    build.buttonBar({b_kereses, b_modositas, b_vissza});
    q_forgfej.SQL().Assign({kInvoiceSearch, ""});
    resize(900, 560);
}

void TSzbrkorrfm::buildSearchPage(ui::FormBuilder& build, QWidget* page) {
    auto* column = new QVBoxLayout(page);
    // Type, invoice number and currency are typed in upper case; the customer code and the dates
    // keep the default style.
    const ui::EditStyle upper{ui::CharCase::Upper};
    e_tipus = sized(build.edit("e_tipus", upper, page), 3);
    b_tipus = build.button("b_tipus", "?", page);
    l_tipusnev = build.label("l_tipusnev", "", page);
    // The picker button, the code and the name form one inner row, which addRow then places after
    // the caption.
    addRow(column, build, page, "Label1", " Típus", line(page, {b_tipus, e_tipus, l_tipusnev}));
    e_ugyfel = sized(build.edit("e_ugyfel", {}, page), 7);
    b_ugyfel = build.button("b_ugyfel", "?", page);
    l_ugyfelnev = build.label("l_ugyfelnev", "", page);
    addRow(column, build, page, "Label2", " Ügyfél", line(page, {b_ugyfel, e_ugyfel, l_ugyfelnev}));
    // Ten characters hold a full date such as 2024.03.15. The two edits are the lower and upper
    // end of the performance date range, and the invoice date pair below is built the same way.
    e_teljtol = sized(build.edit("e_teljtol", {}, page), 10);
    e_teljig = sized(build.edit("e_teljig", {}, page), 10);
    b_teljtol = build.button("b_teljtol", "Dátum", page);
    b_teljig = build.button("b_teljig", "Dátum", page);
    addRow(column, build, page, "Label3", " Teljesítés kelte",
           line(page,
                {e_teljtol, b_teljtol, build.label("Label4", " -->", page), e_teljig, b_teljig}));
    e_szlatol = sized(build.edit("e_szlatol", {}, page), 10);
    e_szlaig = sized(build.edit("e_szlaig", {}, page), 10);
    b_szlatol = build.button("b_szlatol", "Dátum", page);
    b_szlaig = build.button("b_szlaig", "Dátum", page);
    addRow(column, build, page, "Label5", " Számla kelte",
           line(page,
                {e_szlatol, b_szlatol, build.label("Label6", " -->", page), e_szlaig, b_szlaig}));
    e_szlasz = sized(build.edit("e_szlasz", upper, page), 10);
    addRow(column, build, page, "Label7", " Számla száma", e_szlasz);
    e_devizanem = sized(build.edit("e_devizanem", upper, page), 3);
    b_devizanem = build.button("b_devizanem", "?", page);
    addRow(column, build, page, "Label8", " Devizanem", line(page, {b_devizanem, e_devizanem}));
    // Shows the number of hits after a search and is blank before the first one.
    l_db = build.label("l_db", "", page);
    column->addWidget(l_db);
    DBGrid1 = build.grid("DBGrid1", ds_forgfej,
                         {{"TIPUS", "Típ."},
                          {"SZAMLASZAM", "Számlaszám"},
                          {"AKTIV", "Él?"},
                          {"STORNOJEL", "St."},
                          {"HELYESBITO", "Hely."},
                          {"SZAMLAJEL", "Jel"},
                          {"SZAMLAKELT", "Számla kelte"},
                          {"BRUTTOERT", "Bruttó érték"},
                          {"BRUTTO", "Fizetendő"},
                          {"DEVIZANEM", "Devi."},
                          {"FIZHATIDO", "Fiz. határidő"},
                          {"TELJKELT", "Telj.kelt"},
                          {"UGYFELKOD", "Ügyfélkód"},
                          {"UGYFELNEV", "Ügyfél neve"},
                          {"UGYFELNEV2", "ügyfél neve 2"},
                          {"UGYFELKOD2", "Fiz. ügyfél"}},
                         true);
    // The grid call is given no page, so the grid is moved onto the search page here. Its stretch
    // of 1 lets it take the height left by the rows above.
    DBGrid1->setParent(page);
    column->addWidget(DBGrid1, 1);
}

// Facts that identify the invoice are labels and cannot be edited, while the values open to
// correction are edits. The texts are filled in when the page is opened for a row.
void TSzbrkorrfm::buildCorrectionPage(ui::FormBuilder& build, QWidget* page) {
    auto* column = new QVBoxLayout(page);
    l_tipus = build.label("l_tipus", "", page);
    addRow(column, build, page, "Label11", " Típus", l_tipus);
    l_ugyfel = build.label("l_ugyfel", "", page);
    addRow(column, build, page, "Label12", " Ügyfél", l_ugyfel);
    l_teljkelt = build.label("l_teljkelt", "", page);
    addRow(column, build, page, "Label13", " Teljesítés kelte", l_teljkelt);
    l_szamlakelt = build.label("l_szamlakelt", "", page);
    addRow(column, build, page, "Label14", " Számla kelte", l_szamlakelt);
    l_szamlaszam = build.label("l_szamlaszam", "", page);
    l_allapot = build.label("l_allapot", "", page);
    addRow(column, build, page, "Label15", " Számla száma", line(page, {l_szamlaszam, l_allapot}));
    l_bruttoft = build.label("l_bruttoft", "", page);
    addRow(column, build, page, "Label16", " Bruttó érték HUF", l_bruttoft);
    e_ugyfel2 = sized(build.edit("e_ugyfel2", {}, page), 7);
    b_ugyfel2 = build.button("b_ugyfel2", "?", page);
    l_ugyfelnev2 = build.label("l_ugyfelnev2", "", page);
    addRow(column, build, page, "Label17", " Másik ügyfél, aki fizet",
           line(page, {b_ugyfel2, e_ugyfel2, l_ugyfelnev2}));
    e_devnem = sized(build.edit("e_devnem", {ui::CharCase::Upper}, page), 3);
    b_devnem = build.button("b_devnem", "?", page);
    addRow(column, build, page, "Label18", " Devizanem", line(page, {b_devnem, e_devnem}));
    // The two amounts skip sized(), so they have neither the length limit nor the fixed width of
    // the code edits.
    e_bruttoertv = build.edit("e_bruttoertv", {}, page);
    addRow(column, build, page, "Label19", " Bruttó érték", e_bruttoertv);
    e_bruttov = build.edit("e_bruttov", {}, page);
    addRow(column, build, page, "Label20", " Fizetendő", e_bruttov);
    b_tarol = build.button("b_tarol", "Tárolás", page);
    column->addWidget(line(page, {b_tarol}));
    // Pushes the rows to the top, as this page has no grid to fill the remaining height.
    column->addStretch(1);
}

}  // namespace zerib::documents
