/*
 * Browses and edits the rows of one table, whose name and settings arrive in the mode members
 * bound in FormCreate. FormShow opens the rows, then builds the entry panel and the sort box from
 * the control rows of ControlModule, or takes the sort fields from the query when there are none.
 * Menu, navigator and panel all work on q_torzs, and its hooks do the real writing: beforePost and
 * BeforeDelete change the table, while afterPost reopens the rows and finds the stored one again.
 * Moving, sorting and closing are refused while a row is being typed. A caller that wanted a
 * choice reads WasSelected and SelectedValue.
 */
#include "torzsfm.h"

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

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/sqlname.h"
#include "core/ui/formcatalog.h"
#include "core/ui/tobsafm.h"
#include "core/usermessage.h"
#include "masterdata/torzs.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/db/errors.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"

namespace zerib::masterdata {

namespace {

// Runs a dataset action whose refusal has already said why.
void quietly(const std::function<void()>& action) {
    // Swallows SilentAbort alone; a database error or another exception still reaches the caller.
    try {
        action();
    } catch (const SilentAbort&) {
    }
}

}  // namespace

// Makes the fixed frame: menu, header line, and a splitter with the entry panel above the grid.
// The panel's content depends on the table and is built at each show by buildPanel.
Ttorzsfm::Ttorzsfm(core::Td& td)
    : ui::Form("torzsfm"),
      td_(td),
      q_torzs(td.db1, "q_torzs"),
      ds_torzs(this, "ds_torzs"),
      q_log(td.db1, "q_log") {
    setCaption("Törzsek");
    ui::FormBuilder build(*this);
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    buildMenu();

    auto* header = new QHBoxLayout;
    navigator = build.make<ui::DBNavigator>("navigator");
    header->addWidget(navigator);
    b_kivalaszt = build.button("b_kivalaszt", "&Kiválaszt");
    b_vissza = build.button("b_vissza", "&Vissza");
    header->addWidget(b_kivalaszt);
    header->addWidget(b_vissza);
    header->addWidget(build.label("Label1", "Sorrend:"));
    cb_sorrend = build.make<QComboBox>("cb_sorrend");
    cb_sorrend->setToolTip(ui::qs("Sorrend beállitása"));
    cb_sorrend->setMinimumWidth(140);
    header->addWidget(cb_sorrend);
    header->addWidget(build.label("Label2", "Keresni:"));
    e_keres = build.edit("e_keres");
    e_keres->setToolTip(ui::qs("Keresés"));
    header->addWidget(e_keres, 1);
    l_db = build.label("l_db", "");
    header->addWidget(l_db);
    build.column()->addLayout(header);

    splitter = build.make<QSplitter>("Splitter1");
    splitter->setOrientation(Qt::Vertical);
    p_adatbe = build.make<QWidget>("p_adatbe", splitter);
    p_adatbe->setLayout(new QVBoxLayout);
    p_adatbe->layout()->setContentsMargins(0, 0, 0, 0);
    p_grid = build.make<QWidget>("p_grid", splitter);
    p_grid->setLayout(new QVBoxLayout);
    p_grid->layout()->setContentsMargins(0, 0, 0, 0);
    grid = build.make<ui::DBGrid>("grid", p_grid);
    grid->setDataSource(&ds_torzs);
    p_grid->layout()->addWidget(grid);
    splitter->addWidget(p_adatbe);
    splitter->addWidget(p_grid);
    build.column()->addWidget(splitter, 1);
    resize(800, 600);
}

// The panel was built over sbox and ds_torzs, so it is dropped first, while both still exist.
Ttorzsfm::~Ttorzsfm() {
    panel_.reset();
}

void Ttorzsfm::buildMenu() {
    QMenu* nav = ui::addSubmenu(almenu, "Navigci1", "Navigáció");
    navigacio = nav->menuAction();
    ui::onClick(navigacio, [this](QObject*) { ApplySort(); });
    ui::addItem(nav, "Elsttel1", "Első tétel", [this](QObject*) { move(&db::Dataset::First); });
    ui::addItem(nav, "Elztétel1", "Előző tétel", [this](QObject*) { move(&db::Dataset::Prior); });
    ui::addItem(nav, "Kvetkeztetel1", "Következő tétel",
                [this](QObject*) { move(&db::Dataset::Next); });
    ui::addItem(nav, "Utolstetel1", "Utolsó tétel", [this](QObject*) { move(&db::Dataset::Last); });
    ui::addItem(nav, "Frisst1", "Frissít");
    QMenu* item = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    tetel = item->menuAction();
    ujtetel = ui::addItem(item, "ujtetel", "Uj tétel", [this](QObject*) { newRow(false); });
    ui::addItem(item, "Aktulisbljat1", "Aktuálisból újat", [this](QObject*) { newRow(true); });
    ui::addItem(item, "Mdosts1", "Módosítás", [this](QObject*) { editRow(); });
    ui::addItem(item, "Trls1", "Törlés", [this](QObject*) { deleteRow(); });
    ui::addItem(item, "OKtrols1", "OK, tárolás", [this](QObject*) {
        // Post runs only with a row in editing, and quietly, because the checks in beforePost can
        // refuse the row after telling the user why.
        if (editing(q_torzs)) quietly([this] { q_torzs.Post(); });
    });
    ui::addItem(item, "Nemtroljukmgsem1", "Nem tároljuk mégsem", [this](QObject*) {
        if (editing(q_torzs)) q_torzs.Cancel();
    });
    QMenu* lists = ui::addSubmenu(almenu, "Listk1", "Listák");
    ui::addItem(lists, "Teljeslista1", "Teljes lista", [this](QObject*) { fullList(); });
    ui::addItem(lists, "Sajtlista1", "Saját lista", [this](QObject*) { ownList(); });
    valtozasi = ui::addItem(lists, "Vltozsitblzat1", "Változási táblázat",
                            [this](QObject*) { changeTable(); });
    ui::addItem(almenu, "Kivlaszt1", "Kiválaszt", [this](QObject*) { choose(); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { back(); });
}

void Ttorzsfm::FormCreate() {
    bindMode("BrowseTable", &BrowseTable);
    bindMode("ControlModule", &ControlModule);
    bindMode("TableTitle", &TableTitle);
    bindMode("SearchText", &SearchText);
    bindMode("KeyFieldCount", &KeyFieldCount);
    bindMode("NewRowValue", &NewRowValue);
    bindMode("KeyFieldName", &KeyFieldName);
    bindMode("FieldList", &FieldList);
    bindMode("FilterText", &FilterText);
    bindMode("AllowEdit", &AllowEdit);
    bindMode("SelectShown", &SelectShown);
    bindMode("WasSelected", &WasSelected);
    bindMode("SelectedValue", &SelectedValue);
    q_torzs.SetUpdateObject(&U_torzs);
    ds_torzs.setDataSet(&q_torzs);
    ds_torzs.setAutoEdit(false);
    navigator->setDataSource(&ds_torzs);
    // These hooks fire whichever control starts the action, so a post from the navigator takes the
    // same path as one from the menu.
    q_torzs.BeforePost = [this](db::Dataset& rows) { beforePost(rows); };
    q_torzs.AfterPost = [this](db::Dataset&) { afterPost(); };
    // BrowseTable, NewRowValue and KeyFieldName are read when the row is made and not here, so the
    // values set before the form is shown count.
    q_torzs.OnNewRecord = [this](db::Dataset& rows) {
        FillNewRow(rows, BrowseTable, NewRowValue, KeyFieldName);
    };
    q_torzs.BeforeDelete = [this](db::Dataset& rows) {
        DeleteTableRow(td_, rows, {BrowseTable, TableTitle, HasChangeLog, FieldList});
    };
    ui::onClick(b_kivalaszt, [this](QObject*) { choose(); });
    ui::onClick(b_vissza, [this](QObject*) { back(); });
    // A double click on the grid selects the row when the form was opened for choosing, and
    // otherwise just closes it.
    ui::onDblClick(grid, [this](QObject*) { b_kivalaszt->isVisible() ? choose() : back(); });
    QObject::connect(cb_sorrend, &QComboBox::activated, this,
                     [this] { ui::runGuarded([this] { ApplySort(); }); });
    // The search runs at each keystroke, so the cursor follows the text as it grows.
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this](const QString& text) {
        ui::runGuarded([this, &text] { Search(ui::utf8(text)); });
    });
    setBackButton(b_vissza);
    ui::moveFocusWithKeys(b_kivalaszt);
    ui::moveFocusWithKeys(b_vissza);
}

bool Ttorzsfm::editing(const db::Dataset& rows) {
    return RowBeingTyped(rows);
}

// Reads the count from its text form and never gives less than 1: "2" gives 2, "0" gives 1, and an
// empty or non-numeric text, on which stoi throws, also gives 1.
int Ttorzsfm::keyCount() const {
    try {
        return std::max(1, std::stoi(KeyFieldCount));
    } catch (const std::exception&) {
        return 1;
    }
}

// Prepares the form for the table now set, as one instance can be shown again for another one. The
// order matters: the rows must be open before the key field and update statements are worked out,
// and the panel must be built before sorting and searching, which use SortFields.
void Ttorzsfm::FormShow() {
    WasSelected = false;
    // A table name cannot be passed as a query parameter and goes into the SQL text itself, so it
    // is checked before use.
    const std::string table = core::checkedSqlName(BrowseTable);
    q_torzs.Close();
    q_torzs.SetCachedUpdates(AllowEdit);
    q_torzs.SQL().Assign(BrowseQuery(table, FilterText, FieldList, BrowseColumns(td_, table)));
    openRows();
    HasChangeLog = td_.TableExists(ChangeLogTable(table));
    valtozasi->setEnabled(HasChangeLog);
    // Without a given key field the first column serves. This needs the open query for its fields,
    // and has to come before the change-log query, which is built on the name.
    if (KeyFieldName.empty() && q_torzs.FieldCount() > 0)
        KeyFieldName = q_torzs.Fields(0).FieldName();
    if (HasChangeLog) q_log.SQL().Assign(ChangeLogQuery(table, KeyFieldName));
    int keys = keyCount();
    if (AllowEdit) td_.BuildUpdateSQL(table, q_torzs, keys);
    QWidget::move(x(), 10);  // the window starts at the top, whatever the last use left
    // The array has a fixed length, so a list of another length is left out instead of being
    // copied past its end.
    if (td_.NavigatorHints.size() == ui::navigatorHints.size()) {
        std::array<std::string, ui::navigatorHints.size()> hints;
        std::copy(td_.NavigatorHints.begin(), td_.NavigatorHints.end(), hints.begin());
        navigator->setHints(hints);
    }
    tetel->setEnabled(AllowEdit);
    ujtetel->setEnabled(AllowEdit);
    b_kivalaszt->setVisible(SelectShown);
    std::string keyList;
    // Fills keyList with the key fields. The count is then written back as text, because afterPost
    // reads it again through keyCount.
    td_.PrimaryKeyFields(table, keys, keyList);
    KeyFieldCount = std::to_string(keys);
    buildPanel();
    // With no field list given, the key fields take its place and the rows are reopened in the
    // order of the first sort entry. A given list keeps the order of the opening query.
    if (FieldList.empty()) {
        FieldList = keyList;
        ApplySort();
    }
    e_keres->setText(ui::qs(SearchText));
    // setText sends textChanged only when the text differs, so the search is also called directly;
    // otherwise showing the form again with the same text would leave the cursor on the first row.
    Search(SearchText);
    e_keres->setFocus();
}

// The common way to open the rows for FormShow, ApplySort and afterPost. The filter values are set
// before Open because the statement needs them, and the edit masks and the count after it, when
// fields and rows exist.
void Ttorzsfm::openRows() {
    for (const auto& [name, value] : filterValues_)
        q_torzs.Params().ParamByName(name).SetAsString(value);
    q_torzs.Open();
    applyFieldFormats();
    l_db->setText(ui::qs(std::to_string(q_torzs.RecordCount()) + " tétel)"));
}

// Replaces the panel of the last show. The panel object goes before the box it was built on, and
// the sort box and SortFields are emptied together.
void Ttorzsfm::buildPanel() {
    panel_.reset();
    delete sbox;
    sbox = ui::named(new ui::ScrollBox(p_adatbe), "sbox");
    p_adatbe->layout()->addWidget(sbox);
    // The panel lays its rows out by the box's width, before the layout has sized it.
    sbox->resize(std::max(p_adatbe->width(), width() - 20), std::max(p_adatbe->height(), 100));
    cb_sorrend->clear();
    SortFields.clear();
    PanelOptions options;
    options.table = BrowseTable;
    // When the editor was opened for one given value, the panel is told which field holds that
    // link.
    if (!NewRowValue.empty()) options.fixedLinkField = KeyFieldName;
    panel_ = std::make_unique<VezerloPanel>(td_, *sbox, &ds_torzs, options);
    panel_->onButton = [this](ui::TParaButton& button, const ButtonSpec& spec,
                              const PickFilter& filter) { panelButton(button, spec, filter); };
    vezerlo_ = ReadVezerlo(td_, ControlModule);
    grid->clearColumns();
    int visibleRows = 0;
    // Without control rows there is no entry panel, and each visible field of the query can be
    // sorted by. In both branches SortFields and cb_sorrend grow in step, so an index in the box
    // is also valid in the list.
    if (vezerlo_.empty()) {
        for (const db::Field* field : q_torzs.fieldList())
            if (field->Visible()) {
                SortFields.push_back(field->FieldName());
                cb_sorrend->addItem(ui::qs(field->DisplayLabel()));
            }
    } else {
        panel_->build(vezerlo_);
        // The panel is typed through from top to bottom with Enter and the arrows.
        for (int i = 0; i < sbox->componentCount(); ++i) {
            QWidget* control = sbox->component(i);
            if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control))
                ui::moveFocusWithKeys(control);
        }
        panel_->addGridColumns(*grid);
        for (const PanelColumn& entry : panel_->sortEntries()) {
            SortFields.push_back(entry.field);
            cb_sorrend->addItem(ui::qs(entry.title));
        }
        for (const VezerloRow& row : vezerlo_)
            if (RowVisible(row, td_.UserRights)) ++visibleRows;
    }
    // An index of -1 tells ApplySort that there is nothing to sort by, and makes Search fall back
    // to the first field.
    cb_sorrend->setCurrentIndex(SortFields.empty() ? -1 : 0);
    // Each visible row counts 22 pixels. Ten rows give 224, so the editable panel gets 228 and the
    // grid the rest, at least 100. Sixteen rows give 356 and still fit; seventeen give 378 and
    // leave the splitter as it is. Without editing, the panel gets height 0.
    const int height = visibleRows * 22 + 4;
    if (height < 360) {
        const int panelHeight = AllowEdit ? height + 4 : 0;
        splitter->setSizes({panelHeight, std::max(100, splitter->height() - panelHeight - 2)});
    }
}

// Reopens the rows ordered by the chosen entry. The index is checked because the box can be empty,
// and a row being typed blocks the sort, since closing the query would lose it.
void Ttorzsfm::ApplySort() {
    const int index = cb_sorrend->currentIndex();
    if (index < 0 || index >= static_cast<int>(SortFields.size()) || !q_torzs.Active()) return;
    if (refusedWhileEditing()) return;
    const std::string& field = SortFields[index];
    q_torzs.Close();
    // Lines count from 0, so this replaces the third line of the statement and keeps the select
    // and the filter above it. A query used here must hold its order there.
    q_torzs.SQL().SetStrings(2, " order by " + core::checkedSqlName(field));
    openRows();
    if (const db::Field* sorted = q_torzs.FindField(field); sorted && sorted->DisplayWidth() > 0) {
        // The search text is capped at the width of the sorted field, as a longer one could not
        // match a value in full.
        e_keres->setMaxLength(sorted->DisplayWidth());
    }
    e_keres->setFocus();
}

void Ttorzsfm::applyFieldFormats() {
    ApplyEditMasks(q_torzs, vezerlo_);
}

// Moves the cursor to the row that fits the text best in the field sorted by. It does nothing
// while a row is typed, because locating would leave that row.
void Ttorzsfm::Search(const std::string& text) {
    const int index = cb_sorrend->currentIndex();
    if (!q_torzs.Active() || editing(q_torzs)) return;
    const std::string field = index >= 0 && index < static_cast<int>(SortFields.size())
                                  ? SortFields[index]
                                  : (q_torzs.FieldCount() ? q_torzs.Fields(0).FieldName() : "");
    if (!field.empty()) LocateLongestPrefix(q_torzs, field, text);
}

bool Ttorzsfm::refusedWhileEditing() {
    return RefusedWhileTyping(q_torzs);
}

// Takes the step as a member pointer, so the four navigation items share one check against leaving
// a half-typed row.
void Ttorzsfm::move(void (db::Dataset::*step)()) {
    if (!refusedWhileEditing()) (q_torzs.*step)();
}

// Starts an empty row, or one copied from the current row. The copy is silently skipped during
// editing, while the empty row goes through the usual refusal.
void Ttorzsfm::newRow(bool fromCurrent) {
    if (fromCurrent) {
        if (!editing(q_torzs)) core::Td::DuplicateRecord(q_torzs);
        return;
    }
    if (refusedWhileEditing()) return;
    focusPanel();
    q_torzs.Append();
}

// Gives the focus to the first control that accepts it. With sbox null, as FormClose leaves it,
// nothing happens.
void Ttorzsfm::focusPanel() {
    // The panel's first component is a row's label, which takes no focus.
    for (int i = 0; sbox && i < sbox->componentCount(); ++i)
        if (ui::focusIfPossible(sbox->component(i))) return;
}

void Ttorzsfm::editRow() {
    if (refusedWhileEditing()) return;
    focusPanel();
    q_torzs.Edit();
}

void Ttorzsfm::deleteRow() {
    if (refusedWhileEditing()) return;
    // This name stands for a view whose rows are not deleted here; the message sends the user to
    // the minimum stock value instead.
    if (BrowseTable == "MINKESZ") {
        core::showUserMessage(
            "Ebből a nézettáblából nem törölhet!. Állítsa a minimális készlet értékét 0-ra!");
        return;
    }
    // Delete fires the BeforeDelete hook, where DeleteTableRow works on the table, and a refusal
    // from there ends quietly.
    if (!q_torzs.IsEmpty()) quietly([this] { q_torzs.Delete(); });
}

void Ttorzsfm::fullList() {
    core::ShowInTextViewer(q_torzs, "Szótár lista : " + TableTitle, true);
}

// Opens the filter dialog as a list tool; the three texts it gives back are not used here.
void Ttorzsfm::ownList() {
    std::string where, selectList, orderBy;
    AskTableFilter(td_, BrowseTable, where, selectList, orderBy);
}

void Ttorzsfm::changeTable() {
    // Without a change log q_log was given no statement for this table, and without a current row
    // there is no key to look up.
    if (!HasChangeLog || q_torzs.IsEmpty()) return;
    const db::Field* key = q_torzs.FindField(KeyFieldName);
    if (!key) return;
    q_log.Close();
    // The query's parameter bears the name of the key field. The log is closed first so that the
    // new value takes effect when it opens.
    q_log.Params().ParamByName(KeyFieldName).SetValue(key->value());
    q_log.Open();
    std::string saved;
    core::ExportDataSet(q_log, "", true, false, false, saved);
}

void Ttorzsfm::choose() {
    // The value is taken from the first column of the current row, before close, since FormClose
    // may close the query.
    if (q_torzs.Active() && !q_torzs.IsEmpty()) SelectedValue = q_torzs.Fields(0).AsString();
    WasSelected = true;
    close();
}

void Ttorzsfm::back() {
    WasSelected = false;
    close();
}

// A row still being typed keeps the window open. Otherwise the panel goes before its box, and sbox
// is set to null so that a later delete or focusPanel does not touch a freed object.
void Ttorzsfm::FormClose(ui::CloseAction& action) {
    if (refusedWhileEditing()) {
        action = ui::CloseAction::None;
        return;
    }
    panel_.reset();
    delete sbox;
    sbox = nullptr;
    // After a selection the rows stay open behind the closed form; the next FormShow closes them.
    if (!SelectShown) q_torzs.Close();
}

// The kind of write is noted before the row is stored and kept in pendingWrite_, because afterPost
// needs it for the mirror once the post is over.
void Ttorzsfm::beforePost(db::Dataset& rows) {
    pendingWrite_ = MirroredWriteOf(rows);
    WriteTableRow(td_, rows, BrowseTable, FieldList);
}

// Mirrors the stored row, then rereads the table so that the grid shows what was really stored.
// Both the mirroring and the collecting of key values have to come before Close, which takes the
// current row away.
void Ttorzsfm::afterPost() {
    if (IsMirroredTable(BrowseTable)) MirrorRow(td_, BrowseTable, q_torzs, pendingWrite_);
    // Takes the leading columns as the key, never more than the query has. Two key fields A and B
    // give the names "A;B" and two values, in the same order, for Locate.
    const int keys = std::min(keyCount(), q_torzs.FieldCount());
    std::string names;
    std::vector<db::Value> values;
    for (int i = 0; i < keys; ++i) {
        names += (i ? ";" : "") + q_torzs.Fields(i).FieldName();
        values.push_back(q_torzs.Fields(i).value());
    }
    q_torzs.Close();
    openRows();
    db::LocateOptions options;
    options.partialKey = true;
    if (!values.empty()) q_torzs.Locate(names, values, options);
}

// Registers the form class by name and a factory for table windows. Each call of the factory makes
// a new form, which the caller owns.
void RegisterCodeTableEditor() {
    core::RegisterFormClass<Ttorzsfm>("Ttorzsfm");
    core::RegisterTableWindow("", [](core::Td& td) -> std::unique_ptr<ui::Form> {
        return std::make_unique<Ttorzsfm>(td);
    });
}

}  // namespace zerib::masterdata
