// The first-in first-out valuation of the consignment settlement list, worked by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/bizorakt.h"

namespace zerib::reports {
namespace {

// Checks the layer valuation with a table of cases, each giving an opening stock, dated movements
// and the full expected result. A movement holds its date, whether it is a receipt, its quantity
// and its unit price. An expected layer holds the quantity received in the period, the price and
// the quantity left.
struct FifoCase {
    const char* name;
    double openingQuantity, openingValue;
    std::vector<FifoMovement> movements;
    FifoResult expected;  // Layers compared too
};

void expectResult(const FifoResult& got, const FifoResult& want) {
    EXPECT_DOUBLE_EQ(got.OpeningQuantity, want.OpeningQuantity);
    EXPECT_DOUBLE_EQ(got.OpeningValue, want.OpeningValue);
    EXPECT_DOUBLE_EQ(got.IncreaseQuantity, want.IncreaseQuantity);
    EXPECT_DOUBLE_EQ(got.IncreaseValue, want.IncreaseValue);
    EXPECT_DOUBLE_EQ(got.DecreaseQuantity, want.DecreaseQuantity);
    EXPECT_DOUBLE_EQ(got.DecreaseValue, want.DecreaseValue);
    EXPECT_DOUBLE_EQ(got.ClosingQuantity, want.ClosingQuantity);
    EXPECT_DOUBLE_EQ(got.ClosingValue, want.ClosingValue);
    // Layers are compared exactly and in order, oldest first, unlike the tolerant comparison of
    // the sums above.
    EXPECT_EQ(got.Layers, want.Layers);
}

TEST(Fifo, ValuesTheLayers) {
    // In the second case 3 pieces at 120 remain when 5 are sold, leaving a shortfall of 2. The
    // receipt of 4 at 130 covers it and leaves 2, worth 260. Increases and decreases still count
    // in full at their own prices, 520 and 750, so the closing value comes from the layers, not
    // from opening plus increase minus decrease.
    const std::vector<FifoCase> cases = {
        {"before the period: the oldest layer emptied first, the opening at the rest's price",
         10,
         1000,
         {{"2026.01.10", true, 5, 120}, {"2026.02.10", false, 12, 150}},
         {3, 360, 0, 0, 0, 0, 3, 360, {{0, 120, 3}}}},
        {"a sale below 0, then a receipt fills the shortfall and opens a layer",
         10,
         1000,
         {{"2026.01.10", true, 5, 120},
          {"2026.02.10", false, 12, 150},
          {"2026.03.05", false, 5, 150},
          {"2026.03.20", true, 4, 130}},
         {3, 360, 4, 520, 5, 750, 2, 260, {{0, 120, 0}, {4, 130, 2}}}},
        {"a receipt at the newest layer's price merges into it",
         4,
         400,
         {{"2026.03.02", true, 6, 100}},
         {4, 400, 6, 600, 0, 0, 10, 1000, {{6, 100, 10}}}},
        {"a receipt at another price opens a layer; a sale takes the oldest first",
         4,
         400,
         {{"2026.03.02", true, 6, 110}, {"2026.03.03", false, 5, 200}},
         {4, 400, 6, 660, 5, 1000, 5, 550, {{0, 100, 0}, {6, 110, 5}}}},
        {"without opening the first receipt takes the empty layer",
         0,
         0,
         {{"2026.03.02", true, 3, 90}},
         {0, 0, 3, 270, 0, 0, 3, 270, {{3, 90, 3}}}},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Movements before this date only shape the opening figures.
        expectResult(ValueFifo(c.openingQuantity, c.openingValue, c.movements, "2026.03.01"),
                     c.expected);
    }
}

}  // namespace
}  // namespace zerib::reports
