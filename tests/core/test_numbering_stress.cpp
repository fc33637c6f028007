// The numbering tests under load, repeated: the machine is kept busy by the test itself, and
// several programs draw from one counter round after round, in an embedded database file and
// on the server. Labelled slow: run with `scripts/test -L slow`. ZERIB_STRESS_ROUNDS sets the
// number of rounds (50 by default).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "numberingpeers.h"

using namespace zerib;

namespace {

// Busy threads, several per core, until it goes out of scope.
class MachineLoad {
  public:
    MachineLoad() {
        const unsigned n = 3 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) ++spin;
            });
    }
    ~MachineLoad() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

int rounds() {
    const char* text = std::getenv("ZERIB_STRESS_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 50;
}

TEST(NumberingUnderLoad, ProgramsSharingTheFileNeitherRepeatNorSkipANumber) {
    MachineLoad load;
    for (int round = 1; round <= rounds() && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::expectFileRoundNeitherRepeatsNorSkips();
    }
}

TEST(NumberingUnderLoad, WorkstationsOnTheServerNeitherRepeatNorSkipANumber) {
    if (!test::TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    const test::TestServer server = test::TestServer::fromEnvironment();
    MachineLoad load;
    for (int round = 1; round <= rounds() && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::expectServerRoundNeitherRepeatsNorSkips(server);
    }
}

}  // namespace
