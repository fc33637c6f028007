// The financial balance on the demo database: desk "1" (200 000 since 2020), a forint desk "2"
// (10 000), a euro desk "E" (100), the demo's forint account "1" (1 500 000) and a euro
// account "E" (250); today is 2026.03.17.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "finance/pegyenleg.h"
#include "financefixture.h"
#include "platform/db/query.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

constexpr const char* kToday = "2026.03.17";

class FinancialBalanceTest : public test::FinanceFixture {
  protected:
    FinancialBalanceTest() {
        setCashDesk("2", "2026.01.01", 10000);
        setCashDesk("E", "2026.01.01", 100, "EUR");
        setBankAccount("E", "2026.01.01", 250);
        exec("UPDATE SZ_BANKSZ SET DEVIZANEM = 'EUR', SZAMLASZAM = '111-222' WHERE KOD = 'E'");
    }
    // An invoice to the demo partner stored by the entry store, due on the day given, in
    // forints unless a currency is given (at 400); its number.
    std::string invoice(double gross, const char* due, const char* currency = "HUF") {
        return storeDocument({.gross = gross,
                              .currency = currency,
                              .rate = std::string(currency) == "HUF" ? 1.0 : 400.0,
                              .due = due});
    }
    Rows run(const char* date, bool itemised) {
        const BalanceOutcome out = balance.Build({date, itemised, kToday});
        EXPECT_FALSE(out.BadDate);
        db::Query q(td.db1, "q_readback");
        q.SQL().Assign({FinancialBalance::ReadBackSql(out.Table)});
        q.Open();
        Rows rows;
        for (; !q.Eof(); q.Next()) {
            char amount[32];
            std::snprintf(amount, sizeof amount, "%.2f", q.FieldByName("ERTEK").AsFloat());
            rows.push_back(q.FieldByName("SORREND").AsString() + "|" +
                           q.FieldByName("TIPUSNEV").AsString() + "|" +
                           q.FieldByName("MEGNEVEZES").AsString() + "|" + amount + "|" +
                           q.FieldByName("DEVIZANEM").AsString());
        }
        EXPECT_EQ(static_cast<int>(rows.size()), out.Rows);
        return rows;
    }
    FinancialBalance balance{P};
};

const Rows kBalances{
    "101|2026.03.17 Pénztári egyenleg |Házipénztár|200000.00|HUF",
    "102|2026.03.17 Pénztári egyenleg |Pénztár 2|10000.00|HUF",
    "10E|2026.03.17 Pénztári egyenleg |Pénztár E|100.00|EUR",
    "201|2026.03.17 Banki egyenleg    |11007702-12345678-00000008|1500000.00|HUF",
    "20E|2026.03.17 Banki egyenleg    |111-222|250.00|EUR",
};

TEST_F(FinancialBalanceTest, UpToTodayOnlyTheBalancesAndTheirTotalsPerCurrency) {
    invoice(10000, "2026.03.10");
    Rows expected = kBalances;
    expected.push_back("400|Összesen:||350.00|EUR");
    expected.push_back("400|Összesen:||1710000.00|HUF");
    for (const char* date : {"2026.03.17", "2026.03.01", ""}) {
        SCOPED_TRACE(date);
        // The itemised option has no place without a forecast.
        EXPECT_EQ(run(date, true), expected);
    }
    EXPECT_FALSE(PegyenlegForecastDay("2026.03.17", kToday));
    EXPECT_TRUE(PegyenlegForecastDay("2026.03.18 ", kToday));
    EXPECT_TRUE(balance.Build({"2026.02.30", false, kToday}).BadDate);
    EXPECT_TRUE(balance.Build({"tegnap", false, kToday}).BadDate);
}

// A desk's balance is shown only to a user who may work with the desk, as the cash book shows
// it; the bank accounts are no desks.
TEST_F(FinancialBalanceTest, ADeskBalanceOnlyForAUserWhoMayWorkWithTheDesk) {
    const struct {
        const char* name;
        bool perUser;
        const char* userDesk;
        Rows desks;  // of kBalances
    } cases[] = {
        {"no desks per user", false, "", {kBalances[0], kBalances[1], kBalances[2]}},
        {"per user, every desk", true, "*", {kBalances[0], kBalances[1], kBalances[2]}},
        {"per user, desk 2", true, "2", {kBalances[1]}},
        {"per user, no desk", true, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        Rows desks, accounts;
        for (const std::string& row : run(kToday, false)) {
            if (row.starts_with(kPegyenlegDeskKey)) desks.push_back(row);
            if (row.starts_with(kPegyenlegAccountKey)) accounts.push_back(row);
        }
        EXPECT_EQ(desks, c.desks);
        EXPECT_EQ(accounts, (Rows{kBalances[3], kBalances[4]}));
    }
    td.CashDeskPerUser = false;
}

TEST_F(FinancialBalanceTest, TheForecastHasALinePerCurrencyAndTheItemsTheirOwnCurrency) {
    const std::string n1 = invoice(10000, "2026.03.20");
    // A supplier invoice of 10 000 with 6 000 paid from desk 2: 4 000 still open.
    const std::string supplier = storeDocument({.type = "BBK",
                                                .customer = "S000001",
                                                .gross = 10000,
                                                .due = "2026.03.25",
                                                .supplierNumber = "SZ-1"});
    payCash("BBK", supplier, 6000, "2026.03.10", "2");
    invoice(2.5, "2026.03.20");  // within the limit of 3
    const std::string euro = invoice(100, "2026.03.20", "EUR");
    const std::string overdue = invoice(5000, "2026.03.16");  // due yesterday
    // Only the active version counts: the first one's 1 500 does not.
    const std::string twice = invoice(1500, "2026.03.20");
    EXPECT_EQ(storeNextVersion({.gross = 2000, .due = "2026.03.20"}, twice), twice);
    invoice(7000, "2026.04.05");  // due after the day
    invoice(2.5, "2026.03.20", "EUR");
    Rows expected = kBalances;
    expected[1] = "102|2026.03.17 Pénztári egyenleg |Pénztár 2|4000.00|HUF";
    // 10 000 - 4 000 + 5 000 + 2 000 forints; 100 euros.
    expected.push_back("300|2026.03.31-ig előrejelzés |Számlák összesen:|100.00|EUR");
    expected.push_back("300|2026.03.31-ig előrejelzés |Számlák összesen:|13000.00|HUF");
    expected.push_back("400|Összesen:||450.00|EUR");
    expected.push_back("400|Összesen:||1717000.00|HUF");
    EXPECT_EQ(run("2026.03.31", false), expected);

    expected.push_back("450| Részletező adatok :|----------------------------|0.00|");
    expected.push_back("460| Fizetési határidő| Bizonylat|0.00|");
    expected.push_back("500|2026.03.16|EBN " + overdue + "|5000.00|HUF");
    expected.push_back("500|2026.03.20|EBN " + n1 + "|10000.00|HUF");
    expected.push_back("500|2026.03.20|EBN " + euro + "|100.00|EUR");
    expected.push_back("500|2026.03.20|EBN " + twice + "|2000.00|HUF");
    expected.push_back("500|2026.03.25|BBK " + supplier + "|-4000.00|HUF");
    EXPECT_EQ(run("2026.03.31", true), expected);
    // Running again empties the table first.
    EXPECT_EQ(run("2026.03.31", true), expected);
}

// Two transfer invoices of 12 700 paid by bank, one given back whole, the other corrected to
// nothing: the return and the credit note each owe the 12 700 back and the forecast states
// them, whether the copy of the invoice's header left their exclusion flag unset or, as an
// older store did, empty.
TEST_F(FinancialBalanceTest, OpenReturnsAndCreditNotesOweBackInTheForecast) {
    const std::string returned = invoice(12700, "2026.03.20");
    const std::string corrected = invoice(12700, "2026.03.20");
    payBank("EBN", returned, 12700, "2026.03.10", "1");
    payBank("EBN", corrected, 12700, "2026.03.10", "2");
    const std::string back = test::StoredDocuments(td).returnAll("EBN", returned, "2026.03.12");
    const std::string creditNote =
        test::StoreCorrection(td, "EBN", corrected, 10, "0", "2026.03.12");
    ASSERT_FALSE(creditNote.empty());
    EXPECT_EQ(column("select TIPUS || ' ' || coalesce(TILOSAP, 'null') from FORGFEJ where "
                     "BIZONYLAT in ('" +
                     back + "', '" + creditNote + "') order by TIPUS"),
              (Rows{"EBN null", "VBN null"}));
    const auto forecast = [this] {
        Rows rows;
        for (const std::string& row : run("2026.03.31", true))
            if (row.starts_with("300|") || row.starts_with("500|")) rows.push_back(row);
        return rows;
    };
    // Both keep their invoices' due date.
    const Rows expected{"300|2026.03.31-ig előrejelzés |Számlák összesen:|-25400.00|HUF",
                        "500|2026.03.20|EBN " + creditNote + "|-12700.00|HUF",
                        "500|2026.03.20|VBN " + back + "|-12700.00|HUF"};
    EXPECT_EQ(forecast(), expected);
    // The flag as the copy once left it: no routine writes it so any more.
    exec("update FORGFEJ set TILOSAP = '' where BIZONYLAT in ('" + back + "', '" + creditNote +
         "')");
    EXPECT_EQ(forecast(), expected);
}

TEST_F(FinancialBalanceTest, ADocumentIsValuedByItsHeaderUnlessPartPaid) {
    struct Case {
        const char* name;
        ForecastDocument doc;
        double net;
    };
    const Case cases[] = {
        // The cash discount is 5 % of what is left after the advance: 40.
        {"receivable: gross less advance and cash discount",
         {"EBN", "X", "E", 1000, 5, 200, true},
         760},
        {"payable: the other way round", {"BBK", "X", "", 1000, 5, 200, false}, -760},
        // A part-paid document that does not exist has nothing open.
        {"part paid: the open balance", {"EBN", "NINCS", "R", 1000, 0, 0, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ForecastValueOf(P, c.doc).Net(), c.net);
    }
}

}  // namespace
}  // namespace zerib::finance
