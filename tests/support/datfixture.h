#pragma once
// A main data module connected to a fresh copy of the demo database, with the user's
// messages, the questions asked and the reported errors recorded.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "testdb.h"

namespace zerib::test {

class TdFixture : public ::testing::Test {
  protected:
    TdFixture();
    // On a copy of the database file given instead of the demo database.
    explicit TdFixture(const std::filesystem::path& copyOf);

    // Runs a statement on the module's connection; ddl for a schema change.
    void exec(const std::string& sql);
    void ddl(const std::string& sql) { td.db1.executeImmediate(sql); }
    // Another workstation: its own connection runs the statements in one transaction and
    // commits them.
    void execElsewhere(const std::vector<std::string>& statements);
    // The first column of every row, as text.
    std::vector<std::string> column(const std::string& sql);

    TestDatabase database{TestDatabase::Content::Demo};
    core::Td td;

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<int> answers;  // given in order; 0 once they run out
    struct Report {
        const db::Dataset* sender;
        std::exception_ptr error;
    };
    std::vector<Report> reports;

  private:
    void connect();
    int ask(const std::string& message);

    core::MessageSinkInstallation sink_;
    core::ChoiceAskerInstallation asker_;
    core::ExceptionReporterInstallation reporter_;
};

// Another desk holds rows in its open transaction until this desk, having waited for them in
// vain, is asked whether to wait again: that first question commits the other desk's transaction
// and answers "again" (0); any later one gives up (1), as only one wait is expected. The
// questions are kept in asked.
class CommitOtherDeskOnFirstWait {
  public:
    explicit CommitOtherDeskOnFirstWait(std::optional<db::Transaction>& open)
        : asker_([this, &open](const std::string& message, int, const core::TmsgButtons&) {
              asked.push_back(message);
              if (!open) return 1;
              open->commit();
              open.reset();
              return 0;
          }) {}

    std::vector<std::string> asked;

  private:
    core::ChoiceAskerInstallation asker_;
};

// An editable list as the generic editors build it: "Select * from " + table in
// cached-update mode, its statements from BuildUpdateSQL, written by the row-write protocol.
struct EditableList {
    EditableList(core::Td& td, const std::string& table, int keyCount, bool confirmDelete = false);
    db::Field& f(const char* name) { return q.FieldByName(name); }

    db::Query q;
    db::UpdateSql u;
    int keyCount;
};

}  // namespace zerib::test
