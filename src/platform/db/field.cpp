/*
 * Connects a field to the dataset that owns its data and keeps its display settings. Reads ask the
 * dataset for the current or old value, and the setters for values all end in Dataset::assign.
 * Setters for layout store the setting first and then notify the dataset, so a listener finds the
 * new state. The code at the end suspends, copies and clears the OnValidate handlers.
 */
#include <cmath>

#include "dataset.h"
#include "errors.h"
#include "fieldvalues.h"
#include "platform/text/floatformat.h"
#include "sqlparams.h"

namespace zerib::db {

// upperName_ is built from the member name_, as the parameter has been moved from by then; name_
// must therefore be declared first. Only the dataset's address is kept, so the dataset must
// outlive the use of the field.
Field::Field(Dataset& dataset, std::string name, FieldType type, FieldKind kind)
    : dataset_(&dataset),
      name_(std::move(name)),
      upperName_(upperAscii(name_)),
      type_(type),
      kind_(kind),
      displayWidth_(defaultDisplayWidth(type, 0)) {}

std::string Field::Origin() const {
    // Both parts must be known, so half a name such as "T." is not returned.
    if (relation_.empty() || column_.empty()) return {};
    return relation_ + "." + column_;
}

void Field::SetSize(int size) {
    size_ = size;
    sizeGiven_ = true;
    // The width follows the size until SetDisplayWidth is called. After SetDisplayWidth(20),
    // SetSize(5) leaves the width at 20.
    if (!displayWidthGiven_) displayWidth_ = defaultDisplayWidth(type_, size);
    dataset_->notifyLayoutChanged();
}

void Field::SetDisplayWidth(int width) {
    displayWidth_ = width;
    displayWidthGiven_ = true;
    dataset_->notifyLayoutChanged();
}

void Field::SetDisplayLabel(std::string label) {
    displayLabel_ = std::move(label);
    dataset_->notifyLayoutChanged();
}

void Field::SetDisplayFormat(std::string format) {
    displayFormat_ = std::move(format);
    dataset_->notifyLayoutChanged();
}

void Field::SetEditMask(std::string mask) {
    editMask_ = std::move(mask);
    dataset_->notifyLayoutChanged();
}

void Field::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    dataset_->notifyLayoutChanged();
}

void Field::SetVisible(bool visible) {
    visible_ = visible;
    dataset_->notifyLayoutChanged();
}

const Value& Field::value() const {
    return dataset_->currentValue(*this);
}
const Value& Field::OldValue() const {
    return dataset_->oldValue(*this);
}

std::string Field::AsString() const {
    return value().asString();
}
std::int64_t Field::AsInteger() const {
    return value().asInteger();
}
double Field::AsFloat() const {
    return value().asDouble();
}
DateTime Field::AsDateTime() const {
    return value().asDateTime();
}
bool Field::AsBoolean() const {
    return valueIsTrue(value());
}

std::string Field::DisplayText(const Value& v) const {
    // Null gives empty text whatever the type or format.
    if (v.isNull()) return {};
    switch (type_) {
        case FieldType::Float:
            return displayFormat_.empty() ? text::formatFloatGeneral(v.asDouble(), 15)
                                          : text::formatFloat(displayFormat_, v.asDouble());
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::LargeInt:
            // A whole number goes through double only when a format is set; otherwise it keeps its
            // own text.
            return displayFormat_.empty() ? v.asString()
                                          : text::formatFloat(displayFormat_, v.asDouble());
        // The display format has no effect on the remaining types, dates included.
        default:
            return v.asString();
    }
}

void Field::SetValue(Value v) {
    dataset_->assign(*this, std::move(v));
}
void Field::SetAsString(std::string_view text) {
    SetValue(Value(text));
}
void Field::SetAsInteger(std::int64_t v) {
    // The cast names one fixed type, so the choice of Value constructor does not depend on what
    // std::int64_t stands for on the platform.
    SetValue(Value(static_cast<long long>(v)));
}
void Field::SetAsFloat(double v) {
    SetValue(Value(v));
}
void Field::SetAsDateTime(const DateTime& v) {
    SetValue(Value(v));
}
void Field::SetAsBoolean(bool v) {
    SetValue(Value(v));
}
void Field::Clear() {
    SetValue(Value());
}

// Takes the handler away for the lifetime of this object, so the field must outlive it. Nested
// suspensions work: the inner one saves and restores an empty handler, the outer one the real one.
ValidatorSuspension::ValidatorSuspension(Field& field)
    : field_(field), saved_(std::move(field.OnValidate)) {
    // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly.
    field_.OnValidate = nullptr;
}

ValidatorSuspension::~ValidatorSuspension() {
    // Overwrites a handler that was set during the suspension.
    field_.OnValidate = std::move(saved_);
}

// Fields are matched by name. One without a counterpart keeps its handler, while a counterpart
// without a handler clears it.
void CopyFieldValidators(Dataset& dest, const Dataset& source) {
    for (Field* f : dest.fieldList())
        if (Field* s = source.FindField(f->FieldName())) f->OnValidate = s->OnValidate;
}

// Nothing is saved here, unlike in ValidatorSuspension; the handlers must be assigned again to
// come back.
void ClearFieldValidators(Dataset& dataset) {
    for (Field* f : dataset.fieldList()) f->OnValidate = nullptr;
}

}  // namespace zerib::db
