// The cash book's rows, openings and texts on the demo database: the forint desk "1"
// (opened 2020.01.01 with 200 000), a second forint desk "2" and a euro desk "E"; the vouchers
// stored by the cash entry on documents the entry store stored for them, numbered by each
// desk's counters of receipts and of payments.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cashbookvouchers.h"
#include "finance/cashdesks.h"
#include "finance/ppegyenleg.h"
#include "financefixture.h"
#include "platform/db/query.h"

namespace zerib::finance {
namespace {

class CashBookTest : public test::FinanceFixture {
  protected:
    CashBookTest() {
        setCashDesk("2", "2026.01.01", 10000);
        setCashDesk("E", "2026.01.01", 100, "EUR");
        // The cash book's vouchers, then a receipt in April on desk 1 and a euro payment on desk E.
        std::vector<NewDocumentPaid> paid = test::CashBookVouchers();
        paid.push_back({.amount = 4000, .date = "2026.04.02"});
        paid.push_back({.kind = "PP-", .amount = 30, .date = "2026.03.07", .desk = "E"});
        std::vector<std::string> numbers;
        for (const NewDocumentPaid& p : paid) numbers.push_back(payNewDocument(p));
        EXPECT_EQ(numbers, (std::vector<std::string>{"2600001", "2600002", "2600001", "2600002",
                                                     "2600001", "2600001", "2600003", "2600001"}));
    }
    // Desk, number, receipt and payment of every row.
    static std::vector<std::string> rows(db::Query& q) {
        std::vector<std::string> out;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back(q.FieldByName("PENZTARKOD").AsString() + " " +
                          q.FieldByName("PBIZONYLAT").AsString() + " " +
                          std::to_string(q.FieldByName("BEVETEL").AsInteger()) + " " +
                          std::to_string(q.FieldByName("KIADAS").AsInteger()));
        return out;
    }
    db::Query q{td.db1, "q_penzugy"};
};

TEST_F(CashBookTest, TheBookListsTheDesksItemsInTheDesksCurrency) {
    struct Case {
        const char* name;
        CashBookRequest request;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"one desk over March",
         {"2026.03.01", "2026.03.31", "1", "2020.01.01"},
         {"1 2600002 30000 0", "1 2600001 0 12000", "1 2600002 0 20000"}},
        // The euro desk's items are euros whatever the invoice's currency: it is left out.
        {"every forint desk over March",
         {"2026.03.01", "2026.03.31", "", ""},
         {"1 2600002 30000 0", "1 2600001 0 12000", "1 2600002 0 20000", "2 2600001 8000 0"}},
        {"the euro desk",
         {"2026.03.01", "", "E", "2026.01.01"},
         {"E 2600001 100 0", "E 2600001 0 30"}},
        {"no dates: from the desk's first day on",
         {"", "", "1", "2026.03.01"},
         {"1 2600002 30000 0", "1 2600001 0 12000", "1 2600002 0 20000", "1 2600003 4000 0"}},
        {"a date with a quote is a value, not a condition",
         {"9' or ''='", "", "1", "2020.01.01"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCashBook(q, td, c.request);
        EXPECT_EQ(rows(q), c.rows);
    }
}

TEST_F(CashBookTest, ThePeriodListIsOneDeskByDate) {
    struct Case {
        const char* from;
        const char* to;
        const char* desk;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"2026.03.01", "", "1", {"2600002", "2600001", "2600002", "2600003"}},
        {"2026.03.01", "2026.03.10", "1", {"2600002", "2600001"}},
        {"2026.03.01", "", "2", {"2600001"}},
        {"2026.03.01", "", "'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.desk);
        OpenCashPeriodList(q, td, c.from, c.to, c.desk);
        std::vector<std::string> numbers;
        for (; !q.Eof(); q.Next()) numbers.push_back(q.FieldByName("PBIZONYLAT").AsString());
        EXPECT_EQ(numbers, c.numbers);
    }
}

// The book and the entry's period list hold the user's desk restriction themselves, not only
// through the desks the form offers: a desk asked for by its code is refused to a user who may
// not work with it, and every forint desk is those the user may work with, nothing without a
// desk, as the average closing and the financial balance bound them.
TEST_F(CashBookTest, TheBookAndThePeriodListFollowTheUsersDesk) {
    using Rows = std::vector<std::string>;
    const Rows desk1 = {"1 2600002 30000 0", "1 2600001 0 12000", "1 2600002 0 20000"};
    const Rows desk2 = {"2 2600001 8000 0"};
    Rows every = desk1;
    every.insert(every.end(), desk2.begin(), desk2.end());
    const Rows desk1Numbers = {"2600002", "2600001", "2600002", "2600003"};
    const std::string noRight = kCashBookNoRightText;
    const std::string desk1Refused = noRight + "\nPénztár: 1";
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        std::string everyRefusal;  // of every forint desk
        Rows everyRows;
        std::string desk1Refusal;  // of desk 1 asked for by its code, book and period list
    };
    const Case cases[] = {
        {"no restriction", false, "", "", every, ""},
        {"every desk", true, "*", "", every, ""},
        {"own desk 1", true, "1", "", desk1, ""},
        {"own desk 2, desk 1 another's", true, "2", "", desk2, desk1Refused},
        {"no desk while others have one", true, "", noRight, {}, desk1Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        EXPECT_EQ(OpenCashBook(q, td, {"2026.03.01", "2026.03.31", "", ""}), c.everyRefusal);
        EXPECT_EQ(q.Active() ? rows(q) : Rows{}, c.everyRows);
        EXPECT_EQ(OpenCashBook(q, td, {"2026.03.01", "2026.03.31", "1", "2020.01.01"}),
                  c.desk1Refusal);
        EXPECT_EQ(q.Active() ? rows(q) : Rows{}, c.desk1Refusal.empty() ? desk1 : Rows{});
        EXPECT_EQ(OpenCashPeriodList(q, td, "2026.03.01", "", "1"), c.desk1Refusal);
        Rows numbers;
        for (; q.Active() && !q.Eof(); q.Next())
            numbers.push_back(q.FieldByName("PBIZONYLAT").AsString());
        EXPECT_EQ(numbers, c.desk1Refusal.empty() ? desk1Numbers : Rows{});
    }
    td.CashDeskPerUser = false;
}

TEST_F(CashBookTest, TheOpeningIsTheDeskOrTheForintDesksBalance) {
    const std::vector<CashDesk> offered = OfferedCashDesks(td);
    ASSERT_EQ(offered.size(), 3u);
    struct Case {
        const char* desk;
        const char* start;
        double opening;
    };
    const Case cases[] = {
        {"1", "2026.03.01", 200000 + 5000},
        {"1", "", 200000},
        {"E", "2026.03.07", 100 + 100},
        // Desks 1 and 2; the euro desk's 100 is no forint.
        {"", "2026.03.01", 205000 + 10000},
        {"", "2026.03.06", (205000 + 30000) + (10000 + 8000)},
        {"", "", 200000 + 10000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CashBookOpening(P, offered, c.desk, c.start), c.opening)
            << c.desk << " " << c.start;
}

// The book of every forint desk lists a desk's items exactly when its opening counts the desk's
// balance, whatever letters and blanks the desk's currency is written with, or the closing it
// prints would be off: forints are no currency, or HUF in any letter case (core::
// IsForintCurrency); "FT" is another currency. The desks' currency is kept as typed in the
// generic table editor, which no routine of the program writes in its stead: the desk rows are
// made by hand.
TEST_F(CashBookTest, EveryForintDeskCountsInTheBookAsInItsOpening) {
    struct Case {
        const char* desk;
        const char* currency;
        bool forint;
    };
    const Case cases[] = {
        {"3", "huf", true}, {"4", "Huf", true}, {"5", " ", true}, {"6", "FT", false}};
    for (const Case& c : cases) {
        setCashDesk(c.desk, "2026.01.01", 1000, c.currency);
        NewDocumentPaid paid{.amount = 500, .date = "2026.03.12", .desk = c.desk};
        // A forint invoice paid at the "FT" desk converts into the desk's currency.
        if (!c.forint) {
            paid.currency = "HUF";
            paid.deskAmount = 500;
        }
        payNewDocument(paid);
    }
    OpenCashBook(q, td, {"2026.03.01", "2026.03.31", "", ""});
    std::vector<std::string> listed;
    for (q.First(); !q.Eof(); q.Next()) listed.push_back(q.FieldByName("PENZTARKOD").AsString());
    const std::vector<CashDesk> offered = OfferedCashDesks(td);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("desk ") + c.desk + " '" + c.currency + "'");
        EXPECT_EQ(std::count(listed.begin(), listed.end(), c.desk), c.forint ? 1 : 0);
        std::vector<CashDesk> desk;
        for (const CashDesk& d : offered)
            if (d.Kod == c.desk) desk.push_back(d);
        ASSERT_EQ(desk.size(), 1u);
        EXPECT_DOUBLE_EQ(CashBookOpening(P, desk, "", "2026.03.01"), c.forint ? 1000 : 0);
    }
}

TEST(CashBookTexts, ParameterLinesAndItemAmounts) {
    EXPECT_EQ(CashBookParamLine("2026.03.01", "2026.03.31", ""),
              " Időszak: 2026.03.01 - 2026.03.31       Pénztár: Forintpénztárak összesen");
    EXPECT_EQ(CashBookParamLine("", "", "1 Házipénztár HUF"),
              " Időszak:     .  .     -     .  .           Pénztár: 1 Házipénztár HUF");
    EXPECT_EQ(CashPeriodListParamLine("2026.03.01", "", "1 Házipénztár HUF"),
              " Időszak: 2026.03.01 -     .  .           Pénztár: 1 Házipénztár HUF");

    struct Case {
        const char* ptipus;
        double pertek;
        double receipt, payment;
    };
    const Case cases[] = {
        {"PP+", 500, 500, 0},
        {"PP-", 500, 0, 500},
        {"PP+", -500, -500, 0},  // a cancelling receipt takes its amount back
        {"PP-", -500, 0, -500},
    };
    for (const Case& c : cases) {
        const CashBookAmounts a = CashBookItemAmounts(c.ptipus, c.pertek);
        EXPECT_DOUBLE_EQ(a.Receipt, c.receipt) << c.ptipus << c.pertek;
        EXPECT_DOUBLE_EQ(a.Payment, c.payment) << c.ptipus << c.pertek;
    }
}

}  // namespace
}  // namespace zerib::finance
