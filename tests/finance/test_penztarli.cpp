// The cash-desk turnover's selection on the demo database: desk "B" (from 2026.02.01) with
// receipts and payments in March, one before its first day, and a voucher of desk "1".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dat.h"
#include "finance/cashdesks.h"
#include "finance/penztarli.h"
#include "financefixture.h"
#include "platform/db/query.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

class CashTurnoverTest : public test::FinanceFixture {
  protected:
    CashTurnoverTest() {
        setCashDesk("B", "2026.02.01", 0);
        addCashItem("PP+", "0000005", "B", 700, "2026.01.15");
        addCashItem("PP+", "0000010", "B", 1000, "2026.03.02");
        addCashItem("PP+", "0000015", "B", 2000, "2026.03.03", {}, "HUF", "X");
        addCashItem("PP+", "0000016", "B", -2000, "2026.03.03", {}, "HUF", "S");
        addCashItem("PP+", "0000025", "B", 500, "2026.03.04");
        addCashItem("PP-", "0000011", "B", 300, "2026.03.05");
        // A euro invoice paid from the forint desk: 10 euros are 4 000 forints.
        addCashItem("PP-", "0000030", "B", 10, "2026.03.06", 4000, "EUR");
        addCashItem("PP+", "0000012", "1", 900, "2026.03.02");
        exec("UPDATE PENZUGY SET UGYFELKOD = 'AB''C' WHERE PBIZONYLAT = '0000025'");
        exec("UPDATE PENZUGY SET JUZER = 'ABC' WHERE PBIZONYLAT = '0000011'");
        desk = {"B", "Pénztár B", "HUF", "2026.02.01"};
    }
    // The listed numbers, then the receipts and payments added up.
    Rows listed(const TurnoverFilter& filter) {
        db::Query q(td.db1, "q_penzugy");
        OpenCashTurnover(q, NormalisedTurnoverFilter(filter), desk);
        Rows rows;
        double receipts = 0, payments = 0;
        for (; !q.Eof(); q.Next()) {
            rows.push_back(q.FieldByName("PBIZONYLAT").AsString());
            receipts += q.FieldByName("BEVETEL").AsFloat();
            payments += q.FieldByName("KIADAS").AsFloat();
        }
        rows.push_back(std::to_string(static_cast<long>(receipts)) + " / " +
                       std::to_string(static_cast<long>(payments)));
        return rows;
    }
    CashDesk desk;
};

TEST_F(CashTurnoverTest, EachFilterNarrowsOnlyItsOwnKind) {
    struct Case {
        const char* name;
        TurnoverFilter filter;
        Rows rows;
    };
    const Case cases[] = {
        // From the desk's first day; the cancelled voucher and its cancelling voucher both
        // count; the euro payment counts its forints.
        {"no filter",
         {},
         {"0000010", "0000015", "0000016", "0000025", "0000011", "0000030", "1500 / 4300"}},
        {"receipt range",
         {.ReceiptFrom = "0000010", .ReceiptTo = "0000020"},
         {"0000010", "0000015", "0000016", "0000011", "0000030", "1000 / 4300"}},
        {"payment range",
         {.PaymentFrom = " 0000030", .PaymentTo = "0000040 "},
         {"0000010", "0000015", "0000016", "0000025", "0000030", "1500 / 4000"}},
        {"period",
         {.From = "2026.03.03", .To = "2026.03.04"},
         {"0000015", "0000016", "0000025", "500 / 0"}},
        {"customer with an apostrophe", {.Customer = "AB'C"}, {"0000025", "500 / 0"}},
        {"cashier, read upper-cased", {.Cashier = "abc"}, {"0000011", "0 / 300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.filter), c.rows);
    }
}

TEST_F(CashTurnoverTest, TheHeadingNamesTheFilters) {
    EXPECT_EQ(TurnoverHeading({}, "Pénztár B"),
              " Időszak:     .  .     -     .  .         Pénztár: Pénztár B Bevételi "
              "pénztárbizonylatok:  -  Kiadási pénztárbizonylatok:  - ");
    EXPECT_EQ(TurnoverHeading({"2026.03.01", "2026.03.31", "ABC", "V000001", "1", "2", "3", "4"},
                              "Pénztár B"),
              " Időszak: 2026.03.01 - 2026.03.31     Pénztár: Pénztár B    Pénztáros: ABC    "
              "Ügyfél: V000001 Bevételi pénztárbizonylatok: 1 - 2 Kiadási "
              "pénztárbizonylatok: 3 - 4");
}

TEST_F(CashTurnoverTest, TheDeskListFollowsTheUsersDesk) {
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        Rows desks;
    };
    const Case cases[] = {
        {"no restriction", false, "", {"1", "B"}},
        {"the built-in user", true, "*", {"1", "B"}},
        {"desk B only", true, "B", {"B"}},
        {"no desk while others have one", true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        db::Query q(td.db1, "Q_penztar");
        OpenOfferedCashDesks(q, td);
        Rows desks;
        for (; !q.Eof(); q.Next()) desks.push_back(q.FieldByName("KOD").AsString());
        EXPECT_EQ(desks, c.desks);
    }
}

}  // namespace
}  // namespace zerib::finance
