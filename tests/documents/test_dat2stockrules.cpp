// The rule that posts one document line into the counters of its article and warehouse, on
// every path (store, rebuild, recompute): each case gives the counters before, the line and
// its type, and checks the counters after and what was written onto the line. Article A001
// in warehouse 1 unless a case says otherwise; S001 is a service. The types are those of the
// fixture, and ME+, MR+ (a transfer received), SBK (a return to the supplier) and VBN (a
// customer's return against an EBN sale) of the reference database.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dat2stockfixture.h"

using namespace zerib;
using test::Counters;
using test::DocLine;

namespace {

// One row of the table, filled in by position. The three trailing members have defaults, so a row
// that needs no source line ends after written.
struct RuleCase {
    const char* name;
    const char* type;
    // The rows give quantity, value, average price, cost of goods sold, oversold quantity, then
    // quantity and value pairs for purchases, sales and other movements. So {4, 440, 110, 1060, 0,
    // 10, 1100} is 4 on hand worth 440 at 110, cost of goods sold 1060, nothing oversold and 10
    // bought for 1100.
    Counters before;
    // Article, warehouse, quantity and net price, then optionally the cost stamped on the line
    // itself. The pair cases stamp 50 against a source cost of 95, so taking the wrong one shows:
    // 4 x 95 = 380, not 200.
    DocLine line;
    Counters after;
    // The line's ATLAGAR (the average after it) and NETTOAR2 (the cost it moved at).
    std::pair<double, double> written;
    // The cost recorded on the line the goods come from: the sale a return names, or the
    // sending side of a one-for-one pair (same number and line); 0 for none.
    double sourceCost = 0;
    // The source line's HELYESBITO: "M" when a correction has replaced it.
    const char* sourceCorrection = "";
    // The source document's fulfilment date when it is not the line's own (2026.03.01).
    const char* sourceDate = "";
};

class PostingRuleTest : public test::Dat2StockTest {
  protected:
    // Stores each case's documents, posts the tested line into a record built from the case's own
    // counters, and compares that record and the stored line with what is expected. Starting from
    // c.before keeps one case's result out of the next.
    void run(const std::vector<RuleCase>& cases) {
        int n = 0;
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(c.name);
            // All cases run in one test on the same database, so each needs its own number; the
            // line read back must be the only one under its type and number.
            const std::string number = "R" + std::to_string(++n);
            const std::string pairedType = column(std::string("SELECT KODPARJA FROM SZ_BIZTIP "
                                                              "WHERE KOD = '") +
                                                  c.type + "'")
                                               .at(0);
            // PARCSINAL decides how the line finds its source: with "S" through the same number in
            // the paired type, otherwise through the base document named when the line is stored.
            const bool pairReceipt =
                column(std::string("SELECT PARCSINAL FROM SZ_BIZTIP WHERE KOD = '") + c.type +
                       "'")
                    .at(0) == "S";
            std::string base;
            // Zero stands for no source, so a source line that really cost 0 cannot be expressed
            // in the table.
            if (c.sourceCost != 0) {
                // Copying the tested line gives the source the same article and quantity; only the
                // cost, the correction mark and, for a pair, the warehouse differ.
                DocLine source = c.line;
                source.cost = c.sourceCost;
                source.correction = c.sourceCorrection;
                if (pairReceipt) {
                    // The goods leave warehouse 1, while the receiving lines with a source cost
                    // are in warehouse 2.
                    source.warehouse = "1";
                    storeDocument(pairedType, number, {source});
                } else {
                    base = "A" + std::to_string(n);
                    storeDocument(pairedType, base, {source});
                    // Only a base document can be redated; a sourceDate on a pair case would have
                    // no effect. Moving the sale to 2026.03.02 puts it after its return, so 2
                    // pieces come back at the average, 500 + 200 = 700, instead of 500 + 2 x 95 =
                    // 690.
                    if (*c.sourceDate) {
                        db::Statement dated(td.db1,
                                            "UPDATE FORGFEJ SET TELJKELT = :d WHERE TIPUS = :t "
                                            "AND BIZONYLAT = :b");
                        dated.setParam("d", std::string(c.sourceDate));
                        dated.setParam("t", pairedType);
                        dated.setParam("b", base);
                        dated.execute();
                    }
                }
            }
            // The base stays empty for a pair and for a line without a source.
            storeDocument(c.type, number, {c.line}, "N", base);

            const std::vector<documents::PostedLine> lines = d2.ReadPostedLines(c.type, number, 1);
            // A failed assertion leaves run() and skips the remaining cases, but lines.front()
            // below must not be reached with an empty vector.
            ASSERT_EQ(lines.size(), 1u);
            documents::TStockCounters rec = test::toRecord(c.before);
            // This counter and number 21 get marker values that posting has to leave as they are;
            // both are checked again below.
            rec[documents::TStockCounters::NYITOMENNY] = 7;
            rec[21] = 3;
            d2.PostLineToCounters(lines.front(), rec, true);

            test::expectCounters(rec, c.after, c.name);
            EXPECT_EQ(rec[documents::TStockCounters::NYITOMENNY], 7);
            EXPECT_EQ(rec[21], 3);
            // The vector above was read before the posting, so the written prices have to be
            // fetched from the database again.
            const test::LineRecord own = lineRecord(c.type, number, 10);
            EXPECT_NEAR(own.atlagar, c.written.first, 1e-6) << "ATLAGAR";
            EXPECT_NEAR(own.nettoar2, c.written.second, 1e-6) << "NETTOAR2";
            // The entered price must survive even when the goods move at another one: the ME+ line
            // keeps 0 although it comes in at 100.
            EXPECT_NEAR(own.nettoar, c.line.netPrice, 1e-6) << "NETTOAR stays";
        }
    }
};

// With 2 at 5000 the sales grow by 10000, while the stock counters left at 3 and 5 in its case are
// cleared to 0.
const DocLine kService{"S001", "1", 2, 5000};

// Stock below zero takes two forms. A sale counts the shortage as oversold at no value, and a
// later purchase costs it: 6 oversold covered at 110 add 660 to the cost of goods sold. An issue
// leaves a negative value instead: 2 owed at 100 and 10 bought at 160 make 1400, of which 8 x 160
// = 1280 stays in stock and 120 goes to the cost of goods sold.
TEST_F(PostingRuleTest, OneRuleForEveryPath) {
    // Two sums hold in every row and help when adding one. The value after equals quantity plus
    // oversold quantity, times the average. Value plus cost of goods sold grows by exactly the
    // purchase and other movement values: 0 + 400 + 1100 = 440 + 1060.
    run({
        {"a first receipt into an empty warehouse takes its own price",
         "TB+",
         {},
         {"A001", "1", 5, 100},
         {5, 500, 100, 0, 0, 5, 500},
         {100, 100}},
        {"a purchase onto stock averages",
         "TB+",
         {4, 400, 100},
         {"A001", "1", 6, 150},
         {10, 1300, 130, 0, 0, 6, 900},
         {130, 150}},
        {"a receipt on negative stock costs the oversold part and starts at its own price",
         "TB+",
         {-3, 0, 90, 0, 3},
         {"A001", "1", 2, 120},
         {-1, 0, 120, 240, 1, 2, 240},
         {120, 120}},
        {"a sale beyond the stock costs the part in stock and oversells the rest",
         "TS-",
         {4, 400, 100},
         {"A001", "1", 10, 150},
         {-6, 0, 100, 400, 6, 0, 0, 10, 1500},
         {100, 100}},
        {"a later purchase covers the oversold quantity at its own price",
         "TB+",
         {-6, 0, 100, 400, 6},
         {"A001", "1", 10, 110},
         {4, 440, 110, 1060, 0, 10, 1100},
         {110, 110}},
        {"a sale from zero costs nothing and oversells all",
         "TS-",
         {0, 0, 100},
         {"A001", "1", 3, 150},
         {-3, 0, 100, 0, 3, 0, 0, 3, 450},
         {100, 100}},
        {"a service counts in the sales only and keeps no stock",
         "TS-",
         {3, 0, 0, 0, 5},
         kService,
         {0, 0, 0, 0, 0, 0, 0, 2, 10000},
         {0, 5000}},
        {"a customer return without its sale comes back at the average",
         "TV+",
         {5, 500, 100},
         {"A001", "1", 2, 150},
         {7, 700, 100, -200, 0, 0, 0, -2, -300},
         {100, 100}},
        {"a customer return first cancels the oversold quantity, which was never costed",
         "TV+",
         {-1, 0, 100, 0, 1},
         {"A001", "1", 3, 150},
         {2, 200, 100, -200, 0, 0, 0, -3, -450},
         {100, 100}},
        {"a customer return comes back at the cost of the sale it returns",
         "VBN",
         {5, 500, 100},
         {"A001", "1", 2, 150},
         {7, 690, 690.0 / 7, -190, 0, 0, 0, -2, -300},
         {690.0 / 7, 95},
         95},
        {"a return of a sale line a correction replaced comes back at the average, since the "
         "replaced line's cost left the book with it",
         "VBN",
         {5, 500, 100},
         {"A001", "1", 2, 150},
         {7, 700, 100, -200, 0, 0, 0, -2, -300},
         {100, 100},
         95,
         "M"},
        {"a return dated before its sale comes back at the average: the replay has not yet "
         "recorded what the sale moved at",
         "VBN",
         {5, 500, 100},
         {"A001", "1", 2, 150},
         {7, 700, 100, -200, 0, 0, 0, -2, -300},
         {100, 100},
         95,
         "",
         "2026.03.02"},
        {"a return to the supplier takes off its own price",
         "SBK",
         {10, 1000, 100},
         {"A001", "1", 4, 120},
         {6, 520, 520.0 / 6, 0, 0, -4, -480},
         {520.0 / 6, 120}},
        {"an issue from stock goes at the average",
         "TM-",
         {10, 1000, 100},
         {"A001", "1", 4, 80},
         {6, 600, 100, 0, 0, 0, 0, 0, 0, -4, -400},
         {100, 100}},
        {"an issue with no average and no stock goes at its own price, owed below zero",
         "TM-",
         {},
         {"A001", "1", 2, 80},
         {-2, -160, 80, 0, 0, 0, 0, 0, 0, -2, -160},
         {80, 80}},
        {"an issue beyond the stock moves all of it at the average, the rest owed",
         "TM-",
         {4, 400, 100},
         {"A001", "1", 6, 0},
         {-2, -200, 100, 0, 0, 0, 0, 0, 0, -6, -600},
         {100, 100}},
        {"a purchase settles what an issue beyond the stock owes: what is left is worth its "
         "price, the dearer replacement of the goods sent away goes into the cost of goods sold",
         "TB+",
         {-2, -200, 100},
         {"A001", "1", 10, 160},
         {8, 1280, 160, 120, 0, 10, 1600},
         {160, 160}},
        {"a purchase that fills just what an issue beyond the stock owes leaves nothing on "
         "hand, at its own price: the quantities' binary remainder is no stock to average over",
         "TB+",
         {10 - 2.5 - 2.321 - 2.25 - 3.5, -10849, 19000},
         {"A001", "1", 0.571, 20000},
         {0, 0, 20000, 571, 0, 0.571, 11420},
         {20000, 20000}},
        {"an other receipt without a pair takes its own price",
         "TM+",
         {2, 200, 100},
         {"A001", "1", 3, 120, 95},
         {5, 560, 112, 0, 0, 0, 0, 0, 0, 3, 360},
         {112, 120}},
        {"an other receipt without a price comes in at the average",
         "ME+",
         {2, 200, 100},
         {"A001", "1", 3, 0},
         {5, 500, 100, 0, 0, 0, 0, 0, 0, 3, 300},
         {100, 100}},
        {"an other movement in a consignment warehouse is left out",
         "TM+",
         {2, 200, 100},
         {"A001", "3", 3, 120},
         {2, 200, 100},
         {100, 0}},
        {"the receiving side of a pair takes its sending line's cost, not its own stamp",
         "TP+",
         {},
         {"A001", "2", 4, 0, 50},
         {4, 380, 95, 0, 0, 0, 0, 0, 0, 4, 380},
         {95, 95},
         95},
        {"a built-in transfer received comes in at the cost it was sent at",
         "MR+",
         {2, 200, 100},
         {"A001", "2", 4, 0, 50},
         {6, 580, 580.0 / 6, 0, 0, 0, 0, 0, 0, 4, 380},
         {580.0 / 6, 95},
         95},
    });
}

}  // namespace
