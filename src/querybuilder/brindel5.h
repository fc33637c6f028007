#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The query builder's definitions: the selectable fields (BRINDELUJ), their tab groups
// (BRINDELCSOPORT), the tables they come from (TJOINS), the optional database list
// (DBASES); the field list the user marks for output, sort order and group levels; the
// period values the date place markers stand for; and the table rights a statement needs.
namespace zerib::core {
class Td;
}

namespace zerib::querybuilder {

// ---- statements
inline constexpr const char* kqBrindelDefinitions = "Select * from BRINDELUJ order by SORREND";
inline constexpr const char* kqBrindelGroups = "Select * from BRINDELCSOPORT order by KOD";
inline constexpr const char* kqBrindelJoins = "select * from TJOINS";
inline constexpr const char* kqBrindelJoinTable = "Select TABLA from TJOINS where ALIAS = :alias";
inline constexpr const char* kqBrindelDatabases =
    "Select DBSERVER, DBUSER from DBASES order by DBSERVER, DBUSER";
// A query user's table counts only as his work object: a table of another name he made
// (before he was held to work names) never stands for one the builder looks for.
inline constexpr const char* kqBrindelTableNames =
    "Select Trim(RDB$RELATION_NAME) from RDB$RELATIONS "
    "where Coalesce(RDB$SYSTEM_FLAG, 0) = 0 and (Coalesce(RDB$OWNER_NAME, '') not starting "
    "with :queryuser or RDB$RELATION_NAME starting with :workobject) order by 1";

// One field of the definitions with the marks the user gives it.
struct FieldEntry {
    // BRINDELUJ, every column as trimmed text
    std::string sorrend, megnevezes, muvelet, tabla, mezo, ahol, alias, tipus, fejlec, tag,
        jomuvelet, tolig;
    int group = 0;       // FULSORSZAM
    bool listed = true;  // shown in the field grid: the row has a name
    // The working marks: output letter, sort digit, group digit, condition text.
    std::string kell, orderBy, groupBy, feltetel;

    bool isText() const { return !tipus.empty() && (tipus[0] == 'C' || tipus[0] == 'c'); }
};

struct GroupRow {
    std::string kod;         // numeric text, "0" is the group of every field
    std::string megnevezes;  // tab caption
};

// What the tables of the connection switch on.
struct TableProbe {
    std::vector<std::string> tables;   // sorted, without names holding a "."
    bool showWholeWagePeriod = false;  // CB_BERIDO: BERKOLTSEGHELY exists
    bool showLeavers = false;          // cb_kilepettek: BERKOLTSEGHELY or ORAATM exists
    bool hasDefinitions = false;       // TJOINS
    bool hasDatabaseList = false;      // DBASES
    bool hasAliasConversion = false;   // BRINDELUJKONV
};

TableProbe ProbeTables(core::Td& td);
// The same decisions over a list of table names.
TableProbe ProbeTableNames(std::vector<std::string> names);

// ---- period values
struct PeriodValues {
    std::string today;        // yyyy.mm.dd
    std::string period;       // current period yyyy.mm
    std::string periodFirst;  // yyyy.mm.01
    std::string periodLast;   // last day of the current period
    std::string previous;     // previous period
    std::string previousFirst;
    std::string previousLast;
    std::string year, lastYear;
    std::string january;       // yyyy.01
    std::string lastJanuary;   // last year's .01
    std::string lastDecember;  // last year's .12
    std::string middle;        // yyyy.mm.15
    std::string closing;       // current period from the 18th, else the previous one
};

// The values for a day "yyyy.mm.dd".
PeriodValues ComputePeriodValues(std::string_view today);

// ---- definitions
struct Definitions {
    std::vector<FieldEntry> fields;  // SORREND order
    std::vector<GroupRow> groups;    // KOD order
};

// The definitions of the connection; empty when the database has none (no TJOINS).
Definitions ReadDefinitions(core::Td& td, bool hasDefinitions);

// A tab of the tab strip: the group and whether it is shown.
struct GroupTab {
    GroupRow group;
    bool visible = false;
};
// Group "0" is always shown; any other group while some field belongs to it.
std::vector<GroupTab> GroupTabs(const Definitions& definitions);
// The number a group's KOD names; 0 for a text that is none.
int GroupNumber(std::string_view kod);

// The listed entries of one group (all of them for group 0), as indexes into fields.
std::vector<int> GridRows(const std::vector<FieldEntry>& fields, int group);
// The first entry with the alias, or -1.
int brindidefsor(const std::vector<FieldEntry>& fields, std::string_view alias);

// ---- marks
enum class MarkColumn { Output, Sort, Group };

// The highest marks given so far (0: none): letters A..Z, digits 1..9.
struct MarkCounters {
    int output = 0;
    int sort = 0;
    int group = 0;
};

// The mark of an entry in a column.
std::string& MarkOf(FieldEntry& entry, MarkColumn column);
// A click on a mark cell: an empty mark takes the next one (saturating at "Z" or "9"); a
// given one is taken away and the higher marks close up. Returns the indexes of the entries
// whose mark changed.
std::vector<int> ClickMark(std::vector<FieldEntry>& fields, MarkCounters& counters, int index,
                           MarkColumn column);
// The counters read from the marks (after a query file set them).
MarkCounters RecountMarks(const std::vector<FieldEntry>& fields);
// Every mark and condition cleared.
void ClearMarks(std::vector<FieldEntry>& fields, MarkCounters& counters);

// The date of a person's record must be limited when a wage-group field is marked: when the
// clicked entry of group 2 holds a mark now and SZEMDATUM has no condition, SZEMDATUM gets
// " = '%ma%'" and the index of SZEMDATUM is returned so that the user is told; -1 otherwise.
int ApplyPersonDateRule(std::vector<FieldEntry>& fields, int clicked, bool leaversShown);
inline constexpr const char* kBrindelPersonDateMessage =
    "Dátum feltétel üres volt, ezért beírtam a mai napra. Ha mégsem kell, akkor törölje.";

// ---- database list
// A database of the list: where and as whom; its stored password is never read.
struct DatabaseEntry {
    std::string server, user;
};
// The database of the configuration (DBSERVER, else DBALIAS), else the one connected.
std::string ConfiguredDatabase(const core::Td& td);
// The configured database first, then the rows of DBASES (when the table exists).
std::vector<DatabaseEntry> ReadDatabaseList(core::Td& td, bool hasDatabaseList);
// What the list shows of an entry: server and user, never the stored password.
std::string DatabaseEntryText(const DatabaseEntry& entry);

// ---- table rights
// Whether the logged-in user may run a statement of the verb on the table: CREATE always,
// ALTER never; a table without a row in TABLAK is open; DROP of a catalogued table never;
// SELECT needs its viewing letters, DELETE its deleting letters, any other verb its writing
// letters.
bool StatementAllowed(core::Td& td, std::string_view table, std::string_view verb);
inline constexpr const char* kBrindelNoRightMessage = "Erre Önnek nincs jogosultsaga";

}  // namespace zerib::querybuilder
