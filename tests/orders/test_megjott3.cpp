// Customer orders that can now be fulfilled on the demo database: the work table built in its
// steps and read back from Firebird, the options bound, and the free stock handed out first
// come first served over the layout's statements.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysesfixture.h"
#include "orders/megjott3.h"
#include "platform/db/statement.h"

namespace zerib::orders {
namespace {

using Lines = std::vector<std::string>;

std::string whole(const db::Value& value) {
    return value.isNull() ? "-" : std::to_string(static_cast<int>(value.asDouble()));
}

class FulfillableTest : public test::AnalysesFixture {
  protected:
    // "ARUKOD RAKTARON FOGLALVA MASHOL OSSZESEN" of the layout's articles.
    Lines articles() {
        db::Statement q(td.db1, WithWorkTable(kMegjott3Articles, analysis.WorkTable()));
        q.open();
        Lines out;
        while (q.fetch())
            out.push_back(q.value("ARUKOD").asString() + " " + whole(q.value("RAKTARON")) + " " +
                          whole(q.value("FOGLALVA")) + " " + whole(q.value("MASHOL")) + " " +
                          whole(q.value("OSSZESEN")));
        return out;
    }
    // "number issuable remaining" of the order lines of the article's block of the warehouse,
    // oldest first.
    Lines shares(const std::string& article, const std::string& warehouse, double available) {
        db::Statement lines(td.db1, WithWorkTable(kMegjott3ArticleLines, analysis.WorkTable()));
        lines.setParam("arukod", db::Value(article));
        lines.setParam("raktar", db::Value(warehouse));
        lines.open();
        FirstComeFirstServed share(available);
        Lines out;
        while (lines.fetch()) {
            const IssueShare s = share.Take(lines.value("MENNYISEG").asDouble());
            out.push_back(labelled(lines.value("BIZONYLAT").asString()) + " " +
                          whole(db::Value(s.Issuable)) + " " + whole(db::Value(s.Remaining)));
        }
        return out;
    }
    // The labels of the documents the grid lists.
    Lines listed() {
        // BIZONYLAT is the work table's first column.
        return labelled(column(WithWorkTable(kMegjott3Result, analysis.WorkTable())));
    }

    FulfillableOrders analysis{td};
};

TEST_F(FulfillableTest, TheFreeStockGoesToTheOldestOrdersFirst) {
    order("EBR", "R3", "2026.06.03", "1", "A002", 4);
    order("EBR", "R1", "2026.06.01", "1", "A002", 4, 20);
    order("EBR", "R2", "2026.06.01", "1", "A002", 4, 10);
    stock("A002", "1", 12, 2);
    Lines steps;
    const auto counts = analysis.Build({}, [&steps](const std::string& s) { steps.push_back(s); });
    EXPECT_EQ(counts.Orders, 3);
    EXPECT_EQ(steps,
              (Lines{"1. átmeneti tábla készül.", "2. rendelések kigyűjtése.",
                     "3. készletek, kapcsolódó raktárak készlete.", "4. adatok lekérdezése."}));
    EXPECT_EQ(articles(), Lines{"A002 12 2 - 10"});
    // Same date: the line order decides (R1's line is its second, the first deleted in the
    // entry).
    EXPECT_EQ(shares("A002", "1", 10), (Lines{"R2 4 6", "R1 4 2", "R3 2 0"}));
    EXPECT_NE(
        std::find(td.SessionTempTables.begin(), td.SessionTempTables.end(), analysis.WorkTable()),
        td.SessionTempTables.end());
}

// An order still in entry (as at another desk), its header and line written, is no order yet:
// neither collected nor served from the free stock, though older than the stored ones.
TEST_F(FulfillableTest, AnOrderStillInEntryIsNotCollected) {
    order("EBR", "R1", "2026.06.01", "1", "A002", 4);
    order("EBR", "R2", "2026.06.02", "1", "A002", 3);
    stock("A002", "1", 12, 2);
    test::EntryStore entry(td);
    draft(entry, "EBR", "2026.05.30", "1", "A002", 5);
    EXPECT_EQ(analysis.Build({}).Orders, 2);
    EXPECT_EQ(listed(), (Lines{"R1", "R2"}));
    EXPECT_EQ(shares("A002", "1", 10), (Lines{"R1 4 6", "R2 3 3"}));
    entry.leave();
}

TEST_F(FulfillableTest, OnlyLinesWithStockHereOrInAnAccumulatingWarehouseAreListed) {
    // K001 has no stock in "1" and nothing accumulates into it; A001 in "5" has none itself,
    // but "6" adds up into it.
    warehouse("5", "");
    warehouse("6", "5");
    order("EBR", "R1", "2026.06.01", "1", "K001", 1);
    order("EBR", "R2", "2026.06.01", "5", "A001", 1);
    stock("A001", "6", 3, 1);
    analysis.Build({});
    EXPECT_EQ(listed(), Lines{"R2"});
    EXPECT_EQ(articles(), Lines{"A001 0 0 2 2"});
}

// An article ordered from two warehouses gives a block per warehouse, each order served from
// its own warehouse's free stock: the demo holds 40 of A001 in "1" and 5 in "3"; R1 asks 4 from
// "3", R2 3 from "1", R3 3 from "3". "3" gives R1 its 4 and R3 the one left; "1" gives R2 its 3:
// 8 issuable in all, none of one warehouse's stock promised to another's orders.
TEST_F(FulfillableTest, AnArticleFromTwoWarehousesGivesABlockOfEachWarehousesOrders) {
    order("EBR", "R1", "2026.06.01", "3", "A001", 4);
    order("EBR", "R2", "2026.06.02", "1", "A001", 3);
    order("EBR", "R3", "2026.06.03", "3", "A001", 3);
    analysis.Build({});
    EXPECT_EQ(articles(), (Lines{"A001 40 0 - 40", "A001 5 0 - 5"}));
    EXPECT_EQ(shares("A001", "1", 40), (Lines{"R2 3 37"}));
    EXPECT_EQ(shares("A001", "3", 5), (Lines{"R1 4 1", "R3 1 0"}));
}

TEST_F(FulfillableTest, TheOptionsChooseOwnOrLocalOrders) {
    Doc d;
    for (auto [number, owner, site] : {std::tuple{"R1", "ADM", "01"},
                                       {"R2", "KJ", "01"},
                                       {"R3", "ADM", "02"},
                                       {"R4", "KJ", ""}}) {
        d.label = number;
        d.owner = owner;
        d.site = site;
        doc(d);
    }
    struct Case {
        Megjott3Options options;
        Lines expected;
    } cases[] = {{{false, true}, {"R1", "R2", "R4"}},
                 {{true, true}, {"R1", "R3"}},
                 {{true, false}, {"R1", "R3"}},
                 {{false, false}, {"R1", "R2", "R3", "R4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.options.OwnOnly) + std::to_string(c.options.LocalOnly));
        analysis.Build(c.options);
        EXPECT_EQ(listed(), c.expected);
    }
}

TEST_F(FulfillableTest, ABuildIsDueOnlyAfterAnOptionChangedOrTheResultClosed) {
    EXPECT_TRUE(analysis.NeedsBuild({}, true));
    analysis.Build({});
    EXPECT_FALSE(analysis.NeedsBuild({}, true));
    EXPECT_TRUE(analysis.NeedsBuild({}, false));
    EXPECT_TRUE(analysis.NeedsBuild({true, true}, true));
    EXPECT_TRUE(analysis.NeedsBuild({false, false}, true));
}

}  // namespace
}  // namespace zerib::orders
