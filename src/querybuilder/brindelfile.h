#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "querybuilder/brindel5.h"

// Saved query files of the query builder: a composition's header lines (title, option boxes
// and the marks of its fields) followed by its script, read back with the field aliases of
// older files converted.
namespace zerib::core {
class Td;
}

namespace zerib::querybuilder {

inline constexpr const char* kBrindelFileVersion = "5.0";
inline constexpr const char* kqBrindelFileConvert =
    "select ALIAS from BRINDELUJKONV where REGALIAS=:REGALIAS and (VERZIO=:VERZIO or VERZIO is "
    "null or VERZIO='')";

inline constexpr const char* kBrindelFileConditionRefused =
    "A lekérdezés fájl nem nyitható meg: egy mező feltétele nem az összeállítás által írt "
    "feltétel (művelet és érték).";

// The six boxes as a file keeps them.
struct SavedBoxes {
    bool nullas = false, kilepettek = false, csakOsszesen = false, berido = false, outer = false,
         lapdob = false;
};

// What the header lines of a file say.
struct QueryFileHeader {
    std::string version, title;
    SavedBoxes boxes;
    struct Mark {
        std::string alias, value;
    };
    std::vector<Mark> kell, orderBy, groupBy, feltetel;
    std::string hotol, hoig;  // "yyyymm", older files only
    bool hasHotol = false, hasHoig = false;
};

// The header lines of a composition: version, title, boxes, then one line per output letter,
// sort digit, group digit and condition, each at the positions the reader takes them from.
std::vector<std::string> QueryFileHeaderLines(std::string_view title, const SavedBoxes& boxes,
                                              const std::vector<FieldEntry>& fields);
QueryFileHeader ReadQueryFileHeader(const std::vector<std::string>& lines);
bool IsOlderQueryFile(std::string_view version);

// The saved name: a name whose fourth character from the end is "." has its last four
// characters replaced by ".SQL", any other name gets ".SQL".
std::string QueryFileName(std::string_view chosen);

// The alias of an older file's field in the current definitions (BRINDELUJKONV), the alias
// itself when the table lists none.
std::string ConvertedAlias(core::Td& td, std::string_view alias, std::string_view version);

// Whether every condition of the header has a shape the builder writes (IsBuilderCondition);
// the message for the user when one has not.
std::string QueryFileConditionRefusal(const QueryFileHeader& header);

// Restores the marks of the header into the fields (cleared first), converting the aliases of
// older files when `convert` is set; returns whether any output letter was restored. The
// counters become the highest output letter and group digit met. A header that
// QueryFileConditionRefusal refuses raises std::invalid_argument before anything changes.
bool ApplyQueryFileHeader(core::Td& td, const QueryFileHeader& header, bool convert,
                          std::vector<FieldEntry>& fields, MarkCounters& counters);

}  // namespace zerib::querybuilder
