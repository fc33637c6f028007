#include "schemapatch.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/dat.h"
#include "core/textfile.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace fs = std::filesystem;

namespace {

// The statement goes to the engine exactly as written: a patch may hold procedure and
// trigger bodies whose ":var" a parameter parser would take for its own.
bool executeAsWritten(Td& td, const std::string& sql) {
    try {
        td.db1.executeImmediate(sql);
        return true;
    } catch (const db::DatabaseError&) {
        return false;
    }
}

void runPatchLines(Td& td, const fs::path& fileName) {
    const std::optional<std::string> content = ReadLocalText(fileName);
    if (!content) throw std::runtime_error("Az UPDATES.SQL nem olvasható: " + fileName.string());
    for (const std::string& line : LinesUntilEmpty(*content)) {
        if (line.starts_with("/*")) continue;
        if (!executeAsWritten(td, line))
            showUserMessage("UPDATES.SQL : Hibás SQL utasítás:\r" + line);
    }
}

// A name already taken keeps its file: the rename would replace it here, and with it the
// record of an earlier patch. The patch file then stays and runs at the next start.
void keepPatchFile(const fs::path& fileName) {
    const fs::path kept =
        fileName.parent_path() /
        ("updates_" + text::formatDateTime("yyyymmdd_hhnnss", text::now()) + ".sql");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(kept, ec))) return;
    fs::rename(fileName, kept, ec);
}

void writeProgramVersion(Td& td) {
    int length = 0;
    bool notNull = false;
    std::string type;
    if (!td.ColumnInfo("CEG", "VERSION", length, notNull, type)) return;
    db::Statement update(td.db1, "UPDATE CEG SET VERSION = :version");
    update.setParam("version", td.ProgramVersion);
    update.execute();
    Td::ReopenQuery(td.q_ceg);
}

// The patch file of the folder, whatever the letter case of its name: the program update
// delivers "UPDATES.SQL", an administrator may drop "updates.sql".
std::optional<fs::path> findPatchFile(const fs::path& folder) {
    std::error_code ec;
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (text::toLower(entry.path().filename().string()) != "updates.sql") continue;
        if (!entry.is_regular_file(ec)) continue;
        if (!found || entry.path() < *found) found = entry.path();
    }
    return found;
}

}  // namespace

void RunSchemaPatches(Td& td, const fs::path& folder) {
    if (const std::optional<fs::path> found = findPatchFile(folder)) {
        const fs::path& patchFile = *found;
        runPatchLines(td, patchFile);
        keepPatchFile(patchFile);
        writeProgramVersion(td);
    }
    for (const std::string& line : td.SchemaPatchLines) executeAsWritten(td, line);
}

void AddStocktakingColumns(Td& td) {
    for (const std::string column : {"SZAMOLAS", "SORREND"}) {
        int length = 0;
        bool notNull = false;
        std::string type;
        if (!td.ColumnInfo("LELVEZ", column, length, notNull, type))
            td.db1.executeImmediate("ALTER TABLE LELVEZ ADD " + column + " SMALLINT");
    }
}

}  // namespace zerib::core
