#include <gtest/gtest.h>

#include "stockpostingpeers.h"
#include "testdb.h"

using namespace zerib;

namespace {

// Two workstations post purchases of the same article into the same warehouse of a database
// on the server at once; the row ends as if one had posted after the other.
TEST(StockPostingOnServer, TwoWorkstationsPostingOneRowGiveTheSequentialFigures) {
    if (!test::TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    const test::TestServer server = test::TestServer::fromEnvironment();
    const db::ConnectionSettings s = server.createDemoDatabase("stockposting");
    {
        db::Connection c("check");
        c.setSettings(s);
        c.connect();
        constexpr int kLines = 60;
        std::vector<test::StockLine> all;
        for (int peer = 0; peer < 2; ++peer) {
            auto receipts = test::peerReceipts(peer, kLines);
            test::storeDocument(c, "BBK", "P" + std::to_string(peer), receipts);
            all.insert(all.end(), receipts.begin(), receipts.end());
        }
        test::postConcurrently(s.database, {"P0", "P1"}, kLines);
        test::expectSequentialReceipts(c, all);
    }
    db::Connection::dropDatabase(s);
}

}  // namespace
