// Credit limits against open balances on the demo database: "V000001" has a limit of
// 2 000 000, "V000002" a limit of 0; the balances come from the finance module's open balance.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/customerlookups.h"
#include "finance/hitelkeret.h"
#include "financefixture.h"
#include "platform/db/statement.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

class CreditLimitTest : public test::FinanceFixture {
  protected:
    CreditLimitTest() {
        // A forint invoice with 100 000 open and a euro invoice with 100 open at rate 400, both
        // stored by the entry store and overdue since 2026.03.20.
        storeDocument({.gross = 100000});
        storeDocument({.type = "EBD", .gross = 100, .currency = "EUR", .rate = 400});
    }
    Rows rows() {
        db::Statement q(td.db1, list.ReportSql());
        q.open();
        Rows out;
        while (q.fetch())
            out.push_back(q.value("KOD").asString() + "|" +
                          std::to_string(q.value("HITELKERET").asInteger()) + "|" +
                          std::to_string(static_cast<long long>(q.value("EGYENLEG").asDouble())));
        return out;
    }
    CreditLimitList list{td};
};

TEST_F(CreditLimitTest, CustomersWithALimitAndTheirForintBalance) {
    exec("UPDATE UGYFEL SET HITELKERET = 500000 WHERE KOD = 'V000003'");
    exec("UPDATE UGYFEL SET HITELKERET = -5 WHERE KOD = '9999999'");
    std::vector<std::pair<int, int>> steps;
    EXPECT_EQ(list.Build([&](int done, int total) { steps.emplace_back(done, total); }), 2);
    // By name; a limit of 0 or below is not listed; no open documents: 0.
    EXPECT_EQ(rows(), (Rows{"V000001|2000000|140000", "V000003|500000|0"}));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
}

TEST_F(CreditLimitTest, TheSecondRunEmptiesTheSameTable) {
    list.Build();
    const std::string table = list.WorkTable();
    exec("UPDATE UGYFEL SET HITELKERET = 0 WHERE KOD = 'V000001'");
    EXPECT_EQ(list.Build(), 0);
    EXPECT_EQ(list.WorkTable(), table);
    EXPECT_EQ(rows(), Rows{});
    EXPECT_EQ(list.WorkTable().rfind("TMP_VHKT_ADM", 0), 0u) << list.WorkTable();
}

TEST_F(CreditLimitTest, OverdueSumsWithoutTheSwitchStayInDocumentCurrencies) {
    double a = 0, b = 0, total = 0;
    core::CustomerOverdueSums(td, "V000001", a, b, total);
    EXPECT_DOUBLE_EQ(total, 100000 + 100);
    core::CustomerOverdueSums(td, "V000001", a, b, total, true);
    EXPECT_DOUBLE_EQ(total, 140000);
}

}  // namespace
}  // namespace zerib::finance
