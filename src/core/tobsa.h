#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zerib::db {
class Dataset;
class Field;
}  // namespace zerib::db

// The text viewer's content: an open query laid out as fixed-width text, one column per
// field, for reading, printing and saving.
namespace zerib::core {

// The text of one field's value in the current row.
using ColumnValueText = std::function<std::string(const db::Field& field)>;

// The columns of every row of the dataset from the first: a header of the display labels
// (cut to the display width), an empty line, then one line per row. Text fields are padded
// on the right, every other field on the left, each to its display width; a value longer than
// that is not cut, so it pushes the later columns to the right. Each column is followed by one
// blank. Every line ends with "\n". A closed dataset gives an empty text. The dataset stands
// on the row it stood on before.
std::string LayOutColumns(db::Dataset& DataSet, const ColumnValueText& valueText);

// The viewer's text: when Title is not empty, the title and an empty line, then the columns
// with each value as VariantToText writes it (NULL as empty). A closed dataset gives an
// empty text.
std::string FillFromDataSet(db::Dataset& DataSet, std::string_view Title);

inline constexpr const char* TextViewerSaveTitle = "Tárolás szövegfájlba";
inline constexpr const char* TextViewerSaveFilter = "Szöveges állomány |*.RTF";

// The pattern of a filter's line (1-based) of description|pattern pairs; empty when there is
// no such line.
std::string FilterLinePattern(std::string_view filter, int line);

// The name under which the viewer's text is saved: the extension of the chosen filter line
// (the text after its "*", upper-cased) is appended when the name has no "." or its last "."
// does not start that extension.
std::string SavedTextFileName(std::string_view fileName, std::string_view filterPattern);

}  // namespace zerib::core
