// The key customers on the customer documents of test_elabefixture.h: purchases and returns
// per customer or per group, the threshold on the purchases alone, active documents only with
// or without delivery notes, the row count, and the number checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "reports/nagyvevo.h"
#include "test_elabefixture.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

class NagyvevoTest : public test::CustomerSales {
  protected:
    NagyvevoFilter year(bool byGroup, bool deliveryNotes = false) const {
        NagyvevoFilter f;
        f.DateFrom = date("01.01");
        f.DateTo = date("12.31");
        f.ByGroup = byGroup;
        f.DeliveryNotes = deliveryNotes;
        return f;
    }
    // "UGYFELKOD NEV VASARLAS VISSZARU" of every row.
    Texts rows(const NagyvevoFilter& filter) {
        EXPECT_EQ(NagyvevoCheckMessage(filter), "");
        db::Query q(td.db1);
        AssignStockListStatement(q, NagyvevoStatement(filter));
        q.Open();
        Texts out;
        for (; !q.Eof(); q.Next())
            out.push_back(q.FieldByName("UGYFELKOD").AsString() + " " +
                          q.FieldByName("NEV").AsString() + " " +
                          std::to_string(q.FieldByName("VASARLAS").AsInteger()) + " " +
                          std::to_string(q.FieldByName("VISSZARU").AsInteger()));
        return out;
    }
};

TEST_F(NagyvevoTest, CustomersAtTheThresholdOnPurchasesAlone) {
    // Kovács stays though his returns bring the net to 78 000; Alfa's inactive version of
    // 999 000 does not count, so neither Alfa nor Gamma reaches the threshold alone.
    EXPECT_EQ(rows(year(false)), (Texts{"S000002 Delta Vegyiáru Kft. 200000 0",
                                        "V000002 Béta Barkács Bt. 150000 -20000",
                                        "V000003 Kovács János 108000 -30000"}));
}

TEST_F(NagyvevoTest, CustomerGroupsSumTheirCustomers) {
    EXPECT_EQ(
        rows(year(true)),
        (Texts{"S000002 Delta Vegyiáru Kft. 200000 0", "V000002 Béta Barkács Bt. 150000 -20000",
               "VISZONT Viszonteladók 120000 0", "V000003 Kovács János 108000 -30000"}));
}

TEST_F(NagyvevoTest, DeliveryNotesCountWhileActive) {
    // The invoiced delivery note D1 is counted through its invoice D2 only; D3 is not invoiced
    // yet and counts with the notes.
    EXPECT_EQ(rows(year(false, true)), (Texts{"S000002 Delta Vegyiáru Kft. 250000 0",
                                              "V000002 Béta Barkács Bt. 150000 -20000",
                                              "V000003 Kovács János 108000 -30000"}));
}

TEST_F(NagyvevoTest, RowCountLimitsTheList) {
    NagyvevoFilter f = year(false);
    f.Threshold = "0";
    EXPECT_EQ(rows(f).size(), 8u);
    f.RowCount = "5";
    Texts five = rows(f);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[2], "V000003 Kovács János 108000 -30000");
    std::sort(five.begin() + 3, five.end());  // the two of 60 000 in either order
    EXPECT_EQ(five[3], "V000001 Alfa Építő Kft. 60000 0");
    EXPECT_EQ(five[4], "V000004 Gamma Bolt Kft. 60000 0");
}

TEST_F(NagyvevoTest, ThresholdAndRowCountMustBeWholeNumbers) {
    const struct {
        const char *threshold, *count, *message;
    } cases[] = {{"100000", "50", ""},
                 {" -5 ", "0", ""},
                 {"1e5", "50", kNagyvevoBadThreshold},
                 {"100000.5", "50", kNagyvevoBadThreshold},
                 {"", "50", kNagyvevoBadThreshold},
                 {"-", "50", kNagyvevoBadThreshold},
                 {"100000", "5 or 1=1", kNagyvevoBadCount},
                 {"100000", "-1", kNagyvevoBadCount},
                 {"100000", "", kNagyvevoBadCount}};
    for (const auto& c : cases) {
        NagyvevoFilter f;
        f.Threshold = c.threshold;
        f.RowCount = c.count;
        EXPECT_EQ(NagyvevoCheckMessage(f), c.message) << c.threshold << " " << c.count;
    }
}

}  // namespace
}  // namespace zerib::reports
