/*
 * Builds a database on the server named by the environment, writes a row through one connection
 * and reads it through another, then expects a wrong password to be refused and drops the
 * database.
 */
#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestServer;

namespace {

TEST(Server, CreatesAndUsesADatabaseOverTheNetwork) {
    if (!TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    TestServer server = TestServer::fromEnvironment();
    ConnectionSettings s;
    s.database = server.address + ":" + (server.folder / "server-test.fdb").string();
    s.user = "SYSDBA";
    s.password = server.password;
    ASSERT_TRUE(isServerPath(s.database));
    createReferenceDatabase(s, true);
    {
        // The scope closes both connections and their statements before dropDatabase, since
        // Firebird does not drop a database that others are attached to.
        Connection a("a"), b("b");
        a.setSettings(s);
        b.setSettings(s);
        a.connect();
        b.connect();
        Statement ins(a, "INSERT INTO SZ_THELY (KOD, NEV) VALUES (:kod, :nev)");
        ins.setParam("kod", "03");
        ins.setParam("nev", "Szőlő utca ŐŰ");
        // No Transaction is open, so the insert commits by itself and b can see the row.
        EXPECT_EQ(ins.execute(), 1);
        Statement q(b, "SELECT NEV FROM SZ_THELY WHERE KOD = :kod");
        q.setParam("kod", "03");
        q.open();
        ASSERT_TRUE(q.fetch());
        EXPECT_EQ(q.value(0).asString(), "Szőlő utca ŐŰ");
    }
    ConnectionSettings wrong = s;
    wrong.password = s.password + "x";
    Connection refused("refused");
    refused.setSettings(wrong);
    EXPECT_THROW(refused.connect(), EngineError);
    Connection::dropDatabase(s);
}

}  // namespace
