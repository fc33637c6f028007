/*
 * Exercises the connection layer against real Firebird databases: texts and parameters,
 * statements, transactions, shared reads, connecting, and server paths. Where it matters whether a
 * write was committed, a second connection reads it, since it cannot see another's uncommitted
 * rows. A statement commits by itself unless a Transaction is open on its connection or runIn()
 * ties it to a SideTransaction. The TestDatabase is declared ahead of the connections made from
 * it, so that they are closed before it goes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;
using zerib::test::count;

namespace {

// Gives the first column of every row as text. Reading to the end also closes the cursor, so
// nothing stays open on the connection after the call.
std::vector<std::string> column(Connection& c, const std::string& sql) {
    Statement q(c, sql);
    q.open();
    std::vector<std::string> out;
    while (q.fetch()) out.push_back(q.value(0).asString());
    return out;
}

TEST(Text, HungarianRoundTripsAndSortsByHungarianAlphabet) {
    TestDatabase db;
    auto c = db.connect();
    Statement ins(*c, "INSERT INTO SZ_THELY (KOD, NEV) VALUES (:kod, :nev)");
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"1", "Zoltán"}, {"2", "Ödön őrző"}, {"3", "Oszkár"}, {"4", "Űrhajó ŐŰőű"}, {"5", "Ubul"}};
    for (const auto& [k, n] : rows) {
        ins.setParam("kod", k);
        ins.setParam("nev", n);
        EXPECT_EQ(ins.execute(), 1);
    }
    // The letters ő and ű exist in ISO 8859-2 but not in Latin-1, so a wrong character set on the
    // way in or out would damage this value.
    EXPECT_EQ(column(*c, "SELECT NEV FROM SZ_THELY WHERE KOD = '4'"),
              std::vector<std::string>{"Űrhajó ŐŰőű"});
    // In the Hungarian alphabet Ö follows O and Ű follows U, both before Z; a byte order
    // would put the accented capitals after Z.
    EXPECT_EQ(column(*c, "SELECT NEV FROM SZ_THELY ORDER BY NEV"),
              (std::vector<std::string>{"Oszkár", "Ödön őrző", "Ubul", "Űrhajó ŐŰőű", "Zoltán"}));
}

TEST(Text, DoubleQuotedLiteralIsATextInDialectOne) {
    TestDatabase db;
    auto c = db.connect();
    EXPECT_EQ(column(*c, "SELECT \"idézett\" FROM RDB$DATABASE"),
              std::vector<std::string>{"idézett"});
    // The colon inside the quoted text must not start a parameter, otherwise the statement would
    // have a second one named b without a value. The name is given as X for :x, since case does
    // not count in parameter names.
    Statement q(*c, "SELECT COUNT(*) FROM RDB$DATABASE WHERE \"a:b\" = :x");
    q.setParam("X", "a:b");
    q.open();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).asInteger(), 1);
}

TEST(Parameters, RepeatedNameTakesOneValueAndUnknownNameIsRefused) {
    TestDatabase db;
    auto c = db.connect();
    // Only the markers outside comments and literals count: :c, ':szoveg' and :d are not
    // parameters. The line break ends the comment that holds :d; without it the WHERE would be
    // swallowed too. The casts give the engine a type for a parameter that stands alone in the
    // select list.
    Statement q(
        *c,
        "SELECT CAST(:a AS VARCHAR(5)) || '-' || CAST(:A AS VARCHAR(5)) /* :c */ , ':szoveg' "
        "FROM RDB$DATABASE -- :d\n"
        "WHERE :A = 'x'");
    // Both spellings fold into one upper-case name, so a single value fills all three places: the
    // two casts give "x-x" and the condition lets the row through.
    EXPECT_EQ(q.paramNames(), std::vector<std::string>{"A"});
    q.setParam("a", "x");
    q.open();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).asString(), "x-x");
    EXPECT_EQ(q.value(1).asString(), ":szoveg");
    EXPECT_THROW(q.setParam("c", 1), DatabaseError);
}

TEST(Parameters, TypedValuesAndNulls) {
    TestDatabase db;
    auto c = db.connect();
    c->executeImmediate(
        "CREATE TABLE TIPUSOK (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, D DOUBLE PRECISION, "
        "N NUMERIC(15,2), C CHAR(5), V VARCHAR(20), DT DATE, M BLOB SUB_TYPE 1, B BLOB)");
    Statement ins(*c, "INSERT INTO TIPUSOK VALUES (:id, :s, :d, :n, :c, :v, :dt, :m, :b)");
    std::string longText;
    // Ten characters repeated 5000 times make 50,000, more than a VARCHAR can hold, so the memo
    // has to travel as a blob.
    for (int i = 0; i < 5000; ++i) longText += "árvíztűrő ";
    ins.setParam("id", 1);
    ins.setParam("s", 7);
    ins.setParam("d", 2.5);
    ins.setParam("n", "1234.56");  // texts convert to numbers on the server
    ins.setParam("c", "ab");
    ins.setParam("v", "Győr");
    // In dialect 1 a DATE keeps the time of day as well, so 08:30:05 is expected back.
    ins.setParam("dt", DateTime{2026, 12, 12, 8, 30, 5, 0});
    ins.setParam("m", longText);
    // The length is given because the bytes start with a zero, at which a string made from the
    // bare pointer would end.
    ins.setParam("b", Value::blob(std::string("\x00\x01\xff", 3)));
    EXPECT_EQ(ins.execute(), 1);
    // Without this the second row would repeat the values of the first. Cleared parameters go in
    // as null, which is why only the id is set again.
    ins.clearParams();
    ins.setParam("id", 2);
    EXPECT_EQ(ins.execute(), 1);

    Statement q(*c, "SELECT * FROM TIPUSOK ORDER BY ID");
    q.open();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value("S").asInteger(), 7);
    EXPECT_DOUBLE_EQ(q.value("D").asDouble(), 2.5);
    EXPECT_DOUBLE_EQ(q.value("N").asDouble(), 1234.56);
    EXPECT_EQ(q.value("C").asString(), "ab");  // CHAR comes back without its padding
    EXPECT_EQ(q.value("V").asString(), "Győr");
    EXPECT_EQ(q.value("DT").asDateTime(), (DateTime{2026, 12, 12, 8, 30, 5, 0}));
    EXPECT_EQ(q.value("DT").asString(), "2026.12.12 08:30:05");
    EXPECT_EQ(q.value("M").asString(), longText);
    EXPECT_EQ(q.value("B").asString(), std::string("\x00\x01\xff", 3));
    const auto& f = q.fields();
    EXPECT_EQ(f[q.fieldIndex("c")].type, FieldInfo::Type::FixedText);
    EXPECT_EQ(f[q.fieldIndex("c")].charLength, 5);
    EXPECT_EQ(f[q.fieldIndex("v")].charLength, 20);
    EXPECT_EQ(f[q.fieldIndex("n")].type,
              FieldInfo::Type::Float);  // dialect 1 keeps NUMERIC as double
    EXPECT_EQ(f[q.fieldIndex("dt")].type, FieldInfo::Type::DateTime);
    ASSERT_TRUE(q.fetch());
    for (const char* name : {"S", "D", "N", "C", "V", "DT", "M", "B"})
        EXPECT_TRUE(q.value(name).isNull()) << name;
    // Fetching past the last row returns false and closes the cursor too, with no call to close().
    EXPECT_FALSE(q.fetch());
    EXPECT_FALSE(q.isOpen());
}

// A connection's guard sees every statement before it runs, with the engine's type of the
// prepared statement, also one run through executeImmediate; what it refuses does not run.
TEST(Statements, TheGuardSeesTheEnginesTypeBeforeAStatementRuns) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto c = db.connect();
    std::vector<std::pair<StatementKind, bool>> seen;
    // The guard refuses by throwing, and it records the statement first, so refused ones appear in
    // seen as well.
    c->setStatementGuard([&](std::string_view, unsigned type, bool cursor) {
        seen.emplace_back(statementKindOf(type), cursor);
        if (statementKindOf(type) != StatementKind::Select)
            throw StatementKindRefused("Ez az utasítás itt nem futtatható.");
    });
    const std::int64_t inactive = count(*c, "SELECT COUNT(*) FROM SZ_THELY WHERE AKTIV = 'N'");
    EXPECT_THROW(Statement(*c, "UPDATE SZ_THELY SET AKTIV = 'N'").execute(), StatementKindRefused);
    EXPECT_THROW(Statement(*c, "EXECUTE BLOCK AS BEGIN DELETE FROM SZ_THELY; END").execute(),
                 StatementKindRefused);
    EXPECT_THROW(c->executeImmediate("CREATE TABLE OR_NOT (X INTEGER)"), StatementKindRefused);
    // The leading Select is the count taken above with the guard already in place. An EXECUTE
    // BLOCK is reported as a procedure, and only the query is flagged as a cursor.
    EXPECT_EQ(seen, (std::vector<std::pair<StatementKind, bool>>{
                        {StatementKind::Select, true},
                        {StatementKind::Update, false},
                        {StatementKind::Procedure, false},
                        {StatementKind::Ddl, false}}));
    c->setStatementGuard({});
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SZ_THELY WHERE AKTIV = 'N'"), inactive);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'OR_NOT'"),
              0);
    // Rows are still there, so the refused block did not delete them; the two checks above do the
    // same for the UPDATE and the CREATE.
    EXPECT_GT(count(*c, "SELECT COUNT(*) FROM SZ_THELY"), 0);
}

TEST(Statements, RowsAffectedOpenAndExecuteKinds) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto c = db.connect();
    Statement upd(*c, "UPDATE SZ_THELY SET AKTIV = 'N' WHERE KOD LIKE :minta");
    upd.setParam("minta", "0%");
    EXPECT_EQ(upd.execute(), 2);
    EXPECT_EQ(upd.kind(), StatementKind::Update);
    // Opening a statement that gives no rows is refused and changes nothing.
    upd.setParam("minta", "%");
    EXPECT_THROW(upd.open(), DatabaseError);
    EXPECT_FALSE(upd.isOpen());
    // Executing a SELECT runs it and leaves nothing open.
    Statement sel(*c, "SELECT * FROM SZ_THELY");
    sel.execute();
    EXPECT_FALSE(sel.isOpen());
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SZ_THELY WHERE AKTIV = 'N'"), 2);
}

TEST(Statements, PreparedOncePerTextAndDdlStillRuns) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto c = db.connect();
    c->executeImmediate("CREATE TABLE IDEIGLENES (A INTEGER)");
    // Each pass makes a new Statement with the same text and another value. The count of 1
    // afterwards shows that the text, not the object or its values, identifies a prepared
    // statement.
    for (int i = 0; i < 3; ++i) {
        Statement q(*c, "SELECT COUNT(*) FROM IDEIGLENES WHERE A = :a");
        q.setParam("a", i);
        q.open();
        q.fetch();
    }
    EXPECT_EQ(c->cachedStatementCount(), 1u);
    // The cached statement must not keep the table in use.
    Statement drop(*c, "DROP TABLE IDEIGLENES");
    drop.execute();
    EXPECT_EQ(
        count(*c, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'IDEIGLENES'"), 0);
}

TEST(Transactions, StatementsCommitByThemselves) {
    TestDatabase db;
    auto a = db.connect("a");
    auto b = db.connect("b");
    Statement ins(*a, "INSERT INTO SZ_THELY (KOD, NEV) VALUES ('01', 'Egy')");
    ins.execute();
    // No commit is called on the first connection, yet the other one sees the row.
    EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM SZ_THELY"), 1);
}

TEST(Transactions, FailureInsideRollsBackEverything) {
    TestDatabase db;
    auto c = db.connect();
    auto writeTwoThenFail = [&] {
        // The duplicate key throws before commit() is reached, so leaving the scope undoes the two
        // good inserts as well. Afterwards the connection must have no active transaction, or
        // later statements would join a dead one.
        Transaction tx(*c);
        Statement ins(*c, "INSERT INTO SZ_THELY (KOD, NEV) VALUES (:kod, 'x')");
        ins.setParam("kod", "01");
        ins.execute();
        ins.setParam("kod", "02");
        ins.execute();
        ins.setParam("kod", "01");
        ins.execute();  // duplicate key
        tx.commit();
    };
    EXPECT_THROW(writeTwoThenFail(), EngineError);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SZ_THELY"), 0);
    EXPECT_EQ(c->activeTransaction(), nullptr);

    {
        Transaction tx(*c);
        c->executeImmediate("INSERT INTO SZ_THELY (KOD, NEV) VALUES ('01', 'x')");
        {
            Transaction inner(*c);  // a savepoint: undone alone
            c->executeImmediate("INSERT INTO SZ_THELY (KOD, NEV) VALUES ('02', 'x')");
        }
        tx.commit();
    }
    // The inner scope ended without a commit and lost row 02, while the outer one went on and kept
    // row 01.
    EXPECT_EQ(column(*c, "SELECT KOD FROM SZ_THELY"), std::vector<std::string>{"01"});
}

// A cursor opened inside a savepoint belongs to the transaction around it: it reads on
// (memos too) after the savepoint ends, and closes when that transaction ends.
TEST(Transactions, CursorOpenedInsideASavepointLivesAsLongAsItsTransaction) {
    TestDatabase db;
    auto c = db.connect();
    c->executeImmediate("CREATE TABLE JEGYZET (ID INTEGER, SZOVEG BLOB SUB_TYPE 1)");
    for (const char* row : {"(1, 'egy')", "(2, 'kettő')", "(3, 'három')"})
        c->executeImmediate(std::string("INSERT INTO JEGYZET VALUES ") + row);
    for (bool commitSavepoint : {true, false}) {
        SCOPED_TRACE(commitSavepoint ? "savepoint released" : "savepoint rolled back");
        // Declared before the outer transaction, so the statement outlives the commit and can be
        // asked about its state afterwards.
        Statement q(*c, "SELECT ID, SZOVEG FROM JEGYZET ORDER BY ID");
        Transaction outer(*c);
        {
            Transaction inner(*c);
            q.open();
            ASSERT_TRUE(q.fetch());
            commitSavepoint ? inner.commit() : inner.rollback();
        }
        // The first row was read inside the savepoint. The second must follow now, whichever way
        // the savepoint ended.
        ASSERT_TRUE(q.fetch());
        EXPECT_EQ(q.value(1).asString(), "kettő");
        outer.commit();
        EXPECT_FALSE(q.isOpen());
        // On a cursor closed by its transaction, fetch() reports no row instead of throwing.
        EXPECT_FALSE(q.fetch());
    }
}

TEST(Transactions, OpenListDoesNotBlockWriters) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto reader = db.connect("reader");
    auto writer = db.connect("writer");
    Statement list(*reader, "SELECT KOD FROM SZ_THELY ORDER BY KOD");
    // The reader stops after the first of two rows and so keeps its cursor open while the other
    // connection updates and deletes.
    list.open();
    ASSERT_TRUE(list.fetch());
    ConnectionSettings s = writer->settings();
    {
        Transaction tx(*writer);
        Statement upd(*writer, "UPDATE SZ_THELY SET NEV = 'Új név'");
        EXPECT_EQ(upd.execute(), 2);
        Statement del(*writer, "DELETE FROM SZ_RAKTAR");
        del.execute();
        tx.commit();
    }
    // The second row still comes, and then the end: the committed writes have not disturbed the
    // open list.
    ASSERT_TRUE(list.fetch());
    EXPECT_FALSE(list.fetch());
}

TEST(Transactions, LockedRowTimesOutAsADeadlock) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto a = db.connect("a");
    auto s = db.settings();
    // The wait is cut to one second, so that the blocked update fails soon. It has to be in the
    // settings before connecting, which is why this connection is built by hand.
    s.lockTimeoutSeconds = 1;
    Connection b("b");
    b.setSettings(s);
    b.connect();
    // Keeps the first update uncommitted, and its row locked, to the end of the test. Without it
    // the update would commit at once and the second one would succeed.
    Transaction tx(*a);
    Statement(*a, "UPDATE SZ_THELY SET NEV = 'A' WHERE KOD = '01'").execute();
    try {
        Statement(b, "UPDATE SZ_THELY SET NEV = 'B' WHERE KOD = '01'").execute();
        FAIL() << "the locked row was written";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.engineCode(), ServerSqlError);
        EXPECT_NE(e.serverMessage().find("deadlock"), std::string::npos) << e.serverMessage();
    }
}

// A side transaction holds its rows beside the connection's own work, which goes on committing
// by itself; another thread commits it while the connection reads, and the commit goes on as
// the next transaction on the same handle.
TEST(SideTransactions, HoldRowsBesideTheConnectionsOwnWorkAndCommitFromAnotherThread) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto a = db.connect("a");
    auto b = db.connect("b");
    SideTransaction side(*a);
    side.start();
    Statement rename(*a, "UPDATE SZ_THELY SET NEV = :nev WHERE KOD = '01'");
    // Ties only this statement to the side transaction; others on the same connection still commit
    // by themselves.
    rename.runIn(&side);
    rename.setParam("nev", "Oldalt");
    EXPECT_EQ(rename.execute(), 1);

    Statement(*a, "UPDATE SZ_THELY SET NEV = 'Saját' WHERE KOD = '02'").execute();
    EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM SZ_THELY WHERE NEV = 'Saját'"), 1);
    // Even the connection that owns the side transaction cannot see its row yet, as its ordinary
    // reads run in another transaction.
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM SZ_THELY WHERE NEV = 'Oldalt'"), 0);
    auto s = db.settings();
    s.lockTimeoutSeconds = 1;
    Connection late("late");
    late.setSettings(s);
    late.connect();
    // Row 01 is still held by the side transaction, so this update waits out its one second and
    // fails.
    EXPECT_THROW(Statement(late, "UPDATE SZ_THELY SET NEV = 'Más' WHERE KOD = '01'").execute(),
                 EngineError);

    // The thread is joined at once, so the main thread resumes only when the commit is done.
    std::thread([&side] { side.commitRetaining(); }).join();
    EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM SZ_THELY WHERE NEV = 'Oldalt'"), 1);
    ASSERT_TRUE(side.isActive());
    // No new start() is needed: the retaining commit left the transaction active, and the same
    // statement goes on in it.
    rename.setParam("nev", "Visszavont");
    EXPECT_EQ(rename.execute(), 1);
    std::thread([&side] { side.rollback(); }).join();
    EXPECT_FALSE(side.isActive());
    // The rollback took back only "Visszavont"; "Oldalt" had been committed before it.
    EXPECT_EQ(column(*b, "SELECT NEV FROM SZ_THELY WHERE KOD = '01'"),
              std::vector<std::string>{"Oldalt"});
    // With its transaction ended, the statement is refused. It does not fall back to committing by
    // itself.
    EXPECT_THROW(rename.execute(), DatabaseError);
}

// A connection that closes rolls back the side transaction left open in it and detaches (an
// open transaction would keep the attachment in the engine); the next start opens one on the
// connection as it is then.
TEST(SideTransactions, ClosingTheConnectionRollsBackWhatIsLeftOpen) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto b = db.connect("b");
    // Counts the attachments other than the asking one, leaving out the engine's own. Asked from
    // b, 1 means that the other connection is attached and 0 that it is really gone.
    const char* const kOthers =
        "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
        "MON$ATTACHMENT_ID <> CURRENT_CONNECTION";
    {
        auto a = db.connect("a");
        SideTransaction side(*a);
        side.start();
        Statement rename(*a, "UPDATE SZ_THELY SET NEV = 'Elveszett' WHERE KOD = '01'");
        rename.runIn(&side);
        rename.execute();
        EXPECT_EQ(count(*b, kOthers), 1);
        a->disconnect();
        EXPECT_FALSE(side.isActive());
        EXPECT_EQ(count(*b, kOthers), 0);
        EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM SZ_THELY WHERE NEV = 'Elveszett'"), 0);

        a->connect();
        // The same side transaction and the same statement serve again after reconnecting; neither
        // has to be made anew.
        side.start();
        rename.execute();
        side.commitRetaining();
        // The retaining commit leaves the side transaction active when the block ends, so the
        // count of 0 below also covers a connection destroyed without an explicit rollback or
        // disconnect.
        EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM SZ_THELY WHERE NEV = 'Elveszett'"), 1);
    }
    EXPECT_EQ(count(*b, kOthers), 0);
}

// Reads outside a transaction share one engine transaction until a schema change; each still
// sees what was committed before it ran, and an open cursor outlives the change.
TEST(SharedReads, ReadsShareOneTransactionAndSeeWhatWasCommitted) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto a = db.connect("a");
    auto b = db.connect("b");
    // The transaction's own number serves as a marker: equal numbers mean that two reads ran in
    // the same engine transaction.
    const char* const kCurrent = "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE";
    const std::int64_t first = count(*a, kCurrent);
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM SZ_THELY"), 2);
    Statement(*b, "INSERT INTO SZ_THELY (KOD, NEV) VALUES ('09', 'Kilenc')").execute();
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM SZ_THELY"), 3);
    // The number is unchanged although the new row was seen, so the shared transaction reads what
    // is committed at each statement, not a snapshot from its start.
    EXPECT_EQ(count(*a, kCurrent), first);

    // A cursor left open reads on through a write, an explicit transaction and a schema change.
    Statement list(*a, "SELECT KOD FROM SZ_THELY ORDER BY KOD");
    list.open();
    ASSERT_TRUE(list.fetch());
    Statement(*a, "UPDATE SZ_THELY SET NEV = 'Új' WHERE KOD = '09'").execute();
    EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM SZ_THELY WHERE NEV = 'Új'"), 1);
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM SZ_THELY WHERE NEV = 'Új'"), 1);
    EXPECT_EQ(count(*a, kCurrent), first);
    {
        Transaction tx(*a);
        // Inside an explicit transaction reads belong to it and not to the shared one, so the
        // number must differ.
        EXPECT_NE(count(*a, kCurrent), first);
        tx.commit();
    }
    a->executeImmediate("CREATE TABLE IDEIGLENES (A INTEGER)");
    std::vector<std::string> rest;
    while (list.fetch()) rest.push_back(list.value(0).asString());
    // Row 01 was fetched before the changes, so these two are all that remained.
    EXPECT_EQ(rest, (std::vector<std::string>{"02", "09"}));

    // The next read starts afresh, and the table it read can be dropped at once.
    const std::int64_t second = count(*a,
                                      "SELECT CURRENT_TRANSACTION FROM IDEIGLENES "
                                      "RIGHT JOIN RDB$DATABASE ON 1 = 1");
    // The right join gives one row even though IDEIGLENES is empty, so this number comes from a
    // read that really used the table. It differs from the first because the schema change ended
    // the sharing.
    EXPECT_NE(second, first);
    EXPECT_EQ(count(*a, kCurrent), second);
    a->executeImmediate("DROP TABLE IDEIGLENES");
    EXPECT_EQ(
        count(*a, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'IDEIGLENES'"), 0);
}

// The engine fills the monitoring tables once per transaction: each read of them is fresh.
TEST(SharedReads, MonitoringTablesAreReadAfresh) {
    TestDatabase db;
    auto a = db.connect("a");
    const char* const kOthers =
        "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
        "AND MON$SYSTEM_FLAG = 0";
    // An ordinary read first, so that a shared transaction is already open when the monitoring
    // tables are asked.
    EXPECT_EQ(count(*a, "SELECT COUNT(*) FROM RDB$DATABASE"), 1);
    EXPECT_EQ(count(*a, kOthers), 0);
    auto b = db.connect("b");
    // A read in the earlier transaction would still give 0, because its picture of the attachments
    // was taken before b connected.
    EXPECT_EQ(count(*a, kOthers), 1);
}

TEST(Connections, AfterConnectRunsOnEveryConnectAndNamesStandApart) {
    // One database has two sites and the other none, so the counts 2 and 0 show that each
    // connection reaches its own file.
    TestDatabase main(TestDatabase::Content::Demo);
    TestDatabase old;
    Connection db1("db1"), regi("regi");
    db1.setSettings(main.settings());
    regi.setSettings(old.settings());
    int runs = 0;
    std::string seen;
    db1.addAfterConnect([&](Connection& c) {
        ++runs;
        seen = c.name();
    });
    db1.connect();
    regi.connect();
    EXPECT_EQ(count(db1, "SELECT COUNT(*) FROM SZ_THELY"), 2);
    EXPECT_EQ(count(regi, "SELECT COUNT(*) FROM SZ_THELY"), 0);
    db1.reconnect();
    // One run for connect() and one for reconnect(): the handler stays registered and does not
    // have to be added again.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen, "db1");
    db1.disconnect();
    EXPECT_FALSE(db1.isConnected());
    EXPECT_THROW(Statement(db1, "SELECT 1 FROM RDB$DATABASE").open(), DatabaseError);
    db1.connect();
    EXPECT_EQ(count(db1, "SELECT COUNT(*) FROM SZ_THELY"), 2);
}

TEST(Connections, FailingAfterConnectLeavesTheConnectionClosed) {
    TestDatabase db;
    Connection c("db1");
    c.setSettings(db.settings());
    // The handler runs on a connection that is already open, so its failure has to close that
    // connection as well as pass out of connect().
    c.addAfterConnect([](Connection& conn) { Statement(conn, "SELECT * FROM NINCSILYEN").open(); });
    EXPECT_THROW(c.connect(), EngineError);
    EXPECT_FALSE(c.isConnected());
}

TEST(Connections, MissingFileIsAnEngineError) {
    zerib::test::TempDir dir;
    Connection c;
    c.setSettings(zerib::test::embeddedSettings(dir / "nincs.fdb"));
    // Connecting does not make a missing file; that is left to createDatabase().
    EXPECT_THROW(c.connect(), EngineError);
}

// A database whose collation could not be set is removed at once, so the next try can make it.
TEST(Connections, AFailedCreateLeavesNoDatabaseBehind) {
    zerib::test::TempDir dir;
    auto settings = zerib::test::embeddedSettings(dir / "uj.fdb");
    CreateOptions unknownCollation;
    unknownCollation.collation = "NINCS_ILYEN";
    EXPECT_THROW(Connection::createDatabase(settings, unknownCollation), EngineError);
    EXPECT_FALSE(std::filesystem::exists(settings.database));
    // The same path can be used again only because the failed attempt left no file there. With
    // default options the collation is ISO_HUN, as the query below confirms.
    Connection::createDatabase(settings);
    Connection c;
    c.setSettings(settings);
    c.connect();
    EXPECT_EQ(column(c,
                     "SELECT RDB$DEFAULT_COLLATE_NAME FROM RDB$CHARACTER_SETS "
                     "WHERE RDB$CHARACTER_SET_NAME = 'ISO8859_2'"),
              std::vector<std::string>{"ISO_HUN"});
}

TEST(Embedded, TwoProgramsOpenOneFileAtOnce) {
    TestDatabase db;
    auto c = db.connect();
    Statement q(*c, "SELECT COUNT(*) FROM SZ_THELY");
    q.open();
    q.fetch();
    EXPECT_EQ(q.value(0).asInteger(), 0);
    // The cursor is closed but the connection stays attached, so the other program has to open a
    // file that is in use.
    q.close();
    // The path is quoted for the shell in case it contains spaces. The last argument becomes the
    // KOD of the row that the program inserts.
    std::string cmd = std::string(ZERIB_DB_PEER) + " '" + db.file().string() + "' 09";
    // The program returns 0 only after its insert went through, so any other status stops the test
    // before the row is looked for.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(column(*c, "SELECT NEV FROM SZ_THELY"), std::vector<std::string>{"Másik program"});
}

TEST(ServerPaths, AreToldFromFilePaths) {
    EXPECT_TRUE(isServerPath("localhost:/data/zerib.fdb"));
    EXPECT_TRUE(isServerPath("127.0.0.1/3057:/data/zerib.fdb"));
    EXPECT_TRUE(isServerPath("inet://host/db"));
    EXPECT_FALSE(isServerPath("/data/zerib.fdb"));
    EXPECT_FALSE(isServerPath("zerib.fdb"));
#ifdef _WIN32
    // On Windows a single letter before the colon is a drive, so the path is a local file.
    EXPECT_FALSE(isServerPath("C:\\ZERIB\\ZERIB.GDB"));
#else
    // The engine here reads a one-letter name before the colon as a host, as any other.
    EXPECT_TRUE(isServerPath("a:/x.fdb"));
    EXPECT_TRUE(isServerPath("C:\\ZERIB\\ZERIB.GDB"));
#endif
}

TEST(ServerPaths, NameTheirServer) {
    struct Case {
        const char* path;
        const char* server;
    };
    for (const Case& c : {Case{"/data/zerib.fdb", ""}, Case{"zerib.fdb", ""},
                          Case{"DB.Local:/data/zerib.fdb", "db.local"},
                          Case{"db.local/3050:/data/zerib.fdb", "db.local"},
                          Case{"db.local/3057:/data/zerib.fdb", "db.local/3057"},
                          Case{"inet://db.local:3057/data/zerib.fdb", "db.local/3057"},
                          Case{"inet://DB.LOCAL/data/zerib.fdb", "db.local"},
                          Case{"inet6://[::1]:3057/x.fdb", "[::1]/3057"},
                          Case{"masik.hu:C:\\Adat\\ZERIB.GDB", "masik.hu"}})
        EXPECT_EQ(serverOf(c.path), c.server) << c.path;
#ifndef _WIN32
    // Matches the rule for isServerPath() outside Windows, where a single letter before the colon
    // is a host name.
    EXPECT_EQ(serverOf("a:/x.fdb"), "a");
#endif
}

}  // namespace
