/*
 * Builds the partner master's menu and carries out what its items ask of the list query q_torzs.
 * The record items that move, add, copy, edit or delete first ask refusedWhileEditing, while
 * storing and cancelling act only when a row is being typed. The discount report, the partner
 * lists and the document summary take the current row's code and name and hand them over as mode
 * fields, set before the form is shown modally. The sub-table items pass the code on as a filter
 * instead.
 */
#include <QComboBox>
#include <QMenuBar>

#include <algorithm>

#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "masterdata/torzs.h"
#include "masterdata/ui/keresfm.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "ugyfeltorzsfm.h"

// The master's menu: the record items that move, add, change, store and drop rows, the
// partner's sub-tables, lists, searches and documents.
namespace zerib::masterdata {

namespace {

constexpr const char* kInsertFirst = "Előbb fejezze be az új felvitelt";

// Runs a dataset action whose refusal has already said why.
void quietly(const std::function<void()>& action) {
    // Swallows SilentAbort alone; a database error or any other exception still reaches the
    // caller.
    try {
        action();
    } catch (const SilentAbort&) {
    }
}

}  // namespace

// The calls run in the order the entries take on the bar: record and list menus, settings, special
// menu, then "Vissza". The bar almenu must exist before this runs.
void Tugyfeltorzsfm::buildMenu() {
    buildRecordMenu();
    beallitasok = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    const auto filterItem = [this](const char* name, const char* caption) {
        QAction* item = ui::addItem(beallitasok, name, caption);
        // The handler is attached after the item is made because it passes the item itself on,
        // which tells csakaktivClick whose mark to toggle.
        ui::onClick(item, [this, item](QObject*) { csakaktivClick(item); });
        ui::setTag(item, 4);
        return item;
    };
    csakaktiv = filterItem("Csakazaktvgyfeleketltjuk1", "Csak az aktív ügyfeleket látjuk");
    csakvevo = filterItem("Csakavevketltjuk1", "Csak a vevőket látjuk");
    csakszallito = filterItem("Csakaszlltkatltjuk1", "Csak a szállítókat látjuk");
    // The "active only" mark is set from the start, while the customer and supplier marks are left
    // as they are created.
    ui::setChecked(csakaktiv, true);
    ui::setTag(ui::addItem(beallitasok, "Tblafrisstse1", "Tábla frissítése",
                           [this](QObject*) { cb_sorrendChange(); }),
               4);
    // Entries on the bar itself carry tag 3 and items inside a menu carry tag 4; new entries
    // should keep to this split.
    ui::setTag(beallitasok->menuAction(), 3);
    buildSpecialMenu();
    ui::setTag(ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); }), 3);
}

void Tugyfeltorzsfm::buildRecordMenu() {
    QMenu* record = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    ui::setTag(record->menuAction(), 3);
    const auto item = [record](const char* name, const char* caption, ui::NotifyEvent handler) {
        QAction* action = ui::addItem(record, name, caption, std::move(handler));
        ui::setTag(action, 4);
        return action;
    };
    item("Elztetel1", "Előző tétel", [this](QObject*) { move(false); });
    item("Kvetkeztetel1", "Következő tétel", [this](QObject*) { move(true); });
    Ujfelvitel = item("Ujfelvitel1", "Uj felvitel", [this](QObject*) { newRow(false); });
    item("Aktulisbljat1", "Aktuálisból újat", [this](QObject*) { newRow(true); });
    item("Mdosts1", "Módosítás", [this](QObject*) { editRow(); });
    item("Trls1", "Törlés", [this](QObject*) { deleteRow(); });
    // Post runs only on a row being typed, and a refusal raised as SilentAbort ends here with the
    // row left as it was typed.
    item("OKtrols1", "OK, tárolás", [this](QObject*) {
        if (editing()) quietly([this] { q_torzs.Post(); });
    });
    item("Nemtroljukmgsem1", "Nem tároljuk mégsem", [this](QObject*) {
        if (editing()) q_torzs.Cancel();
    });
    QMenu* lists = ui::addSubmenu(almenu, "Listk1", "Listák");
    ui::setTag(lists->menuAction(), 3);
    ui::setTag(
        ui::addItem(lists, "Trzslistk1", "Törzs listák", [this](QObject*) { partnerLists(); }), 4);
    ui::setTag(ui::addItem(lists, "Engedmnyeilista1", "Engedményei (árucsoportos )",
                           [this](QObject*) { discountReport(); }),
               4);
}

void Tugyfeltorzsfm::buildSpecialMenu() {
    QMenu* special = ui::addSubmenu(almenu, "Specilis1", "Speciális");
    ui::setTag(special->menuAction(), 3);
    const auto item = [special](const char* name, const char* caption, ui::NotifyEvent handler) {
        ui::setTag(ui::addItem(special, name, caption, std::move(handler)), 4);
    };
    // The link name differs by table: UGYFEL for the discounts, UGYFELKOD for the two tables
    // below, so each item passes its own.
    item("Engedmnyei1", "Engedményei (árucsoportos )",
         [this](QObject*) { maintainSubTable("VCSOPENG", "UGYFEL", 2); });
    item("ruatvteljogosult1", "Áru átvételére jogosult személyek",
         [this](QObject*) { maintainSubTable("UGYFELDOLG", "UGYFELKOD", 2); });
    item("Tovbbitelephelyek1", "További telephelyek",
         [this](QObject*) { maintainSubTable("UGYFELTH", "UGYFELKOD", 2); });
    item("Szvegrszletrekeress1", "Szövegrészletre keresés", [this](QObject*) { searchForm(); });
    item("Sajtlista1", "Saját lista", [this](QObject*) { ownList(); });
    item("Beszlltsok1", "Beszállítások",
         [this](QObject*) { documentSummary(true, "BBK", kSupplierDeliveryTypes); });
    item("Szlltirendelsek1", "Szállítói rendelések",
         [this](QObject*) { documentSummary(true, "BBR", ""); });
    item("Vsrlsok1", "Vásárlások",
         [this](QObject*) { documentSummary(false, "EBK", kCustomerPurchaseTypes); });
    item("Vevirendelsek1", "Vevői rendelések",
         [this](QObject*) { documentSummary(false, "EBR", ""); });
}

bool Tugyfeltorzsfm::editing() const {
    return RowBeingTyped(q_torzs);
}

// True means the caller must stop; the methods that leave or replace the current row ask this
// before touching the dataset.
bool Tugyfeltorzsfm::refusedWhileEditing() {
    return RefusedWhileTyping(q_torzs);
}

void Tugyfeltorzsfm::move(bool forward) {
    if (refusedWhileEditing() || !q_torzs.Active()) return;
    ui::focusIfPossible(grid);
    forward ? q_torzs.Next() : q_torzs.Prior();
}

// Starts a new row, either empty through Append or as a copy of the current one. A closed list or
// a row already being typed leaves everything unchanged.
void Tugyfeltorzsfm::newRow(bool fromCurrent) {
    if (refusedWhileEditing() || !q_torzs.Active()) return;
    focusPanel();
    if (!fromCurrent) {
        q_torzs.Append();
        return;
    }
    // The copy keeps the current row's values under the new-row defaults; its code must be
    // changed before it can be stored.
    core::Td::DuplicateRecord(q_torzs);
    // Has to follow the copy, since the defaults go into the row DuplicateRecord has just begun
    // and replace what was copied there.
    FillNewCustomer(td_, q_torzs, cashPayMode_);
}

void Tugyfeltorzsfm::editRow() {
    // An empty list is turned away too, because Edit needs a current row; newRow has no such test,
    // as appending to an empty list is normal.
    if (refusedWhileEditing() || !q_torzs.Active() || q_torzs.IsEmpty()) return;
    focusPanel();
    q_torzs.Edit();
}

void Tugyfeltorzsfm::deleteRow() {
    if (refusedWhileEditing() || !q_torzs.Active() || q_torzs.IsEmpty()) return;
    // A refused deletion comes back as SilentAbort and is dropped here, so the menu handler ends
    // normally.
    quietly([this] { q_torzs.Delete(); });
}

// Reads the list again after a row is stored and returns to that row by its first field, the code.
void Tugyfeltorzsfm::afterPost() {
    // Copied out before the reopening, which gives up the current position and with it the stored
    // row.
    const db::Value code = q_torzs.Fields(0).value();
    core::Td::ReopenQuery(q_torzs);
    db::LocateOptions options;
    options.partialKey = true;
    q_torzs.Locate(q_torzs.Fields(0).FieldName(), code, options);
    // The formats and column titles are put back because the query has been opened anew.
    applyFieldFormats();
    // SortFields and SortCaptions run in parallel, so one index serves both; a field with no
    // column in the grid is passed over.
    for (std::size_t i = 0; i < SortFields.size(); ++i)
        if (const int column = grid->columnOfField(SortFields[i]); column >= 0)
            grid->setColumnTitle(column, SortCaptions[i]);
}

// Opens the rows of another table that belong to the current partner, for both the special menu
// and the panel's sub-table buttons.
void Tugyfeltorzsfm::maintainSubTable(const std::string& table, const std::string& link,
                                      int keyCount) {
    // A partner still being inserted is not stored, so sub-table rows would have no partner to
    // belong to. Changing an existing partner is no obstacle, as its code is already in the table.
    if (q_torzs.State() == db::DatasetState::Insert) {
        core::showUserMessage(kInsertFirst);
        return;
    }
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    const std::string code = q_torzs.Fields(0).AsString();
    // The filter must hold at least one pair, because the name in its first pair is passed on
    // below.
    const core::PickFilter filter = CustomerSubTableFilter(link, code);
    core::MaintainTable(td_, table, filter, code, keyCount, true, filter.values.front().first);
}

void Tugyfeltorzsfm::discountReport() {
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    ui::Form& report = core::FormOfClass(td_, "Tqrvcsopeng");
    core::ModeFields& fields = core::ModeFieldsOf(report);
    fields.SetModeField("CustomerCode", q_torzs.FieldByName("KOD").AsString());
    fields.SetModeField("CustomerName", q_torzs.FieldByName("NEV").AsString());
    fields.SetModeField("DiscountType", q_torzs.FieldByName("ENG_TIPUS").AsString());
    report.showModal();
}

void Tugyfeltorzsfm::partnerLists() {
    ui::Form& lists = core::FormOfClass(td_, "Tugyfellistafm");
    // The lists open without a current partner as well; the code and name are then simply not set.
    if (q_torzs.Active() && !q_torzs.IsEmpty()) {
        core::ModeFields& fields = core::ModeFieldsOf(lists);
        fields.SetModeField("CustomerCode", q_torzs.FieldByName("KOD").AsString());
        fields.SetModeField("CustomerName", q_torzs.FieldByName("NEV").AsString());
    }
    lists.showModal();
}

void Tugyfeltorzsfm::searchForm() {
    if (!q_torzs.Active()) return;
    auto& search = ui::forms().get<Tkeresfm>(td_);
    // The search form gets the address of the list query itself, not a copy, so it works on the
    // same rows and position as this form.
    search.TargetQuery = &q_torzs;
    search.ColumnCaptions = SortCaptions;
    search.ColumnFields = SortFields;
    // The combo reports -1 when nothing is chosen; the search then starts from the first column.
    search.ColumnIndex = std::max(0, cb_sorrend->currentIndex());
    search.BrowseTable = kCustomerTable;
    search.InitialPage = Tkeresfm::TextPage;
    search.SelectShown = false;
    search.showModal();
}

void Tugyfeltorzsfm::ownList() {
    std::string where, selectList, orderBy;
    AskTableFilter(td_, kCustomerTable, where, selectList, orderBy);
}

// Shows the current partner's documents of one type. The flag supplier picks the side: true tests
// SZALLITO, false tests VEVO, and the two order items pass an empty type filter.
void Tugyfeltorzsfm::documentSummary(bool supplier, const std::string& docType,
                                     const std::string& filter) {
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    // Only "I" counts as yes; an empty flag is refused with the message just like a no.
    if (q_torzs.FieldByName(supplier ? "SZALLITO" : "VEVO").AsString() != "I") {
        core::showUserMessage(supplier ? "Az ügyfél nem szállító." : "Az ügyfél nem vevő.");
        return;
    }
    ui::Form& summary = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(summary);
    fields.SetModeField("DocTypeCode", docType);
    fields.SetModeField("DocTypeFilter", filter);
    fields.SetModeField("CustomerCode", q_torzs.FieldByName("KOD").AsString());
    fields.SetModeField("CustomerNameShown", q_torzs.FieldByName("NEV").AsString());
    summary.showModal();
}

}  // namespace zerib::masterdata
