/*
 * Turns a grid's marks into row numbers and hands them to the dataset version of
 * CollectSelectedDocs, which applies the document checks.
 */
#include "doclockui.h"

#include <vector>

#include "core/doclock.h"
#include "platform/ui/dbgrid.h"

namespace zerib::core {

namespace {

// The visible row of a bookmark; -1 when the row is no longer shown.
int rowOfBookmark(const db::Dataset& list, db::Bookmark bookmark) {
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.bookmarkAt(row) == bookmark) return row;
    return -1;
}

}  // namespace

std::string CollectSelectedDocs(Td& td, ui::DBGrid& Grid, const std::string& KeyField,
                                const std::string& SameField, const std::string& AllowedType,
                                const std::string& EmptyFields) {
    const db::Dataset* list = Grid.dataSet();
    if (!list || !list->Active()) return {};
    std::vector<int> rows;
    const std::vector<db::Bookmark> marked = Grid.selectedRows(ui::SelectionOrder::Marked);
    // A single mark counts as none: with only row 7 marked and row 2 current, rows becomes {2}.
    if (marked.size() < 2) {
        if (list->currentRow() >= 0) rows.push_back(list->currentRow());
    } else {
        // Marks on rows no longer shown are dropped, so two marks may leave one row or none; the
        // current row does not step in then.
        for (db::Bookmark bookmark : marked)
            if (int row = rowOfBookmark(*list, bookmark); row >= 0) rows.push_back(row);
    }
    return CollectSelectedDocs(td, *list, rows, KeyField, SameField, AllowedType, EmptyFields);
}

}  // namespace zerib::core
