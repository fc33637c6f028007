/*
 * Runs the price-row form: a grid, a record editor, search and sorting, all on the one query
 * q_arak. The constructor makes the controls, FormCreate wires them, and FormShow opens the rows
 * for the opener's settings, then builds the editor if needed, sets the formats and finds the
 * start row. The lines of the query are kept in rowsQuery_, so sorting replaces one line and
 * reopens. Moving, sorting, searching and closing stop while a row is being typed. LastKey is also
 * state: while it is empty, openRows derives the write statements anew.
 */
#include "artorzsfm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

#include "core/dat.h"
#include "core/usermessage.h"
#include "masterdata/arszabaly.h"
#include "masterdata/torzs.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"

namespace zerib::masterdata {

namespace {

constexpr int kRowPitch = 22;

}  // namespace

Tartorzsfm::Tartorzsfm(core::Td& td)
    : ui::Form("artorzsfm"),
      td_(td),
      q_arak(td.db1, "q_arak"),
      ds_arak(this, "ds_arak"),
      q_cikk(td.db1, "q_cikk") {
    setCaption("Árak karbantartása");
    ui::FormBuilder build(*this);
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    buildMenu();
    sbox = ui::named(new ui::ScrollBox(this), "sbox");
    build.column()->addWidget(sbox);
    auto* header = new QHBoxLayout;
    b_ujakt = build.button("b_ujakt", "Aktuálisból újat");
    b_vissza = build.button("b_vissza", "&Vissza");
    header->addWidget(b_ujakt);
    header->addWidget(b_vissza);
    header->addWidget(build.label("Label1", "Sorrend:"));
    cb_sorrend = build.make<QComboBox>("cb_sorrend");
    cb_sorrend->setMinimumWidth(140);
    header->addWidget(cb_sorrend);
    header->addWidget(build.label("Label2", "Keresni:"));
    e_keres = build.edit("e_keres");
    header->addWidget(e_keres, 1);
    build.column()->addLayout(header);
    grid = build.make<ui::DBGrid>("grid");
    grid->setDataSource(&ds_arak);
    build.column()->addWidget(grid, 1);
    // Added below the grid with the same stretch, so it fills the grid's space once the grid is
    // hidden.
    buildSpecialPanel(build);
    resize(900, 650);
}

Tartorzsfm::~Tartorzsfm() {
    // The panel was given sbox and ds_arak and calls back into this form, so it goes first, while
    // all of them still exist; sbox is a child widget and is deleted later by the base class.
    panel_.reset();
}

void Tartorzsfm::buildMenu() {
    QMenu* nav = ui::addSubmenu(almenu, "Navigci1", "Navigáció");
    ui::addItem(nav, "Elsttel1", "Első tétel",
                [this](QObject*) { browseStep(&db::Dataset::First); });
    ui::addItem(nav, "Elztel1", "Előző tétel",
                [this](QObject*) { browseStep(&db::Dataset::Prior); });
    ui::addItem(nav, "Kvetkeztetel1", "Következő tétel",
                [this](QObject*) { browseStep(&db::Dataset::Next); });
    ui::addItem(nav, "Utolstetel1", "Utolsó tétel",
                [this](QObject*) { browseStep(&db::Dataset::Last); });
    tetelkezeles = ui::addSubmenu(almenu, "Ttelkezels1", "Tétel kezelés");
    ui::addItem(tetelkezeles, "Ujfelvitel1", "Uj felvitel (Ins)", [this](QObject*) {
        startEdit(true);
    })->setShortcut(QKeySequence(Qt::Key_Insert));
    ui::addItem(tetelkezeles, "Mdosts1", "Módosítás", [this](QObject*) { startEdit(false); });
    ui::addItem(tetelkezeles, "Trls1", "Törlés (Del)", [this](QObject*) {
        if (!refusedWhileEditing() && q_arak.Active() && !q_arak.IsEmpty()) q_arak.Delete();
    })->setShortcut(QKeySequence(Qt::Key_Delete));
    ui::addItem(tetelkezeles, "Aktulisbljat1", "Aktuálisból újat",
                [this](QObject*) { NewFromCurrent(); });
    ui::addItem(tetelkezeles, "OKtrols1", "OK, tárolás", [this](QObject*) {
        if (editing()) q_arak.Post();
    });
    ui::addItem(tetelkezeles, "Nemtroljukmgsem1", "Nem tároljuk mégsem", [this](QObject*) {
        if (editing()) q_arak.Cancel();
    });
    QMenu* special = ui::addSubmenu(almenu, "Specilis1", "Speciális");
    buildSpecialMenu(special);
    // The action of the whole submenu, kept so that FormShow can hide all the bulk changes at
    // once.
    specialis = special->menuAction();
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

void Tartorzsfm::FormCreate() {
    bindMode("BrowseTable", &BrowseTable);
    bindMode("TitleText", &TitleText);
    bindMode("ControlModule", &ControlModule);
    bindMode("KeyFieldCount", &KeyFieldCount);
    bindMode("ArticleCode", &ArticleCode);
    bindMode("ActiveArticlesOnly", &ActiveArticlesOnly);
    bindMode("StartKey", &StartKey);
    bindMode("LastKey", &LastKey);
    bindMode("CachedUpdates", &CachedUpdates);
    // Left empty so that the first openRows derives the write statements.
    LastKey.clear();
    q_arak.SetUpdateObject(&U_arak);
    ds_arak.setDataSet(&q_arak);
    ds_arak.setAutoEdit(false);
    wireRowEvents();
    ui::onClick(b_ujakt, [this](QObject*) { NewFromCurrent(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so openRows
    // and buildPanel can set the index without starting a sort.
    QObject::connect(cb_sorrend, &QComboBox::activated, this,
                     [this](int index) { ui::runGuarded([this, index] { SortBy(index); }); });
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this](const QString& text) {
        ui::runGuarded([this, &text] { Search(ui::utf8(text)); });
    });
    ui::moveFocusWithKeys(b_vissza);
    setBackButton(b_vissza);
}

void Tartorzsfm::FormShow() {
    // One empty string per key column and at least one: "3" gives three, while "0" or text that is
    // not a number gives one.
    KeyValues.assign(static_cast<std::size_t>(std::max(1, std::atoi(KeyFieldCount.c_str()))),
                     std::string());
    // The bulk changes write every article's prices: only on all articles, with the right
    // to change them.
    specialis->setVisible(ArticleCode.empty() && CachedUpdates);
    lista->setVisible(true);
    showSpecialPanel(false);
    move(x(), 20);
    tetelkezeles->menuAction()->setEnabled(CachedUpdates);
    b_ujakt->setEnabled(CachedUpdates);
    {
        // Without the blocker, clear() would emit textChanged and call Search before the rows are
        // opened.
        const QSignalBlocker quiet(e_keres);
        e_keres->clear();
    }
    openRows();
    // The editor is built on the first showing and kept; an empty sbox is the sign that this has
    // not happened yet.
    if (sbox->componentCount() == 0)
        buildPanel();
    else if (!ArticleCode.empty())
        disableFirstButton();
    int lines = 0;
    for (const VezerloRow& row : vezerlo_)
        if (RowVisible(row, td_.UserRights)) ++lines;
    // The height follows the lines this user's rights let through: 10 lines give 10 * 22 + 8 = 228
    // pixels. Without the right to change prices the box shrinks to 0 and is hidden.
    sbox->setFixedHeight(CachedUpdates ? lines * kRowPitch + 8 : 0);
    sbox->setVisible(CachedUpdates);
    StartKey = text::trim(StartKey);
    // A partial match ignoring case: "ab1" can stop at "AB12". If nothing matches, the list starts
    // at its first row.
    if (!StartKey.empty()) {
        db::LocateOptions options;
        options.caseInsensitive = true;
        options.partialKey = true;
        if (!q_arak.Locate("ARUKOD", StartKey, options)) q_arak.First();
    }
    applyFormats();
    AttachPriceRules(td_, q_arak);
}

void Tartorzsfm::openRows() {
    q_arak.Close();
    // True on the first opening, and again after a close without a current row, since FormClose
    // then leaves LastKey empty.
    if (LastKey.empty()) {
        // The write statements come from AR's own columns, not from the joined ones.
        q_arak.SQL().Assign(PriceProbeQuery());
        q_arak.SetCachedUpdates(true);
        q_arak.Open();
        // AR's primary key replaces the opener's count: the replication needs the whole key.
        keyCount_ = std::max(1, std::atoi(KeyFieldCount.c_str()));
        td_.BuildUpdateSQL("AR", q_arak, keyCount_);
        q_arak.Close();
    }
    rowsQuery_ = PriceRowsQuery(td_.FirmPriceMultiplier, !ArticleCode.empty(), ActiveArticlesOnly);
    q_arak.SQL().Assign(rowsQuery_);
    // The parameter is set under the same condition that was passed to PriceRowsQuery; SortBy
    // repeats this, and the three must agree.
    if (!ArticleCode.empty()) q_arak.Params().ParamByName("arukod").SetAsString(ArticleCode);
    q_cikk.SQL().Assign(PriceArticleQuery(td_.FirmPriceMultiplier));
    q_arak.SetCachedUpdates(CachedUpdates);
    // The rebuilt query has lost any order SortBy put in, so the box returns to its first entry.
    // On the first showing it is still empty and gets -1.
    cb_sorrend->setCurrentIndex(cb_sorrend->count() ? 0 : -1);
    q_arak.Open();
    AttachPriceRules(td_, q_arak);
}

void Tartorzsfm::buildPanel() {
    vezerlo_ = ReadVezerlo(td_, ControlModule);
    PanelOptions options;
    options.builder = PanelBuilder::ArticleEditor;
    options.table = BrowseTable;
    // Gives the box a usable size before the controls are laid out in it: in a form 900 wide with
    // the box at x = 9, at least 882 by 100.
    sbox->resize(std::max(sbox->width(), width() - 2 * sbox->x()), std::max(sbox->height(), 100));
    panel_ = std::make_unique<VezerloPanel>(td_, *sbox, &ds_arak, options);
    panel_->onButton = [this](ui::TParaButton& button, const ButtonSpec& spec,
                              const PickFilter& filter) { panelButton(button, spec, filter); };
    cb_sorrend->clear();
    sortFields_.clear();
    gridTitles_.clear();
    panel_->build(vezerlo_);
    completePanel();
    grid->clearColumns();
    panel_->addGridColumns(*grid);
    // Kept in grid column order, because applyFormats writes the titles back by position after a
    // reopening.
    for (const PanelColumn& column : panel_->gridColumns()) gridTitles_.push_back(column.title);
    // The field list and the box are filled together: SortBy and Search use the box's index
    // directly as an index into sortFields_.
    for (const PanelColumn& entry : panel_->sortEntries()) {
        sortFields_.push_back(entry.field);
        cb_sorrend->addItem(ui::qs(entry.title));
    }
    if (!sortFields_.empty()) cb_sorrend->setCurrentIndex(0);
    for (int i = 0; i < sbox->componentCount(); ++i)
        if (qobject_cast<QLineEdit*>(sbox->component(i))) ui::moveFocusWithKeys(sbox->component(i));
}

void Tartorzsfm::disableFirstButton() {
    // Opened for one article, the first line's button (an article pick) may not change it.
    const auto first = std::find_if(vezerlo_.begin(), vezerlo_.end(), [this](const VezerloRow& r) {
        return RowVisible(r, td_.UserRights);
    });
    // A line without caption, field or button has nothing to disable; the search stays at the
    // first visible line and does not go on to the next.
    if (first == vezerlo_.end() || first->caption.empty() || first->field.empty() ||
        first->button.empty())
        return;
    if (auto* button = sbox->findComponent<QWidget>("B_" + first->name()))
        button->setEnabled(false);
}

void Tartorzsfm::applyFormats() {
    ApplyPriceDisplayFormats(td_, q_arak);
    // Runs after the general price formats, so a line's own mask wins; fields that are not numeric
    // are passed over. Before buildPanel has run, vezerlo_ and gridTitles_ are empty and both
    // loops do nothing.
    for (const VezerloRow& row : vezerlo_) {
        if (row.field.empty() || row.editMask.empty()) continue;
        if (db::Field* field = q_arak.FindField(row.field);
            field && db::isNumericType(field->DataType()))
            field->SetDisplayFormat(row.editMask);
    }
    for (int i = 0; i < grid->columnCount() && i < static_cast<int>(gridTitles_.size()); ++i)
        grid->setColumnTitle(i, gridTitles_[i]);
}

void Tartorzsfm::reopen() {
    core::Td::ReopenQuery(q_arak);
    applyFormats();
    AttachPriceRules(td_, q_arak);
}

void Tartorzsfm::SortBy(int index) {
    if (index < 0 || index >= static_cast<int>(sortFields_.size()) || refusedWhileEditing()) return;
    // The changed line stays in rowsQuery_ until openRows builds the query again, so
    // kPriceOrderLine must be the index of the order line in what PriceRowsQuery returns.
    rowsQuery_[kPriceOrderLine] = PriceOrderLine(sortFields_[index]);
    q_arak.Close();
    q_arak.SQL().Assign(rowsQuery_);
    if (!ArticleCode.empty()) q_arak.Params().ParamByName("arukod").SetAsString(ArticleCode);
    q_arak.Open();
    applyFormats();
    AttachPriceRules(td_, q_arak);
}

void Tartorzsfm::Search(const std::string& typed) {
    // Uses editing() and simply returns, since this runs at each change of the search text.
    if (!q_arak.Active() || editing()) return;
    const std::string text = text::trim(typed);
    if (text.empty()) {
        q_arak.First();
        return;
    }
    const int index = cb_sorrend->currentIndex();
    // Searches in the column the list is sorted by; with no valid entry in the box it falls back
    // to the article code.
    const std::string field =
        index >= 0 && index < static_cast<int>(sortFields_.size()) ? sortFields_[index] : "ARUKOD";
    db::LocateOptions options;
    options.caseInsensitive = true;
    options.partialKey = true;
    q_arak.Locate(field, text, options);
}

bool Tartorzsfm::editing() const {
    return RowBeingTyped(q_arak);
}

bool Tartorzsfm::refusedWhileEditing() {
    return RefusedWhileTyping(q_arak);
}

// Takes the move as a member pointer, so the four navigation items share one check.
void Tartorzsfm::browseStep(void (db::Dataset::*step)()) {
    if (refusedWhileEditing() || !q_arak.Active()) return;
    grid->setFocus();
    (q_arak.*step)();
}

void Tartorzsfm::startEdit(bool append) {
    if (refusedWhileEditing() || !q_arak.Active()) return;
    if (append)
        q_arak.Append();
    else
        q_arak.Edit();
    // Puts the cursor in the first enabled line edit that accepts the focus, in the order of the
    // box's components.
    for (int i = 0; i < sbox->componentCount(); ++i)
        if (auto* edit = qobject_cast<QLineEdit*>(sbox->component(i));
            edit && edit->isEnabled() && ui::takeFocus(edit))
            return;
}

void Tartorzsfm::NewFromCurrent() {
    // Checks the right itself, since both the button and the menu item lead here.
    if (!CachedUpdates || !q_arak.Active()) return;
    NewPriceRowFromCurrent(td_, q_arak);
}

void Tartorzsfm::FormClose(ui::CloseAction& action) {
    if (refusedWhileEditing()) {
        // Keeps the form open, so the half-typed row is not lost.
        action = ui::CloseAction::None;
        return;
    }
    // Must be read before Close, while there is still a current row.
    LastKey = q_arak.Active() && !q_arak.IsEmpty() ? q_arak.FieldByName("ARUKOD").AsString()
                                                   : std::string();
    q_arak.Close();
}

}  // namespace zerib::masterdata
