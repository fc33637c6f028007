/*
 * Fills the conditions of the list form from pick dialogs and from the article master, and opens
 * the form for picking by hand. A customer brings its name and both price groups along, while a
 * customer group sets only the first of them; these groups are later handed to the forms opened
 * here. Those forms come from the catalogue by class name, get their settings through members and
 * are then shown modally, so all settings must be in place before showModal.
 */
#include <QLineEdit>
#include <QPushButton>

#include "arulistafm.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "masterdata/arutorol.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/hozzaadfm.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/db/dataset.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

// The text present is both the search value of the dialog and the start of the new list. A
// cancelled pick leaves the field as it was.
void Tarulistafm::pickInto(QLineEdit* edit, const char* table) {
    const std::string present = ui::utf8(edit->text());
    if (!core::PickFromTable(td_, table, {}, present, false, "", "KOD")) return;
    // Whole items count: warehouse 1 is not yet in "11,".
    edit->setText(ui::qs(AppendGroupCode(present, core::PickedValue(td_))));
}

// Code, name and both price groups change together, or not at all when the customer cannot be
// read, so they keep belonging to the same customer.
void Tarulistafm::takeCustomer(const std::string& code) {
    const std::optional<ListCustomer> customer = ReadListCustomer(td_, code);
    if (!customer) return;
    e_ugyfel->setText(ui::qs(code));
    e_ugyfelnev->setText(ui::qs(customer->name));
    list_.PriceGroup = customer->group;
    list_.PriceGroup2 = customer->group2;
}

void Tarulistafm::pickCustomer(const std::string& filter, const std::string& search) {
    if (core::PickFromTable(td_, "UGYFEL", {filter, {}}, search, false, "", "KOD"))
        takeCustomer(core::PickedValue(td_));
}

// A code found in UGYFEL is taken at once, without the AKTIV condition. Any other text opens the
// dialog with that text as the search value, and there the condition applies.
void Tarulistafm::e_ugyfelExit() {
    const std::string code = ui::utf8(e_ugyfel->text());
    if (core::CodeExists(td_, code, "UGYFEL", "KOD", false))
        takeCustomer(code);
    else
        pickCustomer("WHERE UGYFEL.AKTIV='I'", code);
}

void Tarulistafm::pickGroup() {
    if (!core::PickFromTable(td_, "SZ_UGYCSOP", {}, ui::utf8(e_ugyfelcsop->text()), false, "",
                             "KOD"))
        return;
    list_.PriceGroup = core::PickedValue(td_);
    e_ugyfelcsop->setText(ui::qs(list_.PriceGroup));
}

// As with the customer, a known code is accepted silently and anything else leads to the dialog.
// The price group changes only by one of these two ways.
void Tarulistafm::e_ugyfelcsopExit() {
    const std::string code = ui::utf8(e_ugyfelcsop->text());
    if (core::CodeExists(td_, code, "SZ_UGYCSOP", "KOD", false))
        list_.PriceGroup = code;
    else
        pickGroup();
}

// Serves the four range buttons: the button decides the starting order and which end of the range
// is filled. The cast throws if the catalogue returns a form of another class.
void Tarulistafm::b_tolClick(QPushButton* button) {
    auto& master = dynamic_cast<Tcikktorzsfm&>(core::FormOfClass(td_, "Tcikktorzsfm"));
    const bool first = button == b_tol;
    // The conditional binds more loosely than the comparisons and the ||, so both code buttons
    // give "KOD" and both name buttons "NEV".
    master.StartSortField = button == b_tol || button == b_ig ? "KOD" : "NEV";
    master.BrowseTable = "ARU";
    master.ControlModule = "ARU";
    master.KeyFieldCount = "1";
    master.StartKey = ui::utf8((first ? e_tol : e_ig)->text());
    master.CustomerCode = ui::utf8(e_ugyfel->text());
    master.CustomerGroup = list_.PriceGroup;
    master.CustomerGroup2 = list_.PriceGroup2;
    master.SelectAllowed = true;
    master.CachedUpdates = false;
    master.CollectMany = false;
    master.TitleText = "Cikk kiválasztása";
    master.setCaption("Cikk kiválasztása * " + master.CustomerCode + " (" + list_.PriceGroup +
                      ") árai");
    master.showModal();
    if (!master.WasSelected) return;
    // The chosen article fills code and name of the same end together, so a pick by name also sets
    // the code: b_nevtol writes e_tol as well as e_nevtol.
    const bool from = button == b_tol || button == b_nevtol;
    (from ? e_tol : e_ig)->setText(ui::qs(master.Articles().FieldByName("KOD").AsString()));
    (from ? e_nevtol : e_nevig)->setText(ui::qs(master.Articles().FieldByName("NEV").AsString()));
}

void Tarulistafm::b_sokcikkClick() {
    // The three texts go into the dialog and come back changed. The order is not used afterwards.
    std::string where = ui::utf8(E_brindiwhere->text());
    std::string fields = ExtraFields;
    std::string order;
    const bool confirmed = AskTableFilter(td_, "ARU", where, fields, order);
    // A cancelled dialog hands back empty texts: the extra columns go, the condition stays.
    if (!fields.empty() && fields.back() != ',') fields += ",";
    // Keeps the rule that a non-empty list ends in a comma: "MERET" was made "MERET," above, and
    // an empty text stays empty.
    ExtraFields = fields;
    if (!confirmed) return;
    E_brindiwhere->setText(ui::qs(where));
    l_plus->setText(ui::qs("+" + ExtraFields));
}

// Expects the work table to be built already, since the pick form is given its name and its shape:
// whether there is a third group and whether there are extra columns.
void Tarulistafm::OpenPickForm() {
    auto& pick = dynamic_cast<Thozzaadfm&>(core::FormOfClass(td_, "Thozzaadfm"));
    pick.CustomerCode = ui::utf8(e_ugyfel->text());
    pick.CustomerGroup = list_.PriceGroup;
    pick.CustomerGroup2 = list_.PriceGroup2;
    pick.SetWorkTable(list_.WorkTable(), list_.HasGroup3(),
                      !ExtraFieldNames(list_.TableExtraFields()).empty());
    pick.showModal();
}

}  // namespace zerib::masterdata
