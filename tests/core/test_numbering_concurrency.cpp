#include <gtest/gtest.h>

#include "numberingpeers.h"
#include "testdb.h"

using namespace zerib;

namespace {

// Four programs on one machine share the database file through the embedded engine.
TEST(NumberingConcurrency, ProgramsSharingTheFileNeitherRepeatNorSkipANumber) {
    test::TestDatabase database(test::TestDatabase::Content::Demo);
    auto c = database.connect();
    test::createNumberTable(*c);
    auto numbers = test::drawConcurrently(database.file().string(), "VNAGYKER", 4, 40);
    // Each peer keeps 30 of its 40 draws: every fourth store is rolled back.
    EXPECT_EQ(numbers.size(), 120u);
    test::expectNoRepeatAndNoGap(*c, "VNAGYKER", numbers);
}

}  // namespace
