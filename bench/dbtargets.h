#pragma once
// Where the database benchmarks run: a file opened by the embedded engine, and the private
// server of scripts/firebird-server when its variables are set (eval "$(scripts/firebird-server
// env)"). Users of both wait for different things: the embedded engine costs processor time,
// the server a round trip per call.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "testdb.h"

struct DbTarget {
    std::string name;  // "embedded" or "server"
    zerib::db::ConnectionSettings settings;
};

// A database name for each target; the server's lives in its own folder, so the caller drops
// it at the end. Says on standard output when the server is left out.
inline std::vector<DbTarget> dbTargets(const std::filesystem::path& folder,
                                       const std::string& stem) {
    std::vector<DbTarget> out;
    out.push_back({"embedded", zerib::test::embeddedSettings(folder / (stem + ".fdb"))});
    if (!zerib::test::TestServer::available()) {
        std::cout << "server: skipped, ZERIB_TEST_SERVER is not set "
                     "(scripts/firebird-server start; eval \"$(scripts/firebird-server env)\")\n";
        return out;
    }
    const auto ts = zerib::test::TestServer::fromEnvironment();
    zerib::db::ConnectionSettings s;
    s.user = "SYSDBA";
    s.password = ts.password;
    s.database = ts.address + ":" +
                 (ts.folder / (stem + "-" + std::to_string(::getpid()) + ".fdb")).string();
    out.push_back({"server", s});
    return out;
}

// Drops the databases a run made on the private server (the embedded files go with their
// temporary folder).
inline void dropServerDatabases(const std::vector<DbTarget>& targets) {
    for (const auto& t : targets)
        if (t.name == "server") zerib::db::Connection::dropDatabase(t.settings);
}
