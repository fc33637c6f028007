/*
 * Opens the forms that work on the current article and passes them their settings through named
 * mode fields before they are shown. Before KOD is read, each command makes sure that q_torzs is
 * open and has a row. The price form is modal, so the price panel is refreshed when it returns,
 * while the card and the book stock are non-modal and stay beside the list until closeSideForms
 * closes them.
 */
#include <QAction>

#include "cikktorzsfm.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/stockservices.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "masterdata/torzs.h"
#include "platform/ui/menus.h"

// The commands on the current article: its sub-tables, its prices, its stock cards and the
// recount of its stock.
namespace zerib::masterdata {

namespace {

// Sets a field the form offers; a form that does not offer it (a stand-in of an older
// build) is left alone.
void setOffered(ui::Form& form, std::string_view name, const core::ModeValue& value) {
    // The cast gives null for a form without mode fields, and the name is looked up before it is
    // set, so neither case raises an error.
    if (auto* fields = dynamic_cast<core::ModeFields*>(&form); fields && fields->ModeField(name))
        fields->SetModeField(name, value);
}

// For fields the form has to offer: unlike setOffered, it sets the name without asking first.
void setField(ui::Form& form, std::string_view name, const core::ModeValue& value) {
    core::ModeFieldsOf(form).SetModeField(name, value);
}

}  // namespace

void Tcikktorzsfm::articleTable(const std::string& table, int keyCount) {
    // The sub-table's rows are linked by the article's code, which an open edit could still
    // change.
    if (editing()) {
        core::showUserMessage("Előbb fejezze be az adatbevitelt!");
        return;
    }
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    const std::string code = q_torzs.FieldByName("KOD").AsString();
    core::MaintainTable(td_, table, LinkedRowsFilter("ARUKOD", code), code, keyCount, true,
                        "ARUKOD");
}

void Tcikktorzsfm::showCard(int kind, const std::string& caption) {
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    const std::string code = q_torzs.FieldByName("KOD").AsString();
    // The card is shared: setCardCustomerFilter and setWarehouseScope leave their settings on it
    // even before it is shown, so only the kind, the article and the filter permission are set
    // here.
    ui::Form& card = core::FormOfClass(td_, "Tkartonfm");
    setField(card, "CardKind", std::to_string(kind));
    setField(card, "ArticleCode", code);
    setField(card, "AllowCustomerFilter", true);
    card.setCaption(caption + " * " + code + " * " + td_.WorkingYear);
    card.showNonModal();
}

void Tcikktorzsfm::showBookStock() {
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    ui::Form& stock = core::FormOfClass(td_, "Tkkeszletfm");
    setField(stock, "ArticleCode", q_torzs.FieldByName("KOD").AsString());
    stock.showNonModal();
}

void Tcikktorzsfm::showPrices() {
    // Only a new row that is not yet posted holds the prices back; a row under edit already has a
    // stored code to look them up by.
    if (q_torzs.State() == db::DatasetState::Insert) {
        core::showUserMessage("Előbb fejezze be az új felvitelt");
        return;
    }
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    ui::Form& prices = core::FormOfClass(td_, "Tartorzsfm");
    core::ModeFields& fields = core::ModeFieldsOf(prices);
    fields.SetModeField("BrowseTable", std::string("AR"));
    fields.SetModeField("ControlModule", std::string("AR"));
    fields.SetModeField("KeyFieldCount", std::string("2"));
    fields.SetModeField("ArticleCode", q_torzs.FieldByName("KOD").AsString());
    fields.SetModeField("ActiveArticlesOnly", csakaktiv->isChecked());
    // The form's own LastKey is fed back to it as the start key. closeSideForms empties LastKey,
    // so the next opening after that starts without one.
    fields.SetModeField("StartKey", core::ModeText(fields, "LastKey"));
    // The list's commands for adding, copying and editing rows require CachedUpdates, and the
    // price form is given the same setting.
    fields.SetModeField("CachedUpdates", q_torzs.CachedUpdates());
    prices.showModal();
    refreshPrices();
}

void Tcikktorzsfm::recountStock() {
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    core::RecountQuantityCounters(td_, q_torzs.FieldByName("KOD").AsString(), "");
    // The list is read again for the recounted quantities, and the reload looks up the same
    // article by its key.
    ApplyFilterAndSort();
}

void Tcikktorzsfm::closeSideForms() {
    for (const char* name : {"Tkartonfm", "Tkkeszletfm", "Tkepnezfm"})
        if (ui::Form* form = core::ExistingFormOfClass(name); form && form->isVisible())
            form->close();
    if (ui::Form* prices = core::ExistingFormOfClass("Tartorzsfm"))
        setOffered(*prices, "LastKey", std::string());
    // The connection opened by remoteStock is kept between its calls and ends here.
    if (td_.tavoli.isConnected()) td_.tavoli.disconnect();
}

}  // namespace zerib::masterdata
