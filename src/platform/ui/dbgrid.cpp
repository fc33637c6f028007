/*
 * Shows a dataset's rows in a Qt table and keeps the current rows of both in step. Dataset
 * notifications lead to reload(), which rebuilds columns and resets the model, or to lighter steps
 * that move the current cell or repaint one row. The user's moves go the other way, from
 * currentChanged() to MoveBy, and following_ keeps one direction from setting off the other.
 * marks_ holds the selection as bookmarks, which showMarks() paints into Qt's selection model.
 * columns_ and widths_ run in parallel and must change together, since layout and dragging index
 * both by the same position.
 */
#include "dbgrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "application.h"
#include "platform/db/sqlparams.h"
#include "qtext.h"

namespace zerib::ui {

// Reads the row by its number, so a draw handler can look at any field, shown as a column or not,
// without moving the dataset's current row.
const db::Value& GridRow::value(std::string_view field) const {
    return dataset_.valueAt(row_, dataset_.FieldByName(field).Index());
}

// The dataset's rows as Qt's views read them. Row and column counts are those of the last
// reset: between resets the view never reads past what the dataset and the grid still have.
class DatasetTableModel : public QAbstractTableModel {
  public:
    explicit DatasetTableModel(DBGrid& grid) : grid_(grid) {}

    void reset() {
        // The counts change between the begin and end calls, where Qt expects it; views drop their
        // indexes and ask for the new counts afterwards.
        beginResetModel();
        const db::Dataset* ds = grid_.dataSet();
        rows_ = ds && ds->Active() ? ds->rowCount() : 0;
        columns_ = grid_.columnCount();
        endResetModel();
    }
    void rowUpdated(int row) {
        // Skips -1 (no current row) and a row added since the last reset, which the view has not
        // been told of yet.
        if (row >= 0 && row < rows_ && columns_ > 0)
            emit dataChanged(index(row, 0), index(row, columnCount({}) - 1));
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : columns_;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole) return {};
        const db::Field* field = fieldAt(index);
        if (!field) return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(
                Qt::AlignVCenter |
                (db::isNumericType(field->DataType()) ? Qt::AlignRight : Qt::AlignLeft));
        return qs(field->DisplayText(grid_.dataSet()->valueAt(index.row(), field->Index())));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole ||
            section >= grid_.columnCount())
            return {};
        return qs(grid_.column(section).title);
    }

  private:
    // The field of a cell the dataset can still show; nullptr otherwise.
    const db::Field* fieldAt(const QModelIndex& index) const {
        const db::Dataset* ds = grid_.dataSet();
        if (!ds || !ds->Active() || index.row() >= ds->rowCount() ||
            index.column() >= grid_.columnCount())
            return nullptr;
        // Looked up by name at each call, so the model keeps no field pointer that could outlast a
        // reopened dataset.
        return ds->FindField(grid_.column(index.column()).fieldName);
    }

    DBGrid& grid_;
    int rows_ = 0;
    int columns_ = 0;
};

namespace {

// The rows whose texts size a column. Further rows count only by their numbers, so a long
// list reloads as fast as a short one.
constexpr int SampledRows = 100;
// A text column grows to this many average characters at most; longer texts elide.
constexpr int TextCapChars = 40;

// The texts a column of the field must show whole: the values of the first rows and of the
// current row, a date's full form, and a number's smallest and largest values of all rows.
std::vector<std::string> widestCandidates(const db::Field& field, const db::Dataset& ds) {
    std::vector<std::string> texts;
    const int index = field.Index();
    const int rows = ds.Active() ? ds.rowCount() : 0;
    for (int row = 0; row < std::min(rows, SampledRows); ++row)
        texts.push_back(field.DisplayText(ds.valueAt(row, index)));
    // A current row inside the sample is already in the list; one further down is added so that it
    // shows whole as well.
    if (ds.currentRow() >= SampledRows && ds.currentRow() < rows)
        texts.push_back(field.DisplayText(ds.valueAt(ds.currentRow(), index)));
    // Measured even without rows, so an empty or all-null date column still has room for a date.
    if (field.DataType() == db::FieldType::DateTime)
        texts.push_back(db::DateTime{2088, 12, 28}.toText());
    if (db::isNumericType(field.DataType())) {
        // Row numbers of the extremes, -1 until a value that is not null turns up. Comparing
        // numbers avoids formatting a text per row. Both ends count because a minus sign can make
        // the smallest value the longest text: for 5, null, -1200, 300 the loop ends with rows 2
        // and 3, and just those two are formatted.
        int least = -1, most = -1;
        double low = 0, high = 0;
        for (int row = 0; row < rows; ++row) {
            const db::Value& v = ds.valueAt(row, index);
            if (v.isNull()) continue;
            const double x = v.asDouble();
            if (least < 0 || x < low) {
                least = row;
                low = x;
            }
            if (most < 0 || x > high) {
                most = row;
                high = x;
            }
        }
        for (int row : {least, most})
            if (row >= 0) texts.push_back(field.DisplayText(ds.valueAt(row, index)));
    }
    return texts;
}

// Lets the form's draw handler colour a cell. A handler that fails is reported once and
// dropped, so the grid does not raise the same error at every repaint.
class CellDelegate : public QStyledItemDelegate {
  public:
    CellDelegate(DBGrid& grid, std::function<void()> dropHandler)
        : QStyledItemDelegate(&grid), grid_(grid), dropHandler_(std::move(dropHandler)) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const DBGrid::DrawCellEvent& handler = grid_.drawCellHandler();
        const db::Dataset* ds = grid_.dataSet();
        if (!handler || !ds || !ds->Active() || index.row() >= ds->rowCount()) return;
        // Filled by the handler and applied only after it returns, so a cell whose handler throws
        // is drawn in the default style.
        CellStyle style;
        try {
            handler(&grid_, GridRow(*ds, index.row()), index.column(), style);
        } catch (...) {
            dropHandler_();
            // The exception is captured here, inside the catch block, because none is current any
            // more when the lambda runs. Queuing puts the report after the painting under way; if
            // the grid is destroyed first, Qt drops the call.
            QMetaObject::invokeMethod(
                &grid_,
                [error = std::current_exception()] {
                    if (Application* app = Application::instance()) app->handleException(error);
                },
                Qt::QueuedConnection);
            return;
        }
        // An invalid colour means the handler left it alone. The text colour goes to
        // HighlightedText too, so that it also holds on selected rows.
        if (style.textColor.isValid()) {
            option->palette.setColor(QPalette::Text, style.textColor);
            option->palette.setColor(QPalette::HighlightedText, style.textColor);
        }
        if (style.background.isValid()) option->backgroundBrush = style.background;
        if (style.bold) option->font.setBold(true);
    }

  private:
    DBGrid& grid_;
    std::function<void()> dropHandler_;
};

}  // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), DataLink(this), model_(std::make_unique<DatasetTableModel>(*this)) {
    setModel(model_.get());
    setItemDelegate(new CellDelegate(*this, [this] { onDrawCell_ = nullptr; }));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keeps Qt's own mouse and key handling from selecting; the highlight is written by
    // showMarks() alone.
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { columnDragged(oldVisual, newVisual); });
    // Programmatic widths arrive here as well; applyingLayout_ keeps those of applyColumnLayout()
    // from being recorded as the user's.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                // Hiding a column resizes it to nothing; that is no width of the user's.
                if (column < static_cast<int>(widths_.size()) && !applyingLayout_ && size > 0)
                    widths_[static_cast<std::size_t>(column)].byUser = size;
            });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (onTitleClick_) runGuarded([&] { onTitleClick_(this, column); });
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (onCellClick_ && index.isValid())
            runGuarded([&] { onCellClick_(this, index.column()); });
    });
}

DBGrid::~DBGrid() {
    // model_ is a member and is destroyed before the QTableView base, so the view has to let go of
    // it first.
    setModel(nullptr);
}

// The first call replaces the default columns built from the dataset; from then on the grid keeps
// its own list until clearColumns(). A width of 0 or less asks for nothing and leaves the column
// to its fitted width.
void DBGrid::addColumn(std::string_view fieldName, std::string_view title, int width) {
    if (!ownColumns_) {
        columns_.clear();
        widths_.clear();
        ownColumns_ = true;
    }
    columns_.push_back({std::string(fieldName), std::string(title), true});
    widths_.push_back({std::max(width, 0), 0, 0});
    // Makes reload() lay the columns out even on a closed dataset, where it otherwise leaves own
    // columns alone.
    laidOut_ = false;
    reload();
}

// The width asked for is a lower bound: 50 on a column whose texts need 80 gives 80. A width the
// user dragged is dropped, since it would win over this one. An index out of range is ignored.
void DBGrid::setColumnWidth(int column, int width) {
    if (column < 0 || column >= static_cast<int>(widths_.size())) return;
    ColumnWidth& w = widths_[static_cast<std::size_t>(column)];
    w.asked = std::max(width, 0);
    w.byUser = 0;
    applyColumnLayout();
}

void DBGrid::clearColumns() {
    ownColumns_ = false;
    columns_.clear();
    widths_.clear();
    laidOut_ = false;
    reload();
}

// Compares names without regard to ASCII case and returns the first match, or -1 when no column
// shows the field.
int DBGrid::columnOfField(std::string_view fieldName) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (db::upperAscii(columns_[i].fieldName) == db::upperAscii(fieldName))
            return static_cast<int>(i);
    return -1;
}

void DBGrid::setColumnTitle(int index, std::string_view title) {
    // at() throws std::out_of_range for a bad index. For a field the dataset has, an empty title
    // is replaced by the field's label at the next reload.
    columns_.at(static_cast<std::size_t>(index)).title = title;
    model_->headerDataChanged(Qt::Horizontal, index, index);
}

void DBGrid::setColumnVisible(int index, bool visible) {
    columns_.at(static_cast<std::size_t>(index)).visible = visible;
    applyColumnLayout();
}

void DBGrid::setMultiSelect(bool multiSelect) {
    multiSelect_ = multiSelect;
    if (!multiSelect) marks_.clear();
    showMarks();
}

void DBGrid::setRowSelect(bool rowSelect) {
    rowSelect_ = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
    showMarks();
}

std::vector<db::Bookmark> DBGrid::selectedRows(SelectionOrder order) const {
    const db::Dataset* ds = dataSet();
    std::vector<db::Bookmark> out;
    if (!ds || !ds->Active()) return out;
    // marks_ may still hold bookmarks of rows that are gone; they are left out here, not when the
    // row goes.
    for (db::Bookmark b : marks_)
        if (ds->BookmarkValid(b)) out.push_back(b);
    if (order == SelectionOrder::Dataset) {
        // Built once, so that the sort need not search the dataset at each comparison. Marks made
        // on rows 7, 2, a hidden row and 4 come out as 2, 4, 7, hidden: the hidden one gets
        // rowCount(), which is past any real position.
        std::unordered_map<db::Bookmark, int> position;
        for (int row = 0; row < ds->rowCount(); ++row) position[ds->bookmarkAt(row)] = row;
        // Valid bookmarks of rows the filter hides go last, in mark order.
        std::stable_sort(out.begin(), out.end(), [&](db::Bookmark a, db::Bookmark b) {
            const auto pa = position.find(a), pb = position.find(b);
            const int ra = pa == position.end() ? ds->rowCount() : pa->second;
            const int rb = pb == position.end() ? ds->rowCount() : pb->second;
            return ra < rb;
        });
    }
    return out;
}

bool DBGrid::currentRowSelected() const {
    const db::Dataset* ds = dataSet();
    if (!ds || !ds->Active() || ds->currentRow() < 0) return false;
    return std::find(marks_.begin(), marks_.end(), ds->bookmarkAt(ds->currentRow())) !=
           marks_.end();
}

void DBGrid::setCurrentRowSelected(bool selected) {
    const db::Dataset* ds = dataSet();
    if (!multiSelect_ || !ds || !ds->Active() || ds->currentRow() < 0) return;
    const db::Bookmark b = ds->bookmarkAt(ds->currentRow());
    // Erasing first keeps a bookmark in the list at most once; marking a row again moves it to the
    // end of the mark order.
    std::erase(marks_, b);
    if (selected) marks_.push_back(b);
    showMarks();
}

void DBGrid::clearSelectedRows() {
    marks_.clear();
    showMarks();
}

void DBGrid::refresh() {
    reload();
}

void DBGrid::activeChanged(db::Dataset&) {
    // Bookmarks live only as long as the rows they were taken from.
    marks_.clear();
    // A row number says nothing about the rows of another opening, so a range cannot start from
    // it.
    anchorRow_ = -1;
    reload();
}

void DBGrid::stateChanged(db::Dataset& ds) {
    // The model still has the count of its last reset, so a difference means that rows came or
    // went and the view needs a new reset. With equal counts, moving the current cell is enough.
    if (model_->rowCount({}) != (ds.Active() ? ds.rowCount() : 0))
        reload();
    else
        followDataset();
}

void DBGrid::fieldChanged(db::Dataset& ds, db::Field&) {
    // Repaints the whole row, not one cell, because a draw handler may colour other cells by this
    // field's value.
    model_->rowUpdated(ds.currentRow());
}

// The order matters: the model's reset reads the column count, the header has sections to size
// only after the reset, and the current cell, which the reset cleared, is restored last.
void DBGrid::reload() {
    if (!ownColumns_) buildDefaultColumns();
    // A column without a title of its own shows the field's label.
    if (const db::Dataset* ds = dataSet())
        for (GridColumn& c : columns_)
            if (const db::Field* f = c.title.empty() ? ds->FindField(c.fieldName) : nullptr)
                c.title = f->DisplayLabel();
    model_->reset();
    // A closed dataset has no rows to fit the columns to, and its rows fitted them while it
    // was open: columns of the grid's own keep the widths they were given.
    const db::Dataset* ds = dataSet();
    if (!(ownColumns_ && laidOut_ && ds && !ds->Active())) applyColumnLayout();
    followDataset();
}

void DBGrid::followDataset() {
    const db::Dataset* ds = dataSet();
    // Tells currentChanged() that this move comes from the dataset, so it is not sent back as a
    // MoveBy.
    following_ = true;
    if (ds && ds->Active() && ds->currentRow() >= 0 && ds->currentRow() < model_->rowCount({})) {
        // After a reset the current index is invalid and its column -1, which becomes 0. A valid
        // column is kept, cut to the last one if there are fewer now.
        const int column = std::max(currentIndex().column(), 0);
        setCurrentIndex(model_->index(ds->currentRow(),
                                      std::min(column, std::max(model_->columnCount({}) - 1, 0))));
        scrollTo(currentIndex());
    }
    following_ = false;
    showMarks();
}

// Rebuilds the whole highlight from marks_. With no marks it falls back to the current row or
// cell, so in a multi-select grid a highlighted row is not necessarily a marked one:
// selectedRows() can be empty while the current row looks selected.
void DBGrid::showMarks() {
    QItemSelectionModel* selection = selectionModel();
    const db::Dataset* ds = dataSet();
    if (!selection || !ds || !ds->Active() || model_->rowCount({}) == 0 ||
        model_->columnCount({}) == 0) {
        if (selection) selection->clearSelection();
        return;
    }
    QItemSelection rows;
    const int last = model_->columnCount({}) - 1;
    if (multiSelect_ && !marks_.empty()) {
        // A set keeps the walk over all rows linear; searching marks_ for each row would cost rows
        // times marks.
        const std::unordered_set<db::Bookmark> marked(marks_.begin(), marks_.end());
        const int count = std::min(ds->rowCount(), model_->rowCount({}));
        for (int row = 0; row < count; ++row)
            if (marked.count(ds->bookmarkAt(row)))
                rows.select(model_->index(row, 0), model_->index(row, last));
    } else if (currentIndex().isValid()) {
        const int row = currentIndex().row();
        if (rowSelect_ || multiSelect_)
            rows.select(model_->index(row, 0), model_->index(row, last));
        else
            rows.select(currentIndex(), currentIndex());
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::Dataset* ds = dataSet();
    if (following_ || !current.isValid() || !ds || !ds->Active()) return;
    if (current.row() != ds->currentRow()) {
        const int target = current.row();
        // MoveBy takes a distance: going from row 3 to row 7 asks for 4. The move may write the
        // row being left, and that can fail.
        runGuarded([&] { ds->MoveBy(target - ds->currentRow()); });
        if (ds->currentRow() != target)
            // The row could not be left (its post failed): the grid goes back to it.
            QMetaObject::invokeMethod(
                this, [this] { followDataset(); }, Qt::QueuedConnection);
    }
    showMarks();
}

void DBGrid::mousePressEvent(QMouseEvent* event) {
    // Comes first because it moves the dataset through currentChanged(). If the old row could not
    // be left, the dataset's row differs from the clicked one and the marks stay as they were.
    QTableView::mousePressEvent(event);
    const db::Dataset* ds = dataSet();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!multiSelect_ || !at.isValid() || !ds || !ds->Active() || ds->currentRow() != at.row())
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ControlModifier) {
        setCurrentRowSelected(!currentRowSelected());
    } else if ((mods & Qt::ShiftModifier) && anchorRow_ >= 0) {
        markRange(anchorRow_, at.row());
    } else {
        marks_.clear();
        setCurrentRowSelected(true);
    }
    // Shift keeps the anchor, so further ranges start from the same row. A click on 3 and a
    // Shift-click on 6 mark 3 to 6; a Shift-click on 1 then adds 2 and 1, as ranges add marks and
    // remove none.
    if (!(mods & Qt::ShiftModifier)) anchorRow_ = at.row();
    showMarks();
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    const db::Dataset* ds = dataSet();
    // Taken before Qt handles the key; comparing it with the row afterwards catches whatever key
    // moved the row. Shift+PageDown from row 2 to row 12 marks both ends and the rows passed over.
    const int before = ds && ds->Active() ? ds->currentRow() : -1;
    QTableView::keyPressEvent(event);
    const int after = ds && ds->Active() ? ds->currentRow() : -1;
    if (!multiSelect_ || before < 0 || after == before) return;
    if (event->modifiers() & Qt::ShiftModifier) {
        markRange(before, after);
    } else {
        // Moving without Shift drops the marks, as a plain click does.
        marks_.clear();
        anchorRow_ = after;
    }
    showMarks();
}

// Walks from the start towards the end, both included, so the mark order follows the user's
// direction: 5 to 3 adds 5, 4, 3. Rows already marked keep their place, and numbers outside the
// dataset are skipped. A dataset must be bound; both callers have checked that.
void DBGrid::markRange(int fromRow, int toRow) {
    const db::Dataset* ds = dataSet();
    const int step = toRow >= fromRow ? 1 : -1;
    for (int row = fromRow;; row += step) {
        if (row >= 0 && row < ds->rowCount()) {
            const db::Bookmark b = ds->bookmarkAt(row);
            if (std::find(marks_.begin(), marks_.end(), b) == marks_.end()) marks_.push_back(b);
        }
        if (row == toRow) break;
    }
}

void DBGrid::columnDragged(int oldVisual, int newVisual) {
    if (undoingDrag_ || oldVisual == newVisual) return;
    // The header puts the section back; the column itself moves, so that column indexes
    // stay the positions on screen.
    undoingDrag_ = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    undoingDrag_ = false;
    const auto from = static_cast<std::ptrdiff_t>(oldVisual);
    const auto to = static_cast<std::ptrdiff_t>(newVisual);
    // The target is the position in the finished list, so it needs no correction after the erase:
    // moving A from 0 to 2 in A, B, C leaves B, C and then gives B, C, A.
    auto move = [&](auto& list) {
        auto item = list[static_cast<std::size_t>(from)];
        list.erase(list.begin() + from);
        list.insert(list.begin() + to, item);
    };
    move(columns_);
    move(widths_);
    model_->reset();
    // The header's sizes belong to positions, so they are set anew to follow the widths that moved
    // with their columns.
    applyColumnLayout();
    followDataset();
    if (onColumnMoved_) runGuarded([&] { onColumnMoved_(this, oldVisual, newVisual); });
}

void DBGrid::buildDefaultColumns() {
    const db::Dataset* ds = dataSet();
    std::vector<GridColumn> fresh;
    if (ds)
        for (const db::Field* f : ds->fieldList())
            if (f->Visible()) fresh.push_back({f->FieldName(), f->DisplayLabel(), true});
    // With the same fields, titles and order, the columns stay, and with them hidden flags and the
    // user's widths. Any difference replaces both lists and starts the widths afresh.
    const bool same = std::equal(fresh.begin(), fresh.end(), columns_.begin(), columns_.end(),
                                 [](const GridColumn& a, const GridColumn& b) {
                                     return a.fieldName == b.fieldName && a.title == b.title;
                                 });
    if (same) return;
    columns_ = std::move(fresh);
    widths_.assign(columns_.size(), {});
}

int DBGrid::fittedWidth(int column) const {
    const db::Dataset* ds = dataSet();
    const db::Field* field =
        ds ? ds->FindField(columns_[static_cast<std::size_t>(column)].fieldName) : nullptr;
    const QFontMetrics metrics = fontMetrics();
    const int averageChar = metrics.averageCharWidth();
    int text = 0;
    if (!field) {
        // Without a field there is nothing to measure; ten average characters stand in until there
        // is.
        text = 10 * averageChar;
    } else {
        for (const std::string& value : widestCandidates(*field, *ds))
            text = std::max(text, metrics.horizontalAdvance(qs(value)));
        // Numbers and dates keep their measured width. Other texts get at least the declared width
        // and at most the cap: with 7-pixel characters, a size of 60 asks for 420 pixels and is
        // cut to 280, while a size of 10 with a 150-pixel sample gives 150.
        if (!db::isNumericType(field->DataType()) && field->DataType() != db::FieldType::DateTime) {
            const int chars = field->DisplayWidth() > 0 ? field->DisplayWidth() : field->Size();
            text = std::min(std::max(text, chars * averageChar), TextCapChars * averageChar);
        }
    }
    // The cell draws its text inside a margin on either side and the grid line; a pixel more
    // keeps a fractional text width from eliding.
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    // The header's own hint is the lower limit, so a short value does not cut off a long title.
    return std::max(text + margins, horizontalHeader()->sectionSizeHint(column));
}

void DBGrid::applyColumnLayout() {
    // Remembered and restored, so that a nested call does not clear the flag for the outer one.
    const bool nested = applyingLayout_;
    applyingLayout_ = true;
    const db::Dataset* ds = dataSet();
    for (int i = 0; i < columnCount() && i < static_cast<int>(widths_.size()); ++i) {
        const auto at = static_cast<std::size_t>(i);
        ColumnWidth& w = widths_[at];
        // A width the user dragged wins outright, even if texts elide. Otherwise the largest of
        // the others counts, and fitted just grows: a column fitted to 120 stays at 120 when later
        // rows need 90, so reloads do not make it jump.
        int width = w.byUser;
        if (width == 0) {
            const int fit = fittedWidth(i);
            // Kept once the field is there to measure.
            if (ds && ds->FindField(columns_[at].fieldName)) w.fitted = std::max(w.fitted, fit);
            width = std::max({w.asked, w.fitted, fit});
        }
        // The qualified call sets the view's width; DBGrid::setColumnWidth would store it as asked
        // for and call this method again.
        QTableView::setColumnWidth(i, width);
        setColumnHidden(i, !columns_[at].visible);
    }
    laidOut_ = true;
    applyingLayout_ = nested;
}

}  // namespace zerib::ui
