#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "querybuilder/brindel5.h"

// What the query builder does with a result: the headings of a generated result, the table
// file it is copied into, and the file of SQL insert statements.
namespace zerib::db {
class Dataset;
}

namespace zerib::querybuilder {

inline constexpr const char* kBrindelResultNothing = "Nincs mit...";
inline constexpr const char* kBrindelResultNothingToPrint = "Nincs mit nyomtatni.";
inline constexpr const char* kBrindelResultNothingToStore = "Nincs tárolható adat.";
inline constexpr const char* kBrindelResultNoFileName = "File name = ?";
inline constexpr const char* kBrindelResultOverwrite = "Létezö File felülírhatjuk ?";
inline constexpr const char* kBrindelResultListTitle = "Saját összeállítású lista";
inline constexpr const char* kBrindelResultSaveTitle = "Eredménytábla mentése más táblába";
inline constexpr const char* kBrindelResultSaveFilter =
    "dBase file (*.dbf)|*.DBF|Szöveges állomány (*.txt)|*.TXT|Paradox tábla (*.db)|*.DB";

// The headings of a generated result: the FEJLEC of the output fields in letter order and
// "OSSZESEN", when the result has one column more than there are output letters; else none.
std::vector<std::string> GeneratedHeadings(const std::vector<FieldEntry>& fields,
                                           int resultColumns);

// The table file's name for the chosen filter (1 dBase, 2 text, 3 Paradox): a name ending in
// the extension (any case) stays, a name ending in a dot and three other characters has them
// replaced, any other name gets the extension.
std::string ResultTableFileName(std::string_view chosen, int filterIndex);

// Copies the result into a new table file by its extension; a dBase copy has the capitals
// "Á", "Ú", "Ó" of its text columns stored as "A", "U", "O".
// progress(done, total) runs once a row of the dBase copy.
void CopyResultToTable(db::Dataset& result, const std::string& fileName,
                       const std::function<void(int done, int total)>& progress = {});

// The file and table names of the SQL insert file from the file-name box: ".SQL" appended
// when the box holds no "."; the table is the file name without folder and extension.
struct SqlInsertTarget {
    std::string file, table;
};
SqlInsertTarget SqlInsertTargetOf(std::string_view box);

// Writes one insert statement per row that has a value, with the generic export's value
// rules (apostrophes doubled, dates as literals the engine reads back).
void WriteResultInserts(db::Dataset& result, const SqlInsertTarget& target);

}  // namespace zerib::querybuilder
