#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;
using zerib::test::count;

namespace {

// Transactions begin and end only through Transaction: a statement text that would do it
// behind its back is refused before it reaches the engine.
TEST(TransactionStatements, StatementRefusesThemInAnyDisguise) {
    TestDatabase db;
    auto c = db.connect();
    struct Case {
        const char* sql;
        const char* refused;  // nullptr: runs
    } cases[] = {
        {"COMMIT", "COMMIT"},
        {"  commit work", "COMMIT"},
        {"/* vége */ Rollback", "ROLLBACK"},
        {"-- vissza\n\tROLLBACK TO SAVEPOINT S1", "ROLLBACK"},
        {"set   transaction read only", "SET TRANSACTION"},
        {"SAVEPOINT S1", "SAVEPOINT"},
        {"release\nsavepoint S1 only", "RELEASE SAVEPOINT"},
        {"SELECT 'COMMIT' FROM RDB$DATABASE", nullptr},
        {"/* ROLLBACK */ SELECT 1 FROM RDB$DATABASE", nullptr},
        {"SET GENERATOR GEN_NINCS TO 1", nullptr},  // another SET: the engine decides
    };
    for (const auto& k : cases) {
        if (k.refused) {
            try {
                Statement s(*c, k.sql);
                ADD_FAILURE() << "accepted: " << k.sql;
            } catch (const TransactionControlRefused& e) {
                EXPECT_EQ(e.statement(), k.refused);
                EXPECT_NE(std::string(e.what()).find("Transaction"), std::string::npos);
            }
        } else {
            EXPECT_NO_THROW({ Statement s(*c, k.sql); }) << k.sql;
        }
    }
    // setSql refuses the same way and leaves the statement as it was.
    Statement s(*c, "SELECT COUNT(*) FROM SZ_THELY");
    EXPECT_THROW(s.setSql("COMMIT"), TransactionControlRefused);
    s.open();
    EXPECT_TRUE(s.fetch());
}

TEST(TransactionStatements, AStrayCommitCannotEndAnOpenTransaction) {
    TestDatabase db;
    auto c = db.connect();
    {
        Transaction tx(*c);
        Statement(*c, "INSERT INTO SZ_THELY (KOD, NEV) VALUES ('1', 'a')").execute();
        EXPECT_THROW(c->executeImmediate("COMMIT"), TransactionControlRefused);
        EXPECT_THROW(c->executeImmediate("ROLLBACK"), TransactionControlRefused);
        tx.rollback();
    }
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM SZ_THELY"), 0);
}

// Schema patches and scripts run line by line; their COMMIT lines are what each statement
// already does by itself, so they pass without effect, while a ROLLBACK fails the line.
TEST(TransactionStatements, PatchLinesWithCommitKeepWorking) {
    TestDatabase db;
    auto c = db.connect();
    c->executeImmediate("CREATE TABLE FOLT (A INTEGER)");
    c->executeImmediate("COMMIT");
    c->executeImmediate("INSERT INTO FOLT VALUES (1)");
    c->executeImmediate("commit work");
    EXPECT_THROW(c->executeImmediate("ROLLBACK"), TransactionControlRefused);
    EXPECT_THROW(c->executeImmediate("SET TRANSACTION"), TransactionControlRefused);
    runSqlScript(*c, "INSERT INTO FOLT VALUES (2);\nCOMMIT;\n");
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM FOLT"), 2);
}

}  // namespace
