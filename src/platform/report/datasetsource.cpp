/*
 * Passes a report's cursor calls and field reads on to a dataset. No position is kept here, so
 * anything else that moves the dataset also moves the report's current row.
 */
#include "datasetsource.h"

#include "errors.h"
#include "platform/db/dataset.h"

namespace zerib::report {

namespace {

db::Field& fieldOf(const db::Dataset& dataset, std::string_view field) {
    db::Field* f = dataset.FindField(field);
    if (!f) throw ReportError("Nincs ilyen mező: " + dataset.Name() + "." + std::string(field));
    return *f;
}

}  // namespace

std::string DatasetSource::name() const {
    return dataset_.Name();
}

void DatasetSource::first() {
    // A dataset that is already open is only rewound, not read again.
    if (!dataset_.Active()) dataset_.Open();
    dataset_.First();
}

void DatasetSource::next() {
    dataset_.Next();
}

void DatasetSource::prior() {
    dataset_.Prior();
}

bool DatasetSource::eof() const {
    return dataset_.Eof();
}

bool DatasetSource::hasField(std::string_view field) const {
    return dataset_.FindField(field) != nullptr;
}

db::Value DatasetSource::value(std::string_view field) const {
    // Raises ReportError for an unknown field; callers that tolerate one ask hasField() first.
    return fieldOf(dataset_, field).value();
}

std::string DatasetSource::displayText(std::string_view field) const {
    return fieldOf(dataset_, field).DisplayText();
}

std::optional<int> DatasetSource::rowCount() const {
    // Before first() has opened a closed dataset, the count is unknown.
    if (!dataset_.Active()) return std::nullopt;
    return dataset_.RecordCount();
}

}  // namespace zerib::report
