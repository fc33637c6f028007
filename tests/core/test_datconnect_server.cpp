/*
 * Creates a database on a running server, logs in to it with the password taken from the
 * environment, and drops it at the end. Without a server the test is skipped.
 */
#include <gtest/gtest.h>

#include "core/dat.h"
#include "environmentvalue.h"
#include "platform/db/creator.h"
#include "platform/db/errors.h"
#include "testdb.h"

using namespace zerib;
using test::TestServer;

namespace {

TEST(ServerConnect, DbserverNamesADatabaseOnAServerWithThePasswordOfTheEnvironment) {
    if (!TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    const TestServer server = TestServer::fromEnvironment();
    db::ConnectionSettings settings;
    settings.database = server.address + ":" + (server.folder / "startup-test.fdb").string();
    settings.user = "SYSDBA";
    settings.password = server.password;
    db::createReferenceDatabase(settings, true);
    {
        // The block ends the life of td and its connections before dropDatabase runs on the same
        // database.
        core::Td td;
        td.DatabasePath = settings.database;
        {
            // Each preparation of the connections reads the login again.
            test::EnvironmentValue password("ZERIB_DB_PASSWORD", server.password);
            td.PrepareConnections();
        }
        td.db1.connect();
        EXPECT_EQ(td.CegValue("NEV"), "Minta Kereskedelmi Kft.");
        EXPECT_EQ(td.SiteCode, "01");
        EXPECT_EQ(td.DocNumberWidth, 7);

        test::EnvironmentValue wrong("ZERIB_DB_PASSWORD", server.password + "x");
        // Preparing again closes the open connection, so the next connect has to log in anew, now
        // with the wrong password, and the engine refuses it.
        td.PrepareConnections();
        EXPECT_FALSE(td.db1.isConnected());
        EXPECT_THROW(td.db1.connect(), db::EngineError);
    }
    db::Connection::dropDatabase(settings);
}

}  // namespace
