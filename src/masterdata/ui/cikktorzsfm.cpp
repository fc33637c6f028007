/*
 * Shows the article table as a grid below an editing panel, and hands the chosen code or codes
 * back to the opener. Openers set the mode fields, which FormShow() turns into enabled commands, a
 * customer and, when the query is closed, a fresh set-up through buildFirstShow(). From then on
 * q_torzs drives the form: its scroll event runs CurrentArticleChanged(), which brings prices,
 * stock, look-up texts and open side windows to the current article. Moving by menu and closing
 * are refused while a row is being typed. The result is read from WasSelected, SelectedCode and
 * SelectedCodes after closing.
 */
#include "cikktorzsfm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "masterdata/cikktorzs.h"
#include "masterdata/torzs.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"

namespace zerib::masterdata {

namespace {

// Greatest height in pixels that buildPanel() gives the panel box, so that a long panel scrolls
// and does not push the grid out of view.
constexpr int kPanelBoxLimit = 354;

}  // namespace

// Builds widgets and menus only. The data set handlers follow in FormCreate(), and the panel waits
// for buildPanel(), because its table and control module are set by the opener.
Tcikktorzsfm::Tcikktorzsfm(core::Td& td)
    : ui::Form("cikktorzsfm"),
      td_(td),
      q_torzs(td.db1, "q_torzs"),
      ds_torzs(this, "ds_torzs"),
      q_ar(td.db1, "q_ar"),
      q_aruikod(td.db1, "q_aruikod"),
      ds_ar(this, "ds_ar"),
      q_rkeszlet(td.db1, "q_rkeszlet"),
      ds_rkeszlet(this, "ds_rkeszlet") {
    setCaption("Cikktörzs karbantartás");
    ui::FormBuilder build(*this);
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    // Some handlers made here use widgets such as l_enter that buildToolbar() creates afterwards.
    // That holds because they run only when an item is triggered.
    buildMenu();
    buildToolbar(build);

    splitter = build.make<QSplitter>("Splitter1");
    splitter->setOrientation(Qt::Vertical);
    p_felso = build.make<QWidget>("p_felso", splitter);
    auto* upper = new QHBoxLayout(p_felso);
    upper->setContentsMargins(0, 0, 0, 0);
    sbox = ui::named(new ui::ScrollBox(p_felso), "sbox");
    // A stretch of 3 against 2 for the side column gives the panel about three fifths of the
    // width, the same share that buildPanel() reckons with before the layout has run.
    upper->addWidget(sbox, 3);
    // The current article's prices and its stock by warehouse stand right of the panel.
    auto* side = new QVBoxLayout;
    p_arak = build.make<QWidget>("p_arak", p_felso);
    auto* prices = new QVBoxLayout(p_arak);
    prices->setContentsMargins(0, 0, 0, 0);
    l_csopeng = build.label("l_csopeng", "0", p_arak);
    prices->addWidget(l_csopeng);
    // The rows are placed by position, as many as the price panel's VEZERLO rows.
    gb_ar = build.make<QWidget>("gb_ar", p_arak);
    prices->addWidget(gb_ar, 1);
    side->addWidget(p_arak, 1);
    g_keszlet = build.make<ui::DBGrid>("g_keszlet", p_felso);
    side->addWidget(g_keszlet, 1);
    m_sorduma = build.make<QPlainTextEdit>("m_sorduma", p_felso);
    m_sorduma->setReadOnly(true);
    side->addWidget(m_sorduma);
    upper->addLayout(side, 2);
    grid = build.make<ui::DBGrid>("grid", splitter);
    grid->setDataSource(&ds_torzs);
    // Choose() reads the marked rows when CollectMany is set.
    grid->setMultiSelect(true);
    splitter->addWidget(p_felso);
    splitter->addWidget(grid);
    build.column()->addWidget(splitter, 1);
    resize(1000, 700);
}

// Releases the panel while sbox and ds_torzs, on which it was built, still exist. For a form that
// was never shown the pointer is empty and the reset does nothing.
Tcikktorzsfm::~Tcikktorzsfm() {
    panel_.reset();
}

void Tcikktorzsfm::buildToolbar(ui::FormBuilder& build) {
    auto* header = new QHBoxLayout;
    navigator = build.make<ui::DBNavigator>("navigator");
    header->addWidget(navigator);
    b_frissit = build.button("b_frissit", "Frissít");
    b_frissit->setToolTip(ui::qs("Tábla frissítése"));
    b_kivalaszt = build.button("b_kivalaszt", "&Kiválaszt");
    b_vissza = build.button("b_vissza", "&Vissza");
    b_keresplus = build.button("b_keresplus", "Keresés+");
    b_karton = build.button("b_karton", "Karton");
    b_tav = build.button("b_tav", "Táv");
    for (QWidget* button : {static_cast<QWidget*>(b_frissit), static_cast<QWidget*>(b_kivalaszt),
                            static_cast<QWidget*>(b_vissza), static_cast<QWidget*>(b_keresplus),
                            static_cast<QWidget*>(b_karton), static_cast<QWidget*>(b_tav)})
        header->addWidget(button);
    header->addWidget(build.label("Label1", "Sorrend:"));
    cb_sorrend = build.make<QComboBox>("cb_sorrend");
    cb_sorrend->setMinimumWidth(140);
    header->addWidget(cb_sorrend);
    header->addWidget(build.label("Label2", "Keresni:"));
    e_keres = build.edit("e_keres");
    e_keres->setMinimumWidth(140);
    header->addWidget(e_keres, 1);
    l_enter = build.label("l_enter", "ENTER!");
    ui::setFontColor(l_enter, QColor(Qt::red));
    ui::setBold(l_enter, true);
    l_enter->setVisible(false);
    header->addWidget(l_enter);
    l_ugyfel = build.label("l_ugyfel", "Ügyfél");
    header->addWidget(l_ugyfel);
    b_ugyfel = build.button("b_ugyfel", "?");
    b_ugyfel->setFixedWidth(24);
    header->addWidget(b_ugyfel);
    l_x = build.label("l_x", "X");
    ui::setFontColor(l_x, QColor(Qt::red));
    ui::setBold(l_x, true);
    l_x->setVisible(false);
    header->addWidget(l_x);
    build.column()->addLayout(header);
}

void Tcikktorzsfm::buildMenu() {
    QMenu* nav = ui::addSubmenu(almenu, "Navigci1", "Navigáció");
    ui::addItem(nav, "Elsttel1", "Első tétel", [this](QObject*) { move(&db::Dataset::First); });
    ui::addItem(nav, "Elztel1", "Előző tétel", [this](QObject*) { move(&db::Dataset::Prior); });
    ui::addItem(nav, "Kvetkeztetel1", "Következő tétel",
                [this](QObject*) { move(&db::Dataset::Next); });
    ui::addItem(nav, "Utolstetel1", "Utolsó tétel", [this](QObject*) { move(&db::Dataset::Last); });
    ui::addItem(nav, "Tblafrisstse1", "Tábla frissítése",
                [this](QObject*) { ApplyFilterAndSort(); });
    QMenu* items = ui::addSubmenu(almenu, "Ttelkezels1", "Tétel kezelés");
    // Keeps the action of the submenu itself, so FormShow() can switch off the whole branch with
    // one call.
    tetelkezeles = items->menuAction();
    ui::addItem(items, "Ujfelvitel1", "Uj felvitel", [this](QObject*) { newRow(); });
    ui::addItem(items, "Mdosts1", "Módosítás", [this](QObject*) { editRow(); });
    torles = ui::addItem(items, "Trls1", "Törlés", [this](QObject*) { deleteRow(); });
    ui::addItem(items, "Aktulisbljat1", "Aktuálisból újat", [this](QObject*) { copyRow(); });
    // Storing and cancelling act only on a row that is being typed; otherwise the item does
    // nothing.
    ui::addItem(items, "OKtrols1", "OK, tárolás", [this](QObject*) {
        if (editing()) q_torzs.Post();
    });
    ui::addItem(items, "Nemtroljukmgsem1", "Nem tároljuk mégsem", [this](QObject*) {
        if (editing()) q_torzs.Cancel();
    });
    csoportostorles = ui::addItem(items, "Csoportostrls1", "Csoportos törlés");
    QMenu* article = ui::addSubmenu(almenu, "Acikk1", "A cikk");
    ui::addItem(article, "Acikkrai1", "A cikk árai", [this](QObject*) { showPrices(); });
    belistazas =
        ui::addItem(article, "Acikkbelistzsai1", "A cikk belistázásai (partner egyedi ár és kód)",
                    [this](QObject*) { articleTable("ARUIKOD", 3); });
    vonalkodok = ui::addItem(article, "Acikkvonalkdjai1", "A cikk vonalkódjai",
                             [this](QObject*) { articleTable("ARUEAN", 2); });
    komponensek = ui::addItem(article, "Acikkkomponensei1", "A cikk komponensei",
                              [this](QObject*) { articleTable("KOMPONENS", 2); });
    ui::addItem(article, "Knyvkszlet1", "Könyv készlet", [this](QObject*) { showBookStock(); });
    // The first argument of showCard() tells the three cards apart: 0 is the turnover card, 1 the
    // same at average price, 2 the accounting card. The toolbar's Karton button also passes 0.
    forgalmikarton = ui::addItem(article, "Forgalmikarton1", "Forgalmi karton",
                                 [this](QObject* s) { showCard(0, ui::senderCaption(s)); });
    ui::addItem(article, "Forgalmikartonatlagras1", "Forgalmi karton átlagáras",
                [this](QObject* s) { showCard(1, ui::senderCaption(s)); });
    ui::addItem(article, "Knyvelsikarton1", "Könyvelési karton",
                [this](QObject* s) { showCard(2, ui::senderCaption(s)); });
    ui::addItem(article, "Raktrikszletellenrzs1", "Raktári készlet ellenőrzés és javítás",
                [this](QObject*) { recountStock(); });
    tavoliraktarak = ui::addItem(article, "Tvoliraktrakkszlete1", "Távoli raktárak készlete");
    QMenu* search = ui::addSubmenu(almenu, "Keress1", "Keresés");
    ui::addItem(search, "Szvegrszletrekeress1", "Szövegrészletre keresés",
                [this](QObject*) { textSearch(false); });
    // The handler reads enterkeres through this when it is clicked, so it may use the member that
    // is assigned only once addItem() has returned.
    enterkeres = ui::addItem(search, "KeressEnterlenyomsautn1", "Keresés Enter lenyomása után",
                             [this](QObject*) {
                                 ui::setChecked(enterkeres, !enterkeres->isChecked());
                                 l_enter->setVisible(enterkeres->isChecked());
                             });
    QMenu* view = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    csakaktiv = ui::addItem(view, "Csakazaktvcikkeketltjuk1", "Csak az aktív cikkeket látjuk",
                            [this](QObject*) {
                                ui::setChecked(csakaktiv, !csakaktiv->isChecked());
                                ApplyFilterAndSort();
                            });
    // Ticked from the start, with no query open yet to filter. The first filtering comes at the
    // end of buildFirstShow().
    ui::setChecked(csakaktiv, true);
    beszarlatszik = ui::addItem(view, "Abeszerzsirakatisltjuk1", "A beszerzési árakat is látjuk",
                                [this](QObject*) {
                                    ui::setChecked(beszarlatszik, !beszarlatszik->isChecked());
                                    showPurchasePrices(beszarlatszik->isChecked());
                                });
    buildStockMenu(view);
    // This item's enabled state also decides whether a double click in the grid chooses, so
    // FormShow() sets it from SelectAllowed at each showing.
    kivalaszt = ui::addItem(almenu, "Kivlaszt1", "Kiválaszt", [this](QObject*) { Choose(); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { Back(); });
}

// Ties the mode names to the members, sets the starting values and connects the events. A mode
// field that openers are to set by name needs its bindMode() line here.
void Tcikktorzsfm::FormCreate() {
    bindMode("BrowseTable", &BrowseTable);
    bindMode("ControlModule", &ControlModule);
    bindMode("KeyFieldCount", &KeyFieldCount);
    bindMode("StartKey", &StartKey);
    bindMode("CallerCode", &CallerCode);
    bindMode("CustomerCode", &CustomerCode);
    bindMode("CustomerGroup", &CustomerGroup);
    bindMode("CustomerGroup2", &CustomerGroup2);
    bindMode("TitleText", &TitleText);
    bindMode("ApplyCustomerDiscount", &ApplyCustomerDiscount);
    bindMode("CollectMany", &CollectMany);
    bindMode("CachedUpdates", &CachedUpdates);
    bindMode("SelectAllowed", &SelectAllowed);
    bindMode("OpenedForAdding", &OpenedForAdding);
    bindMode("SelectedCode", &SelectedCode);
    bindMode("WasSelected", &WasSelected);
    SelectedCode.clear();
    CustomerCode.clear();
    CustomerGroup2.clear();
    // Hungarian for "anyone", the group the form starts with while no customer is set.
    CustomerGroup = "AKÁRKI";
    q_torzs.SetUpdateObject(&U_torzs);
    ds_torzs.setDataSet(&q_torzs);
    ds_torzs.setAutoEdit(false);
    navigator->setDataSource(&ds_torzs);
    // The flag is raised on opening and lowered at the end of CurrentArticleChanged(). A scroll
    // that comes with the opening thus refreshes prices and stock but does not bring up the
    // picture window.
    q_torzs.AfterOpen = [this](db::Dataset&) { justOpened_ = true; };
    q_torzs.AfterScroll = [this](db::Dataset&) { CurrentArticleChanged(); };
    q_torzs.BeforeEdit = [this](db::Dataset&) { beforeEdit(); };
    q_torzs.BeforePost = [this](db::Dataset& rows) { beforePost(rows); };
    q_torzs.AfterPost = [this](db::Dataset&) { afterPost(); };
    q_torzs.OnNewRecord = [this](db::Dataset& rows) { afterInsert(rows); };
    q_torzs.BeforeDelete = [this](db::Dataset&) { beforeDelete(); };
    ui::onClick(b_kivalaszt, [this](QObject*) { Choose(); });
    ui::onClick(b_vissza, [this](QObject*) { Back(); });
    ui::onClick(b_frissit, [this](QObject*) { ApplyFilterAndSort(); });
    ui::onClick(b_keresplus, [this](QObject*) { textSearch(true); });
    ui::onClick(b_karton, [this](QObject*) { showCard(0, "Karton"); });
    ui::onClick(b_ugyfel, [this](QObject*) { PickCustomer(); });
    ui::onClick(l_x, [this](QObject*) { ClearCustomer(); });
    ui::onClick(b_tav, [this](QObject*) { remoteStock(); });
    g_keszlet->setDataSource(&ds_rkeszlet);
    g_keszlet->setOnCellClick([this](QObject*, int column) { stockCellClicked(column); });
    // The two buttons follow their menu items, so code that allows or bars the command, as
    // FormShow() does with tavoliraktarak, has to switch only the item.
    ui::mirrorEnabled(b_tav, tavoliraktarak);
    ui::mirrorEnabled(b_karton, forgalmikarton);
    ui::onDblClick(grid, [this](QObject*) {
        if (kivalaszt->isEnabled()) Choose();
    });
    // Keeps sortTitles_ in the order of the grid's columns. Positions outside the list are
    // ignored. sortFields_ is left alone, because its order belongs to the entries of cb_sorrend.
    grid->setOnColumnMoved([this](QObject*, int from, int to) {
        if (from < 0 || to < 0 || from >= static_cast<int>(sortTitles_.size()) ||
            to >= static_cast<int>(sortTitles_.size()))
            return;
        // Copied before the erase destroys it. Moving 0 to 2 in A, B, C leaves B, C after the
        // erase, and inserting at 2 gives B, C, A; the target can be the end of the shortened list
        // but not beyond it.
        const std::string title = sortTitles_[from];
        sortTitles_.erase(sortTitles_.begin() + from);
        sortTitles_.insert(sortTitles_.begin() + to, title);
    });
    // activated comes only from a choice by the user, so filling the box or setting its index in
    // buildPanel() does not start a filtering.
    QObject::connect(cb_sorrend, &QComboBox::activated, this,
                     [this] { ui::runGuarded([this] { ApplyFilterAndSort(); }); });
    // Exactly one of the two search handlers is in force: without the Enter option each change of
    // the text searches, with it only the Enter key does.
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!enterkeres->isChecked()) ui::runGuarded([this, &text] { Search(ui::utf8(text)); });
    });
    QObject::connect(e_keres, &QLineEdit::returnPressed, this, [this] {
        if (enterkeres->isChecked()) ui::runGuarded([this] { Search(ui::utf8(e_keres->text())); });
    });
    setBackButton(b_vissza);
}

bool Tcikktorzsfm::editing() const {
    return RowBeingTyped(q_torzs);
}

bool Tcikktorzsfm::refusedWhileEditing() {
    return RefusedWhileTyping(q_torzs);
}

// Takes the step as a pointer to a Dataset method, so the four navigation items share one check.
// While a row is being typed the cursor stays where it is.
void Tcikktorzsfm::move(void (db::Dataset::*step)()) {
    if (!refusedWhileEditing()) (q_torzs.*step)();
}

// Runs at each showing of the kept form, so it has to renew whatever depends on the opener's mode
// fields. The query and the panel survive from one showing to the next unless the query was
// closed.
void Tcikktorzsfm::FormShow() {
    // FormClose() does not touch this flag, so it must start as false for a window closed without
    // Choose() to count as no choice.
    WasSelected = false;
    justOpened_ = false;
    // A customer given by the opener wins. Otherwise the one in td_ is taken, and only a code that
    // is not blank turns the discount on; for blanks ApplyCustomerDiscount stays as the opener
    // left it.
    if (CustomerCode.empty()) {
        CustomerCode = text::trim(td_.ArticleFormCustomer);
        if (!CustomerCode.empty()) ApplyCustomerDiscount = true;
    }
    l_ugyfel->setText(ui::qs(CustomerCode.empty() ? "Ügyfél" : CustomerCode));
    l_enter->setVisible(enterkeres->isChecked());
    // Editing needs the statements; a user who may only look gets a read-only list.
    if (q_torzs.Active() && q_torzs.CachedUpdates() != CachedUpdates) q_torzs.Close();
    tetelkezeles->setEnabled(CachedUpdates);
    csoportostorles->setEnabled(CachedUpdates);
    belistazas->setVisible(true);
    // Needs at least one remote database, and stays off once remoteFailed_ is set.
    tavoliraktarak->setEnabled(!td_.RemoteDatabases.empty() && !remoteFailed_);
    fogyaslatszik->setEnabled(td_.HasConsumption);
    m_sorduma->setVisible(false);
    kivalaszt->setEnabled(SelectAllowed);
    b_kivalaszt->setVisible(SelectAllowed);
    // The query is inactive at the first showing, and also when the check above has closed it
    // because CachedUpdates changed. In other cases the open rows are kept and the set-up is
    // skipped.
    if (!q_torzs.Active()) buildFirstShow();
    // Comes after the set-up because it acts on the prices, whose panel buildFirstShow() may only
    // just have built.
    if (CustomerCode.empty()) ClearCustomer();
    applyStartSort();
    applyStartKey();
    cutSearchText();
    e_keres->setFocus();
}

// Prepares q_torzs each time it is found closed, not just once. The parts guarded by firstShow_
// belong to the first showing alone, and the last call loads the rows by the current filter and
// sort.
void Tcikktorzsfm::buildFirstShow() {
    // The setting in td_ gives the tick only its starting value, so what the user later chooses in
    // the menu outlasts a second set-up.
    if (firstShow_) ui::setChecked(beszarlatszik, td_.ShowPurchasePrice);
    komponensek->setVisible(td_.TableExists("KOMPONENS"));
    vonalkodok->setVisible(td_.TableExists("ARUEAN"));
    int keys = 1;
    keyFields_.clear();
    td_.PrimaryKeyFields(BrowseTable, keys, keyFields_);
    KeyFieldCount = std::to_string(keys);
    // A copy of the key fields is the starting point here, so keyFields_ itself goes on holding
    // nothing but the key.
    requiredFields_ = keyFields_;
    td_.RequiredAndForeignKeyFields(BrowseTable, requiredFields_);
    // The mode is changed while the query is closed, which holds because FormShow() calls this
    // method only when q_torzs is not active.
    q_torzs.SetCachedUpdates(CachedUpdates);
    // Opening on the field list gives BuildUpdateSQL() and the fallback in buildPanel() the fields
    // they work from, before any filter or sort entry exists. The rows to be shown come with
    // ApplyFilterAndSort().
    if (firstShow_) {
        q_torzs.SQL().Assign(ArticleFieldListQuery(BrowseTable));
        q_torzs.Open();
    }
    if (CachedUpdates) td_.BuildUpdateSQL(BrowseTable, q_torzs, keys);
    // Once the box holds components, the panel, the price panel and the stock grid stay as they
    // are, even when the query is set up again for another editing mode.
    if (sbox->componentCount() == 0) {
        buildPanel();
        buildPricePanel();
        prepareStockGrid();
    }
    firstShow_ = false;
    ApplyFilterAndSort();
}

void Tcikktorzsfm::buildPanel() {
    vezerlo_ = ReadVezerlo(td_, ControlModule);
    // The copy goes into an array of fixed size, so the hints are taken over only when their
    // number matches exactly. With any other number the navigator keeps its own.
    if (td_.NavigatorHints.size() == ui::navigatorHints.size()) {
        std::array<std::string, ui::navigatorHints.size()> hints;
        std::copy(td_.NavigatorHints.begin(), td_.NavigatorHints.end(), hints.begin());
        navigator->setHints(hints);
    }
    // These lists are refilled together: the entry at index i of cb_sorrend sorts by
    // sortFields_[i], so each must be emptied and extended in step with the other.
    cb_sorrend->clear();
    sortFields_.clear();
    sortTitles_.clear();
    PanelOptions options;
    options.builder = PanelBuilder::ArticleEditor;
    options.table = BrowseTable;
    // The panel lays its rows out by the box's width, before the layout has sized it.
    sbox->resize(std::max(sbox->width(), width() * 3 / 5), std::max(sbox->height(), 100));
    panel_ = std::make_unique<VezerloPanel>(td_, *sbox, &ds_torzs, options);
    panel_->onButton = [this](ui::TParaButton& button, const ButtonSpec& spec,
                              const PickFilter& filter) { panelButton(button, spec, filter); };
    int rows = 0;
    // With control rows the panel decides on the grid columns and sort entries. Without them the
    // query's visible fields serve for sorting, and rows stays 0.
    if (!vezerlo_.empty()) {
        panel_->build(vezerlo_);
        grid->clearColumns();
        panel_->addGridColumns(*grid);
        // Titles come from the grid's columns but fields from the sort entries, so here the same
        // index in sortTitles_ and sortFields_ need not mean the same column.
        for (const PanelColumn& column : panel_->gridColumns()) sortTitles_.push_back(column.title);
        for (const PanelColumn& entry : panel_->sortEntries()) {
            sortFields_.push_back(entry.field);
            cb_sorrend->addItem(ui::qs(entry.title));
        }
        // Only rows that this user's rights let through count towards the height of the box.
        for (const VezerloRow& row : vezerlo_)
            if (RowVisible(row, td_.UserRights)) ++rows;
        for (int i = 0; i < sbox->componentCount(); ++i)
            if (qobject_cast<QLineEdit*>(sbox->component(i)))
                ui::moveFocusWithKeys(sbox->component(i));
    } else {
        for (const db::Field* field : q_torzs.fieldList())
            if (field->Visible()) {
                sortFields_.push_back(field->FieldName());
                sortTitles_.push_back(field->DisplayLabel());
                cb_sorrend->addItem(ui::qs(field->DisplayLabel()));
            }
    }
    // Makes sure an entry is chosen as soon as there is one. With no sort fields the index stays
    // at -1.
    if (cb_sorrend->currentIndex() < 0 && !sortFields_.empty()) cb_sorrend->setCurrentIndex(0);
    // Reckons 22 pixels a row plus 8: ten rows give 228 and fifteen 338, while sixteen would need
    // 360 and are held at 354.
    sbox->setFixedHeight(std::min(rows * 22 + 8, kPanelBoxLimit));
}

// Runs after every scroll of q_torzs, also on an empty table, so each step has to cope with there
// being no current article.
void Tcikktorzsfm::CurrentArticleChanged() {
    refreshPrices();
    openStock();
    const bool any = q_torzs.Active() && !q_torzs.IsEmpty();
    // With no article the code is empty, and the side windows receive that instead of keeping the
    // article shown last.
    const std::string code = any ? q_torzs.FieldByName("KOD").AsString() : std::string();
    // Only windows that exist already are told; a null result means there is nothing to update,
    // and none is created here.
    for (const char* name : {"Tkartonfm", "Tkkeszletfm", "Ttavoliktfm"})
        if (ui::Form* form = core::ExistingFormOfClass(name))
            core::ModeFieldsOf(*form).SetModeField("ArticleCode", code);
    showCardsOnTop();
    // The first opening in buildFirstShow() can scroll before buildPanel() has made the panel.
    if (panel_) panel_->refreshLookups();
    ui::Form* picture = core::ExistingFormOfClass("Tkepnezfm");
    // The picture follows only in a window the user has open, and not on the scroll that comes
    // with opening the query.
    if (picture && picture->isVisible() && !justOpened_ && any) {
        // FindField() may return null for a table without this column. A missing or blank name
        // sends an empty ImageFile, not the bare folder. Folder and name are joined as they are,
        // so PicturePath must end with its own separator.
        const db::Field* name = q_torzs.FindField("KEPNEV");
        const std::string file = name ? text::trim(name->AsString()) : std::string();
        core::ModeFieldsOf(*picture).SetModeField(
            "ImageFile", file.empty() ? std::string() : td_.PicturePath + file);
        picture->showNonModal();
    }
    justOpened_ = false;
    m_sorduma->setVisible(false);
}

// Marks the showing as a choice and closes. On an empty table SelectedCode keeps its former value.
void Tcikktorzsfm::Choose() {
    if (q_torzs.Active() && !q_torzs.IsEmpty()) SelectedCode = q_torzs.Fields(0).AsString();
    WasSelected = true;
    if (CollectMany) {
        // Emptied first so that codes from an earlier choice do not mix in. With no rows marked
        // the list stays empty. Visiting the bookmarks moves the cursor, so q_torzs ends on the
        // last row visited.
        SelectedCodes.clear();
        for (const db::Bookmark mark : grid->selectedRows(ui::SelectionOrder::Marked)) {
            q_torzs.GotoBookmark(mark);
            SelectedCodes.push_back(q_torzs.FieldByName("KOD").AsString());
        }
    }
    close();
}

// Leaves without a choice. FormClose() still stores the current code in SelectedCode, so an opener
// must look at WasSelected before using it.
void Tcikktorzsfm::Back() {
    WasSelected = false;
    close();
}

void Tcikktorzsfm::FormClose(ui::CloseAction& action) {
    // A row still being typed keeps the window open. The return comes before the code is stored
    // and the side windows are closed, so the user goes on with everything in place.
    if (refusedWhileEditing()) {
        action = ui::CloseAction::None;
        return;
    }
    if (q_torzs.Active() && !q_torzs.IsEmpty())
        SelectedCode = q_torzs.FieldByName("KOD").AsString();
    closeSideForms();
}

}  // namespace zerib::masterdata
