#pragma once

// A dataset whose rows live in memory: built in code, edited like a query's rows, bound to
// grids, reports and exports through the same interface.

#include <string>
#include <vector>

#include "dataset.h"

namespace zerib::db {

class MemDataset : public Dataset {
  public:
    explicit MemDataset(std::string name = {});

    // Define the fields with AddField, then CreateDataSet (or Open). The rows stay across
    // Close and Open; EmptyDataSet removes them.
    void CreateDataSet() { Open(); }
    void EmptyDataSet();
    // Appends a row with the values in field order (fewer values leave the rest NULL) and
    // posts it; the events of Append and Post run as for a user's row.
    void AppendRecord(const std::vector<Value>& values);

    bool CanModify() const override { return true; }

  protected:
    std::vector<FieldDef> describe() override;
    void loadRows() override;
    void releaseRows() override;
    bool describedCurrent() const override { return true; }

  private:
    std::vector<std::vector<Value>> kept_;  // the rows while closed
};

}  // namespace zerib::db
