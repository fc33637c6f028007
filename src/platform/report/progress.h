#pragma once

#include <functional>
#include <optional>

namespace zerib::report {

// Where a run stands: what a progress bar shows while a long report is being made.
struct RunProgress {
    int rows = 0;                 // rows of the report's data done
    int pages = 0;                // pages made so far, the one being filled included
    std::optional<int> rowCount;  // the rows the run walks, when the data source knows them
};

// Told every few rows and at every new page; answering false stops the run.
using ProgressCallback = std::function<bool(const RunProgress&)>;

// How a run that can be stopped ended. A cancelled run leaves nothing behind: no pages,
// no print job, no file, no after-print event.
enum class RunResult { Completed, Cancelled };

}  // namespace zerib::report
