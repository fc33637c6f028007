#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "stockpostingpeers.h"
#include "tempdir.h"
#include "testdb.h"

using namespace zerib;

namespace {

std::string readLine(FILE* f) {
    char buffer[256];
    if (!std::fgets(buffer, sizeof buffer, f)) return {};
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// Two workstations store purchase invoices of the same article into the same warehouse of a
// database on the server at the same moment; the stock row ends as if one had posted after
// the other.
TEST(DocumentPostingOnServer, TwoWorkstationsStoringAtOnceBothCount) {
    if (!test::TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    const test::TestServer server = test::TestServer::fromEnvironment();
    const db::ConnectionSettings s = server.createDemoDatabase("dat2stock");
    {
        db::Connection c("check");
        c.setSettings(s);
        c.connect();
        constexpr int kLines = 60;
        std::vector<test::StockLine> all;
        const std::vector<std::string> numbers{"P0", "P1"};
        for (int peer = 0; peer < 2; ++peer) {
            auto receipts = test::peerReceipts(peer, kLines);
            test::storeDocument(c, "BBK", numbers[peer], receipts);
            all.insert(all.end(), receipts.begin(), receipts.end());
        }
        // Each workstation's document becomes visible with its posting, as in the store.
        db::Statement hide(c, "UPDATE FORGFEJ SET AKTIV = 'N' WHERE TIPUS = 'BBK'");
        hide.execute();

        test::TempDir dir;
        const auto go = dir / "go";
        std::vector<FILE*> peers;
        for (const std::string& number : numbers) {
            const std::string cmd = std::string(ZERIB_DAT2STOCK_PEER) + " '" + s.database +
                                    "' BBK " + number + " '" + go.string() + "'";
            FILE* p = popen(cmd.c_str(), "r");
            ASSERT_NE(p, nullptr) << cmd;
            peers.push_back(p);
        }
        for (FILE* p : peers) EXPECT_EQ(readLine(p), "ready");
        std::ofstream(go).put('\n');
        for (FILE* p : peers) {
            EXPECT_EQ(readLine(p), "done");
            const int status = pclose(p);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        test::expectSequentialReceipts(c, all);
    }
    db::Connection::dropDatabase(s);
}

}  // namespace
