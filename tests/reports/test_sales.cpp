// The monthly sales report on the stored quarter (see test_salesfixture.h): the checks, the
// quantities of the active versions, the price rule and the warehouse filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dat.h"
#include "platform/db/query.h"
#include "reports/sales.h"
#include "test_salesfixture.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

class SalesTest : public test::SalesDocuments {
  protected:
    SalesTest() { march(); }
    // "ARUKOD NAME ELADMENNY PRICE/DEVIZANEM ERTEK" of every row of the result, by currency
    // and article code.
    Texts result(const SalesRun& run) {
        db::Query q(td.db1);
        q.SQL().Assign(run.ResultSql());
        q.Open();
        Texts rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("ARUKOD").AsString() + " " +
                           q.FieldByName("NAME").AsString() + " " +
                           std::to_string(q.FieldByName("ELADMENNY").AsInteger()) + " " +
                           std::to_string(q.FieldByName("PRICE").AsInteger()) + "/" +
                           q.FieldByName("DEVIZANEM").AsString() + " " +
                           std::to_string(q.FieldByName("ERTEK").AsInteger()));
        return rows;
    }
};

TEST_F(SalesTest, ChecksAreGatheredIntoOneMessage) {
    const struct {
        SalesFilter filter;
        std::string message;
    } cases[] = {
        {{"2024.03.01", "2024.03.31", ""}, ""},
        {{"2024.03.01", "2024.03.31", "3"}, ""},
        {{"2024.13.01", "2024.03.31", ""}, "Hibás az időszak kezdete\r"},
        {{"2024.03.01", "2024.02.30", ""}, "Hibás az időszak vége\r"},
        {{"2024.03.31", "2024.03.01", ""}, "Hibás a dátum intervallum\r"},
        {{"x", "2024.03.01", ""}, "Hibás az időszak kezdete\r"},
        {{"2024.03.01", "2024.03.31", "9"}, "Hibás raktár kód\r"},
        {{"", "", "9"}, "Hibás az időszak kezdete\rHibás az időszak vége\rHibás raktár kód\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.DateFrom + " " + c.filter.DateTo + " " + c.filter.Warehouse);
        EXPECT_EQ(SalesCheckMessage(td, c.filter), c.message);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesTest, ActiveVersionsPricedAtThePeriodsFirstDay) {
    SalesRun run(td);
    const struct {
        std::string warehouse;
        Texts rows;
    } cases[] = {
        // Every warehouse: the credit note's two lines net -1; the return, the euro invoice and
        // February left out; K001's price row of 03.10 ignored, so its forint one holds, B002's
        // euro row of 02.01 used; Z001 without a price row, first.
        {"",
         {"Z001 Widget 5 0/ 0", "B002  -1 4100/EUR -4100", "K001 Handbook 7 2500/HUF 17500",
          "S001  1 0/HUF 0"}},
        {"1", {"B002  -1 4100/EUR -4100", "S001  1 0/HUF 0"}},
        {"3", {"Z001 Widget 5 0/ 0", "K001 Handbook 7 2500/HUF 17500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("warehouse '" + c.warehouse + "'");
        std::vector<int> steps;
        run.Run({from(), to(), c.warehouse},
                [&steps](int done, int total) { steps.push_back(done * 10 + total); });
        EXPECT_EQ(result(run), c.rows);
        EXPECT_EQ(steps.size(), c.rows.size());
    }
    // One work table for the session, kept on the logout list.
    EXPECT_EQ(run.TableName().rfind("TMP_SALES_", 0), 0u);
    EXPECT_EQ(std::count(td.SessionTempTables.begin(), td.SessionTempTables.end(), run.TableName()),
              1);
}

// A retail invoice and an invoice left in entry in March, under their temporary numbers, add
// nothing: the figures are those of the stored documents alone.
TEST_F(SalesTest, ADocumentStillInEntryCountsNowhere) {
    test::EntryStore retail(td);
    test::OpenDraft(retail, "EBK", "V000003", day("03.20"), {{"K001", 5, 3000, "3"}});
    test::EntryStore invoice(td);
    test::OpenDraft(invoice, "EBN", "V000002", day("03.21"), {{"Z001", 2, 100, "3"}});
    SalesRun run(td);
    run.Run({from(), to(), ""});
    EXPECT_EQ(result(run), (Texts{"Z001 Widget 5 0/ 0", "B002  -1 4100/EUR -4100",
                                  "K001 Handbook 7 2500/HUF 17500", "S001  1 0/HUF 0"}));
    invoice.leave();
    retail.leave();
}

}  // namespace
}  // namespace zerib::reports
