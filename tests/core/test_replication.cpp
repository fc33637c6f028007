/*
 * Checks how ReplicateMasterRecord carries one changed row from td.db1 to a second database, or
 * puts it into the queue table TEXPORT when it cannot go there directly. A test sets the target
 * path with reachTarget or loseTarget, opens the row with stored and then calls replicate, which
 * needs that dataset. The outcome is read from three places: the target through atTarget, the
 * queue through queued, and the fixture's list of reports. The connection td.ttorzs can stay open
 * between calls, so it has to be closed before the database it points at goes away.
 */
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/replication.h"
#include "datfixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tempdir.h"

using namespace zerib;
using core::ReplicateMasterRecord;
using Lines = std::vector<std::string>;

namespace {

using Row = std::map<std::string, db::Value>;

// One name, value and type triple of a queue row.
struct Triple {
    std::string name, value, type;
};

// Reads the whole result into memory, so the rows stay usable after the connection is gone, as
// atTarget needs. A row is a map by column name: the select order is lost, and of two columns with
// the same name the later one wins.
std::vector<Row> rowsOf(db::Connection& connection, const std::string& sql) {
    db::Statement s(connection, sql);
    s.open();
    std::vector<Row> rows;
    while (s.fetch()) {
        Row row;
        for (std::size_t i = 0; i < s.fieldCount(); ++i) row[s.fields()[i].name] = s.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The error must not be null, since rethrowing a null exception_ptr is undefined behaviour. An
// error not derived from std::exception passes through to the caller.
std::string reportedText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The demo company's database stores the rows; the target is a database of the same schema
// without them, or a file that does not exist.
class ReplicationTest : public test::TdFixture {
  protected:
    // Runs before the member target is destroyed, so td.ttorzs lets go of that database first; td
    // itself belongs to the base class and is still alive here.
    ~ReplicationTest() override { td.ttorzs.disconnect(); }

    void reachTarget() { td.MasterExportDbPath = target.file().string(); }
    // The temporary folder exists but nothing creates TORZS.FDB in it, so the target cannot be
    // opened. Two tests check afterwards that the attempt did not create the file either.
    void loseTarget() { td.MasterExportDbPath = (nowhere / "TORZS.FDB").string(); }

    // The stored row, as the form's dataset stands on it.
    db::Query& stored(const std::string& sql) {
        // Replaces the dataset of the previous call, so a reference returned earlier is no longer
        // valid. The tests call this again after an UPDATE, so that the replicated row carries the
        // new values.
        dataset = std::make_unique<db::Query>(td.db1, "q_torzs");
        dataset->SQL().Assign({sql});
        dataset->Open();
        return *dataset;
    }
    void replicate(const std::string& table, const std::string& command, const Lines& keys) {
        // Needs stored to have run, because dataset is null until then. Failures are expected in
        // reports and not as exceptions, so a throw here fails the test.
        EXPECT_NO_THROW(ReplicateMasterRecord(td, table, command, *dataset, keys));
    }

    std::vector<Row> queued() { return rowsOf(td.db1, "SELECT * FROM TEXPORT ORDER BY REKNO"); }
    std::vector<Row> atTarget(const std::string& sql) {
        // Opens its own connection instead of using td.ttorzs, so it sees what has really been
        // committed at the target. The temporary connection lives until rowsOf has returned.
        return rowsOf(*target.connect("check"), sql);
    }
    std::vector<std::string> reportedTexts() const {
        std::vector<std::string> texts;
        for (const Report& r : reports) texts.push_back(reportedText(r.error));
        return texts;
    }

    test::TestDatabase target{test::TestDatabase::Content::Schema};
    test::TempDir nowhere;
    std::unique_ptr<db::Query> dataset;
};

// The caller appends a quoted key. The column order fixes the slot numbers in the queue row: NEV
// is second, so the tests read the customer's name from MEZOERT2.
constexpr const char* kCustomer = "SELECT KOD, NEV, VAROS, HITELKERET FROM UGYFEL WHERE KOD = ";

// Neither reachTarget nor loseTarget is called, so the target path keeps the value the fixture
// gave it. Having no target is not an error, hence no report.
TEST_F(ReplicationTest, WithoutATargetNeitherTheTargetNorTheQueueIsTouched) {
    stored(std::string(kCustomer) + "'V000001'");
    replicate("UGYFEL", "U", {"V000001"});
    EXPECT_FALSE(td.ttorzs.isConnected());
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(atTarget("SELECT KOD FROM UGYFEL").empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReplicationTest, AReachableTargetTakesTheRowAndNothingIsQueued) {
    reachTarget();
    // A new row arrives, a changed one replaces it by its key, a key with an apostrophe too.
    stored(std::string(kCustomer) + "'V000001'");
    replicate("UGYFEL", "I", {});
    exec("UPDATE UGYFEL SET NEV = 'Alfa Kft.' WHERE KOD = 'V000001'");
    stored(std::string(kCustomer) + "'V000001'");
    replicate("UGYFEL", "U", {"V000001"});
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, VAROS, HITELKERET) VALUES "
        "('O''BRIEN', 'O''Brien és Társa', 'Eger', 10)");
    stored(std::string(kCustomer) + "'O''BRIEN'");
    replicate("UGYFEL", "I", {});

    const std::vector<Row> rows =
        atTarget("SELECT KOD, NEV, VAROS, HITELKERET FROM UGYFEL ORDER BY KOD");
    // Three calls leave two rows, because the "U" call replaced V000001 instead of adding a second
    // one. O'BRIEN sorts before V000001 and is therefore rows[0].
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("KOD").asString(), "O'BRIEN");
    EXPECT_EQ(rows[0].at("NEV").asString(), "O'Brien és Társa");
    EXPECT_EQ(rows[1].at("KOD").asString(), "V000001");
    EXPECT_EQ(rows[1].at("NEV").asString(), "Alfa Kft.");
    EXPECT_EQ(rows[1].at("VAROS").asString(), "Budapest");
    EXPECT_EQ(rows[1].at("HITELKERET").asDouble(), 2000000);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReplicationTest, AnUnreachableTargetQueuesOneRowWithATriplePerField) {
    exec("INSERT INTO UGYFEL (KOD, NEV) VALUES ('O''BRIEN', 'O''Brien és Társa')");
    struct Case {
        const char* name;
        std::string table, sql, command;
        Lines keys;
        std::vector<Triple> triples;
    };
    const std::vector<Case> cases = {
        {"a new customer writes no key",
         "UGYFEL",
         std::string(kCustomer) + "'V000001'",
         "I",
         {},
         {{"KOD", "V000001", "S"},
          {"NEV", "Alfa Építő Kft.", "S"},
          {"VAROS", "Budapest", "S"},
          {"HITELKERET", "2000000", "N"}}},
        {"a changed customer names its key",
         "UGYFEL",
         std::string(kCustomer) + "'V000001'",
         "U",
         {"V000001"},
         {{"KOD", "V000001", "S"},
          {"NEV", "Alfa Építő Kft.", "S"},
          {"VAROS", "Budapest", "S"},
          {"HITELKERET", "2000000", "N"}}},
        // Empty fields travel as the direct write sends them: "" and 0.
        {"a key with an apostrophe",
         "UGYFEL",
         std::string(kCustomer) + "'O''BRIEN'",
         "U",
         {"O'BRIEN"},
         {{"KOD", "O'BRIEN", "S"},
          {"NEV", "O'Brien és Társa", "S"},
          {"VAROS", "", "S"},
          {"HITELKERET", "0", "N"}}},
        {"the code-table editor gives no command",
         "SZ_JELLEG",
         "SELECT * FROM SZ_JELLEG WHERE KOD = 'G'",
         "",
         {},
         {{"KOD", "G", "S"}, {"NEV", "Göngyöleg", "S"}, {"KESZLETES", "I", "S"}}},
        {"a price with three key columns",
         "AR",
         "SELECT ARUKOD, MIKORTOL, UGYFEL, ELADAR FROM AR WHERE ARUKOD = 'A001'",
         "U",
         {"A001", "2020.01.01", "AKÁRKI"},
         {{"ARUKOD", "A001", "S"},
          {"MIKORTOL", "2020.01.01", "S"},
          {"UGYFEL", "AKÁRKI", "S"},
          {"ELADAR", "3900", "N"}}},
    };
    loseTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TEXPORT");
        stored(c.sql);
        replicate(c.table, c.command, c.keys);

        const std::vector<Row> rows = queued();
        ASSERT_EQ(rows.size(), 1u);
        const Row& row = rows[0];
        EXPECT_GT(row.at("REKNO").asInteger(), 0);
        EXPECT_EQ(row.at("TIPUS").asString(), "T");
        EXPECT_EQ(row.at("AKTIV").asString(), "I");
        EXPECT_EQ(row.at("IMPORTALVA").asString(), "N");
        EXPECT_EQ(row.at("UTASITAS").asString(), c.command);
        // An empty command has to be stored as an empty string; comparing texts alone may not tell
        // it from null.
        EXPECT_FALSE(row.at("UTASITAS").isNull());
        EXPECT_EQ(row.at("TABLANEV").asString(), c.table);
        // A null KULDID marks a change that has not been sent yet; a later test fills it in to
        // make the queue count as sent.
        EXPECT_TRUE(row.at("KULDID").isNull());
        EXPECT_TRUE(row.at("DATUM").isNull());
        // KULCSMEZO holds the slot number as text, not a column name, and KULCSERT the key value.
        // The AR case gives KULCSMEZO1 = "1" and KULCSERT1 = "A001" and leaves slots 4 to 6 null;
        // a case without keys leaves all six null.
        for (std::size_t i = 1; i <= 6; ++i) {
            const std::string n = std::to_string(i);
            if (i <= c.keys.size()) {
                EXPECT_EQ(row.at("KULCSMEZO" + n).asString(), n);
                EXPECT_EQ(row.at("KULCSERT" + n).asString(), c.keys[i - 1]);
            } else {
                EXPECT_TRUE(row.at("KULCSMEZO" + n).isNull()) << n;
                EXPECT_TRUE(row.at("KULCSERT" + n).isNull()) << n;
            }
        }
        for (std::size_t i = 1; i <= c.triples.size(); ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(row.at("MEZONEV" + n).asString(), c.triples[i - 1].name);
            EXPECT_EQ(row.at("MEZOERT" + n).asString(), c.triples[i - 1].value);
            EXPECT_EQ(row.at("MEZOTIP" + n).asString(), c.triples[i - 1].type);
        }
        // The slot after the last triple must be untouched: a customer with four fields leaves
        // MEZONEV5 and MEZOTIP5 null.
        const std::string next = std::to_string(c.triples.size() + 1);
        EXPECT_TRUE(row.at("MEZONEV" + next).isNull());
        EXPECT_TRUE(row.at("MEZOTIP" + next).isNull());
    }
    EXPECT_FALSE(std::filesystem::exists(td.MasterExportDbPath));
    EXPECT_FALSE(td.ttorzs.isConnected());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReplicationTest, ATargetThatRefusesTheRowLeavesItQueued) {
    // Created in the source after the target was built, so the target has no such table and must
    // refuse the row although it can be reached.
    ddl("CREATE TABLE CSAK_ITT (KOD VARCHAR(5) NOT NULL PRIMARY KEY, NEV VARCHAR(20))");
    exec("INSERT INTO CSAK_ITT (KOD, NEV) VALUES ('K1', 'Csak itt')");
    reachTarget();
    stored("SELECT * FROM CSAK_ITT");
    replicate("CSAK_ITT", "I", {});
    EXPECT_TRUE(td.ttorzs.isConnected());
    const std::vector<Row> rows = queued();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("TABLANEV").asString(), "CSAK_ITT");
    EXPECT_EQ(rows[0].at("MEZOERT2").asString(), "Csak itt");
    EXPECT_TRUE(reports.empty());
}

// TEXPORT holds 83 triples: the widest row that fits is queued, a wider one is reported.
TEST_F(ReplicationTest, ARowWiderThanTheQueueIsReportedInsteadOfQueued) {
    const int customerColumns = stored("SELECT * FROM UGYFEL").FieldCount();
    // At least one PLUSZ column must be added at width 83, or there would be no PLUSZ83 to look
    // for in the last slot.
    ASSERT_LT(customerColumns, 83);
    loseTarget();
    for (const int width : {83, 84}) {
        SCOPED_TRACE(width);
        exec("DELETE FROM TEXPORT");
        reports.clear();
        std::string sql = "SELECT U.*";
        // Fills the row up with constant columns to exactly width fields. If UGYFEL had 20
        // columns, width 83 would add PLUSZ21 to PLUSZ83, which is 63 more.
        for (int i = customerColumns + 1; i <= width; ++i)
            sql += ", 1 AS PLUSZ" + std::to_string(i);
        stored(sql + " FROM UGYFEL U WHERE KOD = 'V000001'");
        replicate("UGYFEL", "I", {});
        const std::vector<Row> rows = queued();
        if (width == 83) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].at("MEZONEV83").asString(), "PLUSZ83");
            EXPECT_EQ(rows[0].at("MEZOERT83").asString(), "1");
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_TRUE(rows.empty());
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].sender, dataset.get());
            EXPECT_NE(reportedTexts()[0].find("UGYFEL"), std::string::npos);
            EXPECT_NE(reportedTexts()[0].find("84 mezőből"), std::string::npos);
        }
    }
}

// A change that can be neither written nor queued is lost for the other sites: the error
// handler hears of it, and no half-made queue row stays behind.
TEST_F(ReplicationTest, AChangeThatCannotBeQueuedIsReported) {
    struct Case {
        const char* name;
        std::string table, sql;
        Lines keys;
        std::string statement;  // run first
        // A part of the text the report must contain. An empty text is found in any string, so a
        // case that leaves it empty checks just that one report came.
        std::string reported;
    };
    // The case that drops TEXPORT has to stay last: nothing creates the table again, and the cases
    // before it still read the queue.
    const std::vector<Case> cases = {
        {"fewer key values than key columns", "AR", "SELECT * FROM AR WHERE ARUKOD = 'A001'",
         Lines{"A001"}, "", "3 mezőből áll (ARUKOD,MIKORTOL,UGYFEL), de 1 kulcsérték"},
        {"a value longer than the queue keeps", "UGYFEL", std::string(kCustomer) + "'V000001'",
         Lines{std::string(101, 'x')}, "", ""},
        {"no queue table", "UGYFEL", std::string(kCustomer) + "'V000001'", Lines{"V000001"},
         "DROP TABLE TEXPORT", "nincs TEXPORT tábla"},
    };
    loseTarget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        if (!c.statement.empty()) ddl(c.statement);
        stored(c.sql);
        replicate(c.table, "U", c.keys);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reportedTexts()[0].find(c.reported), std::string::npos) << reportedTexts()[0];
        if (c.statement.empty()) {
            EXPECT_TRUE(queued().empty());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(td.MasterExportDbPath));
}

// Inside a transaction the change must not reach the other sites before it is committed here.
TEST_F(ReplicationTest, InsideATransactionTheChangeIsQueuedWithTheCallersRows) {
    reachTarget();
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        // Without this the row left by the committed round would be counted in the second round,
        // which expects 0. It would also be a waiting change of the same table and so a second
        // reason to queue.
        exec("DELETE FROM TEXPORT");
        {
            db::Transaction transaction(td.db1);
            exec("UPDATE UGYFEL SET NEV = 'Alfa Zrt.' WHERE KOD = 'V000001'");
            stored(std::string(kCustomer) + "'V000001'");
            replicate("UGYFEL", "U", {"V000001"});
            // Without commit, leaving the block rolls back the UPDATE and the queue row together;
            // with it both stay.
            if (commit) transaction.commit();
        }
        const std::vector<Row> rows = queued();
        ASSERT_EQ(rows.size(), commit ? 1u : 0u);
        if (commit) {
            EXPECT_EQ(rows[0].at("MEZOERT2").asString(), "Alfa Zrt.");
        }
    }
    EXPECT_TRUE(atTarget("SELECT KOD FROM UGYFEL").empty());
    EXPECT_TRUE(reports.empty());
}

// A change queued while the target was away reaches it with the next send, after anything written
// there meanwhile: a later change of the table written straight to the target would be overwritten
// there by the older one. While the table's changes wait unsent, later ones queue behind them;
// other tables still go straight on, and once the queue is sent the table does again.
TEST_F(ReplicationTest, ALaterChangeQueuesBehindTheTablesWaitingChanges) {
    const std::string customer = std::string(kCustomer) + "'V000001'";
    loseTarget();
    exec("UPDATE UGYFEL SET NEV = 'Alfa Kft.' WHERE KOD = 'V000001'");
    stored(customer);
    replicate("UGYFEL", "U", {"V000001"});
    reachTarget();
    exec("UPDATE UGYFEL SET NEV = 'Alfa Zrt.' WHERE KOD = 'V000001'");
    stored(customer);
    replicate("UGYFEL", "U", {"V000001"});

    std::vector<Row> rows = queued();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("MEZOERT2").asString(), "Alfa Kft.");
    EXPECT_EQ(rows[1].at("MEZOERT2").asString(), "Alfa Zrt.");
    EXPECT_TRUE(atTarget("SELECT KOD FROM UGYFEL").empty());

    exec("UPDATE SZ_ADO SET NEV = 'Huszonhét' WHERE KOD = '27'");
    stored("SELECT KOD, NEV, ERTEK FROM SZ_ADO WHERE KOD = '27'");
    replicate("SZ_ADO", "U", {"27"});
    rows = atTarget("SELECT NEV FROM SZ_ADO WHERE KOD = '27'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("NEV").asString(), "Huszonhét");

    // Plays the part of a send: a filled KULDID marks both rows as sent, while they stay in
    // TEXPORT. That is why the queue still counts 2 at the end and not 0 or 3.
    exec("UPDATE TEXPORT SET KULDID = '26K0001'");
    exec("UPDATE UGYFEL SET NEV = 'Alfa Nyrt.' WHERE KOD = 'V000001'");
    stored(customer);
    replicate("UGYFEL", "U", {"V000001"});
    rows = atTarget("SELECT NEV FROM UGYFEL");
    // The two queued changes were not carried over, so this row was created by the "U" call
    // itself: an update adds the row when the target does not have it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("NEV").asString(), "Alfa Nyrt.");
    EXPECT_EQ(queued().size(), 2u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReplicationTest, TheTargetFollowsTheSettingsInForce) {
    td.DatabasePassword = "masikjelszo";
    reachTarget();
    stored(std::string(kCustomer) + "'V000001'");
    replicate("UGYFEL", "I", {});
    EXPECT_EQ(td.ttorzs.settings().database, target.file().string());
    EXPECT_EQ(td.ttorzs.settings().user, td.DatabaseUser);
    EXPECT_EQ(td.ttorzs.settings().password, "masikjelszo");

    // Another target named meanwhile gets the next change.
    test::TestDatabase second;
    td.MasterExportDbPath = second.file().string();
    replicate("UGYFEL", "I", {});
    EXPECT_EQ(rowsOf(*second.connect("check"), "SELECT KOD FROM UGYFEL").size(), 1u);
    EXPECT_EQ(atTarget("SELECT KOD FROM UGYFEL").size(), 1u);
    EXPECT_TRUE(queued().empty());
    // The database second is local to this test and is destroyed before the fixture's destructor
    // runs, so the connection to it must be closed here.
    td.ttorzs.disconnect();
}

// The target is another site's database: an article kind its articles still name is neither
// deleted there nor given another code (they would drop out of its stock lists). The change waits
// in the queue instead, and the site told of it when it reads the send; a kind nothing there
// names is deleted at once (the first change here: a later one of the table queues behind those
// already waiting).
TEST_F(ReplicationTest, ACodeTheTargetsRowsNameStaysThereAndTheChangeIsQueued) {
    reachTarget();
    {
        // The other site's own rows: its program wrote them into its own database.
        const std::unique_ptr<db::Connection> other = target.connect("other");
        for (const char* sql :
             {"UPDATE OR INSERT INTO SZ_JELLEG (KOD, NEV, KESZLETES) VALUES ('G', 'Göngyöleg', "
              "'I')",
              "UPDATE OR INSERT INTO SZ_JELLEG (KOD, NEV, KESZLETES) VALUES ('P', 'Pénzügyi', 'N')",
              "UPDATE OR INSERT INTO SZ_JELLEG (KOD, NEV, KESZLETES) VALUES ('S', 'Szolgáltatás', "
              "'N')",
              "INSERT INTO ARU (KOD, NEV, JELLEG) VALUES ('R001', 'Rekesz', 'G')",
              "INSERT INTO ARU (KOD, NEV, JELLEG) VALUES ('R002', 'Raklap', 'P')"})
            db::Statement(*other, sql).execute();
    }
    constexpr const char* kKind = "SELECT KOD, NEV, KESZLETES FROM SZ_JELLEG WHERE KOD = ";
    // No article at the target names S, so this delete goes through. The row itself stays in
    // td.db1: the dataset stands on it for a delete too.
    stored(std::string(kKind) + "'S'");
    replicate("SZ_JELLEG", "D", {"S"});
    stored(std::string(kKind) + "'G'");
    replicate("SZ_JELLEG", "D", {"G"});
    // The code itself changes at home, so the dataset is opened on the new code Q while the key
    // passed below is the old one, P, which is what the target still knows.
    exec("UPDATE SZ_JELLEG SET KOD = 'Q' WHERE KOD = 'P'");
    stored(std::string(kKind) + "'Q'");
    replicate("SZ_JELLEG", "U", {"P"});

    std::vector<std::string> kinds;
    for (const Row& row : atTarget("SELECT KOD FROM SZ_JELLEG ORDER BY KOD"))
        kinds.push_back(row.at("KOD").asString());
    // E is not written by this test and comes with the target. S is gone, G and P stayed because
    // R001 and R002 name them, and Q did not arrive.
    EXPECT_EQ(kinds, (Lines{"E", "G", "P"}));
    const std::vector<Row> rows = queued();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("UTASITAS").asString(), "D");
    EXPECT_EQ(rows[0].at("KULCSERT1").asString(), "G");
    EXPECT_EQ(rows[1].at("UTASITAS").asString(), "U");
    EXPECT_EQ(rows[1].at("KULCSERT1").asString(), "P");
    EXPECT_TRUE(reports.empty());
}

}  // namespace
