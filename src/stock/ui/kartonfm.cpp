/*
 * Runs the movement card of one article: it turns the switches and filters into a query and shows
 * the rows with the article's names. User actions end in Refresh, which packs the controls and the
 * opener's fields through readChoices and opens q_karton with the markers found in its statement.
 * FormShow applies the opener's fields before it reads, and FormClose closes the query, so the
 * next showing reads again even for the same article. Print works on the same open query through a
 * layout of its own.
 */
#include "stock/ui/kartonfm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/dat.h"
#include "core/docroutines.h"
#include "core/menujog.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "stock/ui/qr_karton3.h"

namespace zerib::stock {

namespace {

// The article form's item that mirrors the card's stay-on-top switch.
constexpr const char* ArticleFormClass = "Tcikktorzsfm";
constexpr const char* ArticleFormCardOnTop = "Kartonmindigltszik1";

}  // namespace

void Tkartonfm::FormCreate() {
    // Taken from the statement as the constructor set it. OpenCard uses the markers at each read,
    // so they must be found before the first Refresh.
    markers_ = FindCardMarkers(q_karton.SQL().lines());
    for (QCheckBox* box : {cb_rend, cb_ajanlat, cb_stornok, cb_mind, cb_mindu})
        ui::onClick(box, [this, box](QObject*) { switchClicked(box); });
    // The card is read when the third character arrives: "00" does nothing, "001" reads. The
    // connection bypasses ui::onClick, so the read is wrapped in runGuarded.
    QObject::connect(e_raktar, &QLineEdit::textChanged, this, [this](const QString& code) {
        if (code.size() == 3) ui::runGuarded([this] { Refresh(); });
    });
    ui::onClick(b_raktar, [this](QObject*) { pickWarehouse(); });
    ui::onClick(b_ugyfel, [this](QObject*) { pickCustomer(); });
    ui::onClick(b_ugycsop, [this](QObject*) { pickGroup(); });
    ui::onClick(sb_open, [this](QObject*) { Refresh(); });
    ui::onClick(sb_preview, [this](QObject*) { Print(); });
    enableControls();
}

// Spaces around the value are ignored, and "0", an empty text or an unknown value gives
// MovementCard.
int Tkartonfm::Kind() const {
    const std::string kind = text::trim(CardKind);
    return kind == "1" ? AveragePriceCard : kind == "2" ? AccountingCard : MovementCard;
}

void Tkartonfm::FormShow() {
    applyOpenerFields();
    Refresh(true);
}

// Box and menu item are both ticked by hand, since setChecked is not a click and switchClicked
// does not run. A later opener that allows the filter finds the tick still set.
void Tkartonfm::applyOpenerFields() {
    if (!AllowCustomerFilter) {
        cb_mindu->setChecked(true);
        ui::setChecked(Mindenugyfel, true);
    }
    Mindenugyfel->setEnabled(AllowCustomerFilter);
    cb_mindu->setEnabled(AllowCustomerFilter);
    enableControls();
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    // For this one company code the storno switch needs the right "W"; with another code it shows
    // without the right being asked for.
    const bool drovik = text::trim(td_.q_ceg.FieldByName("KOD").AsString()) == "DROVIK";
    // The menu item would tick the hidden box all the same, so it goes with it.
    const bool stornos = !drovik || core::HasRight(td_, "W");
    cb_stornok->setVisible(stornos);
    for (const auto& [box, item] : mirrors_)
        if (box == cb_stornok) item->setVisible(stornos);
}

void Tkartonfm::FormActivate() {
    Refresh(true);
}

void Tkartonfm::FormClose(ui::CloseAction&) {
    q_karton.Close();
}

void Tkartonfm::enableControls() {
    e_raktar->setEnabled(!cb_mind->isChecked());
    b_raktar->setEnabled(!cb_mind->isChecked());
    const bool customers = AllowCustomerFilter && !cb_mindu->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{rb_ugyf1, rb_ugyfcsop, e_ugyfel,
                                                            b_ugyfel, e_ugycsop, b_ugycsop})
        control->setEnabled(customers);
}

// A check box and its menu item show the same mark; either one changes the card at once.
void Tkartonfm::switchClicked(QCheckBox* box) {
    // A menu click comes here too, because the item clicks the box; the item then copies the box's
    // new state.
    for (const auto& [mirrored, item] : mirrors_)
        if (mirrored == box) ui::setChecked(item, box->isChecked());
    enableControls();
    Refresh();
}

CardChoices Tkartonfm::readChoices() const {
    CardChoices choices;
    choices.kind = Kind();
    choices.orders = cb_rend->isChecked();
    choices.quotes = cb_ajanlat->isChecked();
    choices.stornos = cb_stornok->isChecked();
    choices.allWarehouses = cb_mind->isChecked();
    choices.warehouse = ui::editText(e_raktar);
    choices.allCustomers = cb_mindu->isChecked();
    choices.byGroup = rb_ugyfcsop->isChecked();
    choices.customer = ui::editText(e_ugyfel);
    choices.groupCustomers = CustomerGroupList;
    choices.warehouseCondition = WarehouseCondition;
    return choices;
}

void Tkartonfm::Refresh(bool byWindow) {
    // With A1 open and ArticleCode still A1, a showing stops here; with A2 it reads on. Without
    // byWindow the test is skipped, so changed switches take effect on the same article.
    if (byWindow && q_karton.Active() && q_karton.ParamByName("qparukod").AsString() == ArticleCode)
        return;
    OpenCard(q_karton, markers_, BuildCardFilter(readChoices()), ArticleCode, td_.WorkingYear);
    core::Td::OpenQueryParams(q_aru, {"kod"}, false, {db::Value(ArticleCode)});
    // An unknown article empties both names, so those of the previous one do not stay.
    const bool found = !q_aru.IsEmpty();
    l_nev->setText(ui::qs(found ? text::trim(q_aru.FieldByName("NEV").AsString()) : ""));
    l_nev2->setText(ui::qs(found ? text::trim(q_aru.FieldByName("NEV2").AsString()) : ""));
}

// "And X=1" loses its first three characters and gets "WHERE " in front. A condition of up to
// three characters gives no filter, which also keeps substr within the string.
void Tkartonfm::pickWarehouse() {
    // The condition's leading "And" gives way to "WHERE ".
    const std::string filter =
        WarehouseCondition.size() > 3 ? "WHERE " + WarehouseCondition.substr(3) : std::string();
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {filter, {}}, ui::editText(e_raktar), false, "",
                             "KOD"))
        return;
    {
        // A picked code of any length re-reads once.
        const QSignalBlocker quiet(e_raktar);
        e_raktar->setText(ui::qs(text::trim(core::PickedValue(td_))));
    }
    Refresh();
}

void Tkartonfm::pickCustomer() {
    if (!core::PickFromTable(td_, "UGYFEL", {}, ui::editText(e_ugyfel), false, "", "KOD")) return;
    e_ugyfel->setText(ui::qs(text::trim(core::PickedValue(td_))));
    Refresh();
}

void Tkartonfm::pickGroup() {
    if (!core::PickFromTable(td_, "SZ_UGYCSOP", {}, ui::editText(e_ugycsop), false, "", "KOD"))
        return;
    const std::string group = text::trim(core::PickedValue(td_));
    e_ugycsop->setText(ui::qs(group));
    // The filter uses these codes, not the text in e_ugycsop, so the list must be filled before
    // Refresh.
    core::CustomerCodesOfGroup(td_, group, CustomerGroupList);
    Refresh();
}

// The card's switch and the article form's item share one state: the card's style.
void Tkartonfm::toggleStayOnTop() {
    const bool onTop = !Mindiglatszik->isChecked();
    ui::setChecked(Mindiglatszik, onTop);
    setStayOnTop(onTop);
    if (ui::Form* articles = core::ExistingFormOfClass(ArticleFormClass))
        if (auto* item = articles->findChild<QAction*>(ArticleFormCardOnTop))
            ui::setChecked(item, onTop);
}

// Made at first use and kept; it refers to q_karton, so it works on whatever article the query
// holds.
Tqrkarton3& Tkartonfm::Layout() {
    if (!layout_) layout_ = std::make_unique<Tqrkarton3>(td_, q_karton);
    return *layout_;
}

void Tkartonfm::Print() {
    // The style is lifted so that the card does not cover the preview, and put back only if it was
    // on.
    const bool onTop = stayOnTop();
    if (onTop) setStayOnTop(false);
    Tqrkarton3& layout = Layout();
    layout.CardKind = Kind();
    layout.ArticleCode = ArticleCode;
    layout.Preview();
    if (onTop) setStayOnTop(true);
    bringToFront();
}

}  // namespace zerib::stock
