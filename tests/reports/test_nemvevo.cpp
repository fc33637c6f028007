// The non-buying customers on the stored customer documents of test_elabefixture.h: customers without
// purchases and those whose purchases in every currency stay at or under the limit, the signed limit with either decimal
// mark, the discount types bound item by item, the title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "reports/nemvevo.h"
#include "storedhistory.h"
#include "test_elabefixture.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

class NemvevoTest : public test::CustomerSales {
  protected:
    // "KOD vasarlas devizanem" of every row; an empty purchase for none.
    Texts rows(const std::string& limit, const std::string& discountTypes = {},
               const std::string& from = {}, const std::string& to = {}) {
        NemvevoFilter f{from.empty() ? date("01.01") : from, to.empty() ? date("12.31") : to,
                        NemvevoLimit(limit), discountTypes};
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

// Net purchases, forints, per currency (test_elabefixture.h). The year: Alfa 34 500 + 49 400 +
// 6 000 - 7 800 + 7 800 April (sold, returned, the return cancelled) = 89 900 and its euro
// invoice of 40 000; Gamma Bolt 49 400; Béta 26 000 less its credit note's 5 000 (the storno pair
// left out) + 11 450 April (with its end-value items) = 32 450; Kovács 16 000 + 6 000 April (the
// credit note cancelled) = 22 000; Zeta 750 - 750 = 0;
// Eta 10; Delta, Epszilon and the cash customer nothing. March: Alfa's return -7 800, Béta's
// credit note -5 000, Kovács 11 000, Zeta's return -750, Eta 10, Gamma Bolt nothing.
TEST_F(NemvevoTest, NoPurchasesAndNegativeSumsAtLimitZero) {
    // Ordered by name.
    EXPECT_EQ(rows(""), (Texts{"S000002  ", "V000005  ", "9999999  ", "V000006 0 HUF"}));
    EXPECT_EQ(rows("0"), rows(""));
    EXPECT_EQ(rows("0", {}, date("03.01"), date("03.31")),
              (Texts{"V000001 -7800 HUF", "V000002 -5000 HUF", "S000002  ", "V000005  ",
                     "V000004  ", "9999999  ", "V000006 -750 HUF"}));
}

// An invoice to Delta left in entry: he is still a customer who bought nothing, in no currency.
TEST_F(NemvevoTest, ADocumentStillInEntryCountsNowhere) {
    test::EntryStore draft(td);
    test::OpenDraft(draft, "EBN", "V000005", date("03.10"), {{"A001", 1, 3900}});
    EXPECT_EQ(rows(""), (Texts{"S000002  ", "V000005  ", "9999999  ", "V000006 0 HUF"}));
    draft.leave();
}

TEST_F(NemvevoTest, TheLimitHoldsAgainstAllTheCustomerBoughtInEveryCurrency) {
    // May to July (the final invoices' and the cash invoice's lines) raise Alfa to 389 900 in
    // forints and 237 784 in euro documents (its June one 500 EUR at 395.5678), 627 684 in all,
    // Béta to 632 450 and Kovács to 23 000: Alfa and Béta are over 45 000. In Hungarian order
    // "Kovács" comes before "KP.".
    EXPECT_EQ(rows("45000"), (Texts{"S000002  ", "V000005  ", "V000007 10 HUF",
                                    "V000003 23000 HUF", "9999999  ", "V000006 0 HUF"}));
    // Alfa's euro documents alone stay under 300 000, but all he bought does not.
    const auto alfa = [](const Texts& listed) {
        Texts out;
        for (const std::string& row : listed)
            if (row.starts_with("V000001 ")) out.push_back(row);
        return out;
    };
    EXPECT_EQ(alfa(rows("300000")), Texts{});
    EXPECT_EQ(alfa(rows("627683")), Texts{});
    // Listed, he shows what he bought in each currency.
    EXPECT_EQ(alfa(rows("627684")), (Texts{"V000001 237784 EUR", "V000001 389900 HUF"}));
}

TEST_F(NemvevoTest, TheLimitIsSignedWithEitherDecimalMark) {
    const Texts none = {"S000002  ", "V000005  ", "9999999  "};
    const Texts zeta = {"S000002  ", "V000005  ", "9999999  ", "V000006 0 HUF"};
    const struct {
        const char* typed;
        double limit;
        const char* shown;
        Texts listed;
    } cases[] = {{"-5", -5, "-5", none},
                 {"1.5", 1.5, "1.5", zeta},
                 {"1,5", 1.5, "1.5", zeta},
                 {"15", 15, "15",
                  {"S000002  ", "V000005  ", "V000007 10 HUF", "9999999  ", "V000006 0 HUF"}}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NemvevoLimit(c.typed), c.limit) << c.typed;
        EXPECT_EQ(NemvevoLimitText(NemvevoLimit(c.typed)), c.shown) << c.typed;
        EXPECT_EQ(rows(c.typed), c.listed) << c.typed;
    }
}

TEST_F(NemvevoTest, DiscountTypesAreBoundItemByItem) {
    EXPECT_EQ(rows("0", "T1,"), (Texts{"V000005  "}));
    EXPECT_EQ(rows("0", "T1,T2,"), (Texts{"V000005  ", "V000006 0 HUF"}));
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
