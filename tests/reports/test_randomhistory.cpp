// The program's promises over random business histories (randomhistory): a few fixed seeds on
// every run, many with the slow tests. ZERIB_HISTORY_SEED runs one seed alone (its report with
// the shortest event list), ZERIB_HISTORY_SEEDS sets how many the slow run tries.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "randomhistory.h"

namespace {

using zerib::test::history::CheckSeed;

constexpr int kEvents = 30;

int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

}  // namespace

// A few fixed seeds: every promise holds on each.
TEST(RandomHistory, FixedSeedsKeepEveryPromise) {
    if (const char* one = std::getenv("ZERIB_HISTORY_SEED"); one && *one) {
        const std::string report = CheckSeed(std::strtoull(one, nullptr, 10),
                                             fromEnvironment("ZERIB_HISTORY_EVENTS", kEvents),
                                             fromEnvironment("ZERIB_HISTORY_SHRINK", 1) != 0);
        EXPECT_EQ(report, "");
        return;
    }
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        const std::string report = CheckSeed(seed, kEvents);
        EXPECT_EQ(report, "") << "seed " << seed;
    }
}
