/*
 * Shows one cell of a query result as read-only text in a modal window and lets the user walk
 * through the result from there. ShowCell keeps pointers to the caller's dataset and grid, fills
 * the window through refresh and then blocks until it is closed. Arrow buttons and arrow keys both
 * end in BB_NEXTClick, which moves the dataset's record or the grid's current column and
 * refreshes. The window has no position of its own, so the moves remain in the caller's objects,
 * and both must outlive the modal call.
 */
#include "brindel5blob.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::querybuilder {

namespace {

db::Field* fieldOfColumn(db::Dataset& result, ui::DBGrid& grid, int column) {
    // The column is matched by field name, not by number, so grid and dataset may order their
    // columns differently. Callers must expect nullptr.
    if (column < 0 || column >= static_cast<int>(grid.model()->columnCount())) return nullptr;
    return result.FindField(grid.column(column).fieldName);
}

}  // namespace

Tbrindel5BlobFm::Tbrindel5BlobFm() : ui::Form("brindel5Blob") {
    setCaption("memo");
    ui::FormBuilder build(*this);
    l_fej = build.label("l_fej", "");
    QFont bold = l_fej->font();
    bold.setBold(true);
    l_fej->setFont(bold);
    build.column()->addWidget(l_fej);
    Memo1 = build.make<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
    QFont big = Memo1->font();
    big.setPixelSize(16);
    Memo1->setFont(big);
    build.column()->addWidget(Memo1, 1);
    BB_LEFT = build.button("BB_LEFT", "◀");
    BB_PREV = build.button("BB_PREV", "▲");
    BB_RIGHT = build.button("BB_RIGHT", "▶");
    BB_NEXT = build.button("BB_NEXT", "▼");
    b_vissza = build.button("b_vissza", "&Bezár");
    build.buttonBar({BB_LEFT, BB_PREV, BB_RIGHT, BB_NEXT, b_vissza});
    for (QPushButton* b : {BB_LEFT, BB_PREV, BB_RIGHT, BB_NEXT})
        ui::onClick(b, [this](QObject* sender) { BB_NEXTClick(sender); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    // Keys go to the widget that has the focus, so each one needs the handler for the arrows to
    // work everywhere.
    for (QWidget* w : std::initializer_list<QWidget*>{this, Memo1, BB_LEFT, BB_PREV, BB_RIGHT,
                                                      BB_NEXT, b_vissza})
        ui::onKeyDown(w, [this](QObject*, int& key, Qt::KeyboardModifiers) { Memo1KeyDown(key); });
    resize(520, 360);
}

bool Tbrindel5BlobFm::OpensOnClick(db::Dataset& result, ui::DBGrid& grid, int column) {
    const db::Field* f = fieldOfColumn(result, grid, column);
    return f && (f->DataType() == db::FieldType::Memo || f->DataType() == db::FieldType::Blob);
}

void Tbrindel5BlobFm::ShowCell(db::Dataset& result, ui::DBGrid& grid) {
    // refresh uses both pointers without a check, so they are set first.
    result_ = &result;
    grid_ = &grid;
    refresh();
    showModal();
}

void Tbrindel5BlobFm::refresh() {
    const int column = grid_->currentIndex().column();
    // With no current column the old heading and text stay.
    if (column < 0 || column >= static_cast<int>(grid_->model()->columnCount())) return;
    l_fej->setText(ui::qs(grid_->column(column).title.empty() ? grid_->column(column).fieldName
                                                              : grid_->column(column).title));
    const db::Field* f = fieldOfColumn(*result_, *grid_, column);
    // A missing field and a NULL value both show as empty text.
    Memo1->setPlainText(f && !f->IsNull() ? ui::qs(f->AsString()) : QString());
    ui::focusIfPossible(Memo1);
}

void Tbrindel5BlobFm::BB_NEXTClick(QObject* sender) {
    if (!result_ || !grid_) return;
    const QModelIndex at = grid_->currentIndex();
    const int columns = grid_->model()->columnCount();
    if (sender == BB_NEXT) {
        result_->Next();
    } else if (sender == BB_PREV) {
        result_->Prior();
    } else if (sender == BB_RIGHT && at.column() + 1 < columns) {
        grid_->setCurrentIndex(grid_->model()->index(at.row(), at.column() + 1));
    } else if (sender == BB_LEFT && at.column() > 0) {
        grid_->setCurrentIndex(grid_->model()->index(at.row(), at.column() - 1));
    }
    refresh();
}

void Tbrindel5BlobFm::Memo1KeyDown(int& key) {
    QObject* button = key == Qt::Key_Down    ? BB_NEXT
                      : key == Qt::Key_Up    ? BB_PREV
                      : key == Qt::Key_Right ? BB_RIGHT
                      : key == Qt::Key_Left  ? BB_LEFT
                                             : nullptr;
    if (!button) return;
    // Zeroing the key marks it as used, so the memo does not also move its cursor.
    key = 0;
    BB_NEXTClick(button);
}

}  // namespace zerib::querybuilder
