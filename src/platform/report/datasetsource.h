#pragma once

#include "datasource.h"

namespace zerib::db {
class Dataset;
}

namespace zerib::report {

// A dataset of the layout as the report's rows. A closed dataset is opened at the start of a
// run, so a layout whose form handed it a new statement prints the new rows. Data fields
// without a mask print the field's display text (its display format).
class DatasetSource : public DataSource {
  public:
    explicit DatasetSource(db::Dataset& dataset) : dataset_(dataset) {}

    std::string name() const override;
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    bool hasField(std::string_view field) const override;
    db::Value value(std::string_view field) const override;
    std::string displayText(std::string_view field) const override;
    // The dataset holds its rows once open.
    std::optional<int> rowCount() const override;

  private:
    db::Dataset& dataset_;
};

}  // namespace zerib::report
