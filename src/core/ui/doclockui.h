#pragma once

#include <string>

namespace zerib::ui {
class DBGrid;
}

// The document checks of doclock.h as a list's grid asks for them.
namespace zerib::core {

class Td;

// The documents chosen in the grid: its marked rows in the order the user marked them, or
// its current row when fewer than two are marked. See the rules' CollectSelectedDocs.
std::string CollectSelectedDocs(Td& td, ui::DBGrid& Grid, const std::string& KeyField,
                                const std::string& SameField, const std::string& AllowedType,
                                const std::string& EmptyFields);

}  // namespace zerib::core
