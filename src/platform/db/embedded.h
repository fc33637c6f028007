#pragma once

#include <filesystem>

namespace zerib::db {

// The engine runs inside the program from a private configuration folder with
// ServerMode = SuperClassic, so that several programs on one machine can open the same
// database file at once: they share the lock files of that folder.
//
// The folder is $ZERIB_FIREBIRD_DIR, else $XDG_CACHE_HOME/zerib/firebird (~/.cache when unset).
// It is filled on first use from the installed engine; FIREBIRD and FIREBIRD_LOCK point to it.
// When FIREBIRD is already set, that configuration is used as it is.
// Called before the client library is first used; calling it again does nothing.
void prepareEmbeddedEnvironment();

std::filesystem::path embeddedConfigFolder();

}  // namespace zerib::db
