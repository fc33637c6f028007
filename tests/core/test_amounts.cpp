/*
 * Checks two pieces of amount formatting that need no database: the mask for showing a number, and
 * the totals by currency with the text lines made from them. Documents are added one at a time to
 * a running list, which is then written out as a table with fixed columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/amounts.h"
#include "numberformatguard.h"

using namespace zerib;
using Lines = std::vector<std::string>;

namespace {

TEST(NumberFormatMask, BuildsFromTheRightWithCommasTakingPlaces) {
    struct Case {
        int total, decimals;
        bool leadingZero, thousands;
        const char* mask;
    };
    // The total counts decimals and commas but not the point. For 12 and 2, ten places remain
    // before the point, and "##,###,##0" fills them with its two commas. For 3 and 3 nothing
    // remains, yet the leading zero is still written.
    const Case cases[] = {
        {12, 2, true, true, "##,###,##0.00"},    {15, 0, true, true, "###,###,###,##0"},
        {14, 3, true, false, "##########0.000"}, {5, 2, false, true, "###.##"},
        {7, 0, false, true, "###,###"},          {3, 3, true, true, "0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(core::NumberFormatMask(c.total, c.decimals, c.leadingZero, c.thousands), c.mask);
    }
}

TEST(CurrencyTotals, EachCurrencyCollectsItsDocumentsInTheOrderItCameFirst) {
    // The expected lines hold a decimal comma, so the separator is set here and not taken from the
    // environment.
    test::DecimalSeparatorGuard comma(',');
    core::ABizossz_Sum totals;
    core::AddCurrencyTotals(totals, "EUR", 100.5, 127.625, 40200, 51054);
    core::AddCurrencyTotals(totals, "HUF", 0, 0, 1000, 1270);
    core::AddCurrencyTotals(totals, "EUR", 10, 12.75, 4000, 5080);
    ASSERT_EQ(totals.size(), 2u);
    // The third call joins the first one's entry: 100.5 + 10 = 110.5 and 127.625 + 12.75 =
    // 140.375.
    EXPECT_DOUBLE_EQ(totals[0].netForeign, 110.5);
    EXPECT_DOUBLE_EQ(totals[0].grossForeign, 140.375);
    EXPECT_DOUBLE_EQ(totals[0].netHuf, 44200);
    EXPECT_DOUBLE_EQ(totals[0].grossHuf, 56134);

    // The forint row leaves its foreign columns blank. The last line adds the forint columns of
    // both rows: 44200 + 1000 = 45200 and 56134 + 1270 = 57404.
    Lines lines;
    core::CurrencyTotalsText(lines, totals, 3);
    EXPECT_EQ(
        lines,
        (Lines{"3 db bizonylat:", "",
               "Devizanem   Nettó érték          ÁFÁs érték       Nettó HUF        ÁFÁs HUF",
               "EUR             110,500             140,375          44 200          56 134",
               "HUF                                                   1 000           1 270",
               "Összesen HUF                                         45 200          57 404", ""}));

    // A forint-only list has no total line; no count, no count line.
    core::ABizossz_Sum huf;
    core::AddCurrencyTotals(huf, "HUF", 0, 0, 1234567, 1567900);
    // The same vector is passed again, and the expected text holds none of the earlier lines: the
    // call replaces the content and does not append.
    core::CurrencyTotalsText(lines, huf, 0);
    EXPECT_EQ(
        lines,
        (Lines{"", "Devizanem   Nettó érték          ÁFÁs érték       Nettó HUF        ÁFÁs HUF",
               "HUF                                               1 234 567       1 567 900", ""}));
}

}  // namespace
