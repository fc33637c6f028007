// The average closings on the demo database: desk "1" (200 000 since 2020), a forint desk "2"
// (10 000 since 2026) and a euro desk "E".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "finance/patlag.h"
#include "financefixture.h"
#include "platform/db/query.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

class AverageClosingTest : public test::FinanceFixture {
  protected:
    AverageClosingTest() {
        setCashDesk("2", "2026.01.01", 10000);
        setCashDesk("E", "2026.01.01", 1000, "EUR");
        // Desk 1 pays two supplier invoices: it closes the 3rd at 100 000 and the 20th at 40 000.
        payNewDocument({.kind = "PP-", .amount = 100000, .date = "2026.03.03"});
        payNewDocument({.kind = "PP-", .amount = 60000, .date = "2026.03.20"});
        // Desk 2: a forint and a euro invoice received on the 10th, a euro invoice alone on the
        // 15th; the euro desk receives a euro invoice.
        payNewDocument({.amount = 5000, .date = "2026.03.10", .desk = "2"});
        payNewDocument(
            {.amount = 10, .date = "2026.03.10", .desk = "2", .currency = "EUR", .deskAmount = 4000});
        payNewDocument(
            {.amount = 5, .date = "2026.03.15", .desk = "2", .currency = "EUR", .deskAmount = 2000});
        payNewDocument({.amount = 50, .date = "2026.03.10", .desk = "E"});
    }
    // The closings read back, then the average of each desk and the overall one.
    Rows run(const AverageRun& request) {
        const AverageOutcome out = closings.Build(request);
        if (out.NoRight) return {"no right"};
        db::Query q(td.db1, "q_readback");
        q.SQL().Assign({DailyClosings::ReadBackSql(out.Table)});
        q.Open();
        Rows rows;
        ClosingMean all, desk;
        std::string current;
        const auto closeDesk = [&] {
            if (desk.Days) rows.push_back(current + " átlag " + std::to_string(desk.Value()));
            desk = {};
        };
        for (; !q.Eof(); q.Next()) {
            const std::string code = q.FieldByName("PKOD").AsString();
            if (code != current) closeDesk();
            current = code;
            const double closing = q.FieldByName("ZARO").AsFloat();
            rows.push_back(code + " " + q.FieldByName("PNEV").AsString() + " " +
                           q.FieldByName("DATUM").AsString() + " " +
                           std::to_string(static_cast<long>(closing)));
            desk.add(closing);
            all.add(closing);
        }
        closeDesk();
        rows.push_back("mind " + std::to_string(all.Value()));
        EXPECT_EQ(all.Days, out.Rows);
        return rows;
    }
    DailyClosings closings{P};
};

TEST_F(AverageClosingTest, EachListedDayWeighsOneAndEuroDesksStayOut) {
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        AverageRun request;
        Rows rows;
    };
    const Case cases[] = {
        {"desk 1 over March",
         false,
         "",
         {"2026.03.01", "2026.03.31", "1"},
         {"1 Házipénztár 2026.03.03 100000", "1 Házipénztár 2026.03.20 40000",
          "1 átlag 70000.000000", "mind 70000.000000"}},
        // The cash entry books a euro invoice's receipt at a forint desk in the desk's forints:
        // desk 2 closes the 10th at 10 000 + 5 000 + 4 000 and the 15th, a day of a euro
        // invoice alone, at 19 000 + 2 000. Over all: 180 000 / 4.
        {"every forint desk",
         false,
         "",
         {"", "", ""},
         {"1 Házipénztár 2026.03.03 100000", "1 Házipénztár 2026.03.20 40000",
          "1 átlag 70000.000000", "2 Pénztár 2 2026.03.10 19000", "2 Pénztár 2 2026.03.15 21000",
          "2 átlag 20000.000000", "mind 45000.000000"}},
        {"the euro desk lists nothing", false, "", {"", "", "E"}, {"mind 0.000000"}},
        {"a user of desk 2 without a desk given",
         true,
         "2",
         {"", "", ""},
         {"2 Pénztár 2 2026.03.10 19000", "2 Pénztár 2 2026.03.15 21000", "2 átlag 20000.000000",
          "mind 20000.000000"}},
        {"a user of desk 2 asking for desk 1", true, "2", {"", "", "1"}, {"no right"}},
        {"a user without a desk", true, "", {"", "", ""}, {"no right"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        EXPECT_EQ(run(c.request), c.rows);
    }
}

// The days are the forint desks' by the desk's currency, the currency of the closing averaged.
// Desk "3" is a forint desk coded "huf", as the generic table editor keeps a currency typed in
// small letters (no routine of the program writes the desk's row: it is made by hand); the cash
// entry writes its vouchers in the desk's currency. A cash invoice's automatic voucher, written
// on the day it is made (today) at the desk the entry chose, carries the invoice's currency: a
// euro invoice's at the forint desk 2, a forint invoice's at the euro desk. The company makes
// no voucher of its own when the invoices are stored, so that these two are the only ones.
class AverageClosingDeskCurrencyTest : public AverageClosingTest {
  protected:
    AverageClosingDeskCurrencyTest() {
        setCashDesk("3", "2026.01.01", 1000, "huf");
        payNewDocument({.amount = 500, .date = "2026.03.12", .desk = "3"});
        exec("UPDATE CEG SET PENZTARAUT = 'N'");
        core::Td::ReopenQuery(td.q_ceg);
        std::string voucher;
        core::CreateDocCashVoucher(
            td, "EBN", storeDocument({.gross = 10, .currency = "EUR", .rate = 400, .payMode = "1"}),
            "2", "", "", voucher);
        core::CreateDocCashVoucher(td, "EBN", storeDocument({.gross = 4000, .payMode = "1"}), "E",
                                   "", "", voucher);
    }
};

TEST_F(AverageClosingDeskCurrencyTest, TheDeskWhoseClosingIsAveragedIsAForintDesk) {
    const std::string today = core::TodayText();
    struct Case {
        const char* name;
        AverageRun request;
        Rows rows;
    };
    const Case cases[] = {
        {"a forint desk coded in small letters",
         {"2026.03.01", "2026.03.31", "3"},
         {"3 Pénztár 3 2026.03.12 1500", "3 átlag 1500.000000", "mind 1500.000000"}},
        // 10 000 + 5 000 + 4 000 + 2 000 in March, and 10 euros at 400 today.
        {"a euro invoice paid at a forint desk",
         {today, today, "2"},
         {"2 Pénztár 2 " + today + " 25000", "2 átlag 25000.000000", "mind 25000.000000"}},
        {"a forint invoice paid at the euro desk", {today, today, "E"}, {"mind 0.000000"}},
        {"every forint desk today",
         {today, today, ""},
         {"2 Pénztár 2 " + today + " 25000", "2 átlag 25000.000000", "mind 25000.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.request), c.rows);
    }
}

TEST_F(AverageClosingTest, TheDefaultPeriodIsTodaysMonth) {
    const PatlagPeriod period = DefaultAveragePeriod("2026.02.11");
    EXPECT_EQ(period.From, "2026.02.01");
    EXPECT_EQ(period.To, "2026.02.28");
    EXPECT_EQ(AverageHeading("", "2026.02.28", ""),
              " Időszak:     .  .     - 2026.02.28       Pénztár: Forintpénztárak összesen");
}

}  // namespace
}  // namespace zerib::finance
