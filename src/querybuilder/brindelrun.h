#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "querybuilder/brindel5.h"

// Running a query-builder script: the walk that removes comments, takes the LET lines,
// replaces the parameters and place markers and splits the statements; the run statement by
// statement under the statement rights; the per-user statement log.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::querybuilder {

inline constexpr const char* kBrindelRunRefused = "Erre Önnek nincs jogosultsaga";
inline constexpr const char* kBrindelRunOnlyGenerated =
    "Erre Önnek nincs jogosultsaga: \"W\" jog nélkül csak az összeállításból készült "
    "lekérdezés futtatható, más SQL utasítás nem.";
inline constexpr const char* kBrindelRunFailed = "Hibás sql utasítás.";
inline constexpr const char* kBrindelRunNoLog = "Nincs törlendö utasitas.";
inline constexpr const char* kBrindelRunClearLog = "Valóben törölni akarod a régi utasitasokat-t ?";

// The values given by LET (QV1 .. QV9, upper case), kept for the session.
using LetValues = std::map<std::string, std::string>;

// The statements of a script, without their ";": comments removed (also over several lines;
// quoted texts keep a "/*", "--" or ";"), leading blanks dropped, LET lines assigned and
// dropped, the parameters and place markers replaced without regard to case, the longest
// marker first.
std::vector<std::string> PrepareScript(std::string_view script, LetValues& let,
                                       const PeriodValues& periods);

// The verb shown for a statement: its first word upper case, two words for DROP and CREATE.
std::string StatementVerb(std::string_view sql);

// The per-user statement log "M_" + user code + "_.TXT" in the given folder.
class StatementLog {
  public:
    StatementLog(const std::filesystem::path& folder, std::string_view userCode);
    const std::filesystem::path& path() const { return path_; }

    // On opening the builder: a user whose letters hold "9" keeps the earlier runs, the
    // others start an empty log. Both get the header line.
    void Start(bool keep);
    int highestRun() const { return highest_; }
    // A new run: its number, and the script lines written under it (except result lines). A
    // script that names a secret column keeps its quoted texts out of the log.
    int BeginRun(const std::vector<std::string>& scriptLines);
    void Result(const std::string& resultText);
    void Failure();
    // The lines of a run, as they go back into the memo.
    std::vector<std::string> RunLines(int run) const;
    // Empties the log: the counters start again.
    void Clear();

  private:
    void append(const std::string& line) const;
    void header() const;
    std::filesystem::path path_;
    std::string user_;
    int highest_ = 0;
};

// The six-digit run number.
std::string RunNumberText(int run);

// What a run did.
struct RunOutcome {
    bool refused = false;              // rights: nothing ran, or nothing from this statement on
    std::string refusal;               // why, for the user
    bool failed = false;               // a statement failed; those before it stay done
    std::vector<std::string> results;  // m_result: ordinal + ".:" + rows + " " + verb
    std::string lastResult;            // l_result: the padded form of the last one
    bool selected = false;             // the result query was opened
};

// Runs the prepared statements one by one, each committing by itself: a SELECT opens the
// result query (read only), the others are executed and report their rows. A statement that
// still names a parameter, or that the database refuses, stops the run. Every statement is
// checked first (ScriptRefusal, the rights only when checkRights is on); one refused
// statement refuses the script. Each is checked again just before it runs, on the objects the
// statements before it made; a refusal then stops the run like a failure.
// `dropWorkObjects` is called after the run and after a failure.
RunOutcome RunScript(core::Td& td, const std::vector<std::string>& statements, bool checkRights,
                     db::Query& result, StatementLog* log,
                     const std::function<void()>& dropWorkObjects);

// Whether the script text may run for the logged-in user: any text for a user holding "W",
// for the others only the script the generator wrote for their composition (free SQL, a
// plain query file or an earlier run brought back are not theirs to run).
bool MayRunScriptText(const core::Td& td, std::string_view script, std::string_view generated);

// The lines a template button adds for a table: "Select", "Insert", "Delete", "Update".
std::vector<std::string> StatementTemplate(std::string_view kind, std::string_view table);
// The file-name box after a table was chosen: a box without "\\" and ":" becomes the table
// name, otherwise its folder part stays and the table name follows it.
std::string FileNameBoxWithTable(std::string_view box, std::string_view table);
// Stepping through the runs of the log: down goes to the next run (starting from the highest,
// never beyond it), up to the earlier one (never below 1); 0 is "none shown yet".
int NextRunShown(int shown, int highest, bool down);

// Drops the work table and the views of the last generated script; failures are ignored.
void DropWorkObjects(core::Td& td, std::string& workTable, std::vector<std::string>& views);

}  // namespace zerib::querybuilder
