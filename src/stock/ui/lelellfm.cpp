/*
 * Lets the user compare two counts of one warehouse and accept quantities. b_raktarClick sets
 * warehouse_ and cutoffDate_, and the table, the lists and the accepting actions work from them.
 * An empty warehouse_ means none is chosen: the accepting actions and the radio group then do
 * nothing. After an accepting action the query is reopened so that the table shows the stored
 * result.
 */
#include "stock/ui/lelellfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/radiogroup.h"
#include "stock/lelell.h"
#include "stock/lelfel.h"
#include "stock/lelures.h"
#include "stock/ui/qr_lelell.h"
#include "stock/ui/qr_lellist.h"
#include "stock/ui/qr_lelteljes.h"

namespace zerib::stock {

Tlelellfm::Tlelellfm(core::Td& td) : ui::Form("lelellfm"), q_lelell(td.db1, "q_lelell"), td_(td) {
    setCaption("leltár adatfelvitel ellenőrzés");
    // The arguments false and true agree with the controls' first state below: all lines, empty
    // tickets included. The query stays closed until a warehouse is picked.
    q_lelell.SQL().Assign(CheckLinesStatement(false, true));
    buildMenu();

    ui::FormBuilder build(*this);
    L_RAKTAR = build.label("L_RAKTAR", "Nincs kiválasztva");
    b_raktar = build.button("b_raktar", "?...");
    auto* warehouse = build.make<QWidget>("f_raktar");
    auto* line = new QHBoxLayout(warehouse);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(L_RAKTAR);
    line->addWidget(b_raktar);
    line->addStretch(1);
    build.row("l_raktar", " Raktár:", warehouse);

    rg_mit = build.make<ui::RadioGroup>("rg_mit");
    rg_mit->setTitle(QStringLiteral("Mit látunk a táblázatban ?"));
    rg_mit->setItems({"Minden sort", "Csak az el nem fogadott sorokat"}, 2);
    rg_mit->setItemIndex(0);
    cb_ures = build.make<QCheckBox>("cb_ures");
    cb_ures->setText(QStringLiteral("Látjuk az üres, fel nem rögzített jegyeket is"));
    cb_ures->setChecked(true);
    build.buttonBar({rg_mit, cb_ures}, false)->addStretch(1);

    ds_lelell = new ui::DataSource(this, "ds_lelell");
    ds_lelell->setDataSet(&q_lelell);
    DBGrid1 = build.grid("DBGrid1", ds_lelell,
                         {{"BIZONYLAT", "Bizonylat"},
                          {"ARUKOD", "Árukód"},
                          {"MENNYISEG", "1. számolás"},
                          {"ROGZITO", "Ki?", 44},
                          {"MENNYISEG2", "2. számolás"},
                          {"ROGZITO2", "Ki?", 44},
                          {"MENNYISEG3", "Elfogadott"},
                          {"ROGZITO3", "Ki?", 44}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    resize(760, 600);
}

// Defined here because the header only forward-declares the three list classes, and destroying
// their unique_ptr members needs the complete types.
Tlelellfm::~Tlelellfm() = default;

void Tlelellfm::buildMenu() {
    auto* almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    ui::addItem(almenu, "Raktrkivlasztasa1", "Raktár kiválasztasa",
                [this](QObject*) { b_raktarClick(); });
    QMenu* lists = ui::addSubmenu(almenu, "Ellenrzlistk1", "Ellenőrző listák");
    ui::addItem(lists, "N1szmllsfelvitellista1", "1. számlálás felvitel lista",
                [this](QObject*) { elsoszamolaslistaClick(FirstCountMode); });
    ui::addItem(lists, "N2szmllsfelvitellista1", "2. számlálás felvitel lista",
                [this](QObject*) { elsoszamolaslistaClick(ControlCountMode); });
    ui::addItem(lists, "Nemrgztetttelek1", "Nem rögzített tételek",
                [this](QObject*) { felvitelelteresekClick(true); });
    ui::addItem(lists, "Aktfelviteleltrsei1", "A két felvitel eltérései",
                [this](QObject*) { felvitelelteresekClick(false); });
    ui::addItem(lists, "Teljeslista1", "Teljes lista (1. 2. és elfogadott)",
                [this](QObject*) { teljeslistaClick(); });
    QMenu* accept = ui::addSubmenu(almenu, "Elfogads1", "Elfogadás");
    ui::addItem(accept, "Azegyezmennyisgekelfogadsa1", "Az egyező mennyiségek elfogadása",
                [this](QObject*) { AzegyezomennyisegekelfogadasaClick(); });
    // The sender is passed on because the item's caption becomes the title of the entry form.
    ui::addItem(accept, "Elfogadottmennyisgadatrgztse1", "Elfogadott mennyiség adatrögzítése",
                [this](QObject* sender) { ElfogadottmennyisgadatrgoziteseClick(sender); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

void Tlelellfm::FormCreate() {
    ui::onClick(b_raktar, [this](QObject*) { b_raktarClick(); });
    // The check box counts from the next reading; the radio group reads at once.
    rg_mit->setOnClick([this](QObject*) {
        if (!warehouse_.empty()) readLines();
    });
}

// A warehouse picked in an earlier showing is not carried over; the user has to pick again.
void Tlelellfm::FormShow() {
    clearWarehouse();
}

void Tlelellfm::FormClose(ui::CloseAction&) {
    q_lelell.Close();
}

// Resets the warehouse, the cutoff date, the label and the rows together, so the table never shows
// lines while the label says that nothing is chosen.
void Tlelellfm::clearWarehouse() {
    warehouse_.clear();
    cutoffDate_.clear();
    L_RAKTAR->setText(QStringLiteral("Nincs kiválasztva"));
    q_lelell.Close();
}

// Needs a warehouse; both callers see to that. The statement is rebuilt from the controls on each
// reading: the second radio item with the box unticked gives (true, false). The parameter name and
// its value are paired by their place in the two lists.
void Tlelellfm::readLines() {
    q_lelell.SQL().Assign(CheckLinesStatement(rg_mit->itemIndex() == 1, cb_ures->isChecked()));
    core::Td::OpenQueryParams(q_lelell, {"raktar"}, false, {warehouse_});
}

// A pick that returns false clears the earlier choice too, rather than keeping the old warehouse.
void Tlelellfm::b_raktarClick() {
    if (!core::PickFromTable(td_, "LELVEZ", {std::string(OpenCountFilter), {}}, "", false, "",
                             "RAKTAR")) {
        clearWarehouse();
        return;
    }
    // The code comes from the picked row's RAKTAR field if there is a row with that field,
    // otherwise from the picked value. It is trimmed because it serves as a query parameter and as
    // the label's text.
    const db::Dataset* row = core::PickedRow(td_);
    warehouse_ = text::trim(row && row->FindField("RAKTAR") ? row->FieldByName("RAKTAR").AsString()
                                                            : core::PickedValue(td_));
    L_RAKTAR->setText(QString::fromStdString(warehouse_));
    const std::optional<OpenCount> count = FindOpenCount(td_, warehouse_);
    // With a single count there is no second one to compare, so the window closes before any line
    // is read. When no open count is found the lines are still read, with an empty cutoff date.
    if (count && count->countTimes == 1) {
        core::showUserMessage(std::string(SingleCountCheckRefusal));
        close();
        return;
    }
    cutoffDate_ = count ? count->cutoffDate : std::string();
    readLines();
}

// Only answer 0 goes on. The table is reopened whatever the outcome, but the message needs a
// result that is not negative: 0 accepted lines are reported, -1 is not.
void Tlelellfm::AzegyezomennyisegekelfogadasaClick() {
    if (warehouse_.empty()) return;
    if (core::AskChoice(std::string(AcceptQuestion)) != 0) return;
    const std::int64_t accepted = AcceptEqualCounts(td_, warehouse_);
    core::Td::ReopenQuery(q_lelell);
    if (accepted >= 0) core::showUserMessage(AcceptedLinesText(accepted));
}

// Opens the count entry for the accepted quantities and returns to the same ticket afterwards. The
// ticket is noted before the entry opens, because reopening the query loses the current row; with
// no rows it stays empty and no search is made.
void Tlelellfm::ElfogadottmennyisgadatrgoziteseClick(QObject* sender) {
    if (warehouse_.empty()) return;
    const std::string ticket = q_lelell.Active() && !q_lelell.IsEmpty()
                                   ? q_lelell.FieldByName("BIZONYLAT").AsString()
                                   : std::string();
    // The entry form is reached by its class name and set up through named mode fields, so its
    // type is not needed here. Both fields must be set before showModal, which returns only when
    // the entry is closed.
    ui::Form& entry = core::FormOfClass(td_, "Tlelfelfm");
    const std::string caption = ui::senderCaption(sender);
    if (!caption.empty()) entry.setCaption(caption);
    core::ModeFields& fields = core::ModeFieldsOf(entry);
    fields.SetModeField("EntryMode", std::string("3"));
    fields.SetModeField("WarehouseCode", warehouse_);
    entry.showModal();
    core::Td::ReopenQuery(q_lelell);
    if (!ticket.empty()) q_lelell.Locate("BIZONYLAT", ticket);
}

// The mode tells the first count from the control count; both menu items share one list object, so
// Open has to set the warehouse, mode and date again before each preview.
void Tlelellfm::elsoszamolaslistaClick(int mode) {
    Tqrlellist& list = EntryList();
    list.Open(warehouse_, mode, cutoffDate_);
    list.Preview();
}

// True lists the tickets not entered, false the differences between the two counts; only the line
// passed to Open differs.
void Tlelellfm::felvitelelteresekClick(bool missing) {
    Tqrlelell& list = ComparisonList();
    list.Open(warehouse_, std::string(missing ? MissingEntriesLine : DifferencesLine), "");
    list.Preview();
}

void Tlelellfm::teljeslistaClick() {
    Tqrlelteljes& list = FullList();
    list.Open(warehouse_);
    list.Preview();
}

// Made on first use and then kept for the life of this form, which owns it; callers get a
// reference and must not delete it. The two methods below work the same way.
Tqrlellist& Tlelellfm::EntryList() {
    if (!entryList_) entryList_ = std::make_unique<Tqrlellist>(td_);
    return *entryList_;
}

Tqrlelell& Tlelellfm::ComparisonList() {
    if (!comparisonList_) comparisonList_ = std::make_unique<Tqrlelell>(td_);
    return *comparisonList_;
}

Tqrlelteljes& Tlelellfm::FullList() {
    if (!fullList_) fullList_ = std::make_unique<Tqrlelteljes>(td_);
    return *fullList_;
}

}  // namespace zerib::stock
