#include <gtest/gtest.h>

#include "numberingpeers.h"

using namespace zerib;

namespace {

// Four programs on one machine share the database file through the embedded engine.
TEST(NumberingConcurrency, ProgramsSharingTheFileNeitherRepeatNorSkipANumber) {
    test::expectFileRoundNeitherRepeatsNorSkips();
}

}  // namespace
