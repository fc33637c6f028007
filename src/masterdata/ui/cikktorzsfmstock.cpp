/*
 * Shows the current article's stock by warehouse and runs the commands around it. openStock builds
 * its query from the warehouse scope and the consumption switch, so the handlers of both change
 * their setting first and then call it. buildStockMenu has to come before prepareStockGrid, which
 * sets the fogyaslatszik item made there, and openStock does nothing until the grid has its
 * columns. The other commands open further forms or answer with a message.
 */
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <utility>

#include "cikktorzsfm.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

// The stock side of the article form: the stock grid and its warehouse condition, the line
// comments of open orders, the cards kept on top, the remote stock and the bulk delete.
namespace zerib::masterdata {

namespace {

constexpr const char* quantityFormat = "#,###,##0.##";

QAction* radioItem(QMenu* menu, const char* name, const char* caption, std::function<void()> act) {
    QAction* item = ui::addItem(menu, name, caption);
    ui::makeRadioItem(item, 1);
    // The item and the action are captured by value, because the handler outlives this call. The
    // mark is set before the action runs.
    ui::onClick(item, [item, act](QObject*) {
        ui::setChecked(item, true);
        act();
    });
    return item;
}

}  // namespace

void Tcikktorzsfm::buildStockMenu(QMenu* view) {
    ui::onClick(tavoliraktarak, [this](QObject*) { remoteStock(); });
    ui::onClick(csoportostorles, [this](QObject*) { bulkDelete(); });
    // The handler reads the member through this at the time of the click, when it has long been
    // assigned, although the lambda is made before the assignment.
    kartonmindig = ui::addItem(
        view, "Kartonmindigltszik1", "Karton mindig látszik",
        [this](QObject*) { keepCardOnTop(kartonmindig, "Tkartonfm", "A karton mindig látszik"); });
    kkeszletmindig = ui::addItem(
        view, "Knyvkszletmindigltszik1", "Könyv készlet mindig látszik",
        [this](QObject*) { keepCardOnTop(kkeszletmindig, "Tkkeszletfm", "Mindig látszik"); });
    fogyaslatszik = ui::addItem(view, "fogyaslatszik", "Fogyás látszik", [this](QObject*) {
        // The mark is turned first, because openStock reads it both for the columns and for the
        // query.
        ui::setChecked(fogyaslatszik, !fogyaslatszik->isChecked());
        openStock();
    });
    ui::addSeparator(view);
    radioItem(view, "Mindenraktrkszleteltszik1", "Minden raktár készlete látszik",
              [this] { setWarehouseScope(WarehouseScope::All); });
    radioItem(view, "Csakahelyiraktrak1", "Csak a helyi raktárak készlete látszik",
              [this] { setWarehouseScope(WarehouseScope::Local); });
    // The mark is set without running the item's action, so no query is opened while the menu is
    // built. The starting value of warehouseScope_ has to agree with it.
    ui::setChecked(
        radioItem(view, "Csakakijeloltraktrak1", "Csak a kijelölt raktárak készlete látszik",
                  [this] { setWarehouseScope(WarehouseScope::Marked); }),
        true);
}

void Tcikktorzsfm::prepareStockGrid() {
    // Consumption starts visible only when it is both wanted and present in the data.
    ui::setChecked(fogyaslatszik, td_.ShowConsumption && td_.HasConsumption);
    ds_rkeszlet.setDataSet(&q_rkeszlet);
    // The format is set at each opening, since openStock assigns a new query text each time and
    // the fields may differ. A field the query does not give, such as FOGYAS without consumption,
    // is skipped.
    q_rkeszlet.BeforeOpen = [](db::Dataset& rows) {
        for (const char* name :
             {"RAKTARON", "FOGLALVA", "SZABAD", "SZ_RENDELT", "V_RENDELT", "FOGYAS", "FOGYASEEV"})
            if (db::Field* field = rows.FindField(name)) field->SetDisplayFormat(quantityFormat);
    };
    // Clearing first lets a repeated call rebuild the columns and not double them.
    g_keszlet->clearColumns();
    g_keszlet->addColumn("RAKTAR", "R.", 40);
    g_keszlet->addColumn("RAKTARON", "Klt", 60);
    g_keszlet->addColumn("FOGLALVA", "Fogl.", 50);
    g_keszlet->addColumn("SZABAD", "Szab.", 60);
    g_keszlet->addColumn("SZ_RENDELT", "Szrend", 50);
    g_keszlet->addColumn("V_RENDELT", "V.rend", 50);
    g_keszlet->addColumn("FOGYAS", "Fogy.", 50);
    g_keszlet->addColumn("FOGYASEEV", "Fogye", 50);
    g_keszlet->setOnDrawCell(
        [this](QObject*, const ui::GridRow& row, int column, ui::CellStyle& style) {
            // Bold marks the whole row of the user's own warehouse; SZABAD is red and bold in each
            // row, whatever the warehouse.
            if (text::trim(row.value("RAKTAR").asString()) == td_.UserWarehouse) style.bold = true;
            if (g_keszlet->column(column).fieldName == "SZABAD") {
                style.textColor = QColor(Qt::red);
                style.bold = true;
            }
        });
}

void Tcikktorzsfm::openStock() {
    // No columns means that prepareStockGrid has not run yet, so there is nothing to fill.
    if (g_keszlet->columnCount() == 0) return;
    const bool consumption = fogyaslatszik->isChecked();
    for (const char* field : {"FOGYAS", "FOGYASEEV"})
        g_keszlet->setColumnVisible(g_keszlet->columnOfField(field), consumption);
    // The order matters: the query is closed before its text changes, and the parameter is set
    // after the text because it belongs to the new statement.
    q_rkeszlet.Close();
    q_rkeszlet.SQL().Assign(ArticleStockQuery(warehouseScope_, consumption));
    const bool any = q_torzs.Active() && !q_torzs.IsEmpty();
    q_rkeszlet.ParamByName("kod").SetValue(any ? q_torzs.FieldByName("KOD").AsString()
                                               : std::string());
    q_rkeszlet.Open();
    q_rkeszlet.Locate("RAKTAR", td_.UserWarehouse);
}

void Tcikktorzsfm::setWarehouseScope(WarehouseScope scope) {
    warehouseScope_ = scope;
    // The movement card counts the same warehouses.
    core::ModeFieldsOf(core::FormOfClass(td_, "Tkartonfm"))
        .SetModeField("WarehouseCondition", WarehouseConditionLine(scope));
    // The scope must be stored by now, as openStock builds the warehouse condition from the
    // member.
    openStock();
}

void Tcikktorzsfm::stockCellClicked(int column) {
    // The comment box is hidden before any test, so a click on another cell closes it and each
    // early return leaves it closed.
    m_sorduma->setVisible(false);
    if (column < 0 || column >= g_keszlet->columnCount() || !td_.HasLineComments) return;
    // The column is known by its field name and not by its position. The orders are read only for
    // a quantity above zero, so a cell with 0 costs no query.
    if (g_keszlet->column(column).fieldName != "SZ_RENDELT" || q_rkeszlet.IsEmpty()) return;
    if (q_rkeszlet.FieldByName("SZ_RENDELT").AsFloat() <= 0) return;
    const db::Field* unit = q_torzs.FindField("M_EGYSEG");
    const std::vector<std::string> lines =
        OpenOrderLineComments(td_, q_torzs.FieldByName("KOD").AsString(),
                              unit ? text::trim(unit->AsString()) : std::string());
    if (lines.empty()) return;
    std::string text;
    // The break goes before each line but the first, so two lines give one break and no empty line
    // at the end.
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    m_sorduma->setPlainText(ui::qs(text));
    m_sorduma->setVisible(true);
}

void Tcikktorzsfm::keepCardOnTop(QAction* item, const char* formClass, const char* cardItem) {
    ui::setChecked(item, !item->isChecked());
    ui::Form& card = core::FormOfClass(td_, formClass);
    // The card has a menu item for the same switch. It is found by its caption, so cardItem must
    // equal that text exactly, accents included; without a match only the window's own setting
    // changes.
    for (QAction* own : card.findChildren<QAction*>())
        if (ui::utf8(own->text()) == cardItem) ui::setChecked(own, item->isChecked());
    card.setStayOnTop(item->isChecked());
}

void Tcikktorzsfm::showCardsOnTop() {
    bool shown = false;
    for (auto [item, formClass] :
         {std::pair{kartonmindig, "Tkartonfm"}, std::pair{kkeszletmindig, "Tkkeszletfm"}})
        if (item->isChecked()) {
            core::FormOfClass(td_, formClass).showNonModal();
            shown = true;
        }
    // Showing a card can take the focus, so this window is made active again; when no card was
    // shown, the active window is left alone.
    if (shown) activateWindow();
}

void Tcikktorzsfm::remoteStock() {
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    const std::string code = q_torzs.FieldByName("KOD").AsString();
    // Only a single remote database is asked directly and answered with a message. With none or
    // with several, the remote stock form takes over.
    if (td_.RemoteDatabases.size() != 1) {
        ui::Form& remote = core::FormOfClass(td_, "Ttavoliktfm");
        core::ModeFieldsOf(remote).SetModeField("ArticleCode", code);
        remote.showNonModal();
        return;
    }
    // An open connection from an earlier call is used again, which saves the wait for a new one.
    if (!td_.tavoli.isConnected()) {
        try {
            td_.tavoli.connect();
        } catch (const db::DatabaseError&) {
            // Until the program ends the commands stay off: every try would wait for the net.
            remoteFailed_ = true;
            tavoliraktarak->setEnabled(false);
            core::showUserMessage("Távoli adatbázis nem elérhető");
            return;
        }
    }
    const RemoteStock stock = ReadRemoteStock(td_.tavoli, code);
    // Having no visible warehouse is told apart from having no stock: the first ends here with its
    // own message, the second adds "nincs készlet" under the heading.
    if (stock.visibleWarehouses.empty()) {
        core::showUserMessage("A távoli raktárak közül nem látható egy sem.");
        return;
    }
    std::string text = "Távoli raktárak készlete\r\r";
    for (const std::string& line : RemoteStockLines(stock)) text += line + "\r";
    if (stock.freeStock.empty()) text += "nincs készlet";
    core::showUserMessage(text);
}

void Tcikktorzsfm::bulkDelete() {
    if (editing()) {
        core::showUserMessage("Fejezze be az adatbevitelt!");
        return;
    }
    ui::Form& cleanUp = core::FormOfClass(td_, "Tarutorolfm");
    cleanUp.setCaption("Csoportos törlés * " + td_.WorkingYear);
    core::ModeFields& fields = core::ModeFieldsOf(cleanUp);
    // The flag is cleared before the form is shown, since a value left from an earlier use would
    // reload the list although nothing was deleted this time.
    fields.SetModeField("ArticlesDeleted", false);
    cleanUp.showModal();
    if (core::ModeFlag(fields, "ArticlesDeleted")) ApplyFilterAndSort();
}

}  // namespace zerib::masterdata
