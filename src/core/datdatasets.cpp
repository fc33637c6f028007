// Dataset operations that many forms share.

#include <utility>

#include "dat.h"

namespace zerib::core {

void Td::DuplicateRecord(db::Dataset& dataset) {
    if (dataset.State() != db::DatasetState::Browse) return;
    // Calculated fields are computed for the new row; read-only ones cannot be given.
    std::vector<std::pair<db::Field*, db::Value>> values;
    for (db::Field* field : dataset.fieldList())
        if (!field->Calculated() && !field->ReadOnly()) values.emplace_back(field, field->value());
    dataset.Append();
    for (auto& [field, value] : values) field->SetValue(std::move(value));
}

void Td::ReopenAndLocateDoc(db::Dataset& master, db::Query& detail, std::string_view docType,
                            std::string_view docNumber) {
    detail.Close();
    master.Close();
    master.Open();
    detail.Open();
    master.Locate("TIPUS;BIZONYLAT", {db::Value(docType), db::Value(docNumber)});
}

}  // namespace zerib::core
