// The key customers on the stored customer documents of test_elabefixture.h: purchases and returns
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
        f.Threshold = "750";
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

// Purchases of the year, net forints (test_elabefixture.h): Alfa 34 500 + 49 400 (the active
// version) + 6 000 + 40 000 (its euro invoice in forints) + 7 800 April = 137 700, its return
// 7 800 (April's return and its storno left out); Gamma Bolt 49 400; Béta 26 000 less its credit
// note's 5 000 (the storno pair left out) + 11 450 April (with its end-value items) = 32 450;
// Kovács 5 000 + 11 000 + 6 000 April (the credit note and its storno left out) = 22 000; Zeta
// 750 and as much returned; Eta 10. May to July add the final invoices' and the cash invoice's
// lines (the advance invoices sell nothing): Alfa 497 784 (500 EUR at 395.5678 and 300 000) =
// 635 484, Béta 600 000 = 632 450, Kovács 1 000 = 23 000.
TEST_F(NagyvevoTest, CustomersAtTheThresholdOnPurchasesAlone) {
    // Zeta stays though its return brings the net to 0; Eta is under the threshold.
    EXPECT_EQ(rows(year(false)), (Texts{"V000001 Alfa Építő Kft. 635484 -7800",
                                        "V000002 Béta Barkács Bt. 632450 0",
                                        "V000004 Gamma Bolt Kft. 49400 0",
                                        "V000003 Kovács János 23000 0", "V000006 Zeta Bt. 750 -750"}));
    NagyvevoFilter f = year(false);
    f.Threshold = "100000";
    EXPECT_EQ(rows(f), (Texts{"V000001 Alfa Építő Kft. 635484 -7800",
                              "V000002 Béta Barkács Bt. 632450 0"}));
}

TEST_F(NagyvevoTest, CustomerGroupsSumTheirCustomers) {
    // Alfa 137 700 + Gamma Bolt 49 400 (+ 7 800 April: Alfa's sold, returned, the return
    // cancelled).
    EXPECT_EQ(rows(year(true)),
              (Texts{"VISZONT Viszonteladók 684884 -7800", "V000002 Béta Barkács Bt. 632450 0",
                     "V000003 Kovács János 23000 0", "V000006 Zeta Bt. 750 -750"}));
}

TEST_F(NagyvevoTest, DeliveryNotesCountWhileActive) {
    // Alfa's invoiced delivery note is counted through its invoice only; Kovács's note of
    // 10 000 is not invoiced yet and counts with the notes: Kovács 23 000 + 10 000 = 33 000.
    EXPECT_EQ(rows(year(false, true)),
              (Texts{"V000001 Alfa Építő Kft. 635484 -7800", "V000002 Béta Barkács Bt. 632450 0",
                     "V000004 Gamma Bolt Kft. 49400 0", "V000003 Kovács János 33000 0",
                     "V000006 Zeta Bt. 750 -750"}));
}

TEST_F(NagyvevoTest, RowCountLimitsTheList) {
    NagyvevoFilter f = year(false);
    f.Threshold = "0";
    EXPECT_EQ(rows(f).size(), 6u);
    f.RowCount = "3";
    EXPECT_EQ(rows(f), (Texts{"V000001 Alfa Építő Kft. 635484 -7800",
                              "V000002 Béta Barkács Bt. 632450 0", "V000004 Gamma Bolt Kft. 49400 0"}));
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
