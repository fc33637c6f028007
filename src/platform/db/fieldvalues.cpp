/*
 * Decides how a database value meets a field: which field type a result column gets, how wide it
 * shows by default, and what form an assigned value takes before the field holds it. The functions
 * keep no state and can be called in any order. coerceToField carries the main rules: it leans on
 * blankText to turn empty input into NULL and on valueIsTrue to read a boolean from numbers or
 * text.
 */
#include "fieldvalues.h"

#include <ibase.h>

#include <string>

namespace zerib::db {

// Only the text types look at size: 35 gives 35, while 0 or less falls back to 20. Memo, Blob and
// Unknown take the default of 10.
int defaultDisplayWidth(FieldType type, int size) {
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
            return size > 0 ? size : 20;
        case FieldType::SmallInt:
            return 6;
        case FieldType::Integer:
        case FieldType::Word:
            return 11;
        case FieldType::LargeInt:
            return 15;
        case FieldType::Float:
            return 10;
        case FieldType::DateTime:
            return 18;
        case FieldType::Boolean:
            return 5;
        default:
            return 10;
    }
}

FieldType fieldTypeOf(const FieldInfo& info) {
    switch (info.type) {
        case FieldInfo::Type::Text:
            return FieldType::String;
        case FieldInfo::Type::FixedText:
            return FieldType::FixedChar;
        case FieldInfo::Type::Integer:
            // An integer that is neither short nor long gets the widest type. The codes are
            // compared bare, so sqlType must come without the engine's nullable bit.
            if (info.sqlType == SQL_SHORT) return FieldType::SmallInt;
            if (info.sqlType == SQL_LONG) return FieldType::Integer;
            return FieldType::LargeInt;
        case FieldInfo::Type::Float:
            return FieldType::Float;
        case FieldInfo::Type::DateTime:
            return FieldType::DateTime;
        case FieldInfo::Type::TextBlob:
            return FieldType::Memo;
        case FieldInfo::Type::Blob:
            return FieldType::Blob;
        case FieldInfo::Type::Boolean:
            return FieldType::Boolean;
        case FieldInfo::Type::Other:
            return FieldType::Unknown;
    }
    return FieldType::Unknown;
}

bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::FixedChar ||
           type == FieldType::WideString || type == FieldType::Memo;
}

bool isNumericType(FieldType type) {
    switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::LargeInt:
        case FieldType::Float:
            return true;
        default:
            return false;
    }
}

bool valueIsTrue(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return false;
        case Value::Kind::Integer:
        case Value::Kind::Double:
            return v.asDouble() != 0;
        // Text is judged by its first character alone, and leading blanks are not skipped: "Yes"
        // and "10" are true, "0" and " 1" are false.
        default: {
            std::string s = v.asString();
            if (s.empty()) return false;
            char c = s[0];
            return c == 'I' || c == 'i' || c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1';
        }
    }
}

namespace {

// True for an empty text too, since nothing is then found outside the set. The kind is tested
// first, so a number or date is not turned into text here.
bool blankText(const Value& v) {
    return v.kind() == Value::Kind::Text &&
           v.asString().find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

Value coerceToField(Value v, FieldType type) {
    if (v.isNull()) return v;
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
        case FieldType::Memo:
            if (v.kind() == Value::Kind::Text) return v;
            return Value(v.asString());
        case FieldType::Blob:
            if (v.kind() == Value::Kind::Blob) return v;
            return Value::blob(v.asString());
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::LargeInt:
            if (blankText(v)) return Value();
            if (v.kind() == Value::Kind::Integer) return v;
            return Value(static_cast<long long>(v.asInteger()));
        case FieldType::Float:
            if (blankText(v)) return Value();
            if (v.kind() == Value::Kind::Double) return v;
            return Value(v.asDouble());
        case FieldType::DateTime:
            if (blankText(v)) return Value();
            return Value(v.asDateTime());
        case FieldType::Boolean:
            // A blank text becomes 0 here, not NULL as for numbers and dates; only a NULL value
            // stays NULL, through the first check.
            return Value(valueIsTrue(v) ? 1 : 0);
        case FieldType::Unknown:
            return v;
    }
    return v;
}

}  // namespace zerib::db
