#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/codetables.h"

// The filter of a dictionary pick (SZOTWHERE of a panel row).
namespace zerib::masterdata {

using core::PickFilter;

// The text of the panel's edit "E_" + name; nothing when the panel has no such edit.
using EditText = std::function<std::optional<std::string>(const std::string& name)>;

// "#NAME" (the first "#" and the letters, digits and "_" after it) becomes the parameter
// ":NAME" bound to the text of the edit "E_" + NAME, so a quote typed there stays a value;
// without that edit the whole filter is dropped. Every "$" is removed.
PickFilter DictionaryFilter(std::string_view szotwhere, const EditText& editText);

}  // namespace zerib::masterdata
