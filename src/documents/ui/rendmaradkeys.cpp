/*
 * Collects the document keys of the rows marked in a grid by walking its dataset from bookmark to
 * bookmark.
 */
#include "rendmaradkeys.h"

#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"

namespace zerib::documents {

namespace {

TBizonylatkulcs currentKey(const db::Dataset& rows) {
    return {text::trim(rows.FieldByName("TIPUS").AsString()),
            text::trim(rows.FieldByName("BIZONYLAT").AsString()),
            static_cast<int>(rows.FieldByName("VERZIO").AsInteger())};
}

}  // namespace

int SelectedDocumentKeys(const ui::DBGrid& Grid, TSzelekted& Keys, ui::SelectionOrder Order) {
    Keys.clear();
    db::Dataset& rows = *Grid.dataSource()->dataSet();
    const std::vector<db::Bookmark> marks = Grid.selectedRows(Order);
    // A single mark is not looked at: the key comes from the current row, even if another row is
    // marked.
    if (marks.size() < 2) {
        Keys.push_back(currentKey(rows));
        return 1;
    }
    const db::Bookmark current = rows.GetBookmark();
    // Keeps the grid from following the walk; the old row is restored before the controls are
    // enabled again.
    rows.DisableControls();
    for (db::Bookmark mark : marks) {
        rows.GotoBookmark(mark);
        Keys.push_back(currentKey(rows));
    }
    rows.GotoBookmark(current);
    rows.EnableControls();
    return static_cast<int>(Keys.size());
}

}  // namespace zerib::documents
