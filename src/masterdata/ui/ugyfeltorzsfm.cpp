/*
 * Lets the user browse and maintain the partner table, and also serves as a chooser for other
 * forms. FormShow checks the rights, opens the filtered list, prepares editing and positions the
 * list; from then on the filters and the sort choice rewrite the query, while typing in the search
 * field moves within it. Edits go through the dataset's events, which call the shared store and
 * delete functions. The old code and payment mode saved when an edit begins are handed over at
 * posting. A chooser's result is chosen_ plus the row left current.
 */
#include "ugyfeltorzsfm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "core/dat.h"
#include "core/menujog.h"
#include "core/tableaccess.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

namespace zerib::masterdata {

Tugyfeltorzsfm::Tugyfeltorzsfm(core::Td& td)
    : ui::Form("ugyfeltorzsfm"), td_(td), q_torzs(td.db1, "q_torzs"), ds_torzs(this, "ds_torzs") {
    setCaption("Ügyfél törzs karbantartás");
    ui::FormBuilder build(*this);
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    buildMenu();

    auto* header = new QHBoxLayout;
    navi = build.make<ui::DBNavigator>("navi");
    navi->setVisibleButtons(
        {ui::NavigateButton::First, ui::NavigateButton::Prior, ui::NavigateButton::Next,
         ui::NavigateButton::Last, ui::NavigateButton::Insert, ui::NavigateButton::Delete,
         ui::NavigateButton::Edit, ui::NavigateButton::Post, ui::NavigateButton::Cancel});
    navi->setConfirmDelete(false);  // the delete check asks itself
    header->addWidget(navi);
    auto* search = build.make<QGroupBox>("GroupBox1");
    search->setTitle(ui::qs("K&eresés"));
    auto* searchRow = new QHBoxLayout(search);
    cb_sorrend = build.make<QComboBox>("cb_sorrend", search);
    cb_sorrend->setMinimumWidth(140);
    e_keres = build.edit("e_keres", {}, search);
    searchRow->addWidget(cb_sorrend);
    searchRow->addWidget(e_keres, 1);
    header->addWidget(search, 1);
    b_kivalaszt = build.button("b_kivalaszt", "Kiválaszt");
    header->addWidget(b_kivalaszt);
    build.column()->addLayout(header);

    auto* splitter = build.make<QSplitter>("Splitter1");
    splitter->setOrientation(Qt::Vertical);
    sbox = build.make<ui::ScrollBox>("sbox", splitter);
    grid = build.make<ui::DBGrid>("grid", splitter);
    grid->setDataSource(&ds_torzs);
    grid->setRowSelect(true);
    grid->setMultiSelect(true);
    // Cells cannot be edited in place, so the grid just shows and selects rows, and changes begin
    // from the navigator or the menu.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    splitter->addWidget(sbox);
    splitter->addWidget(grid);
    build.column()->addWidget(splitter, 1);
    resize(900, 650);
    sbox->resize(880, 354);
}

// The panel is released first, while the form's query, data source and controls still exist.
Tugyfeltorzsfm::~Tugyfeltorzsfm() {
    panel_.reset();
}

void Tugyfeltorzsfm::FormCreate() {
    bindMode("CallerCode", &CallerCode);
    bindMode("StartKey", &StartKey);
    bindMode("SelectedCode", &SelectedCode);
    bindMode("SortFieldName", &SortFieldName);
    bindMode("SelectAllowed", &SelectAllowed);
    q_torzs.SetUpdateObject(&U_torzs);
    ds_torzs.setDataSet(&q_torzs);
    // Editing must be started on purpose; without this, touching a bound control could put the row
    // into edit state.
    ds_torzs.setAutoEdit(false);
    navi->setDataSource(&ds_torzs);
    q_torzs.AfterInsert = [this](db::Dataset& rows) {
        FillNewCustomer(td_, rows, cashPayMode_);
        // No payment mode is "x": a new row always gets the payment stamp.
        OldPayMode.assign(1, 'x');
        OldCode.clear();
    };
    // Runs before the row changes, so it still reads the stored values. BeforePost passes them on,
    // and they are what tells an altered code or payment mode from the original.
    q_torzs.BeforeEdit = [this](db::Dataset& rows) {
        OldPayMode = rows.FieldByName("FIZMOD").AsString();
        OldCode = rows.FieldByName("KOD").AsString();
    };
    q_torzs.BeforePost = [this](db::Dataset& rows) {
        StoreCustomer(td_, rows, {OldCode, OldPayMode}, panelEdits(),
                      [this](const std::string& field) { focusField(field); });
    };
    q_torzs.AfterPost = [this](db::Dataset&) { afterPost(); };
    q_torzs.BeforeDelete = [this](db::Dataset& rows) { DeleteCustomer(td_, rows); };
    ui::onClick(b_kivalaszt, [this](QObject*) { choose(); });
    // The handler is always attached and asks SelectAllowed at the double click, because the same
    // form may be shown as a chooser one time and not the next.
    ui::onDblClick(grid, [this](QObject*) {
        if (SelectAllowed) choose();
    });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // positionList has to call cb_sorrendChange itself.
    QObject::connect(cb_sorrend, &QComboBox::activated, this,
                     [this] { ui::runGuarded([this] { cb_sorrendChange(); }); });
    // This signal also fires when the program changes the text, so filling in the start key in
    // cb_sorrendChange runs the search as if it had been typed.
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this](const QString& text) {
        ui::runGuarded([this, &text] { e_keresChange(ui::utf8(text)); });
    });
}

bool Tugyfeltorzsfm::openAllowed() {
    const std::optional<core::TableCatalogueRow> row =
        core::ReadTableCatalogue(td_, kCustomerTable);
    // A table without a catalogue row is not restricted: viewing is allowed, and editing then
    // depends on the Ujfelvitel item alone.
    if (row && !core::HasRight(td_, row->viewRight)) {
        std::string denied = "Sajnos Önnek nincs joga az alábbi táblát megtekinteni:\r";
        core::showUserMessage(denied.append(row->title));
        return false;
    }
    const bool editable = (!row || core::HasRight(td_, row->editRight)) && Ujfelvitel->isEnabled();
    // The query is closed before the update mode is switched. FormShow later reads CachedUpdates
    // as the sign that the list may be edited.
    q_torzs.Close();
    q_torzs.SetCachedUpdates(editable);
    return true;
}

// The order of the steps counts: the rights decide whether the list opens at all, and positioning
// needs it open. Without the viewing right the form still appears and its panel is built, but no
// rows are loaded.
void Tugyfeltorzsfm::FormShow() {
    QWidget::move(x(), 20);
    chosen_ = false;
    b_kivalaszt->setVisible(SelectAllowed);
    const bool mayView = openAllowed();
    if (mayView) csakaktivClick();
    if (!panelBuilt_) buildPanel();
    if (mayView && q_torzs.CachedUpdates()) {
        int keys = 1;
        // The update statements are prepared only for a list that may be edited.
        td_.BuildUpdateSQL(kCustomerTable, q_torzs, keys);
    }
    // The code can be edited only if it is allowed in general and no caller has passed its own
    // code.
    if (codeEdit_) codeEdit_->setEnabled(codeEditAllowed_ && CallerCode.empty());
    // Hints are copied only when their number matches the navigator's; a longer list would write
    // past the end of the fixed array.
    if (td_.NavigatorHints.size() == ui::navigatorHints.size()) {
        std::array<std::string, ui::navigatorHints.size()> hints;
        std::copy(td_.NavigatorHints.begin(), td_.NavigatorHints.end(), hints.begin());
        navi->setHints(hints);
    }
    if (mayView) positionList();
    // Looked up once and kept for new rows; an empty result is asked for again at the next
    // showing.
    if (cashPayMode_.empty()) cashPayMode_ = SmallestCashPayMode(td_);
}

// Without a start key the list takes the first sort field, or none (-1) if there are no fields,
// and goes to the first row. With a key it sorts by SortFieldName, where the key is then searched;
// an unknown field leaves the list as it is.
void Tugyfeltorzsfm::positionList() {
    if (StartKey.empty()) {
        cb_sorrend->setCurrentIndex(SortFields.empty() ? -1 : 0);
        cb_sorrendChange();
        q_torzs.First();
        return;
    }
    const int index = sortIndexOf(SortFieldName);
    if (index < 0) return;
    cb_sorrend->setCurrentIndex(index);
    cb_sorrendChange();
}

int Tugyfeltorzsfm::sortIndexOf(const std::string& field) const {
    const std::string wanted = text::toUpper(field);
    for (std::size_t i = 0; i < SortFields.size(); ++i)
        if (text::toUpper(SortFields[i]) == wanted) return static_cast<int>(i);
    return -1;
}

// An empty text means no usable choice, either nothing selected or an index beyond the fields.
// Callers treat it as no sorting.
std::string Tugyfeltorzsfm::sortField() const {
    const int index = cb_sorrend->currentIndex();
    return index >= 0 && index < static_cast<int>(SortFields.size()) ? SortFields[index] : "";
}

void Tugyfeltorzsfm::csakaktivClick(QAction* clicked) {
    if (refusedWhileEditing()) return;
    // Called without an item, as from FormShow, it reloads the list with the ticks unchanged. The
    // tick is turned before the filter is read, so the new state already counts.
    if (clicked) ui::setChecked(clicked, !clicked->property(ui::checkedProperty).toBool());
    const CustomerListFilter filter{csakaktiv->property(ui::checkedProperty).toBool(),
                                    csakvevo->property(ui::checkedProperty).toBool(),
                                    csakszallito->property(ui::checkedProperty).toBool()};
    q_torzs.Close();
    q_torzs.SQL().Assign(CustomerListQuery(filter, sortField(), SelectedCode));
    q_torzs.Open();
    applyFieldFormats();
    // Reopening loses the position, so the text in the search field is searched again.
    e_keresChange(ui::utf8(e_keres->text()));
}

void Tugyfeltorzsfm::cb_sorrendChange() {
    const std::string field = sortField();
    if (field.empty() || !q_torzs.Active() || refusedWhileEditing()) return;
    const std::string order = CustomerOrderLine(field);
    // Index 2, the third line, is where the query keeps its order, and the layout of
    // CustomerListQuery has to respect that. Choosing the current order again finds the same line
    // and spares a reopening.
    if (q_torzs.SQL().Count() > 2 && q_torzs.SQL()[2] == order) return;
    q_torzs.Close();
    q_torzs.SQL().SetStrings(2, order);
    q_torzs.Open();
    applyFieldFormats();
    // Reopening may have reset the column titles, so the captions are set again; fields without a
    // grid column are skipped.
    for (std::size_t i = 0; i < SortFields.size(); ++i)
        if (const int column = grid->columnOfField(SortFields[i]); column >= 0)
            grid->setColumnTitle(column, SortCaptions[i]);
    const db::Field* sorted = q_torzs.FindField(field);
    const int width = sorted && sorted->DisplayWidth() > 0 ? sorted->DisplayWidth() : 32767;
    e_keres->setMaxLength(width);
    const QString typed = e_keres->text();
    // Text already typed wins over the start key, and either is cut to the column's width: with a
    // width of 10, a 12-character key keeps its first 10.
    e_keres->setText((!typed.isEmpty() || StartKey.empty() ? typed : ui::qs(StartKey)).left(width));
    e_keres->setFocus();
}

void Tugyfeltorzsfm::e_keresChange(const std::string& typed) {
    // While a row is being edited the search must not move, since leaving the row would interfere
    // with the edit.
    if (!q_torzs.Active() || editing()) return;
    const std::string wanted = text::trim(typed);
    const std::string field = sortField();
    if (wanted.empty() || field.empty()) {
        q_torzs.First();
        return;
    }
    db::LocateOptions options;
    // Case is ignored and the beginning is enough, so "kov" can find "Kovács"; blank text goes to
    // the first row instead.
    options.caseInsensitive = true;
    options.partialKey = true;
    q_torzs.Locate(field, db::Value(wanted), options);
}

// The fields are set before showModal because FormShow reads them. The answer is true only if the
// user chose a row, as every showing starts with chosen_ false.
bool Tugyfeltorzsfm::PickCustomer(const std::string& searchText, const std::string& searchField) {
    SortFieldName = searchField;
    CallerCode.clear();
    StartKey = searchText;
    SelectAllowed = true;
    showModal();
    return chosen_;
}

void Tugyfeltorzsfm::choose() {
    chosen_ = true;
    close();
}

void Tugyfeltorzsfm::FormClose(ui::CloseAction& action) {
    // An unfinished edit keeps the form open, so the query is not closed under it.
    if (refusedWhileEditing()) {
        action = ui::CloseAction::None;
        return;
    }
    // The code of the last row is kept for the caller and for the next list query, which receives
    // it as SelectedCode.
    if (q_torzs.Active() && !q_torzs.IsEmpty())
        SelectedCode = q_torzs.FieldByName("KOD").AsString();
    // A chooser's caller reads the chosen row after the form closed.
    if (!SelectAllowed) q_torzs.Close();
}

void RegisterCustomerMaster() {
    core::RegisterFormClass<Tugyfeltorzsfm>("Tugyfeltorzsfm");
}

}  // namespace zerib::masterdata
