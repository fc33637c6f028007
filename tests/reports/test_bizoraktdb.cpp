// The consignment settlement list on the demo database: the warehouse's stock rows valued
// first in, first out into the work table and read back, the default period and the dates.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "reports/bizorakt.h"
#include "storedhistory.h"
#include "test_bizoraktfixture.h"

namespace zerib::test {
namespace {

struct Valued {
    double Nyito, NyitoErt, Besz, BeszErt, Elad, EladErt, Zaro, ZaroErt;
    bool operator==(const Valued&) const = default;
};
void PrintTo(const Valued& v, std::ostream* os) {
    *os << "{" << v.Nyito << "/" << v.NyitoErt << ", +" << v.Besz << "/" << v.BeszErt << ", -"
        << v.Elad << "/" << v.EladErt << ", " << v.Zaro << "/" << v.ZaroErt << "}";
}

class BizoraktDbTest : public BizoraktFixture {
  protected:
    std::map<std::string, Valued> run(const reports::BizoraktFilter& f) {
        table_.Prepare(reports::BizoraktColumns(td));
        reports::ComputeBizorakt(td, table_, f);
        std::map<std::string, Valued> rows;
        for (const std::string& r :
             column("SELECT ARUKOD || '|' || NYITOMENNY || '|' || NYITOERT || '|' || BESZMENNY ||"
                    " '|' || BESZERT || '|' || ELADMENNY || '|' || ELADERT || '|' || ZARO || '|' ||"
                    " ZAROERT FROM " +
                    table_.Name())) {
            std::vector<double> v;
            std::size_t at = r.find('|');
            const std::string code = r.substr(0, at);
            while (at != std::string::npos) {
                const std::size_t next = r.find('|', at + 1);
                v.push_back(std::stod(r.substr(at + 1, next - at - 1)));
                at = next;
            }
            rows[code] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        }
        return rows;
    }
    core::ReportWorkTable table_{td, "TMP_", reports::BizoraktTableOptions()};
};

TEST_F(BizoraktDbTest, ValuesEveryStockRowOfTheWarehouse) {
    workedExample();
    const auto rows = run({"K1", "2026.03.01", "2026.03.31"});
    const std::map<std::string, Valued> expected = {
        // Opening 3 at 120; 5 out at 150, 4 in at 130 of which 2 fill the shortfall.
        {"A001", {3, 360, 4, 520, 5, 750, 2, 260}},
        // Nothing to value, yet stored.
        {"A002", {0, 0, 0, 0, 0, 0, 0, 0}},
        // The document stored twice moves its goods once, at its active version's price.
        {"B001", {0, 0, 6, 540, 0, 0, 6, 540}},
    };
    EXPECT_EQ(rows, expected);
}

// A receipt and a sale of the consignment left in entry move none of its goods.
TEST_F(BizoraktDbTest, DocumentsStillInEntryCountNowhere) {
    workedExample();
    EntryStore receipt(td), sale(td);
    OpenDraft(receipt, "BBB", "S000001", "2026.03.08", {{"A001", 3, 110, "K1"}});
    OpenDraft(sale, "EBN", "V000001", "2026.03.09", {{"A001", 2, 150, "K1"}});
    const auto rows = run({"K1", "2026.03.01", "2026.03.31"});
    EXPECT_EQ(rows.at("A001"), (Valued{3, 360, 4, 520, 5, 750, 2, 260}));
    sale.leave();
    receipt.leave();
}

TEST_F(BizoraktDbTest, TheWholeYearBeforeThePeriodIsItsOpening) {
    workedExample();
    // From 1 January everything is in the period: the opening is the year's.
    const auto rows = run({"K1", "2026.01.01", "2026.03.31"});
    // 10 at 100, +5 at 120, -12 (10 at 100 then 2 of the 120 layer), -5 (3 left, last layer
    // at -2), +4 at 130 filling 2.
    EXPECT_EQ(rows.at("A001"), (Valued{10, 1000, 9, 1120, 17, 2550, 2, 260}));
}

// The consignor is settled in forints: a line of a currency document counts at its rate.
TEST_F(BizoraktDbTest, CurrencyDocumentsAreValuedInForints) {
    opening("K1", "A001", 1, 3000);
    // The supplier's euro invoice: 5 at 10.25 EUR at 400.1234 = 4 101.26 forints each.
    document({.Type = "BBD",
              .Date = "2026.03.02",
              .Article = "A001",
              .Quantity = 5,
              .Price = 10.25,
              .Currency = "EUR",
              .Rate = 400.1234});
    // Sold: 1 at 5 000 forints, then 2 at 10 EUR at 400 = 4 000 forints each.
    document({"EBN", "2026.03.05", "A001", 1, 5000});
    document({.Type = "EBD",
              .Date = "2026.03.06",
              .Article = "A001",
              .Quantity = 2,
              .Price = 10,
              .Currency = "EUR",
              .Rate = 400});
    const auto rows = run({"K1", "2026.03.01", "2026.03.31"});
    // The opening's 1 at 3 000 goes first, then 2 of the 5 received: 3 left at 4 101.26.
    const Valued a001 = rows.at("A001");
    EXPECT_DOUBLE_EQ(a001.Nyito, 1);
    EXPECT_DOUBLE_EQ(a001.NyitoErt, 3000);
    EXPECT_DOUBLE_EQ(a001.Besz, 5);
    EXPECT_NEAR(a001.BeszErt, 20506.30, 0.005);
    EXPECT_DOUBLE_EQ(a001.Elad, 3);
    EXPECT_NEAR(a001.EladErt, 13000, 0.005);
    EXPECT_DOUBLE_EQ(a001.Zaro, 3);
    EXPECT_NEAR(a001.ZaroErt, 12303.78, 0.005);
}

// Receipts of one article at two prices entered within one second, the first numbered one of
// them of two lines: the layers come in number and line order, so a later issue takes the first
// line's goods first, whatever order the server reads the lines in.
TEST_F(BizoraktDbTest, OneSecondsDocumentsComeInNumberAndLineOrder) {
    entry.begin("BBB");
    entry.set("UGYFELKOD", "S000001");
    for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO"})
        entry.set(column, "2026.03.10");
    entry.pricedLine("A001", 3, 130, "K1");
    entry.pricedLine("A001", 1, 100, "K1");
    const std::string first = entry.store(1).key.bizonylat;
    const std::string second = document({"BBB", "2026.03.10", "A001", 2, 120});
    // No routine stores two documents within one second on demand: the second one's entry time
    // is set to the first one's.
    exec("UPDATE FORGFEJ SET BIZKELT = (SELECT BIZKELT FROM FORGFEJ WHERE TIPUS = 'BBB' AND "
         "BIZONYLAT = '" + first + "'), BIZTIME = (SELECT BIZTIME FROM FORGFEJ WHERE TIPUS = "
         "'BBB' AND BIZONYLAT = '" + first + "') WHERE TIPUS = 'BBB' AND BIZONYLAT = '" + second +
         "'");
    document({"EBN", "2026.03.20", "A001", 3.5, 150});
    // 3 at 130 go first, then half of the 1 at 100: 0.5 at 100 and 2 at 120 are left.
    EXPECT_EQ(run({"K1", "2026.03.01", "2026.03.31"}).at("A001"),
              (Valued{0, 0, 6, 730, 3.5, 525, 2.5, 290}));
}

TEST_F(BizoraktDbTest, DefaultPeriodIsThePreviousMonth) {
    const std::vector<std::vector<std::string>> cases = {
        {"2026.03.17", "2026.02.01", "2026.02.28"},
        {"2026.01.01", "2025.12.01", "2025.12.31"},
        {"2024.03.31", "2024.02.01", "2024.02.29"},
    };
    for (const auto& c : cases) {
        const reports::BizoraktFilter f = reports::BizoraktDefaultPeriod(c[0]);
        EXPECT_EQ(f.DateFrom + " " + f.DateTo, c[1] + " " + c[2]) << c[0];
    }
}

}  // namespace
}  // namespace zerib::test
