/*
 * Builds the customer window and keeps its controls in step with the mode and the current row. The
 * constructor makes the controls, FormCreate binds mode fields and events, and FormMayShow settles
 * the access and title that FormShow applies. The first showing also builds the record editor and
 * the store statements from the opened list; later ones just reopen the list. After that,
 * scrolling q_torzs refills the editor through showCurrentRow, and Mode decides which actions are
 * enabled and whether the form may close.
 */
#include "ugyfelfm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QToolButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/recordeditorservices.h"
#include "core/tableaccess.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "masterdata/ugyfeltorzs.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

namespace zerib::masterdata {

namespace {

constexpr const char* kBusy = "Adatbevitel közben van. Tárolja le, vagy dobja el.";

}  // namespace

Tugyfelfm::Tugyfelfm(core::Td& td)
    : ui::Form("ugyfelfm"),
      td_(td),
      q_torzs(td.db1, "q_torzs"),
      qi_torzs(td.db1, "qi_torzs"),
      qu_torzs(td.db1, "qu_torzs"),
      qd_torzs(td.db1, "qd_torzs"),
      ds_torzs(this, "ds_torzs") {
    setCaption("Ügyfél törzs karbantartás");
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    ui::FormBuilder build(*this);
    buildBar(build);
    auto* header = new QHBoxLayout;
    l_tablename = build.label("l_tablename", "");
    ui::setBold(l_tablename, true);
    l_tetel = build.label("l_tetel", "");
    l_readonly = build.label("l_readonly", "Csak olvasható");
    header->addWidget(l_tablename);
    header->addWidget(l_tetel);
    header->addWidget(l_readonly);
    header->addStretch(1);
    header->addWidget(build.label("Label1", "Keresni:"));
    cb_sorrend = build.make<QComboBox>("cb_sorrend");
    cb_sorrend->setMinimumWidth(140);
    e_keres = build.edit("e_keres");
    header->addWidget(cb_sorrend);
    header->addWidget(e_keres);
    build.column()->addLayout(header);

    auto* splitter = build.make<QSplitter>("Splitter1");
    splitter->setOrientation(Qt::Vertical);
    sb_data = build.make<ui::ScrollBox>("sb_data", splitter);
    grid = build.make<ui::DBGrid>("grid", splitter);
    grid->setDataSource(&ds_torzs);
    grid->setRowSelect(true);
    // The grid only chooses a row; values are changed in the editor above it, so its cells take no
    // typing.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    splitter->addWidget(sb_data);
    splitter->addWidget(grid);
    build.column()->addWidget(splitter, 1);
    buildMenu();
    resize(900, 650);
    sb_data->resize(880, 354);
}

void Tugyfelfm::buildBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const auto button = [this, bar, group](const char* name, const char* hint,
                                           std::function<void()> action) {
        auto* b = ui::named(new QToolButton(this), name);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolTip(ui::qs(hint));
        group->addButton(b);
        bar->addWidget(b);
        // No button of the group stays down after its action.
        ui::onClick(b, [this, action = std::move(action)](QObject*) {
            action();
            b_kamu->setChecked(true);
        });
        return b;
    };
    // A button of an exclusive group cannot be released by itself, only by checking another one.
    // This hidden button takes the check after each action, which lets the visible one come up
    // again. It is made apart from the others because it has no action and no place on the bar.
    b_kamu = ui::named(new QToolButton(this), "b_kamu");
    b_kamu->setCheckable(true);
    b_kamu->setVisible(false);
    group->addButton(b_kamu);
    b_first = button("b_first", "Első tétel", [this] { move(Move::First); });
    b_prior = button("b_prior", "Előző tétel", [this] { move(Move::Prior); });
    b_next = button("b_next", "Következő tétel", [this] { move(Move::Next); });
    b_last = button("b_last", "Utolsó tétel", [this] { move(Move::Last); });
    b_insert = button("b_insert", "Új tétel", [this] { ujfelvitelClick(); });
    b_delete = button("b_delete", "Törlés", [this] { torlesClick(); });
    b_edit = button("b_edit", "Módosítás", [this] { modositasClick(); });
    b_post = button("b_post", "OK", [this] { tarolasClick(); });
    b_cancel = button("b_cancel", "Mégsem", [this] { megsemClick(); });
    b_aktuj = button("b_aktuj", "Aktuálisból újat", [this] { aktujClick(); });
    b_aktuj->setText(ui::qs("Aktuálisból újat"));
    b_aktuj->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Choosing is just closing: FormClose leaves the current KOD in LastCode, and refuses while a
    // row is being edited.
    b_kivalaszt = button("b_kivalaszt", "Kiválaszt", [this] { close(); });
    b_kivalaszt->setText(ui::qs("Kiválaszt"));
    b_kivalaszt->setVisible(false);
    l_state = ui::named(new QLabel(this), "l_state");
    bar->addWidget(l_state);
    bar->addStretch(1);
    build.column()->addLayout(bar);
}

void Tugyfelfm::FormCreate() {
    bindMode("KeyFieldCount", &KeyFieldCount);
    bindMode("FilterText", &FilterText);
    bindMode("StartKey", &StartKey);
    bindMode("SelectAllowed", &SelectAllowed);
    ds_torzs.setDataSet(&q_torzs);
    ds_torzs.setAutoEdit(false);
    // Set before the list is first opened, but showCurrentRow ignores the calls until firstShow
    // has built the editor.
    q_torzs.AfterScroll = [this](db::Dataset&) { showCurrentRow(); };
    // The activated signal comes from the user's choice only, so filling the box in firstShow does
    // not reopen the list.
    QObject::connect(cb_sorrend, &QComboBox::activated, this,
                     [this] { ui::runGuarded([this] { cb_sorrendChange(); }); });
    // Unlike activated, textChanged also fires when code sets the text, so a cut made in
    // cb_sorrendChange runs a search too.
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this](const QString& text) {
        ui::runGuarded([this, &text] { e_keresChange(ui::utf8(text)); });
    });
}

// Leaves fullAccess_ and title_ for FormShow. Only the level "FULL" allows editing; any other
// level except "NONE" opens the form read-only. Without a catalogue row the title falls back to
// kCustomerFormTitle.
bool Tugyfelfm::FormMayShow() {
    // "NONE" has said why already.
    const std::string level = core::TableAccessLevel(td_, kCustomerTable);
    if (level == "NONE") return false;
    fullAccess_ = level == "FULL";
    const std::optional<core::TableCatalogueRow> row =
        core::ReadTableCatalogue(td_, kCustomerTable);
    title_ = row ? row->title : kCustomerFormTitle;
    return true;
}

void Tugyfelfm::FormShow() {
    l_tablename->setText(ui::qs(title_));
    adatkezeles->setEnabled(fullAccess_);
    l_readonly->setVisible(!fullAccess_);
    b_kivalaszt->setVisible(SelectAllowed);
    // Needed even when Mode is already "browse": it applies fullAccess_ to the buttons and menu
    // items, and the search in OpenList works in this mode only.
    SetMode("browse");
    if (firstShowing_)
        firstShow();
    else if (!q_torzs.Active())
        OpenList();
    // Comes after the opening because OpenList places the row by the search text; StartKey or
    // LastCode then has the last word.
    positionList();
    // Read once and kept for later showings; while it is still empty, the next showing tries
    // again.
    if (cashPayMode_.empty()) cashPayMode_ = SmallestCashPayMode(td_);
}

// The order of the steps matters. selectList_ goes into the statement OpenList builds, and the
// editor and the store statements are made from the opened q_torzs. The sort box is still empty at
// that opening, so sortField gives no name for it.
void Tugyfelfm::firstShow() {
    const std::pair<QToolButton*, const char*> glyphs[] = {
        {b_first, "dbn_FIRST"}, {b_prior, "dbn_PRIOR"},   {b_next, "dbn_NEXT"},
        {b_last, "dbn_LAST"},   {b_insert, "dbn_INSERT"}, {b_delete, "dbn_DELETE"},
        {b_edit, "dbn_EDIT"},   {b_post, "dbn_POST"},     {b_cancel, "dbn_CANCEL"}};
    for (const auto& [button, glyph] : glyphs) button->setIcon(ui::navigatorGlyph(glyph));
    selectList_ = CustomerSelectList(td_, core::VezerloFieldList(td_, kCustomerTable));
    OpenList();
    core::BuildFieldEditor(td_, *sb_data, kCustomerTable, q_torzs, grid, &SortCaptions, &SortFields,
                           "");
    core::BuildDmlQueries(q_torzs, qi_torzs, qu_torzs, "KOD", qd_torzs);
    stampColumns_ = CustomerStampColumns(td_);
    // The grid shows and sorts by the list's own columns only.
    for (std::size_t i = SortFields.size(); i-- > 0;)
        if (!q_torzs.FindField(SortFields[i])) {
            // Both vectors lose the same index, because the sort box's index is used to look up
            // SortFields. Running backwards keeps the indexes still to be visited valid: with KOD,
            // X, NEV and no X in the list, removing index 1 leaves KOD at 0 and NEV at 1.
            SortFields.erase(SortFields.begin() + static_cast<std::ptrdiff_t>(i));
            SortCaptions.erase(SortCaptions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    grid->clearColumns();
    for (std::size_t i = 0; i < SortFields.size(); ++i)
        grid->addColumn(SortFields[i], SortCaptions[i]);
    cb_sorrend->clear();
    for (const std::string& caption : SortCaptions) cb_sorrend->addItem(ui::qs(caption));
    cb_sorrend->setCurrentIndex(SortCaptions.empty() ? -1 : 0);
    for (QLineEdit* edit : sb_data->client()->findChildren<QLineEdit*>())
        ui::moveFocusWithKeys(edit);
    // Must be cleared before the call below, which returns at once while it is true; the scrolls
    // during the opening were skipped, so the editor is filled here for the first time.
    firstShowing_ = false;
    showCurrentRow();
}

// Every mode other than "browse" counts as editing. Storing and cancelling are then enabled and
// the grid is locked; starting a change needs both "browse" and full access. The four step buttons
// are not touched here, so the row can still change during an update, which showCurrentRow allows
// for.
void Tugyfelfm::SetMode(const std::string& mode) {
    Mode = mode;
    l_state->setText(ui::qs(core::ModeCaption(mode)));
    const bool editing = mode != "browse";
    for (QWidget* finish : std::initializer_list<QWidget*>{b_post, b_cancel})
        finish->setEnabled(editing);
    for (QAction* finish : finishItems_) finish->setEnabled(editing);
    grid->setEnabled(!editing);
    const bool start = !editing && fullAccess_;
    for (QWidget* b : std::initializer_list<QWidget*>{b_insert, b_edit, b_delete, b_aktuj})
        b->setEnabled(start);
    for (QAction* item : startItems_) item->setEnabled(start);
}

void Tugyfelfm::showCurrentRow() {
    if (firstShowing_ || !q_torzs.Active()) return;
    if (q_torzs.IsEmpty()) {
        core::ClearFieldEditor(*sb_data);
        return;
    }
    core::FillFieldEditor(q_torzs, *sb_data);
    // The lookups follow the values, so they are refreshed only after the editor has been filled
    // from the row.
    for (auto* panel : sb_data->findChildren<VezerloPanel*>()) panel->refreshLookups();
    // Moving while a row is changed makes the row moved to the one being changed.
    if (Mode == "update") {
        OldCode = q_torzs.FieldByName("KOD").AsString();
        // FIZMOD may be absent from the list, and OldPayMode is then empty; KOD is taken for
        // granted.
        OldPayMode = q_torzs.FindField("FIZMOD") ? q_torzs.FieldByName("FIZMOD").AsString() : "";
    }
}

// Shared gate of closing, filtering and sorting: true means the user has already been told, so the
// caller only has to stop.
bool Tugyfelfm::refusedWhileEditing() {
    if (Mode == "browse") return false;
    core::showUserMessage(kBusy);
    return true;
}

void Tugyfelfm::FormClose(ui::CloseAction& action) {
    if (refusedWhileEditing()) {
        action = ui::CloseAction::None;
        return;
    }
    // KOD has to be read before the list is closed. An empty list leaves the earlier LastCode in
    // place, and the next showing uses it to find the row again.
    if (q_torzs.Active() && !q_torzs.IsEmpty()) LastCode = q_torzs.FieldByName("KOD").AsString();
    q_torzs.Close();
}

void RegisterCustomerForm() {
    core::RegisterFormClass<Tugyfelfm>("Tugyfelfm");
}

}  // namespace zerib::masterdata
