#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cashdeskaccess.h"
#include "core/cashvoucher.h"
#include "financefixture.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

using namespace zerib;

namespace {

// The automatic cash voucher of a cash invoice stored by the entry store on desks of several
// currencies: the demo's forint desk "1", a euro desk "E" and a Swiss franc desk "C" (the demo
// has no franc rate). The company makes no voucher when the document is stored, so that the
// voucher under test is the only one.
class CashVoucherDeskTest : public test::FinanceFixture {
  protected:
    CashVoucherDeskTest() {
        setCashDesk("E", "2026.01.01", 0, "EUR");
        setCashDesk("C", "2026.01.01", 0, "CHF");
        setCashDesk("F", "2026.01.01", 0, " ");
        exec("UPDATE CEG SET PENZTARAUT = 'N'");
        core::Td::ReopenQuery(td.q_ceg);
    }

    // A cash invoice of that gross in the currency at the rate; its storno when asked. The
    // document's number.
    std::string cashInvoice(const std::string& currency, double gross, double rate,
                            bool storno = false) {
        const std::string number = storeDocument(
            {.gross = gross, .currency = currency, .rate = rate, .payMode = "1"});
        return storno ? stornoDocument("EBN", number) : number;
    }

    // The voucher's ERTEK, PERTEK, ARFOLYAM ("-" when empty) and DEVIZANEM.
    std::vector<std::string> voucher(const std::string& number) {
        db::Statement s(td.db1,
                        "SELECT ERTEK, PERTEK, ARFOLYAM, DEVIZANEM FROM PENZUGY WHERE FTIPUS = "
                        "'EBN' AND FBIZONYLAT = :bizonylat");
        s.setParam("bizonylat", number);
        s.open();
        std::vector<std::string> rows;
        while (s.fetch()) {
            char text[120];
            std::snprintf(text, sizeof text, "%.4f %.4f ", s.value(0).asDouble(),
                          s.value(1).asDouble());
            std::string row = text;
            if (s.value(2).isNull()) {
                row += "-";
            } else {
                std::snprintf(text, sizeof text, "%.6f", s.value(2).asDouble());
                row += text;
            }
            rows.push_back(row + " " + s.value(3).asString());
        }
        return rows;
    }
};

TEST_F(CashVoucherDeskTest, TheDeskHoldsTheAmountInItsOwnCurrency) {
    struct Case {
        const char* name;
        const char* currency;
        double gross, rate;
        bool storno;
        const char* desk;
        const char* stored;  // ERTEK PERTEK ARFOLYAM DEVIZANEM
    };
    const Case cases[] = {
        {"euros on a forint desk", "EUR", 100, 400, false, "1",
         "100.0000 40000.0000 400.000000 EUR"},
        // 100.01 x 400.05 = 40 009.0005 forints.
        {"euros of a storno on a forint desk, rounded to forints", "EUR", 100.01, 400.05, true,
         "1", "-100.0100 -40009.0000 400.050000 EUR"},
        {"forints on a euro desk", "HUF", 40000, 1, false, "E",
         "40000.0000 100.0000 0.002500 HUF"},
        {"dollars on a euro desk through forints", "USD", 100, 370, false, "E",
         "100.0000 92.5000 0.925000 USD"},
        {"forints on a forint desk", "HUF", 40000, 1, false, "1", "40000.0000 40000.0000 - HUF"},
        {"forints on a desk of blank currency", "", 40000, 1, false, "F",
         "40000.0000 40000.0000 - HUF"},
        {"euros on a euro desk", "EUR", 100, 400, false, "E", "100.0000 100.0000 - EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = cashInvoice(c.currency, c.gross, c.rate, c.storno);
        ASSERT_TRUE(voucher(number).empty()) << "no voucher when the document was stored";
        std::string drawn;
        core::CreateDocCashVoucher(td, "EBN", number, c.desk, "", "", drawn);
        EXPECT_EQ(voucher(number), std::vector<std::string>{c.stored});
        EXPECT_EQ(marks("EBN", number).substr(0, 1), "T");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CashVoucherDeskTest, ADeskCurrencyWithoutARateMakesNoVoucher) {
    const std::string number = cashInvoice("HUF", 40000, 1);
    const std::string marksAsStored = marks("EBN", number);
    std::string drawn = "x";
    EXPECT_THROW(core::CreateDocCashVoucher(td, "EBN", number, "C", "", "", drawn), SilentAbort);
    EXPECT_EQ(drawn, "-1");
    EXPECT_TRUE(voucher(number).empty());
    EXPECT_EQ(marks("EBN", number), marksAsStored) << "not marked as paid";
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'CPP+'"),
              std::vector<std::string>{"0"})
        << "no number drawn";
    EXPECT_EQ(messages, (std::vector<std::string>{"Nem lehet ilyen bizonylatot csinálni: "
                                                  "Pénztár=PP+ -1 forgfej=EBN " +
                                                  number}));
    EXPECT_TRUE(reports.empty());
}

// The voucher's desk is checked against the user's desk restriction where the voucher is
// written, whoever names the desk (the user's own, or the one typed in the document's header):
// a desk the user may not work with takes nothing, no number is drawn and the user is told
// why, as the cash book tells a user without the right. No desk named is the user's own; a user
// without a desk of their own books on the company's desk "1", as before desks were given to
// users.
TEST_F(CashVoucherDeskTest, ADeskTakesTheVoucherOnlyFromAUserWhoMayWorkWithIt) {
    setCashDesk("2", "2026.01.01", 0);
    struct Case {
        const char* name;
        bool perUser;
        const char* userDesk;
        const char* named;
        const char* written;  // the voucher's desk; nullptr: refused
    };
    const Case cases[] = {
        {"no desks per user", false, "", "2", "2"},
        {"per user, desk 2, its own", true, "2", "2", "2"},
        {"per user, desk 2, desk 1 named", true, "2", "1", nullptr},
        // A header whose desk was left empty: the user's own.
        {"per user, desk 2, none named", true, "2", "", "2"},
        {"per user, desk 2, every desk named", true, "2", "*", nullptr},
        {"per user, every desk, desk 2 named", true, "*", "2", "2"},
        {"per user, no desk, desk 2 named", true, "", "2", nullptr},
        {"per user, no desk, none named", true, "", "", "1"},
        {"per user, no desk, the company's named", true, "", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = false;
        const std::string number = cashInvoice("HUF", 40000, 1);
        const std::string marksAsStored = marks("EBN", number);
        const std::vector<std::string> countersBefore =
            column("SELECT TRIM(FAJTA) || ' ' || UTOLSO FROM SORSZAM ORDER BY FAJTA");
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        messages.clear();
        std::string drawn = "x";
        if (c.written) {
            core::CreateDocCashVoucher(td, "EBN", number, c.named, "", "", drawn);
            EXPECT_EQ(column("SELECT PENZTARKOD FROM PENZUGY WHERE FTIPUS = 'EBN' AND "
                             "FBIZONYLAT = '" +
                             number + "'"),
                      std::vector<std::string>{c.written});
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_THROW(core::CreateDocCashVoucher(td, "EBN", number, c.named, "", "", drawn),
                         SilentAbort);
            EXPECT_EQ(drawn, "-1");
            EXPECT_TRUE(voucher(number).empty());
            EXPECT_EQ(marks("EBN", number), marksAsStored) << "not marked as paid";
            EXPECT_EQ(column("SELECT TRIM(FAJTA) || ' ' || UTOLSO FROM SORSZAM ORDER BY FAJTA"),
                      countersBefore)
                << "no number drawn";
            const std::string desk =
                std::string(c.named).empty() || std::string(c.named) == "*" ? "1" : c.named;
            EXPECT_EQ(messages, (std::vector<std::string>{std::string(core::kCashDeskNoRightText) +
                                                          "\nPénztár: " + desk}));
        }
    }
    td.CashDeskPerUser = false;
}

}  // namespace
