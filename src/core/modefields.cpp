/*
 * Lets a form's text and flag members be set and read by name. The form binds each name to a
 * pointer to its member; SetModeField and ModeField then work directly on that member, while
 * ModeText and ModeFlag turn a missing or differently typed field into an empty text or false.
 */
#include "modefields.h"

#include <stdexcept>

namespace zerib::core {

// Only the pointer is kept, so the field must live as long as it can be reached by name. Binding a
// name again replaces the earlier pointer.
void ModeFields::bindMode(std::string name, std::string* field) {
    bound_[std::move(name)] = field;
}

void ModeFields::bindMode(std::string name, bool* field) {
    bound_[std::move(name)] = field;
}

void ModeFields::SetModeField(std::string_view name, const ModeValue& value) {
    const auto found = bound_.find(name);
    if (found == bound_.end())
        throw std::logic_error("No mode field " + std::string(name) + " on this form");
    // The kind of the bound pointer decides which value is accepted; nothing is converted, and a
    // mismatch throws before the field is touched.
    if (auto* text = std::get_if<std::string*>(&found->second)) {
        const auto* given = std::get_if<std::string>(&value);
        if (!given) throw std::logic_error("Mode field " + std::string(name) + " holds a text");
        **text = *given;
    } else {
        const auto* given = std::get_if<bool>(&value);
        if (!given) throw std::logic_error("Mode field " + std::string(name) + " is a flag");
        *std::get<bool*>(found->second) = *given;
    }
}

std::optional<ModeValue> ModeFields::ModeField(std::string_view name) const {
    const auto found = bound_.find(name);
    if (found == bound_.end()) return std::nullopt;
    if (auto* text = std::get_if<std::string*>(&found->second)) return ModeValue(**text);
    return ModeValue(*std::get<bool*>(found->second));
}

std::string ModeText(const ModeFields& fields, std::string_view name) {
    const std::optional<ModeValue> value = fields.ModeField(name);
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? *text : std::string();
}

bool ModeFlag(const ModeFields& fields, std::string_view name) {
    const std::optional<ModeValue> value = fields.ModeField(name);
    const bool* flag = value ? std::get_if<bool>(&*value) : nullptr;
    return flag && *flag;
}

}  // namespace zerib::core
