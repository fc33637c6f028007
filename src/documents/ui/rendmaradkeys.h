#pragma once

#include "documents/rendmarad.h"
#include "platform/ui/dbgrid.h"

// The documents marked in a list grid, as the keys the order carry-over takes.
namespace zerib::ui {
class DBGrid;
}

namespace zerib::documents {

// The keys (TIPUS, BIZONYLAT, VERZIO of the grid's dataset) of the marked rows in the
// dataset's row order, or in the order they were marked; with fewer than two marked, the
// current row's alone. Their number. The dataset stays on the row it stood on.
int SelectedDocumentKeys(const ui::DBGrid& Grid, TSzelekted& Keys,
                         ui::SelectionOrder Order = ui::SelectionOrder::Dataset);

}  // namespace zerib::documents
