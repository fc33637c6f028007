/*
 * Provokes failures on a test database and compares the EngineError that comes back with the code,
 * details and category expected of it. The tests on a database hand a statement to errorOf, or
 * several steps to failureOf, which turn the thrown error into a return value so that its parts
 * can be checked one by one. Two cutting helpers search the server's text the way the translations
 * do. The last test needs no database: it builds errors from bare status codes, including
 * categories not raised for real here.
 */
#include <gtest/gtest.h>
#include <ibase.h>

#include <functional>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;
using Category = ErrorCategory;

namespace {

// Runs the action and returns the EngineError it throws as a copy that outlives the handler.
// Another type of exception passes through and fails the test. When nothing is thrown the test is
// marked failed, but the caller still gets a blank error to go on with.
EngineError failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EngineError& e) {
        return e;
    }
    ADD_FAILURE() << "no engine error";
    return EngineError({}, 0, "", "");
}

// Builds the Statement and runs it inside the one try, so an error is caught whether preparing or
// executing raises it.
EngineError errorOf(Connection& c, const std::string& sql) {
    try {
        Statement(c, sql).execute();
    } catch (const EngineError& e) {
        return e;
    }
    ADD_FAILURE() << "no error from: " << sql;
    return EngineError({}, 0, "", "");
}

// The translations cut the column from the fourth blank up to the first comma.
std::string columnCut(const std::string& m) {
    // Each round moves pos just past the next blank: for "a b c d NEV, x" it goes 2, 4, 6, 8, and
    // the cut from 8 up to the comma at 11 is "NEV". A text with fewer than four blanks sends the
    // search back to the beginning, since npos + 1 is 0.
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) pos = m.find(' ', pos) + 1;
    return m.substr(pos, m.find(',') - pos);
}

// ... and the referencing table from the characters that follow "table ".
std::string tableCut(const std::string& m) {
    auto p = m.find("table ");
    // Six is the length of "table ". Ten characters are taken whatever follows the name, so the
    // tests shorten the result to the nine of SZ_RAKTAR; a text without "table " gives an empty
    // string and a failed comparison instead of an exception.
    return p == std::string::npos ? std::string() : m.substr(p + 6, 10);
}

TEST(EngineErrors, ConstraintViolationsCarryTheirCodeAndDetails) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto c = db.connect();

    auto dup = errorOf(*c, "INSERT INTO SZ_THELY (KOD, NEV) VALUES ('01', 'Másodszor')");
    EXPECT_EQ(dup.engineCode(), KeyViolation);
    EXPECT_EQ(dup.sqlState(), "23000");

    auto required = errorOf(*c, "INSERT INTO SZ_RAKTAR (KOD) VALUES ('9')");
    EXPECT_EQ(required.engineCode(), RequiredField);
    EXPECT_EQ(columnCut(required.serverMessage()), "NEV") << required.serverMessage();
    EXPECT_EQ(required.tableName(), "SZ_RAKTAR");

    // NEV is filled in here so that the missing SZ_THELY row '77' is what the insert fails on.
    auto missingMaster =
        errorOf(*c, "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY) VALUES ('9', 'x', '77')");
    EXPECT_EQ(missingMaster.engineCode(), MasterRecord);
    EXPECT_EQ(tableCut(missingMaster.serverMessage()).substr(0, 9), "SZ_RAKTAR")
        << missingMaster.serverMessage();

    auto referenced = errorOf(*c, "DELETE FROM SZ_THELY WHERE KOD = '01'");
    EXPECT_EQ(referenced.engineCode(), MasterRecord);
    EXPECT_EQ(referenced.tableName(), "SZ_RAKTAR");  // the table that still refers to the row
    EXPECT_EQ(tableCut(referenced.serverMessage()).substr(0, 9), "SZ_RAKTAR");
}

TEST(EngineErrors, OtherServerErrorsAndCheckConstraints) {
    TestDatabase db;
    auto c = db.connect();
    auto unknown = errorOf(*c, "SELECT NINCS FROM SZ_THELY");
    EXPECT_EQ(unknown.engineCode(), ServerSqlError);
    EXPECT_EQ(unknown.sqlCode(), -206);
    // The second line is what the translation of an unknown column shows.
    auto eol = unknown.serverMessage().find('\n');
    ASSERT_NE(eol, std::string::npos);
    EXPECT_NE(unknown.serverMessage().find("NINCS"), std::string::npos);
    EXPECT_FALSE(unknown.isConnectionLost());

    c->executeImmediate("CREATE TABLE ELLENOR (A INTEGER CHECK (A > 0))");
    auto check = errorOf(*c, "INSERT INTO ELLENOR VALUES (-1)");
    // A CHECK violation shares ServerSqlError with the unknown column above; the two differ in
    // category, CheckViolation against Other, as the next test shows.
    EXPECT_EQ(check.engineCode(), ServerSqlError);
    EXPECT_NE(check.serverMessage().find("CHECK"), std::string::npos) << check.serverMessage();
}

// The conditions raised for real, each by the statement that meets it in the program.
TEST(EngineErrors, CategoriesOfRealFailures) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto c = db.connect();
    c->executeImmediate("CREATE TABLE ELLENOR (A INTEGER CHECK (A > 0))");
    struct Case {
        const char* sql;
        Category category;
    } cases[] = {
        {"INSERT INTO SZ_THELY (KOD, NEV) VALUES ('01', 'Másodszor')", Category::UniqueViolation},
        {"INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY) VALUES ('9', 'x', '77')",
         Category::ForeignKeyViolation},
        {"DELETE FROM SZ_THELY WHERE KOD = '01'", Category::ForeignKeyViolation},
        {"INSERT INTO SZ_RAKTAR (KOD) VALUES ('9')", Category::CheckViolation},
        {"INSERT INTO ELLENOR VALUES (-1)", Category::CheckViolation},
        {"SELECT NINCS FROM SZ_THELY", Category::Other},
        {"UPDATE SZ_THELY SET KOD = KOD || 'XXXXX'", Category::Other},  // string truncation
    };
    for (const auto& k : cases) {
        // If a statement unexpectedly succeeded, errorOf would return an error without codes,
        // whose category is Other. The rows expecting Other would then match, but the failure
        // recorded in errorOf still fails the test.
        auto e = errorOf(*c, k.sql);
        EXPECT_EQ(e.category(), k.category) << k.sql << "\n" << e.serverMessage();
    }
}

// A row another transaction holds: the wait for it runs out, for a write and for a locking read.
TEST(EngineErrors, LockConflictBetweenTwoConnections) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto a = db.connect("a");
    auto s = db.settings();
    s.lockTimeoutSeconds = 1;
    Connection b("b");
    b.setSettings(s);
    b.connect();
    // Not committed here, so the update keeps the row locked through both attempts by b. Declared
    // after both connections, it is destroyed before them.
    Transaction tx(*a);
    Statement(*a, "UPDATE SZ_THELY SET NEV = 'A' WHERE KOD = '01'").execute();
    auto timedOut = errorOf(b, "UPDATE SZ_THELY SET NEV = 'B' WHERE KOD = '01'");
    EXPECT_EQ(timedOut.category(), Category::LockConflict) << timedOut.serverMessage();
    auto locked = failureOf([&] {
        // WITH LOCK needs a transaction that may write, so the read gets its own. The cursor is
        // declared after it and is destroyed first. Open and fetch both sit in the action, so the
        // conflict is caught from either.
        Transaction writer(b);
        Statement q(b, "SELECT NEV FROM SZ_THELY WHERE KOD = '01' WITH LOCK");
        q.open();
        q.fetch();
    });
    EXPECT_EQ(locked.category(), Category::LockConflict) << locked.serverMessage();
    // The Hungarian texts still find what they look for.
    EXPECT_EQ(timedOut.engineCode(), ServerSqlError);
}

// A user without a grant; the embedded engine takes the user name as given.
TEST(EngineErrors, MissingRightIsAPrivilegeError) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto s = db.settings();
    s.user = "VENDEG";
    Connection guest("vendeg");
    guest.setSettings(s);
    guest.connect();
    auto e = errorOf(guest, "SELECT KOD FROM SZ_THELY");
    EXPECT_EQ(e.category(), Category::Privilege) << e.serverMessage();
}

TEST(EngineErrors, AMissingDatabaseIsNotALostConnection) {
    zerib::test::TempDir dir;
    Connection c;
    c.setSettings(zerib::test::embeddedSettings(dir / "nincs.fdb"));
    // No connection existed yet that could be lost, so a wrong path must not look like
    // ConnectionLost.
    auto e = failureOf([&] { c.connect(); });
    EXPECT_EQ(e.category(), Category::Other) << e.serverMessage();
}

// Every code that decides a category, and the rank when a status carries several.
TEST(EngineErrors, CategoryTableOfStatusCodes) {
    struct Case {
        std::vector<std::intptr_t> codes;
        Category category;
    } cases[] = {
        {{isc_network_error}, Category::ConnectionLost},
        {{isc_net_read_err}, Category::ConnectionLost},
        {{isc_net_write_err}, Category::ConnectionLost},
        {{isc_lost_db_connection}, Category::ConnectionLost},
        {{isc_att_shutdown}, Category::ConnectionLost},
        {{isc_shutdown}, Category::ConnectionLost},
        {{isc_conn_lost}, Category::ConnectionLost},
        {{isc_unique_key_violation}, Category::UniqueViolation},
        {{isc_no_dup}, Category::UniqueViolation},
        {{isc_foreign_key}, Category::ForeignKeyViolation},
        {{isc_not_valid}, Category::CheckViolation},
        {{isc_not_valid_for}, Category::CheckViolation},
        {{isc_check_constraint}, Category::CheckViolation},
        {{isc_update_conflict}, Category::LockConflict},
        {{isc_deadlock}, Category::LockConflict},
        {{isc_lock_conflict}, Category::LockConflict},
        {{isc_lock_timeout}, Category::LockConflict},
        {{isc_no_priv}, Category::Privilege},
        {{isc_dsql_error}, Category::Other},
        {{}, Category::Other},
        // The first code with a category decides ...
        {{isc_dsql_error, isc_deadlock, isc_unique_key_violation}, Category::LockConflict},
        // ... but a connection that is gone outranks what the statement met.
        {{isc_deadlock, isc_net_read_err}, Category::ConnectionLost},
    };
    for (const auto& k : cases) {
        // The SQL code and the texts are left blank, so the category rests on the status codes
        // alone.
        EngineError e(k.codes, 0, "", "");
        // front() on an empty vector is undefined, so the row without codes prints 0.
        EXPECT_EQ(e.category(), k.category) << (k.codes.empty() ? 0 : k.codes.front());
    }
}

}  // namespace
