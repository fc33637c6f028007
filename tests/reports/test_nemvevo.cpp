// The non-buying customers on the customer documents of test_elabefixture.h: customers without
// purchases and those at or under the limit per currency, the signed limit with either decimal
// mark, the discount types bound item by item, the title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "reports/nemvevo.h"
#include "test_elabefixture.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

class NemvevoTest : public test::CustomerSales {
  protected:
    // "KOD vasarlas devizanem" of every row; an empty purchase for none.
    Texts rows(const std::string& limit, const std::string& discountTypes = {}) {
        NemvevoFilter f{date("01.01"), date("12.31"), NemvevoLimit(limit), discountTypes};
        db::Query q(td.db1);
        AssignStockListStatement(q, NemvevoStatement(f));
        q.Open();
        Texts out;
        for (; !q.Eof(); q.Next()) {
            const db::Field& v = q.FieldByName("VASARLAS");
            out.push_back(q.FieldByName("KOD").AsString() + " " +
                          (v.IsNull() ? std::string() : std::to_string(v.AsInteger())) + " " +
                          q.FieldByName("DEVIZANEM").AsString());
        }
        return out;
    }
};

TEST_F(NemvevoTest, NoPurchasesAndNegativeSumsAtLimitZero) {
    // Ordered by name: Epszilon bought nothing, Zeta only returned 3.
    EXPECT_EQ(rows(""), (Texts{"V000005  ", "V000006 -3 HUF"}));
    EXPECT_EQ(rows("0"), rows(""));
}

TEST_F(NemvevoTest, EachCurrencyAgainstTheLimitOnItsOwn) {
    // Kovács bought 70 000 net in forints and 8 000 in euro documents: only the euro row is
    // under 10 000. The cash customer's 5 000 and Eta's 10 are too.
    // In Hungarian order "Kovács" comes before "KP.".
    EXPECT_EQ(rows("10000"), (Texts{"V000005  ", "V000007 10 HUF", "V000003 8000 EUR",
                                    "9999999 5000 HUF", "V000006 -3 HUF"}));
}

TEST_F(NemvevoTest, TheLimitIsSignedWithEitherDecimalMark) {
    const struct {
        const char* typed;
        double limit;
        const char* shown;
        Texts listed;
    } cases[] = {{"-5", -5, "-5", {"V000005  "}},
                 {"1.5", 1.5, "1.5", {"V000005  ", "V000006 -3 HUF"}},
                 {"1,5", 1.5, "1.5", {"V000005  ", "V000006 -3 HUF"}},
                 {"15", 15, "15", {"V000005  ", "V000007 10 HUF", "V000006 -3 HUF"}}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NemvevoLimit(c.typed), c.limit) << c.typed;
        EXPECT_EQ(NemvevoLimitText(NemvevoLimit(c.typed)), c.shown) << c.typed;
        EXPECT_EQ(rows(c.typed), c.listed) << c.typed;
    }
}

TEST_F(NemvevoTest, DiscountTypesAreBoundItemByItem) {
    EXPECT_EQ(rows("0", "T1,"), (Texts{"V000005  "}));
    EXPECT_EQ(rows("0", "T1,T2,"), (Texts{"V000005  ", "V000006 -3 HUF"}));
    EXPECT_EQ(rows("0", "T1'"), Texts{});
}

TEST_F(NemvevoTest, Title) {
    NemvevoFilter f{"2026.01.01", "2026.03.31", -5, ""};
    EXPECT_EQ(NemvevoTitle(f),
              "Nem vásárló vevők listája (2026.01.01 -> 2026.03.31) értékhatár = -5");
    EXPECT_EQ(NemvevoStatement(f).Lines.back(), "Order By NEV");
}

}  // namespace
}  // namespace zerib::reports
