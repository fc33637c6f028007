// Articles to order from suppliers on the demo database: the work table built from the order
// lines and read back from Firebird, the stock counters' statement, the filters bound, and the
// rebuild only after a filter changed. Figures: article A002 ordered by customers for 10 in
// the main warehouse "1".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysesfixture.h"
#include "orders/megjott3.h"
#include "orders/megrendelni.h"
#include "orders/vrend.h"
#include "platform/db/query.h"

namespace zerib::orders {
namespace {

using Lines = std::vector<std::string>;

class ToOrderTest : public test::AnalysesFixture {
  protected:
    ToOrderTest() {
        // Warehouse "4" accumulates into "1"; "2" of the demo is not local.
        warehouse("4", "1");
        order("EBR", "R1", "2026.06.01", "1", "A002", 6);
        order("EBR", "R2", "2026.06.02", "1", "A002", 4);
        order("BBR", "B1", "2026.06.01", "1", "A002", 2);
        stock("A002", "1", 3);
        stock("A002", "4", 4);
        stock("A002", "2", 50);
    }

    // "ARUKOD RAKTAR VEVO_REND SZABAD SZALL_REND MEGSZABAD MASHOLSZABAD KELL-MEGSZABAD" of
    // the rows the query lists.
    static Lines listed(db::Query& q) {
        q.Open();
        Lines out;
        for (q.First(); !q.Eof(); q.Next()) {
            const auto number = [&q](const char* field) {
                return std::to_string(static_cast<int>(q.FieldByName(field).AsFloat()));
            };
            std::string row =
                q.FieldByName("ARUKOD").AsString() + " " + q.FieldByName("RAKTAR").AsString() + " ";
            for (const char* field :
                 {"VEVO_REND", "SZABAD", "SZALL_REND", "MEGSZABAD", "MASHOLSZABAD"})
                row += number(field) + " ";
            row += std::to_string(static_cast<int>(q.FieldByName("KELL").AsFloat() -
                                                   q.FieldByName("MEGSZABAD").AsFloat()));
            out.push_back(row);
        }
        q.Close();
        return out;
    }
    Lines workTableWay(const MegrendelniFilter& filter = {},
                       MegrendelniOrder order = MegrendelniOrder::WarehouseFirst) {
        analysis.Build(filter);
        db::Query q(td.db1);
        analysis.SetRowsQuery(q, order);
        return listed(q);
    }
    Lines countersWay(const MegrendelniFilter& filter = {},
                      MegrendelniOrder order = MegrendelniOrder::WarehouseFirst) {
        db::Query q(td.db1);
        SetMegrendelniCountersQuery(q, filter, order);
        return listed(q);
    }

    ToOrderAnalysis analysis{td};
};

TEST_F(ToOrderTest, OrderedBeyondFreeAndSupplierOrdersIsListedLessTheAccumulatingStock) {
    // 3 + 2 < 10 and 4 + 3 < 10: to order 10 - 5 - 4 = 1; the 50 free in the non-local
    // warehouse show but do not lower it.
    EXPECT_EQ(workTableWay(), Lines{"A002 1 10 3 2 4 50 1"});
    EXPECT_EQ(countersWay(), Lines{"A002 1 10 3 2 4 50 1"});
    EXPECT_NE(
        std::find(td.SessionTempTables.begin(), td.SessionTempTables.end(), analysis.WorkTable()),
        td.SessionTempTables.end());
}

TEST_F(ToOrderTest, EnoughInTheAccumulatingWarehouseIsNotListed) {
    stock("A002", "4", 7);
    EXPECT_EQ(workTableWay(), Lines{});
    EXPECT_EQ(countersWay(), Lines{});
}

TEST_F(ToOrderTest, TheWorkTableCountsActiveSupplierLinesTheCountersWayTrustsTheCounters) {
    // A stock request counts as ordered for the work table but moves no counter; an inactive
    // supplier order counts for neither; an import order counts for both.
    order("MRI", "M1", "2026.06.01", "1", "A002", 1);
    order("BIR", "I1", "2026.06.01", "1", "A002", 1);
    RetireOrderVersion(td, "BBR", order("BBR", "B2", "2026.06.01", "1", "A002", 5), 1);
    stock("A002", "4", 1);
    // Ordered from suppliers 2 + 1 + 1 = 4; to order 10 - 3 - 4 - 1 = 2.
    EXPECT_EQ(workTableWay(), Lines{"A002 1 10 3 4 1 50 2"});
    // The counter holds 2 + 1 (the stock request moves none): to order 10 - 3 - 3 - 1 = 3.
    EXPECT_EQ(countersWay(), Lines{"A002 1 10 3 3 1 50 3"});
}

// A customer order and a supplier order still in entry (as at another desk), their headers and
// lines written, order nothing yet: the work table's figures are the stored orders'.
TEST_F(ToOrderTest, OrdersStillInEntryAreNotCounted) {
    test::EntryStore customer(td), supplier(td);
    draft(customer, "EBR", "2026.06.03", "1", "A002", 5);
    draft(supplier, "BBR", "2026.06.03", "1", "A002", 3);
    EXPECT_EQ(workTableWay(), Lines{"A002 1 10 3 2 4 50 1"});
    supplier.leave();
    customer.leave();
}

TEST_F(ToOrderTest, TheFiltersBindEveryCode) {
    order("EBR", "R3", "2026.06.01", "3", "B001", 5);
    stock("B001", "3", 1);
    struct Case {
        MegrendelniFilter filter;
        Lines expected;
    } cases[] = {
        {{}, {"A002 1 10 3 2 4 50 1", "B001 3 5 1 0 0 0 4"}},
        {{"3", "", ""}, {"B001 3 5 1 0 0 0 4"}},
        {{"1,3,", "VEG,", ""}, {"B001 3 5 1 0 0 0 4"}},
        {{"1,'x", "", ""}, {"A002 1 10 3 2 4 50 1"}},
        {{"", "SZE", "BAR"}, {"A002 1 10 3 2 4 50 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.Warehouses + "/" + c.filter.Groups);
        EXPECT_EQ(workTableWay(c.filter), c.expected);
        EXPECT_EQ(countersWay(c.filter), c.expected);
    }
}

TEST_F(ToOrderTest, TheSecondOrderSortsByGroupFirst) {
    order("EBR", "R3", "2026.06.01", "3", "B001", 5);
    stock("B001", "3", 1);
    order("EBR", "R4", "2026.06.01", "3", "A001", 9);
    stock("A001", "3", 1);
    const Lines byGroup{"A001 3 9 1 0 0 0 8", "A002 1 10 3 2 4 50 1", "B001 3 5 1 0 0 0 4"};
    const Lines byWarehouse{"A002 1 10 3 2 4 50 1", "A001 3 9 1 0 0 0 8", "B001 3 5 1 0 0 0 4"};
    EXPECT_EQ(workTableWay({}, MegrendelniOrder::GroupFirst), byGroup);
    EXPECT_EQ(workTableWay({}, MegrendelniOrder::WarehouseFirst), byWarehouse);
    EXPECT_EQ(countersWay({}, MegrendelniOrder::GroupFirst), byGroup);
    EXPECT_EQ(countersWay({}, MegrendelniOrder::WarehouseFirst), byWarehouse);
}

TEST_F(ToOrderTest, OnlyAChangedFilterRebuilds) {
    EXPECT_TRUE(analysis.Build({}));
    stock("A002", "1", 9);
    EXPECT_FALSE(analysis.Build({}));
    db::Query q(td.db1);
    analysis.SetRowsQuery(q, MegrendelniOrder::GroupFirst);
    EXPECT_EQ(listed(q), Lines{"A002 1 10 3 2 4 50 1"});
    EXPECT_TRUE(analysis.Build({"1", "", ""}));
    analysis.SetRowsQuery(q, MegrendelniOrder::WarehouseFirst);
    EXPECT_EQ(listed(q), Lines{});
    EXPECT_FALSE(analysis.Build({"1", "", ""}));
    analysis.Forget();
    EXPECT_TRUE(analysis.Build({"1", "", ""}));
}

TEST(MegrendelniArticleNameTest, ANameEndingInADashJoinsTheSecondName) {
    EXPECT_EQ(MegrendelniArticleName("Fúrógép 750 W", "ütvefúró"), "Fúrógép 750 W ütvefúró");
    EXPECT_EQ(MegrendelniArticleName("Csavar-", "anya"), "Csavaranya");
    EXPECT_EQ(MegrendelniArticleName("Csavar", ""), "Csavar ");
}

TEST_F(ToOrderTest, PickingAMainGroupAddsItsGroupsOnce) {
    EXPECT_EQ(AddMainGroupGroups(td, "", "BAR"), "SZE,VEG,");
    EXPECT_EQ(AddMainGroupGroups(td, "VEG,KON,", "BAR"), "VEG,KON,SZE,");
}

}  // namespace
}  // namespace zerib::orders
