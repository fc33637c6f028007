// The program's promises over many random business histories: ZERIB_HISTORY_SEEDS seeds of
// ZERIB_HISTORY_EVENTS events (60) from ZERIB_HISTORY_FIRST_SEED (1000), each reported with its
// shortest event list (the slow tests' ten shards run 50 seeds each).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "randomhistory.h"

TEST(RandomHistories, ManySeedsKeepEveryPromise) {
    const auto setting = [](const char* name, int fallback) {
        const char* value = std::getenv(name);
        return value && *value ? std::atoi(value) : fallback;
    };
    // The shards of the slow tests name their seeds; run alone, the test names none.
    const int seeds = setting("ZERIB_HISTORY_SEEDS", 0);
    if (seeds == 0) GTEST_SKIP() << "ZERIB_HISTORY_SEEDS names no seeds";
    const int first = setting("ZERIB_HISTORY_FIRST_SEED", 1000);
    const int events = setting("ZERIB_HISTORY_EVENTS", 60);
    int failing = 0;
    for (int i = 0; i < seeds; ++i) {
        // Only the first few failures are shrunk: each shrink replays the history many times.
        const std::string report =
            zerib::test::history::CheckSeed(static_cast<std::uint64_t>(first + i), events, failing < 3);
        if (!report.empty()) ++failing;
        EXPECT_EQ(report, "");
    }
}
