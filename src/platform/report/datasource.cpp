/*
 * Gives values their default text form and keeps rows in memory behind a cursor. The cursor is
 * pos_ plus eof_, and pos_ stays on a real row even at the end. Adding rows leaves the cursor
 * alone, so first() must follow before a walk.
 */
#include "datasource.h"

#include "errors.h"
#include "format.h"
#include "names.h"

namespace zerib::report {

std::string DataSource::displayText(std::string_view field) const {
    return formatValue(value(field), {});
}

RowSet::RowSet(std::vector<std::string> fields, std::string name)
    : fields_(std::move(fields)), name_(std::move(name)) {}

void RowSet::addRow(std::vector<db::Value> values) {
    // Short rows are padded with empty values and long ones cut, so value() can index any column.
    values.resize(fields_.size());
    rows_.push_back(std::move(values));
}

void RowSet::clear() {
    rows_.clear();
    pos_ = 0;
    eof_ = true;
}

void RowSet::first() {
    pos_ = 0;
    eof_ = rows_.empty();
}

void RowSet::next() {
    if (pos_ + 1 < rows_.size())
        ++pos_;
    else
        eof_ = true;
}

void RowSet::prior() {
    // At the end the last row is still current, so of 3 rows this goes from pos_ 2 to 1.
    if (eof_ && !rows_.empty()) {
        eof_ = false;
        if (pos_ > 0) --pos_;
        return;
    }
    if (pos_ > 0) --pos_;
}

bool RowSet::hasField(std::string_view field) const {
    return fieldIndex(field) >= 0;
}

db::Value RowSet::value(std::string_view field) const {
    int i = fieldIndex(field);
    if (i < 0) throw ReportError("Nincs ilyen mező: " + std::string(field));
    if (rows_.empty()) return {};
    return rows_[pos_][std::size_t(i)];
}

int RowSet::fieldIndex(std::string_view field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (sameName(fields_[i], field)) return int(i);
    return -1;
}

}  // namespace zerib::report
