#include <gtest/gtest.h>

#include "numberingpeers.h"

using namespace zerib;

namespace {

// Eight workstations draw from one counter of a database on the server.
TEST(NumberingOnServer, WorkstationsNeitherRepeatNorSkipANumber) {
    if (!test::TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    test::expectServerRoundNeitherRepeatsNorSkips(test::TestServer::fromEnvironment());
}

}  // namespace
