#pragma once

#include <QColor>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datasource.h"
#include "events.h"

namespace zerib::ui {

class DatasetTableModel;

struct GridColumn {
    std::string fieldName;
    std::string title;
    bool visible = true;
};

// How one cell is drawn; an invalid colour leaves the grid's own.
struct CellStyle {
    QColor textColor;
    QColor background;
    bool bold = false;
};

// A row of the grid's dataset as a draw handler reads it, without moving the dataset.
class GridRow {
  public:
    GridRow(const db::Dataset& dataset, int row) : dataset_(dataset), row_(row) {}
    int row() const { return row_; }
    bool isCurrent() const { return row_ == dataset_.currentRow(); }
    // An unknown field name raises DatabaseError.
    const db::Value& value(std::string_view field) const;

  private:
    const db::Dataset& dataset_;
    int row_;
};

// Selected rows in the order the user marked them, or in the dataset's row order.
enum class SelectionOrder { Marked, Dataset };

// A read-only grid over the data source's dataset. Its current row is the dataset's. Its
// columns are bound to fields (without columns of its own it shows every visible field);
// each column index is the column's position on screen, also after the user moves one.
// With multi-select a click marks the row (Ctrl toggles it, Shift marks a range), and the
// marked rows come back as bookmarks.
class DBGrid : public QTableView, public DataLink {
    Q_OBJECT
  public:
    using CellEvent = std::function<void(QObject* sender, int column)>;
    using ColumnMovedEvent = std::function<void(QObject* sender, int from, int to)>;
    using DrawCellEvent =
        std::function<void(QObject* sender, const GridRow& row, int column, CellStyle& style)>;

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    // Columns. A column is as wide as its title and its values need: a number as its widest
    // value formatted by the field's mask, a date as its full form, a text as its widest
    // value or its field's display width, up to a cap beyond which long texts elide. A width
    // given here (or by setColumnWidth) is the least the column gets; only the user's own
    // resizing makes it narrower. An empty title shows the field's label.
    void addColumn(std::string_view fieldName, std::string_view title = {}, int width = 0);
    // The least width of a column, as addColumn's width. Hides QTableView's, which would
    // fix the width whatever the values need.
    void setColumnWidth(int column, int width);
    // Back to the dataset's visible fields.
    void clearColumns();
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const GridColumn& column(int index) const {
        return columns_.at(static_cast<std::size_t>(index));
    }
    int columnOfField(std::string_view fieldName) const;  // -1 when no column shows it
    void setColumnTitle(int index, std::string_view title);
    void setColumnVisible(int index, bool visible);

    void setMultiSelect(bool multiSelect);
    bool multiSelect() const { return multiSelect_; }
    // The whole current row is highlighted rather than its cell.
    void setRowSelect(bool rowSelect);

    std::vector<db::Bookmark> selectedRows(SelectionOrder order) const;
    int selectedCount() const {
        return static_cast<int>(selectedRows(SelectionOrder::Marked).size());
    }
    bool currentRowSelected() const;
    void setCurrentRowSelected(bool selected);
    void clearSelectedRows();

    // A click on a cell, after the current row moved to it.
    void setOnCellClick(CellEvent handler) { onCellClick_ = std::move(handler); }
    void setOnTitleClick(CellEvent handler) { onTitleClick_ = std::move(handler); }
    // After the user moved a column: its old and new position.
    void setOnColumnMoved(ColumnMovedEvent handler) { onColumnMoved_ = std::move(handler); }
    void setOnDrawCell(DrawCellEvent handler) { onDrawCell_ = std::move(handler); }
    const DrawCellEvent& drawCellHandler() const { return onDrawCell_; }

  protected:
    void refresh() override;
    void activeChanged(db::Dataset&) override;
    void stateChanged(db::Dataset&) override;
    void rowChanged(db::Dataset&) override { followDataset(); }
    void rowsChanged(db::Dataset&) override { reload(); }
    void fieldChanged(db::Dataset&, db::Field&) override;
    void layoutChanged(db::Dataset&) override { reload(); }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void reload();
    void followDataset();
    void showMarks();
    void markRange(int fromRow, int toRow);
    void columnDragged(int oldVisual, int newVisual);
    void buildDefaultColumns();
    int fittedWidth(int column) const;
    void applyColumnLayout();

    struct ColumnWidth {
        int asked = 0;   // the least width the form gave
        int fitted = 0;  // what the values needed so far; only grows, so columns stay put
        int byUser = 0;  // the user's own width, kept as it is
    };

    std::unique_ptr<DatasetTableModel> model_;
    std::vector<GridColumn> columns_;
    std::vector<ColumnWidth> widths_;  // per column, in pixels
    bool ownColumns_ = false;
    bool applyingLayout_ = false;
    bool laidOut_ = false;  // the widths of the columns as they stand were applied
    bool multiSelect_ = false;
    bool rowSelect_ = false;
    bool following_ = false;
    bool undoingDrag_ = false;
    std::vector<db::Bookmark> marks_;  // in mark order
    int anchorRow_ = -1;               // where a Shift range starts
    CellEvent onCellClick_, onTitleClick_;
    ColumnMovedEvent onColumnMoved_;
    DrawCellEvent onDrawCell_;
};

}  // namespace zerib::ui
