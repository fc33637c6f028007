#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/codetables.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

// The rules behind the small buttons of the entry form's header: the filter of a dictionary
// pick with the header's values bound, the key list of a multi-pick, the header fields a
// pick fills through its copy map, and the quantity sum of the lines.
namespace zerib::documents {

// The sum of the quantities of the document's lines, as the header's "Sum" button takes it.
inline constexpr const char* kSelectLineQuantitySum =
    "Select coalesce(sum(MENNYISEG), 0) COLLI From FORGSOR Where TIPUS = :tipus And "
    "BIZONYLAT = :bizonylat And VERZIO = :verzio";

// The header field's current value by name.
using HeaderValue = std::function<std::string(const std::string& field)>;

// The filter of a header pick (the button's param5, "Where " already in front). Each
// placeholder "#NAME" (the letters, digits and "_" after the "#") becomes the named value
// ":NAME" bound to the trimmed header value, outside any string literal: a placeholder that
// stands alone in its double quotes replaces them; text beside it in the quotes stays a
// literal joined to it with "||". A quote typed into the header so stays part of the value.
// The rest of the filter is the administrator's and passes unchanged.
core::PickFilter HeaderPickFilter(std::string_view filter, const HeaderValue& headerValue);

// The search text of a multi-pick: the field's first key (up to its first ","), else the
// whole trimmed value.
std::string MultiPickSearchText(std::string_view value);

// The key list with the key appended and a "," after it; unchanged when the list holds the
// key already as one of its items.
std::string AppendListKey(std::string_view list, std::string_view key);

// The header fields a pick fills through the copy map of the panel, from the picked row.
// A dictionary or customer pick copies each column as text; a multi-pick (accumulate) adds
// by the map's operations on the FORGFEJ column types. Map rows naming a column either side
// lacks are passed over.
void CopyPickedRow(core::Td& td, std::string_view panel, db::Dataset& header,
                   const db::Dataset& picked, bool accumulate);

// The quantity sum of a document's lines from the database.
double LineQuantitySum(core::Td& td, std::string_view docType, std::string_view docNumber,
                       int version);

}  // namespace zerib::documents
