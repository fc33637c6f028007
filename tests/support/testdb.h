#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "tempdir.h"

namespace zerib::test {

// The settings tests connect with: user SYSDBA, the password of ZERIB_DB_PASSWORD when set
// (the embedded engine does not check it).
db::ConnectionSettings embeddedSettings(const std::filesystem::path& file);

// The integer in the first column of the statement's first row (a COUNT(*), say).
std::int64_t count(db::Connection& connection, const std::string& sql);

// A database of its own for one test: a copy of a template that is built once per test
// binary from the reference schema (with or without the demo company). Removed afterwards.
class TestDatabase {
  public:
    enum class Content { Schema, Demo };
    explicit TestDatabase(Content content = Content::Schema);
    // A copy of a database file another fixture made (such as a stored history).
    explicit TestDatabase(const std::filesystem::path& copyOf);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::filesystem::path& file() const { return file_; }
    db::ConnectionSettings settings() const { return embeddedSettings(file_); }
    // A new connection to this database, already connected.
    std::unique_ptr<db::Connection> connect(const std::string& name = "main") const;

  private:
    TempDir dir_;
    std::filesystem::path file_;
};

// The private Firebird server that scripts/firebird-server runs, when the environment names
// it (ZERIB_TEST_SERVER = "127.0.0.1/port", ZERIB_TEST_SERVER_PASSWORD, ZERIB_TEST_SERVER_DIR).
struct TestServer {
    std::string address;
    std::string password;
    std::filesystem::path folder;  // where its databases may be created
    static bool available();
    static TestServer fromEnvironment();
    // The settings of a database named stem + the process id on the server, as SYSDBA.
    db::ConnectionSettings settingsOf(const std::string& stem) const;
    // Such a database made with the reference schema and the demo company.
    db::ConnectionSettings createDemoDatabase(const std::string& stem) const;
};

}  // namespace zerib::test
