#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// Mode fields: the public fields through which one list form serves several document types.
// The opener sets them by name before each showing (the main menu reads their values from
// its item list), so a form names each field it offers once, with bindMode.
namespace zerib::core {

using ModeValue = std::variant<std::string, bool>;

class ModeFields {
  public:
    virtual ~ModeFields() = default;

    // Sets the field of that name; a name the form does not offer is a programming error
    // (std::logic_error), as is a flag given to a text field or the other way round.
    virtual void SetModeField(std::string_view name, const ModeValue& value);
    // The field's value; nothing when the form has no such field.
    virtual std::optional<ModeValue> ModeField(std::string_view name) const;

  protected:
    void bindMode(std::string name, std::string* field);
    void bindMode(std::string name, bool* field);

  private:
    std::map<std::string, std::variant<std::string*, bool*>, std::less<>> bound_;
};

// A field's value by kind: the text (empty when the field is missing or a flag) and the flag
// (false when missing or a text).
std::string ModeText(const ModeFields& fields, std::string_view name);
bool ModeFlag(const ModeFields& fields, std::string_view name);

}  // namespace zerib::core
