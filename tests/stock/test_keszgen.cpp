// The recount of warehouse quantities, the recompute of one article and the transfer times,
// on a fresh demo database; the log file the stock check leaves for others to read.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

#include "core/stockservices.h"
#include "documents/dat2.h"
#include "filesizelimit.h"
#include "platform/db/statement.h"
#include "stock/keszgen.h"
#include "stock/keszgenrun.h"
#include "stock/stockregistration.h"
#include "stock/transfertimes.h"
#include "stockfixture.h"
#include "storedentry.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

const char* const kQuantityColumns[] = {"RAKTARON", "FOGLALVA", "SZ_RENDELT", "V_RENDELT",
                                        "IDEGEN",   "UTONLEVO", "BIZONYITO",  "FOGYAS"};

class RecountTest : public StockTest {
  protected:
    StockRow quantities(const std::string& article, const std::string& warehouse) {
        const auto r = row(article, warehouse);
        StockRow q;
        if (r)
            for (const char* c : kQuantityColumns) q[c] = r->at(c);
        return q;
    }
    void scramble() {
        exec(
            "UPDATE KESZLET SET RAKTARON = 999, FOGLALVA = 7, SZ_RENDELT = 8, V_RENDELT = 9, "
            "IDEGEN = 10, UTONLEVO = 11");
    }
};

// An article that is not stock-kept, by its kind or by its group, ends with no quantities.
TEST_F(RecountTest, NonStockArticleIsZeroed) {
    exec(
        "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG) VALUES ('N001', 'Szolgáltatás', 'SZE', 'S')");
    exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG) VALUES ('N002', 'Nem áru', 'SZO', 'E')");
    for (const char* article : {"N001", "N002"}) {
        exec(std::string("INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, RAKTARON, BIZONYITO, "
                         "FOGLALVA, V_RENDELT) VALUES ('") +
             article + "', '1', 3, 5, 2, 4, 6)");
        EXPECT_EQ(stock::RecountQuantityCounters(td, article, ""), -1) << article;
        for (const auto& [column, value] : quantities(article, "1"))
            EXPECT_EQ(value, 0) << article << " " << column;
    }
}

// The recount's figures are the triggers' figures: a cancelled document and its storno cancel
// out, orders and reservations count in their own columns.
TEST_F(RecountTest, RecountGivesWhatTheTriggersKept) {
    StoredDocuments stored(td);
    StoreReceipt(stored, day("02.01"), {{"A001", 12, 2800}, {"A001", 5, 2900, "2"}});
    StoreSale(stored, day("02.03"), {{"A001", 7, 4000}});
    stored.storno("EBN", StoreSale(stored, day("02.04"), {{"A001", 3, 4000}}));
    // A customer order and a reservation.
    stored.store({.type = "EBR", .date = day("02.06")}, {{"A001", 4, 4000, "2"}});
    stored.store({.type = "EBF", .date = day("02.07")}, {{"A001", 2, 4000}});
    StoreMovement(td, "MR-", "3", day("02.08"), {{"1", "A001", 6, 3000}});
    const StockRow kept[] = {quantities("A001", "1"), quantities("A001", "2"),
                             quantities("A001", "3")};
    ASSERT_EQ(kept[0].at("RAKTARON"), 40 + 12 - 7 - 6);
    ASSERT_EQ(kept[1].at("V_RENDELT"), 4);

    scramble();
    EXPECT_GT(stock::RecountQuantityCounters(td, "A001", ""), 0);
    EXPECT_EQ(quantities("A001", "1"), kept[0]);
    EXPECT_EQ(quantities("A001", "2"), kept[1]);
    EXPECT_EQ(quantities("A001", "3"), kept[2]);

    // One warehouse leaves the others alone.
    scramble();
    stock::RecountQuantityCounters(td, "A001", "2");
    EXPECT_EQ(quantities("A001", "2"), kept[1]);
    EXPECT_EQ(quantities("A001", "1").at("RAKTARON"), 999);
}

// Last year's documents are in this year's opening quantity; an open order of last year
// counts no more.
TEST_F(RecountTest, LastYearsOpenOrderIsNotCounted) {
    const std::string lastYear = std::to_string(std::stoi(td.WorkingYear) - 1);
    StoredDocuments stored(td);
    {
        const WorkingYearSession inLastYear(td, lastYear);
        stored.store({.type = "EBR", .date = lastYear + ".12.20"}, {{"A002", 5, 20000}});
    }
    stored.store({.type = "EBR", .date = day("01.20")}, {{"A002", 2, 20000}});
    ASSERT_EQ(quantities("A002", "1").at("V_RENDELT"), 7);
    stock::RecountQuantityCounters(td, "A002", "1");
    EXPECT_EQ(quantities("A002", "1").at("V_RENDELT"), 2);
    EXPECT_EQ(quantities("A002", "1").at("RAKTARON"), 10);
}

class RecomputeTest : public StockTest {
  protected:
    double book(const std::string& article, const std::string& warehouse, const char* column) {
        return row(article, warehouse)->at(column);
    }
};

TEST_F(RecomputeTest, OversoldSaleAndRowsWithoutLines) {
    setOpening("A002", "2", 4, 400, 100);
    setOpening("A002", "3", 2, 0, 0);
    exec(
        "UPDATE KESZLET SET NYATLAGAR = 90, ZAROMENNY = 99, ELABE = 5 WHERE ARUKOD = 'A002' "
        "AND RAKTAR = '3'");
    StoredDocuments stored(td);
    const std::string s1 = StoreSale(stored, day("03.01"), {{"A002", 10, 150, "2"}});
    StoreReceipt(stored, day("03.05"), {{"A002", 20, 130, "2"}});
    // The store has posted them: the sale's stamp wiped, so the recompute's is what is read.
    exec("UPDATE FORGSOR SET ATLAGAR = 0 WHERE ARUKOD = 'A002'");

    stock::RecomputeArticleStock(td, "A002", "E", "");
    EXPECT_NEAR(book("A002", "2", "ZAROMENNY"), 14, 1e-6);
    EXPECT_NEAR(book("A002", "2", "ZAROERT"), 1820, 1e-6);
    EXPECT_NEAR(book("A002", "2", "ATLAGAR"), 130, 1e-6);
    EXPECT_NEAR(book("A002", "2", "ELABE"), 1180, 1e-6);
    EXPECT_NEAR(book("A002", "2", "TULELAD"), 0, 1e-6);
    EXPECT_NEAR(lineAverage("EBN", s1, 10), 100, 1e-6);
    // Without lines: the opening figures, the opening average (no opening value: NYATLAGAR).
    EXPECT_NEAR(book("A002", "3", "ZAROMENNY"), 2, 1e-6);
    EXPECT_NEAR(book("A002", "3", "ATLAGAR"), 90, 1e-6);
    EXPECT_NEAR(book("A002", "3", "ELABE"), 0, 1e-6);
    // The demo row of warehouse 1 has no lines either.
    EXPECT_NEAR(book("A002", "1", "ZAROERT"), 190000, 1e-6);
}

// The documents' posting of a storno reaches the registered recompute: the cancelled sale and
// its storno leave the book stock as if neither had been made.
TEST_F(RecomputeTest, StornoPostedByTheDocumentsIsRecomputed) {
    core::StockServicesInstallation none{core::StockServices{}};
    stock::RegisterStockServices();
    setOpening("A002", "2", 4, 400, 100);
    StoredDocuments stored(td);
    const std::string b1 = StoreReceipt(stored, day("03.01"), {{"A002", 20, 130, "2"}});
    const std::string storno =
        stored.storno("EBN", StoreSale(stored, day("03.02"), {{"A002", 10, 150, "2"}}));
    // The book figures spoilt, so only the storno's posting can mend them.
    exec("UPDATE KESZLET SET ZAROMENNY = 0, ZAROERT = 0, ELABE = 9 WHERE ARUKOD = 'A002'");
    documents::Td2 d2(td);
    d2.PostStoredDocumentToStock("EBN", storno, 1);
    EXPECT_NEAR(book("A002", "2", "ZAROMENNY"), 24, 1e-6);
    EXPECT_NEAR(book("A002", "2", "ZAROERT"), 3000, 1e-6);
    EXPECT_NEAR(book("A002", "2", "ELABE"), 0, 1e-6);
    EXPECT_NEAR(lineAverage("BBK", b1, 10), 125, 1e-6);
}

// A transfer arrives at the sender's average at the moment of sending.
TEST_F(RecomputeTest, TransferArrivesAtTheSendersAverage) {
    setOpening("B001", "1", 10, 1000, 100);
    setOpening("B001", "2", 0, 0, 0);
    StoredDocuments stored(td);
    const std::string r1 = StoreMovement(td, "MR-", "2", day("03.01"), {{"1", "B001", 4, 100}});
    StoreReceipt(stored, day("03.02"), {{"B001", 10, 200}});
    // The store has posted them: the stamps wiped, so the recompute's are what is read.
    exec("UPDATE FORGSOR SET ATLAGAR = 0 WHERE ARUKOD = 'B001'");
    stock::RecomputeArticleStock(td, "B001", "E", "");
    EXPECT_NEAR(lineAverage("MR+", r1, 10), 100, 1e-6);
    EXPECT_NEAR(book("B001", "2", "ZAROERT"), 400, 1e-6);
    EXPECT_NEAR(book("B001", "1", "ZAROERT"), 600 + 2000, 1e-6);
}

// Without oversold quantities every posted line keeps value in balance: opening + purchases +
// other movements - cost of sales - closing = 0.
TEST_F(RecomputeTest, TraceShowsBalancedLines) {
    TempDir dir;
    td.WorkPath = dir.path().string() + "/";
    std::vector<std::string> log;
    // A receipt, a sale out of the 40 the demo company holds and a transfer with its
    // receiving side: four records.
    StoredDocuments stored(td);
    StoreReceipt(stored, day("03.01"), {{"A001", 10, 3300}});
    StoreSale(stored, day("03.02"), {{"A001", 15, 5000}});
    StoreMovement(td, "MR-", "3", day("03.03"), {{"1", "A001", 5, 3000}});
    stock::RecomputeArticleStock(td, "A001", "E", "",
                                 {true, [&log](const std::string& l) { log.push_back(l); }});
    EXPECT_EQ(log, std::vector<std::string>{td.WorkingYear + " A001 4 records"});

    std::ifstream in(dir / "trace.txt");
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("RAK\tARUKOD\tTIP")) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string l = lines[i];
        if (!l.empty() && l.back() == '\r') l.pop_back();
        EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 21) << l;
        EXPECT_TRUE(l.ends_with("\t0.00") || l.ends_with("\t-0.00")) << l;
    }
}

TEST(TransferTimes, NextSecondCarries) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"10:15:30", "10:15:31"},   {"10:15:59", "10:16:00"},   {"10:59:59", "11:00:00"},
        {"23:59:59", std::nullopt}, {"10:15", "10:15:01"},      {"", std::nullopt},
        {"1:2:3", std::nullopt},    {"10:15:6x", std::nullopt},
    };
    for (const auto& [time, want] : cases) EXPECT_EQ(stock::nextSecond(time), want) << time;
}

TEST_F(RecomputeTest, ReceiverWithTheSendersTimeMovesOneSecondLater) {
    struct Case {
        const char *name, *sent, *received, *after;
    } const cases[] = {
        {"R1", "10:15:30", "10:15:30", "10:15:31"},
        {"R2", "10:15:59", "10:15:59", "10:16:00"},
        {"R3", "10:15:30", "09:00:00", "09:00:00"},
        {"R4", "23:59:59", "23:59:59", "23:59:59"},
    };
    std::map<std::string, std::string> numbers;
    for (const Case& c : cases) {
        const std::string number =
            StoreMovement(td, "MR-", "2", day("03.01"), {{"1", "B001", 1, 600}});
        numbers[c.name] = number;
        // The store stamps both sides with the clock's time; each case needs its own pair of
        // times, so the stored headers are given them.
        for (const auto& [type, time] : {std::pair{"MR-", c.sent}, std::pair{"MR+", c.received}})
            exec(std::string("UPDATE FORGFEJ SET BIZTIME = '") + time + "' WHERE TIPUS = '" +
                 type + "' AND BIZONYLAT = '" + number + "'");
    }
    EXPECT_EQ(stock::AdjustTransferTimes(td), 2);
    for (const Case& c : cases) {
        const std::string& number = numbers.at(c.name);
        EXPECT_EQ(column("SELECT BIZTIME FROM FORGFEJ WHERE TIPUS = 'MR+' AND BIZONYLAT = '" +
                         number + "'"),
                  std::vector<std::string>{c.after})
            << c.name;
        EXPECT_EQ(column("SELECT BIZTIME FROM FORGFEJ WHERE TIPUS = 'MR-' AND BIZONYLAT = '" +
                         number + "'"),
                  std::vector<std::string>{c.sent})
            << c.name;
    }
}


// The stock check's log is read by other users: one that cannot be written whole (a file-size
// limit reached midway, as a full disk would stop it) fails and leaves no log cut short, where
// it would pass for the whole run; an earlier log of the name stays as it was.
TEST(KeszgenLogTest, ALogThatCannotBeWrittenWholeIsNotLeftCutShort) {
    TempDir dir;
    const std::vector<std::string> log = {"Kezdődött:2026.12.15 10:00:00",
                                          "A001 01 készlet: 12 érték: 12 345.50",
                                          "Befejeződött:2026.12.15 10:00:05"};
    const std::filesystem::path fresh = dir / "KESZGEN202612151000.TXT";
    const std::filesystem::path earlier = dir / "KESZGEN202612150900.TXT";
    {
        std::ofstream(earlier, std::ios::binary) << "korábbi napló\r\n";
    }
    {
        FileSizeLimit limit(16);
        EXPECT_THROW(stock::SaveKeszgenLog(fresh, log), std::runtime_error);
        EXPECT_THROW(stock::SaveKeszgenLog(earlier, log), std::runtime_error);
    }
    EXPECT_FALSE(std::filesystem::exists(fresh));
    std::ifstream in(earlier, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "korábbi napló\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    stock::SaveKeszgenLog(fresh, log);
    std::ifstream whole(fresh, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(whole), {}),
              log[0] + "\r\n" + log[1] + "\r\n" + log[2] + "\r\n");
}

}  // namespace
}  // namespace zerib::test
