/*
 * Shows one article's book stock and decides when it has to be read again. Showing or activating
 * the window goes through Refresh(true), which may keep the rows it has, while the button, the
 * menu and a change of warehouses call Refresh() and read unconditionally. BookStockColumns is the
 * common source for the number masks, the grid's columns and their colours, so a column is changed
 * there and not here.
 */
#include "stock/ui/kkeszletfm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "platform/ui/controls.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::stock {

namespace {

// The article form's item that mirrors the window's stay-on-top switch.
constexpr const char* ArticleFormClass = "Tcikktorzsfm";
constexpr const char* ArticleFormOnTop = "Knyvkszletmindigltszik1";

// Black leaves the switch and shares the final return, which also gives a colour for a value
// outside the three cases.
QColor colourOf(BookStockColour colour) {
    switch (colour) {
        case BookStockColour::Red:
            return QColor(Qt::red);
        case BookStockColour::Blue:
            return QColor(Qt::blue);
        case BookStockColour::Black:
            break;
    }
    return QColor(Qt::black);
}

}  // namespace

Tkkeszletfm::Tkkeszletfm(core::Td& td)
    : ui::Form("kkeszletfm"), q_keszlet(td.db1, "q_keszlet"), td_(td) {
    setCaption("Könyvelt készlet");
    bindMode("ArticleCode", &ArticleCode);
    q_keszlet.SQL().Assign(BookStockStatement());
    // The masks are put on before each opening. A column with an empty mask keeps its field's own
    // format, and one whose field is not in the dataset is skipped.
    q_keszlet.BeforeOpen = [](db::Dataset& rows) {
        for (const BookStockColumn& column : BookStockColumns())
            if (*column.mask != '\0')
                if (db::Field* field = rows.FindField(column.field))
                    field->SetDisplayFormat(column.mask);
    };

    ui::FormBuilder build(*this);
    auto* header = build.make<QWidget>("p_fej");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    sb_open = build.make<QToolButton>("sb_open");
    sb_open->setText(QStringLiteral("Frissítés"));
    ui::setHint(sb_open, "Frissítés");
    l_arukod = build.label("l_arukod", "", header);
    ui::setBold(l_arukod, true);
    b_vissza = build.button("b_vissza", "&Vissza", header);
    row->addWidget(sb_open);
    row->addWidget(l_arukod, 1);
    row->addWidget(b_vissza);
    build.column()->addWidget(header);

    ds_keszlet = new ui::DataSource(this, "ds_keszlet");
    ds_keszlet->setDataSet(&q_keszlet);
    // The grid starts with no columns; the loop below adds them in the order of BookStockColumns.
    g_keszlet = build.grid("g_keszlet", ds_keszlet, {}, true);
    for (const BookStockColumn& column : BookStockColumns())
        g_keszlet->addColumn(column.field, column.caption);
    // The colour is found by field name, not by position, so it stays with its column even if the
    // grid's order differs from the list. A field not in the list keeps the style it came with.
    g_keszlet->setOnDrawCell(
        [this](QObject*, const ui::GridRow&, int column, ui::CellStyle& style) {
            const std::string& field = g_keszlet->column(column).fieldName;
            for (const BookStockColumn& known : BookStockColumns())
                if (field == known.field) style.textColor = colourOf(known.colour);
        });
    build.column()->addWidget(g_keszlet, 1);

    ui::onClick(sb_open, [this](QObject*) { Refresh(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    buildMenu();
    resize(980, 300);
}

Tkkeszletfm::~Tkkeszletfm() = default;

void Tkkeszletfm::buildMenu() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    ui::addItem(almenu, "Frissts1", "Frissítés", [this](QObject*) { Refresh(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítás");
    Mindigltszik1 = ui::addItem(settings, "Mindigltszik1", "Mindig látszik",
                                [this](QObject*) { toggleStayOnTop(); });
    ui::addSeparator(settings);
    Mindenraktrkszlete1 =
        ui::addItem(settings, "Mindenraktrkszlete1", "Minden raktár készlete",
                    [this](QObject*) { chooseWarehouses(BookStockWarehouses::All); });
    Kijelltraktrakkszlete1 =
        ui::addItem(settings, "Kijelltraktrakkszlete1", "Kijelölt raktárak készlete",
                    [this](QObject*) { chooseWarehouses(BookStockWarehouses::Marked); });
    // Sets the tick alone; the statement is rewritten only in chooseWarehouses.
    ui::setChecked(Mindenraktrkszlete1, true);
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

void Tkkeszletfm::FormShow() {
    Refresh(true);
}

void Tkkeszletfm::FormActivate() {
    Refresh(true);
}

void Tkkeszletfm::FormClose(ui::CloseAction&) {
    q_keszlet.Close();
}

// ArticleCode must be set before the call. The early return comes before the label is written, so
// label and rows change together.
void Tkkeszletfm::Refresh(bool byWindow) {
    if (byWindow && ShowsBookStockOf(q_keszlet, ArticleCode)) return;
    l_arukod->setText(ui::qs(ArticleCode));
    OpenBookStock(q_keszlet, ArticleCode, td_.UserWarehouse);
}

// The two items work as a pair: Marked unticks the first and ticks the second, and choosing the
// same one again leaves it ticked. The query is closed before its statement is replaced, and
// Refresh is called without byWindow because the article is unchanged and the rows must still be
// read.
void Tkkeszletfm::chooseWarehouses(BookStockWarehouses choice) {
    ui::setChecked(Mindenraktrkszlete1, choice == BookStockWarehouses::All);
    ui::setChecked(Kijelltraktrakkszlete1, choice == BookStockWarehouses::Marked);
    q_keszlet.Close();
    std::vector<std::string> lines = q_keszlet.SQL().lines();
    SetBookStockWarehouses(lines, choice);
    q_keszlet.SQL().Assign(std::move(lines));
    Refresh();
}

// The window's switch and the article form's item share one state: the window's style.
void Tkkeszletfm::toggleStayOnTop() {
    // The tick is read as the state before the click: unticked gives onTop = true, and the tick
    // and the window are then both set from that value.
    const bool onTop = !Mindigltszik1->isChecked();
    ui::setChecked(Mindigltszik1, onTop);
    setStayOnTop(onTop);
    // The article form is looked up, not created, so switching here never opens it. If the form or
    // its item is not found, this window's own switch still takes effect.
    if (ui::Form* articles = core::ExistingFormOfClass(ArticleFormClass))
        if (auto* item = articles->findChild<QAction*>(ArticleFormOnTop))
            ui::setChecked(item, onTop);
}

}  // namespace zerib::stock
