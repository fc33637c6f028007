#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace zerib::report {

// What a report reads its rows from. The cursor follows the datasets the layouts are written
// against: next() past the last row sets eof() and leaves the last row current, so the bands
// after the last row (group footers, summary) still see it; prior() steps back one row.
class DataSource {
  public:
    virtual ~DataSource() = default;

    // The name expressions may qualify fields with ("q_arres.NETTOAR"); empty when none.
    virtual std::string name() const { return {}; }
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    // Field names are case-insensitive.
    virtual bool hasField(std::string_view field) const = 0;
    // The field of the current row; raises ReportError for a field the source lacks.
    virtual db::Value value(std::string_view field) const = 0;
    // What a data field prints when the layout gives it no mask: the value's general form,
    // or the field's own display format where the source keeps one.
    virtual std::string displayText(std::string_view field) const;
    // How many rows first() to eof() walks, for the progress of a run; nothing when the
    // source cannot tell without reading them.
    virtual std::optional<int> rowCount() const { return std::nullopt; }
};

// Rows built in code: fixed columns, values by position.
class RowSet : public DataSource {
  public:
    explicit RowSet(std::vector<std::string> fields, std::string name = {});

    void addRow(std::vector<db::Value> values);
    void clear();

    std::string name() const override { return name_; }
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override { return eof_; }
    bool hasField(std::string_view field) const override;
    db::Value value(std::string_view field) const override;
    std::optional<int> rowCount() const override { return int(rows_.size()); }

  private:
    int fieldIndex(std::string_view field) const;

    std::vector<std::string> fields_;
    std::string name_;
    std::vector<std::vector<db::Value>> rows_;
    std::size_t pos_ = 0;
    bool eof_ = true;
};

}  // namespace zerib::report
