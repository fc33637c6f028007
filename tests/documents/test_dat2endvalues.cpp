/*
 * Checks the amounts of an end value item, which can be typed as a percentage, a currency value,
 * forints or a gross amount. Leaving one of these fields runs its Convert function, which rewrites
 * the other amounts in the same EndValueEdits; EndValueItemErrors judges the edits, and
 * EndValueColumns turns them into the texts to store. The conversions depend on the process-wide
 * number format, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "datfixture.h"
#include "documents/dat2endvalues.h"
#include "platform/text/numberformat.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// The edits with only the given fields typed.
using Typed = std::vector<std::pair<std::string EndValueEdits::*, std::string>>;
// Fields are named by pointers to members, so a case lists only what the user typed and the rest
// keep their defaults.
EndValueEdits typed(const Typed& fields) {
    EndValueEdits edits;
    for (const auto& [field, text] : fields) edits.*field = text;
    return edits;
}

struct ConversionCase {
    const char* what;
    // The conversion that runs when its field is left; it changes the edits in place.
    std::function<void(EndValueEdits&)> leave;
    EndValueEdits typed;
    std::string ertek, ftertek, bruttoft;
};

TEST(EndValueItems, AmountsFollowTheFieldLeft) {
    // The inner lambda captures by copy because it runs later, from the case table, when these
    // parameters are gone.
    const auto percent = [](double R, double V, double net) {
        return [=](EndValueEdits& e) { ConvertFromPercent(e, R, V, net); };
    };
    // Forint amounts are whole: 10 % of 12340 is 1234, and 1234 * 1.27 = 1567.18 shows as 1567.
    // The currency value is not rounded that way: 1234 / 400 stays 3.085. The field that was left
    // keeps its text as typed, as "1 000" does.
    const std::vector<ConversionCase> cases{
        {"10 % of 12 340 Ft", percent(1, 0.27, 12340), typed({{&EndValueEdits::szazalek, "10"}}),
         "1234", "1234", "1567"},
        {"2.5 at rate 400", [](EndValueEdits& e) { ConvertFromValue(e, 400, 0); },
         typed({{&EndValueEdits::ertek, "2.5"}}), "2.5", "1000", "1000"},
        {"a rate of 0 counts 1", [](EndValueEdits& e) { ConvertFromValue(e, 0, 0.27); },
         typed({{&EndValueEdits::ertek, "100"}}), "100", "100", "127"},
        {"forints at rate 400", [](EndValueEdits& e) { ConvertFromForints(e, 400, 0.27); },
         typed({{&EndValueEdits::ftertek, "1 000"}}), "2.5", "1 000", "1270"},
        {"gross", [](EndValueEdits& e) { ConvertFromGross(e, 1, 0.27); },
         typed({{&EndValueEdits::bruttoft, "1270"}}), "1000", "1000", "1270"},
        {"the currency value keeps its decimals", percent(400, 0, 12340),
         typed({{&EndValueEdits::szazalek, "10"}}), "3.085", "1234", "1234"},
        {"an empty field changes nothing", percent(1, 0.27, 12340),
         typed({{&EndValueEdits::ertek, "5"},
                {&EndValueEdits::ftertek, "6"},
                {&EndValueEdits::bruttoft, "7"}}),
         "5", "6", "7"},
    };
    for (const ConversionCase& c : cases) {
        EndValueEdits edits = c.typed;
        c.leave(edits);
        EXPECT_EQ(edits.ertek, c.ertek) << c.what;
        EXPECT_EQ(edits.ftertek, c.ftertek) << c.what;
        EXPECT_EQ(edits.bruttoft, c.bruttoft) << c.what;
    }
}

TEST(EndValueItems, TheSignCyclesAndGivesTheFactor) {
    // Starting from "+", three steps must lead through "-" and "0" back to "+".
    std::vector<std::string> signs{"+"};
    for (int i = 0; i < 3; ++i) signs.push_back(core::NextInCycle(signs.back(), kEndValueSigns));
    EXPECT_EQ(signs, (std::vector<std::string>{"+", "-", "0", "+"}));
    EXPECT_EQ(EndValueFactor("+"), 1);
    EXPECT_EQ(EndValueFactor("-"), -1);
    EXPECT_EQ(EndValueFactor("0"), 0);
}

TEST(EndValueItems, StoredColumnsAreTheShownTexts) {
    // The rate of 0 is stored as 1, as in the conversions. An empty SZAZALEK is still a column
    // with an empty text, while BRUTTOFT gives nullopt because it is not among the stored columns.
    const EditorText columns = EndValueColumns(
        {"EBN", "TR00001", "1", "HUF", 0}, {"KK", "-", "27", "0.27", "", "1234", "1 234", "1567"});
    EXPECT_EQ(columns("FTERTEK"), "1234");
    EXPECT_EQ(columns("FAKTOR"), "-1");
    EXPECT_EQ(columns("ARFOLYAM"), "1");
    EXPECT_EQ(columns("SZAZALEK"), "");
    EXPECT_EQ(columns("BRUTTOFT"), std::nullopt);
}

// A freight typed with either decimal mark means 12.50 on a workstation of either mark: 5 000
// forints at 400, stored as the workstation writes 12.5; a text with both marks is refused.
TEST(EndValueItems, EitherDecimalMarkIsOneAmountOnEveryWorkstation) {
    // Restored at the end for the tests that follow. The checks in between are EXPECTs, which do
    // not leave the test; a failing ASSERT would skip the restore.
    const text::NumberFormat before = text::numberFormat();
    for (const char mark : {'.', ','}) {
        text::setNumberFormat({mark, ' '});
        const std::string stored = mark == '.' ? "12.5" : "12,5";
        for (const std::string typedValue : {"12.50", "12,50"}) {
            SCOPED_TRACE(std::string(1, mark) + " workstation, typed " + typedValue);
            EndValueEdits edits = typed({{&EndValueEdits::ertek, typedValue}});
            // 12.5 * 400 = 5000, and 5000 * 1.27 = 6350, whichever mark was typed.
            ConvertFromValue(edits, 400, 0.27);
            EXPECT_EQ(edits.ftertek, "5000");
            EXPECT_EQ(edits.bruttoft, "6350");
            const EditorText columns = EndValueColumns({"EBR", "TR00001", "1", "EUR", 400}, edits);
            EXPECT_EQ(columns("ERTEK"), stored);
            EXPECT_EQ(columns("FTERTEK"), "5000");
        }
    }
    text::setNumberFormat(before);
}

// Adds nothing to the fixture; it gives these checks a suite name and the td that
// EndValueItemErrors needs.
class EndValueCheckTest : public test::TdFixture {};

TEST_F(EndValueCheckTest, AnAmountWithTwoMarksIsRefused) {
    // With both marks present it is unclear which one is the decimal mark, so the text is refused
    // instead of being read as one number or the other.
    EXPECT_EQ(EndValueItemErrors(td, typed({{&EndValueEdits::kod, "KK"},
                                            {&EndValueEdits::elojel, "+"},
                                            {&EndValueEdits::ertek, "1.234,5"}})),
              core::AmountTextRefusal("1.234,5") + "\r");
}

TEST_F(EndValueCheckTest, EveryMissingPartIsListed) {
    EXPECT_EQ(EndValueItemErrors(td, {}),
              "Hiányzik a költség kód.\rHiányzik az érték vagy a % .\r"
              "Hiányzik a végérték módosítás módja.\r");
    // A percentage alone is enough as the amount, so only the unknown code is reported.
    EXPECT_EQ(EndValueItemErrors(td, typed({{&EndValueEdits::kod, "QQ"},
                                            {&EndValueEdits::elojel, "+"},
                                            {&EndValueEdits::szazalek, "10"}})),
              "Hibás költség kód (\"QQ\")\r");
    // "0" is a chosen sign, not a missing one, so this item has no errors and the result is empty.
    EXPECT_EQ(EndValueItemErrors(td, typed({{&EndValueEdits::kod, "KK"},
                                            {&EndValueEdits::elojel, "0"},
                                            {&EndValueEdits::ertek, "1"}})),
              "");
}

}  // namespace
