/*
 * Keeps a dataset's rows in kept_ while it is closed and hands them to the base class on opening,
 * so closing loses nothing.
 */
#include "memdataset.h"

namespace zerib::db {

MemDataset::MemDataset(std::string name) : Dataset(std::move(name)) {}

std::vector<FieldDef> MemDataset::describe() {
    std::vector<FieldDef> defs;
    for (const Field* f : fieldList()) {
        if (f->Calculated()) continue;
        FieldDef d;
        d.Name = f->FieldName();
        d.DataType = f->DataType();
        d.Size = f->Size();
        d.Required = f->Required();
        defs.push_back(std::move(d));
    }
    return defs;
}

void MemDataset::loadRows() {
    // Copied: a row that fails (OnCalcFields) must not take the others with it.
    for (const auto& r : kept_) addRow(r);
    kept_.clear();
}

void MemDataset::releaseRows() {
    kept_ = columnRows();
}

void MemDataset::EmptyDataSet() {
    // Clearing kept_ covers a closed dataset, removeAllRows an open one.
    kept_.clear();
    if (Active()) removeAllRows();
}

void MemDataset::AppendRecord(const std::vector<Value>& values) {
    Append();
    std::size_t i = 0;
    for (Field* f : fieldList()) {
        // A calculated field uses up no value: with fields A, calculated B and C, two values go to
        // A and C.
        if (f->Calculated()) continue;
        if (i >= values.size()) break;
        f->SetValue(values[i++]);
    }
    Post();
}

}  // namespace zerib::db
