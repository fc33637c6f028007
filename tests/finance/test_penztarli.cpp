// The cash-desk turnover's selection on the demo database: desk "B" (from 2026.02.01) with
// receipts and payments in March, one before its first day, and a voucher of desk "1"; every
// voucher stored by the cash entry on a document the entry store stored for it.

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
        // Master data: the desk, holding enough for its payments, and a customer whose code
        // has an apostrophe.
        setCashDesk("B", "2026.02.01", 10000);
        exec(
            "INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, SZALLITO, AKTIV, CSOPORT, TAGALLAM, "
            "ADOALANY, FIZMOD, FIZHATIDO) VALUES ('AB''C', 'Aposztróf Bt.', 'N', 'I', 'N', 'I', "
            "'AKÁRKI', 'HU', 'P', '2', 0)");
        early = pay({.amount = 700, .date = "2026.01.15"});
        first = pay({.amount = 1000, .date = "2026.03.02"});
        cancelled = pay({.amount = 2000, .date = "2026.03.03"});
        cancelling = cancelCash("PP+", cancelled, "B");
        customers = pay({.amount = 500, .date = "2026.03.04", .customer = "AB'C"});
        td.LoginUserCode = "ABC";
        cashiers = pay({.kind = "PP-", .amount = 300, .date = "2026.03.05"});
        td.LoginUserCode = "ADM";
        // A euro invoice paid from the forint desk: 10 euros are 4 000 forints.
        euro = pay({.kind = "PP-",
                    .amount = 10,
                    .date = "2026.03.06",
                    .currency = "EUR",
                    .deskAmount = 4000});
        payNewDocument({.amount = 900, .date = "2026.03.02"});
        desk = {"B", "Pénztár B", "HUF", "2026.02.01"};
    }
    std::string pay(NewDocumentPaid paid) {
        paid.desk = "B";
        return payNewDocument(paid);
    }
    // The listed kinds and numbers, then the receipts and payments added up.
    Rows listed(const TurnoverFilter& filter) {
        db::Query q(td.db1, "q_penzugy");
        OpenCashTurnover(q, td, NormalisedTurnoverFilter(filter), desk);
        Rows rows;
        double receipts = 0, payments = 0;
        for (; !q.Eof(); q.Next()) {
            rows.push_back(q.FieldByName("PTIPUS").AsString() + " " +
                           q.FieldByName("PBIZONYLAT").AsString());
            receipts += q.FieldByName("BEVETEL").AsFloat();
            payments += q.FieldByName("KIADAS").AsFloat();
        }
        rows.push_back(std::to_string(static_cast<long>(receipts)) + " / " +
                       std::to_string(static_cast<long>(payments)));
        return rows;
    }
    CashDesk desk;
    // Receipts, then payments, each kind numbered by its own counter of the desk.
    std::string early, first, cancelled, cancelling, customers, cashiers, euro;
};

TEST_F(CashTurnoverTest, EachFilterNarrowsOnlyItsOwnKind) {
    struct Case {
        const char* name;
        TurnoverFilter filter;
        Rows rows;
    };
    EXPECT_EQ((Rows{early, first, cancelled, cancelling, customers, cashiers, euro}),
              (Rows{"2600001", "2600002", "2600003", "2600004", "2600005", "2600001", "2600002"}));
    const std::string r = "PP+ ", p = "PP- ";
    const Case cases[] = {
        // From the desk's first day; the cancelled voucher and its cancelling voucher both
        // count; the euro payment counts its forints.
        {"no filter",
         {},
         {r + first, r + cancelled, r + cancelling, r + customers, p + cashiers, p + euro,
          "1500 / 4300"}},
        {"receipt range",
         {.ReceiptFrom = first, .ReceiptTo = cancelling},
         {r + first, r + cancelled, r + cancelling, p + cashiers, p + euro, "1000 / 4300"}},
        {"payment range",
         {.PaymentFrom = " " + euro, .PaymentTo = "2600009 "},
         {r + first, r + cancelled, r + cancelling, r + customers, p + euro, "1500 / 4000"}},
        {"period",
         {.From = "2026.03.03", .To = "2026.03.04"},
         {r + cancelled, r + cancelling, r + customers, "500 / 0"}},
        {"customer with an apostrophe", {.Customer = "AB'C"}, {r + customers, "500 / 0"}},
        {"cashier, read upper-cased", {.Cashier = "abc"}, {p + cashiers, "0 / 300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.filter), c.rows);
    }
}

// The turnover holds the user's desk restriction itself, not only through the desks the form
// offers: another's desk is refused, nothing listed, as the cash book refuses it.
TEST_F(CashTurnoverTest, OnlyAUserWhoMayWorkWithTheDeskListsItsTurnover) {
    const std::string refused = std::string(core::kCashDeskNoRightText) + "\nPénztár: B";
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        std::string refusal;
    };
    const Case cases[] = {
        {"no restriction", false, "", ""},
        {"every desk", true, "*", ""},
        {"own desk B", true, "B", ""},
        {"own desk 1, desk B another's", true, "1", refused},
        {"no desk while others have one", true, "", refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        db::Query q(td.db1, "q_penzugy");
        EXPECT_EQ(OpenCashTurnover(q, td, NormalisedTurnoverFilter({}), desk), c.refusal);
        int listed = 0;
        for (; q.Active() && !q.Eof(); q.Next()) ++listed;
        EXPECT_EQ(listed, c.refusal.empty() ? 6 : 0);
    }
    td.CashDeskPerUser = false;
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
