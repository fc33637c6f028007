#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "querybuilder/brindel5.h"

// The query builder's script generator: the marked fields, the join definitions and the
// composition options become an SQL script that builds a per-user work table, fills it with
// the detail rows, adds the aggregated columns, removes unwanted rows, adds the group
// subtotals and the grand total, and ends with the SELECT the result grid shows. The script
// never changes the user's data.
namespace zerib::core {
class Td;
}

namespace zerib::querybuilder {

inline constexpr const char* kqBrindelGenJoins =
    "select ALIAS, SZINT, TABLA, ALIAS2, TJOIN, LEHETOUTER, KULCS, MEZO2, IDOMEZO, IDOWHERE, "
    "TFILTER from TJOINS order by SZINT, ALIAS";

inline constexpr const char* kBrindelGenNothingChosen = "Nem választott ki semmit...";
inline constexpr const char* kBrindelGenNotJoinable =
    "HIBA. Össze nem kapcsolható táblákból probált adatokat lekérni.  (";
inline constexpr const char* kBrindelGenDone = "SQL-script elkészült.";

// One table of the definitions (TJOINS), its texts trimmed.
struct JoinDef {
    std::string alias, tabla, alias2, tjoin, lehetouter, kulcs, mezo2, idomezo, idowhere, tfilter;
    int szint = 0;
};
std::vector<JoinDef> ReadJoins(core::Td& td);

// The boxes of the composition tab.
struct ScriptOptions {
    bool keepZeroRows = false;     // CB_NULLAS
    bool leaversShown = false;     // cb_kilepettek visible
    bool keepLeavers = true;       // cb_kilepettek
    bool totalsOnly = false;       // CB_CSAK_OSSZESEN
    bool wholeWagePeriod = false;  // CB_BERIDO ticked and shown
    bool innerJoinsOnly = false;   // cb_outer
};

// ---- names of the work objects
// Names stay within Firebird's 31 characters (30, so that a side table's index name, its
// name + "I", fits too); blanks become "_" and dots are dropped.
inline constexpr std::size_t kBrindelGenNameLimit = 30;

// The names of one run's work objects. The stamp is "yymmddhhnnsszzz" of the moment; a
// second run in the same millisecond takes the next free millisecond, and a shortened view
// or side-table name never repeats one given before in this process.
class WorkObjectNames {
  public:
    WorkObjectNames(std::string_view userCode, std::chrono::system_clock::time_point now);

    const std::string& stamp() const { return stamp_; }
    const std::string& workTable() const { return workTable_; }
    // "TMP" + user code + stamp + "_" + alias, the stamp shortened from its end while too long.
    std::string view(std::string_view alias) const;
    // "TMPP" + the first 7 characters of the user code + stamp + "_" + alias, shortened alike.
    std::string sideTable(std::string_view alias) const;

  private:
    std::string user_, stamp_, workTable_;
};

// Shapes a name: blanks to "_", dots removed.
std::string CleanObjectName(std::string_view name);
// prefix + stamp + suffix, the stamp losing characters from its end while the whole exceeds
// the limit.
std::string FitObjectName(std::string_view prefix, std::string_view stamp, std::string_view suffix,
                          std::size_t limit = kBrindelGenNameLimit);

// ---- script text
// Adds a line to the script: a line over 200 characters is broken after the last "," within
// its first 200 characters, else after the last blank there, else at 200; an empty remainder
// is not written.
void AddScriptLine(std::vector<std::string>& lines, std::string_view line);

// The SQL expression of a field function over alias.column (alias may be empty); constant is
// the field's TOLIG, today "yyyy.mm.dd".
std::string FieldExpression(std::string_view function, std::string_view alias,
                            std::string_view column, std::string_view constant,
                            std::string_view today, std::string_view table = {});

// The week ("W" + two digits, weeks Monday to Sunday, week 1 holding 1 January) of a
// "yyyy.mm.dd" text expression, in SQL.
std::string WeekOfDateSql(std::string_view dateExpression);

// ---- column types
// The type code of a database column: "C" + size (at most 999), "NI" whole numbers, "N" other
// numbers, "X" anything else. Read without rows and kept per table and column for one run.
class ColumnTypes {
  public:
    explicit ColumnTypes(core::Td& td) : td_(td) {}
    std::string typeOf(const std::string& table, const std::string& column);

  private:
    core::Td& td_;
    std::map<std::string, std::string> cache_;
};

// ---- the special leave columns over the wage tables
bool IsLeaveColumn(std::string_view alias);
// The updates of one leave column of the work table (whose columns are given, upper case):
// the person is its SZEMID, the year its SZABEV, SZDNEV or SZGNEV column when it carries it,
// else that of the reference date "yyyy.mm.dd". Nothing without a person column.
std::vector<std::string> LeaveColumnStatements(std::string_view alias, const std::string& workTable,
                                               const std::vector<std::string>& workColumns,
                                               std::string_view referenceDate);

// ---- the generator
inline constexpr const char* kBrindelConditionNotBuilt =
    "A feltétel csak műveletből és értékből állhat (pl. = 'ABC', > 5, üres), ennél a mezőnél "
    "nem ilyen: ";
struct ScriptRequest {
    std::vector<FieldEntry> fields;
    std::vector<JoinDef> joins;
    ScriptOptions options;
    PeriodValues periods;
    std::string userCode;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

struct GeneratedScript {
    std::vector<std::string> lines;  // empty when a message stopped the generation
    std::string message;             // why nothing was generated
    std::string workTable;           // empty when nothing was generated
    std::vector<std::string> views;  // created views, to be dropped after the run
};

// Generates the script. A failing type lookup throws the database error.
GeneratedScript GenerateScript(core::Td& td, const ScriptRequest& request);

}  // namespace zerib::querybuilder
