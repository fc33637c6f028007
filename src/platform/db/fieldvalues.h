#pragma once
// How values meet field types; the layer's own.

#include "dataset.h"
#include "statement.h"

namespace zerib::db {

// The width a grid gives a field of the type when no one set it.
int defaultDisplayWidth(FieldType type, int size);
// The field type of a result column as the engine describes it.
FieldType fieldTypeOf(const FieldInfo& info);
bool isTextType(FieldType type);
// "I", "T", "Y", "1" (any case) and non-zero numbers.
bool valueIsTrue(const Value& v);
// Converts an assigned value to what a field of the type holds; an empty text makes a
// numeric or date value NULL. A text that does not convert raises ConversionError.
Value coerceToField(Value v, FieldType type);

}  // namespace zerib::db
