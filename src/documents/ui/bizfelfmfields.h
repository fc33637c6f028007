#pragma once

#include <string>

#include "platform/db/dataset.h"
#include "platform/text/utf8.h"

// The document form's fields by name, as its parts read and write them: a field the dataset
// lacks reads as empty or zero and takes no value.
namespace zerib::documents::bizfelfields {

inline std::string field(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

inline double number(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? f->AsFloat() : 0.0;
}

inline void set(db::Dataset& rows, const char* name, const std::string& value) {
    if (db::Field* f = rows.FindField(name)) f->SetAsString(value);
}

inline void setValue(db::Dataset& rows, const char* name, const db::Value& value) {
    if (db::Field* f = rows.FindField(name)) f->SetValue(value);
}

// The field's value from one dataset to the other, where both have it.
inline void copy(db::Dataset& to, const db::Dataset& from, const char* name) {
    if (const db::Field* source = from.FindField(name)) setValue(to, name, source->value());
}

}  // namespace zerib::documents::bizfelfields
