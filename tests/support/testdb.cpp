/*
 * Gives tests their databases. For the embedded engine a template is built once per content kind
 * and each test copies its file, which spares running the schema creation again; on a server,
 * databases are created directly under names of their own. Both ways end in connection settings
 * that a test connects with.
 */
#include "testdb.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/db/creator.h"
#include "platform/db/statement.h"

namespace fs = std::filesystem;

namespace zerib::test {

namespace {

// One template per content kind, made on first use and removed when the test binary ends.
struct Templates {
    TempDir dir;
    std::map<TestDatabase::Content, fs::path> files;
    std::mutex mutex;

    fs::path get(TestDatabase::Content c) {
        // Held through the whole build, so a second thread asking for the same kind waits for the
        // finished file instead of building it too.
        std::lock_guard lock(mutex);
        auto it = files.find(c);
        if (it != files.end()) return it->second;
        fs::path f = dir / (c == TestDatabase::Content::Demo ? "demo.fdb" : "schema.fdb");
        // Test databases are thrown away: waiting for every page to reach the disk buys nothing.
        // The copies inherit the setting from the template's header.
        auto settings = embeddedSettings(f);
        settings.forcedWrites = false;
        db::createReferenceDatabase(settings, c == TestDatabase::Content::Demo);
        // Noted only once creation has succeeded; after an exception the kind is not taken for
        // ready.
        files[c] = f;
        return f;
    }
};

Templates& templates() {
    // Built at the first call and destroyed at normal program exit, when its TempDir removes the
    // templates.
    static Templates t;
    return t;
}

}  // namespace

db::ConnectionSettings embeddedSettings(const fs::path& file) {
    db::ConnectionSettings s;
    s.database = file.string();
    s.user = "SYSDBA";
    if (const char* p = std::getenv("ZERIB_DB_PASSWORD")) s.password = p;
    return s;
}

TestDatabase::TestDatabase(Content content) {
    file_ = dir_ / "test.fdb";
    fs::copy_file(templates().get(content), file_);
}

TestDatabase::TestDatabase(const fs::path& copyOf) {
    file_ = dir_ / "test.fdb";
    fs::copy_file(copyOf, file_);
}

TestDatabase::~TestDatabase() = default;

std::unique_ptr<db::Connection> TestDatabase::connect(const std::string& name) const {
    auto c = std::make_unique<db::Connection>(name);
    c->setSettings(settings());
    c->connect();
    return c;
}

bool TestServer::available() {
    const char* a = std::getenv("ZERIB_TEST_SERVER");
    // A variable that is set but empty counts as no server.
    return a && *a;
}

db::ConnectionSettings TestServer::settingsOf(const std::string& stem) const {
    db::ConnectionSettings s;
    // Address, colon and path: with stem "demo" and process 4711 the file is "demo-4711.fdb", so
    // test binaries running at once do not share one.
    s.database =
        address + ":" + (folder / (stem + "-" + std::to_string(::getpid()) + ".fdb")).string();
    s.user = "SYSDBA";
    s.password = password;
    return s;
}

db::ConnectionSettings TestServer::createDemoDatabase(const std::string& stem) const {
    db::ConnectionSettings s = settingsOf(stem);
    db::createReferenceDatabase(s, true);
    return s;
}

TestServer TestServer::fromEnvironment() {
    TestServer s;
    if (const char* a = std::getenv("ZERIB_TEST_SERVER")) s.address = a;
    if (const char* p = std::getenv("ZERIB_TEST_SERVER_PASSWORD")) s.password = p;
    if (const char* d = std::getenv("ZERIB_TEST_SERVER_DIR")) s.folder = d;
    return s;
}

std::int64_t count(db::Connection& connection, const std::string& sql) {
    db::Statement q(connection, sql);
    q.open();
    // The result of the fetch is not looked at, so the statement must give at least one row, as a
    // COUNT(*) without grouping does.
    q.fetch();
    return q.value(0).asInteger();
}

}  // namespace zerib::test
