// The two rules that post one document line into the counters of its article and warehouse:
// each case gives the counters before, the line and its type, and checks the counters after
// and what was written onto the line. Article A001 in warehouse 1 unless a case says
// otherwise; S001 is a service. The types are those of the fixture, and ME+, MR+ (a transfer
// received), SBK (a return to the supplier) and VBN (a customer's return against an EBN sale)
// of the reference database.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dat2stockfixture.h"

using namespace zerib;
using test::Counters;
using test::DocLine;

namespace {

struct RuleCase {
    const char* name;
    const char* type;
    Counters before;
    DocLine line;
    Counters after;
    // The line's ATLAGAR and the price the rule writes beside it (NETTOAR2 by the first rule,
    // NETTOAR by the second); nullopt when the line keeps what it had.
    std::optional<std::pair<double, double>> written{};
    bool pairedLine = false;  // the paired document's line gets the same
    double baseCost = 0;      // the ATLAGAR of the line on the document the line returns
};

enum class Rule { First, Second };

class PostingRuleTest : public test::Dat2StockTest {
  protected:
    void run(const std::vector<RuleCase>& cases, Rule rule) {
        int n = 0;
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string number = "R" + std::to_string(++n);
            const std::string pairedType = column(std::string("SELECT KODPARJA FROM SZ_BIZTIP "
                                                              "WHERE KOD = '") +
                                                  c.type + "'")
                                               .at(0);
            std::string base;
            if (c.baseCost != 0) {
                base = "A" + std::to_string(n);
                DocLine sold = c.line;
                sold.cost = c.baseCost;
                storeDocument(pairedType, base, {sold});
            }
            if (c.pairedLine)
                storeDocument(pairedType, number, {{c.line.article, "2", c.line.quantity}});
            storeDocument(c.type, number, {c.line}, "N", base);

            db::Query& line = d2.q_keszletbiz;
            core::Td::OpenQueryParams(line, {"tipus", "bizonylat", "verzio"}, false,
                                      {db::Value(c.type), db::Value(number), db::Value(1)});
            ASSERT_EQ(line.RecordCount(), 1);
            documents::TStockCounters rec = test::toRecord(c.before);
            rec[documents::TStockCounters::NYITOMENNY] = 7;
            rec[21] = 3;
            if (rule == Rule::First)
                d2.PostLineToCounters(line, rec, true);
            else
                d2.PostLineToCountersV2(line, rec);
            line.Close();

            test::expectCounters(rec, c.after, c.name);
            EXPECT_EQ(rec[documents::TStockCounters::NYITOMENNY], 7);
            EXPECT_EQ(rec[21], 3);
            const auto price = [rule](const test::LineRecord& r) {
                return rule == Rule::First ? r.nettoar2 : r.nettoar;
            };
            const test::LineRecord own = lineRecord(c.type, number, 10);
            const auto expected = c.written.value_or(
                std::pair{c.line.cost, rule == Rule::First ? 0 : c.line.netPrice});
            EXPECT_NEAR(own.atlagar, expected.first, 1e-6) << "ATLAGAR";
            EXPECT_NEAR(price(own), expected.second, 1e-6) << "the price beside it";
            if (c.pairedLine) {
                const test::LineRecord paired = lineRecord(pairedType, number, 10);
                EXPECT_NEAR(paired.atlagar, expected.first, 1e-6) << "paired ATLAGAR";
                EXPECT_NEAR(price(paired), expected.second, 1e-6) << "paired price";
            }
        }
    }
};

const DocLine kService{"S001", "1", 2, 5000};

TEST_F(PostingRuleTest, FirstRuleForTheStoreAndTheRecompute) {
    run(
        {
            {"a first receipt into an empty warehouse takes its own price",
             "TB+",
             {},
             {"A001", "1", 5, 100},
             {5, 500, 100, 0, 0, 5, 500},
             std::pair{100.0, 100.0}},
            {"a purchase onto stock averages",
             "TB+",
             {4, 400, 100},
             {"A001", "1", 6, 150},
             {10, 1300, 130, 0, 0, 6, 900},
             std::pair{130.0, 150.0}},
            {"a receipt on negative stock takes its own price and leaves the value 0",
             "TB+",
             {-3, 0, 90, 0, 3},
             {"A001", "1", 2, 120},
             {-1, 0, 120, 240, 1, 2, 240},
             std::pair{120.0, 120.0}},
            {"a sale beyond the stock costs the part in stock and oversells the rest",
             "TS-",
             {4, 400, 100},
             {"A001", "1", 10, 150},
             {-6, 0, 100, 400, 6, 0, 0, 10, 1500},
             std::pair{100.0, 100.0}},
            {"a later purchase covers the oversold quantity at its own price",
             "TB+",
             {-6, 0, 100, 400, 6},
             {"A001", "1", 10, 110},
             {4, 440, 110, 1060, 0, 10, 1100},
             std::pair{110.0, 110.0}},
            {"a sale from zero costs nothing and oversells all",
             "TS-",
             {0, 0, 100},
             {"A001", "1", 3, 150},
             {-3, 0, 100, 0, 3, 0, 0, 3, 450},
             std::pair{100.0, 100.0}},
            {"a service moves its sales and quantity, not the cost of sales",
             "TS-",
             {},
             kService,
             {-2, 0, 0, 0, 0, 0, 0, 2, 10000},
             std::pair{0.0, 0.0}},
            {"a customer return keeps the average",
             "TV+",
             {5, 500, 100},
             {"A001", "1", 2, 150},
             {7, 700, 100, 0, 0, 0, 0, -2, -300},
             std::pair{100.0, 100.0}},
            {"a customer return into negative stock costs the part above zero",
             "TV+",
             {-1, 0, 100, 0, 1},
             {"A001", "1", 3, 150},
             {2, 200, 100, 200, 0, 0, 0, -3, -450},
             std::pair{100.0, 100.0}},
            {"a return to the supplier averages what stays",
             "SBK",
             {10, 1000, 100},
             {"A001", "1", 4, 120},
             {6, 520, 520.0 / 6, 0, 0, -4, -480},
             std::pair{520.0 / 6, 120.0}},
            {"an issue from stock goes at the average",
             "TM-",
             {10, 1000, 100},
             {"A001", "1", 4, 80},
             {6, 600, 100, 0, 0, 0, 0, 0, 0, -4, -400},
             std::pair{100.0, 100.0}},
            {"an issue with no average and no stock goes at its own price",
             "TM-",
             {},
             {"A001", "1", 2, 80},
             {-2, 0, 80, 0, 0, 0, 0, 0, 0, -2, -160},
             std::pair{80.0, 80.0}},
            {"an other receipt without a pair takes its own price",
             "TM+",
             {2, 200, 100},
             {"A001", "1", 3, 120, 95},
             {5, 560, 112, 0, 0, 0, 0, 0, 0, 3, 360},
             std::pair{112.0, 120.0}},
            {"an other movement in a consignment warehouse is left out",
             "TM+",
             {2, 200, 100},
             {"A001", "3", 3, 120},
             {2, 200, 100},
             std::pair{100.0, 0.0}},
            {"the issuing side of a one-for-one pair stamps its cost on the receiving line",
             "TP-",
             {10, 1000, 100},
             {"A001", "1", 4, 0},
             {6, 600, 100, 0, 0, 0, 0, 0, 0, -4, -400},
             std::pair{100.0, 100.0},
             true},
            {"the receiving side of a one-for-one pair takes the cost on its line",
             "TP+",
             {},
             {"A001", "2", 4, 0, 95},
             {4, 380, 95, 0, 0, 0, 0, 0, 0, 4, 380},
             std::pair{95.0, 95.0}},
            {"a reversed line of a correction is counted but not rewritten",
             "TS-",
             {10, 1000, 100},
             {"A001", "1", -2, 150, 55, "M"},
             {12, 1200, 100, -200, 0, 0, 0, -2, -300},
             std::nullopt},
        },
        Rule::First);
}

TEST_F(PostingRuleTest, SecondRuleForTheRebuild) {
    run(
        {
            {"a first receipt into an empty warehouse takes its own price",
             "TB+",
             {},
             {"A001", "1", 5, 100},
             {5, 500, 100, 0, 0, 5, 500},
             std::pair{100.0, 100.0}},
            {"a receipt on negative stock keeps the average and the value 0",
             "TB+",
             {-3, 0, 90, 0, 3},
             {"A001", "1", 2, 120},
             {-1, 0, 90, 240, 1, 2, 240},
             std::pair{90.0, 120.0}},
            {"a sale beyond the stock costs the part in stock and oversells the rest",
             "TS-",
             {4, 400, 100},
             {"A001", "1", 10, 150},
             {-6, 0, 100, 400, 6, 0, 0, 10, 1500},
             std::pair{100.0, 150.0}},
            {"a later purchase covers the oversold quantity at its own price",
             "TB+",
             {-6, 0, 100, 400, 6},
             {"A001", "1", 10, 110},
             {4, 440, 110, 1060, 0, 10, 1100},
             std::pair{110.0, 110.0}},
            {"a sale from zero costs nothing and oversells all",
             "TS-",
             {0, 0, 100},
             {"A001", "1", 3, 150},
             {-3, 0, 100, 0, 3, 0, 0, 3, 450},
             std::pair{100.0, 150.0}},
            {"a service keeps closing and oversold quantity at 0",
             "TS-",
             {3, 0, 0, 0, 5},
             kService,
             {0, 0, 0, 0, 0, 0, 0, 2, 10000},
             std::pair{0.0, 5000.0}},
            {"a customer return takes its cost of sales back",
             "TV+",
             {5, 500, 100},
             {"A001", "1", 2, 150},
             {7, 700, 100, -200, 0, 0, 0, -2, -300},
             std::pair{100.0, 150.0}},
            {"a customer return covering oversold stock takes back only the rest",
             "TV+",
             {-1, 0, 100, 0, 1},
             {"A001", "1", 3, 150},
             {2, 200, 100, -200, 0, 0, 0, -3, -450},
             std::pair{100.0, 150.0}},
            {"a customer return comes back at the cost of the sale it returns",
             "VBN",
             {5, 500, 100},
             {"A001", "1", 2, 150},
             {7, 690, 690.0 / 7, -190, 0, 0, 0, -2, -300},
             std::pair{690.0 / 7, 150.0},
             false,
             95},
            {"a return to the supplier takes off its own price",
             "SBK",
             {10, 1000, 100},
             {"A001", "1", 4, 120},
             {6, 520, 520.0 / 6, 0, 0, -4, -480},
             std::pair{520.0 / 6, 120.0}},
            {"an issue at no average takes the price list's cost",
             "TM-",
             {},
             {"A001", "1", 2, 80},
             {-2, 0, 3000, 0, 0, 0, 0, 0, 0, -2, -6000},
             std::pair{3000.0, 80.0}},
            {"a stocktaking gain without a price comes in at the average",
             "ME+",
             {2, 200, 100},
             {"A001", "1", 3, 0},
             {5, 500, 100, 0, 0, 0, 0, 0, 0, 3, 300},
             std::pair{100.0, 0.0}},
            {"a transfer received comes in at the average on its line",
             "MR+",
             {},
             {"A001", "2", 4, 0, 95},
             {4, 380, 95, 0, 0, 0, 0, 0, 0, 4, 380},
             std::pair{95.0, 0.0}},
            {"the issuing side of a pair stamps its average on the paired line",
             "TP-",
             {10, 1000, 100},
             {"A001", "1", 4, 0},
             {6, 600, 100, 0, 0, 0, 0, 0, 0, -4, -400},
             std::pair{100.0, 0.0},
             true},
        },
        Rule::Second);
}

}  // namespace
