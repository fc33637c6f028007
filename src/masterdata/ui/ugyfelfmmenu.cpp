/*
 * Builds the partner form's menu bar and carries out the items that lead to other forms. Each
 * click handler is a lambda holding the form's pointer, and it reads the shared state, Mode and
 * the current row of q_torzs, at the moment of the click rather than when the menu is built. The
 * partner travels to an opened form as named mode fields set before showModal, or, for sub-tables,
 * as a filter on the partner's code. Most of these openings first need a row in the list and do
 * nothing without one.
 */
#include <QComboBox>
#include <QMenuBar>

#include <algorithm>

#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "masterdata/ui/keresfm.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/menus.h"
#include "ugyfelfm.h"

// The form's menus: moving, the data items, the filters, and the items that open lists,
// searches, sub-tables and documents of the current partner.
namespace zerib::masterdata {

namespace {

constexpr const char* kInsertFirst = "Előbb fejezze be az új felvitelt";

// Creates an item and tags it 4 in one step, so every item made through this helper carries the
// same tag; the top menus get 3 from topMenu.
QAction* menuItem(QMenu* menu, const char* name, const char* caption, ui::NotifyEvent handler) {
    QAction* action = ui::addItem(menu, name, caption, std::move(handler));
    ui::setTag(action, 4);
    return action;
}

QMenu* topMenu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = ui::addSubmenu(bar, name, caption);
    ui::setTag(menu->menuAction(), 3);
    return menu;
}

}  // namespace

// The calls run in the order the menus stand on the bar: the data menu is built between navigation
// and lists, and the special menu before the settings. Moving one of the two helper calls
// therefore moves its menu.
void Tugyfelfm::buildMenu() {
    QMenu* navigation = topMenu(almenu, "Navigci1", "Navigáció");
    menuItem(navigation, "Elstetel1", "Első tétel", [this](QObject*) { move(Move::First); });
    menuItem(navigation, "Elztetel1", "Előző tétel", [this](QObject*) { move(Move::Prior); });
    menuItem(navigation, "Kvetkeztetel1", "Következő tétel",
             [this](QObject*) { move(Move::Next); });
    menuItem(navigation, "Utolstetel1", "Utolsó tétel", [this](QObject*) { move(Move::Last); });
    menuItem(navigation, "Tblafrisstse1", "Tábla frissítése",
             [this](QObject*) { cb_sorrendChange(); });
    buildDataMenu();
    QMenu* lists = topMenu(almenu, "Listk1", "Listák");
    menuItem(lists, "Trzslistk1", "Törzs listák", [this](QObject*) { partnerLists(); });
    menuItem(lists, "Engedmnyeilista1", "Engedményei (árucsoportos )",
             [this](QObject*) { discountReport(); });
    buildSpecialMenu();
    QMenu* settings = topMenu(almenu, "Belltsok1", "Beállítások");
    // The item is created with an empty handler and gets its click afterwards, because the handler
    // must know which item was clicked and that pointer exists only once menuItem has returned.
    // The inner lambda copies the pointer, so it stays usable after buildMenu ends.
    const auto filterItem = [this, settings](const char* name, const char* caption) {
        QAction* item = menuItem(settings, name, caption, {});
        ui::onClick(item, [this, item](QObject*) { csakaktivClick(item); });
        return item;
    };
    csakaktiv = filterItem("Csakazaktvgyfeleketltjuk1", "Csak az aktív ügyfeleket látjuk");
    csakvevo = filterItem("Csakavevketltjuk1", "Csak a vevőket látjuk");
    csakszallito = filterItem("Csakaszlltkatltjuk1", "Csak a szállítókat látjuk");
    // Of the three filters only this one starts ticked, so a fresh form is set to active partners,
    // both customers and suppliers.
    ui::setChecked(csakaktiv, true);
    // Added straight to the bar and not through menuItem, so it is tagged 3 like the top menus
    // beside it.
    ui::setTag(ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); }), 3);
}

void Tugyfelfm::buildDataMenu() {
    adatkezeles = topMenu(almenu, "Adatkezels1", "Adatkezelés");
    // These four begin or perform a change and act only in browse mode, while the two in
    // finishItems_ do nothing in browse mode. The two lists keep the groups apart; a new item
    // belongs in the one whose rule its handler follows.
    startItems_ = {
        menuItem(adatkezeles, "Ujfelvitel1", "Uj felvitel",
                 [this](QObject*) { ujfelvitelClick(); }),
        menuItem(adatkezeles, "Aktulisbljat1", "Aktuálisból újat",
                 [this](QObject*) { aktujClick(); }),
        menuItem(adatkezeles, "Mdosts1", "Módosítás", [this](QObject*) { modositasClick(); }),
        menuItem(adatkezeles, "Trls1", "Törlés", [this](QObject*) { torlesClick(); }),
    };
    finishItems_ = {
        menuItem(adatkezeles, "OKtrols1", "OK, tárolás", [this](QObject*) { tarolasClick(); }),
        menuItem(adatkezeles, "Nemtroljukmgsem1", "Nem tároljuk mégsem",
                 [this](QObject*) { megsemClick(); }),
    };
}

void Tugyfelfm::buildSpecialMenu() {
    QMenu* special = topMenu(almenu, "Specilis1", "Speciális");
    // Stricter than the sub-tables below: it is refused in every mode but browse, so also while an
    // existing partner is being changed. Having checked that itself, it passes false for
    // refusedInInsert.
    menuItem(special, "Engedmnyei1", "Engedményei (árucsoportos )", [this](QObject*) {
        if (Mode != "browse") {
            core::showUserMessage(kInsertFirst);
            return;
        }
        maintainSubTable("VCSOPENG", "UGYFEL", false);
    });
    menuItem(special, "ruatvteljogosult1", "Áru átvételére jogosult személyek",
             [this](QObject*) { maintainSubTable("UGYFELDOLG", "UGYFELKOD", true); });
    menuItem(special, "Tovbbitelephelyek1", "További telephelyek",
             [this](QObject*) { maintainSubTable("UGYFELTH", "UGYFELKOD", true); });
    menuItem(special, "Szvegrszletrekeress1", "Szövegrészletre keresés",
             [this](QObject*) { searchForm(); });
    menuItem(special, "Sajtlista1", "Saját lista", [this](QObject*) {
        std::string where, selectList, orderBy;
        AskTableFilter(td_, kCustomerTable, where, selectList, orderBy);
    });
    // The first argument picks the role the partner must have, the second the document type and
    // the third a narrowing of it. The two order items pass an empty filter, the deliveries and
    // purchases a constant.
    menuItem(special, "Beszlltsok1", "Beszállítások",
             [this](QObject*) { documentSummary(true, "BBK", kSupplierDeliveryTypes); });
    menuItem(special, "Szlltirendelsek1", "Szállítói rendelések",
             [this](QObject*) { documentSummary(true, "BBR", ""); });
    menuItem(special, "Vsrlsok1", "Vásárlások",
             [this](QObject*) { documentSummary(false, "EBK", kCustomerPurchaseTypes); });
    menuItem(special, "Vevirendelsek1", "Vevői rendelések",
             [this](QObject*) { documentSummary(false, "EBR", ""); });
}

// The order matters: IsEmpty is asked only of an open query. Callers use this before they read KOD
// or NEV from the current row.
bool Tugyfelfm::hasRow() const {
    return q_torzs.Active() && !q_torzs.IsEmpty();
}

// Opens the rows of a sub-table that belong to the current partner; link is the sub-table's column
// used for the partner's code. For UGYFELTH the filter is built from UGYFELKOD and the KOD of the
// current row.
void Tugyfelfm::maintainSubTable(const std::string& table, const std::string& link,
                                 bool refusedInInsert) {
    // Only insert is refused, since the partner being entered is not in the list yet and the
    // current row is a different one. In update mode the sub-table still opens. The check stands
    // before hasRow, so the message also appears when the list is empty.
    if (refusedInInsert && Mode == "insert") {
        core::showUserMessage(kInsertFirst);
        return;
    }
    if (!hasRow()) return;
    const std::string code = q_torzs.FieldByName("KOD").AsString();
    const core::PickFilter filter = CustomerSubTableFilter(link, code);
    // The filter's first value pair also supplies the last argument, so CustomerSubTableFilter
    // must return at least one pair; front() on an empty list is undefined.
    core::MaintainTable(td_, table, filter, code, 2, true, filter.values.front().first);
}

void Tugyfelfm::discountReport() {
    if (!hasRow()) return;
    ui::Form& report = core::FormOfClass(td_, "Tqrvcsopeng");
    core::ModeFields& fields = core::ModeFieldsOf(report);
    fields.SetModeField("CustomerCode", q_torzs.FieldByName("KOD").AsString());
    fields.SetModeField("CustomerName", q_torzs.FieldByName("NEV").AsString());
    // Looked up with FindField, which gives null for a column the query lacks; the report then
    // gets an empty discount type instead of the lookup failing.
    const db::Field* type = q_torzs.FindField("ENG_TIPUS");
    fields.SetModeField("DiscountType", type ? type->AsString() : std::string());
    report.showModal();
}

// Unlike the discount report, this form opens without a current partner too, and the two fields
// are then simply not set. The names must match those Tugyfellistafm binds in its FormCreate.
void Tugyfelfm::partnerLists() {
    ui::Form& lists = core::FormOfClass(td_, "Tugyfellistafm");
    if (hasRow()) {
        core::ModeFields& fields = core::ModeFieldsOf(lists);
        fields.SetModeField("CustomerCode", q_torzs.FieldByName("KOD").AsString());
        fields.SetModeField("CustomerName", q_torzs.FieldByName("NEV").AsString());
    }
    lists.showModal();
}

void Tugyfelfm::searchForm() {
    // An open query is enough here, even one without rows, because the search does not start from
    // a partner.
    if (!q_torzs.Active()) return;
    auto& search = ui::forms().get<Tkeresfm>(td_);
    // The search gets a pointer to the form's own query, not a second one, so both work on the
    // same cursor.
    search.TargetQuery = &q_torzs;
    search.ColumnCaptions = SortCaptions;
    search.ColumnFields = SortFields;
    // With nothing chosen the combo box gives -1, which becomes 0, the first column. Captions and
    // fields are parallel lists, so one index serves both.
    search.ColumnIndex = std::max(0, cb_sorrend->currentIndex());
    search.BrowseTable = kCustomerTable;
    search.InitialPage = Tkeresfm::TextPage;
    search.SelectShown = false;
    search.showModal();
}

void Tugyfelfm::documentSummary(bool supplier, const std::string& docType,
                                const std::string& filter) {
    if (!hasRow()) return;
    // A missing role column counts as not having the role, and the comparison is exact: "I"
    // passes, "N" or "i" does not. For customer orders supplier is false, so VEVO is read, and a
    // partner with "N" there gets the message instead of the summary.
    const db::Field* role = q_torzs.FindField(supplier ? "SZALLITO" : "VEVO");
    if (!role || role->AsString() != "I") {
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
