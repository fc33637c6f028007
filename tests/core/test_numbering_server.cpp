#include <gtest/gtest.h>

#include "numberingpeers.h"
#include "testdb.h"

using namespace zerib;

namespace {

// Eight workstations draw from one counter of a database on the server.
TEST(NumberingOnServer, WorkstationsNeitherRepeatNorSkipANumber) {
    if (!test::TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    const test::TestServer server = test::TestServer::fromEnvironment();
    const db::ConnectionSettings s = server.createDemoDatabase("numbering");
    {
        db::Connection c("check");
        c.setSettings(s);
        c.connect();
        test::createNumberTable(c);
        auto numbers = test::drawConcurrently(s.database, "VNAGYKER", 8, 40);
        EXPECT_EQ(numbers.size(), 240u);
        test::expectNoRepeatAndNoGap(c, "VNAGYKER", numbers);
    }
    db::Connection::dropDatabase(s);
}

}  // namespace
