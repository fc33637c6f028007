/*
 * Connects a core::Td to a copied database and records what the program would show, ask or report
 * in the fixture's vectors. Both constructors install the recorders before their bodies connect,
 * so messages from connecting are caught too. A test queues its answers before the action that
 * asks and reads the vectors afterwards.
 */
#include "datfixture.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::test {

namespace {

// The sink keeps a reference, so the vector must outlive it; the fixture declares its vectors
// before the installations for that reason.
core::MessageSink recordInto(std::vector<std::string>& messages) {
    return [&messages](const std::string& text) { messages.push_back(text); };
}

}  // namespace

TdFixture::TdFixture()
    : sink_(recordInto(messages)),
      asker_([this](const std::string& message, int, const core::TmsgButtons&) {
          return ask(message);
      }),
      reporter_([this](const db::Dataset* sender, std::exception_ptr error) {
          reports.push_back({sender, error});
      }) {
    connect();
}

TdFixture::TdFixture(const std::filesystem::path& copyOf)
    : database(copyOf),
      sink_(recordInto(messages)),
      asker_([this](const std::string& message, int, const core::TmsgButtons&) {
          return ask(message);
      }),
      reporter_([this](const db::Dataset* sender, std::exception_ptr error) {
          reports.push_back({sender, error});
      }) {
    connect();
}

// Answers are used up from the front. With none left the result is 0, the first choice, so an
// unexpected question shows only in questions.
int TdFixture::ask(const std::string& message) {
    questions.push_back(message);
    if (answers.empty()) return 0;
    int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

void TdFixture::connect() {
    db::ConnectionSettings settings = database.settings();
    // A row another connection holds is reported soon.
    settings.lockTimeoutSeconds = 1;
    td.db1.setSettings(settings);
    td.db1.connect();
}

void TdFixture::exec(const std::string& sql) {
    db::Statement(td.db1, sql).execute();
}

// The statements are committed together; if one throws, the commit is not reached.
void TdFixture::execElsewhere(const std::vector<std::string>& statements) {
    db::Connection other("elsewhere");
    other.setSettings(td.db1.settings());
    other.connect();
    db::Transaction transaction(other);
    for (const std::string& sql : statements) db::Statement(other, sql).execute();
    transaction.commit();
}

std::vector<std::string> TdFixture::column(const std::string& sql) {
    db::Statement s(td.db1, sql);
    s.open();
    std::vector<std::string> out;
    while (s.fetch()) out.push_back(s.value(0).asString());
    return out;
}

EditableList::EditableList(core::Td& td, const std::string& table, int keys, bool confirmDelete)
    : q(td.db1, "q_torzs"), keyCount(keys) {
    q.SQL().Assign({"Select * from " + table});
    q.SetUpdateObject(&u);
    q.SetCachedUpdates(true);
    q.Open();
    td.BuildUpdateSQL(table, q, keyCount);
    // Posting and deleting go through the module's routines, using the statements BuildUpdateSQL
    // has just prepared.
    q.BeforePost = [](db::Dataset& ds) { core::Td::PostViaUpdateSQL(ds); };
    q.BeforeDelete = [confirmDelete](db::Dataset& ds) {
        core::Td::DeleteViaUpdateSQL(ds, confirmDelete);
    };
}

}  // namespace zerib::test
