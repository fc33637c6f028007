/*
 * Builds a new database over a connection of its own, which is closed before success returns and
 * unwound before a failure drops the database.
 */
#include "creator.h"

#include <cstdlib>

#include "script.h"

namespace zerib::db {

std::filesystem::path referenceSqlFolder() {
    if (const char* dir = std::getenv("ZERIB_SQL_DIR"); dir && *dir) return dir;
    return ZERIB_SQL_DIR;
}

void createReferenceDatabase(const ConnectionSettings& settings, bool demo,
                             const std::filesystem::path& sqlFolder) {
    // Stays outside the try, so a failed creation does not lead to the drop below.
    Connection::createDatabase(settings);
    try {
        Connection c("create");
        c.setSettings(settings);
        c.connect();
        for (const auto& f : sqlFilesIn(sqlFolder)) runSqlFile(c, f);
        if (demo && std::filesystem::is_directory(sqlFolder / "demo"))
            for (const auto& f : sqlFilesIn(sqlFolder / "demo")) runSqlFile(c, f);
        c.disconnect();
    } catch (...) {
        // A failed drop is swallowed: the caller gets the error that stopped the scripts.
        try {
            Connection::dropDatabase(settings);
        } catch (...) {
        }
        throw;
    }
}

}  // namespace zerib::db
