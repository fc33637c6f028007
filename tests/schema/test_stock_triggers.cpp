// The quantity columns of KESZLET follow the active document lines.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/db/connection.h"
#include "stock_fixture.h"
#include "testdb.h"

using namespace zerib::db;
using namespace zerib::test;

namespace {

// Runs lists of SQL statements against a database and checks the KESZLET counters that its
// triggers leave behind. The table-driven test gives each case a TestDatabase of its own, turns
// the expected text into the same map shape that stockRows returns, and compares the two in both
// directions. Two further tests cover what the table does not: adding to a row that already has
// opening stock, and two connections that create the same stock row at once. Within a case the
// order matters, since lines refer to a header that must already exist.
struct Case {
    const char* name;
    std::vector<std::string> statements;
    // "article/warehouse COLUMN=value ..."; every row not named, and every column not named,
    // is expected to hold 0.
    std::vector<std::string> expected;
};

// Being std::string, this and kHead can be joined to a literal with +. Both must stay above
// kCases, whose initializer reads them, because globals in one source file are initialized in the
// order they are defined.
const std::string kLine =
    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
    "MENNYISEG, AKTIV) VALUES ";
// Sets the key only, so every other header column takes its database default. Cases that need a
// storno mark or a direction at insert spell out their own statement.
const std::string kHead = "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES ";

const Case kCases[] = {
    {"a sale takes from the stock on hand and counts as consumption",
     {kHead + "('EBN', 'N1', 1)", kLine + "('EBN', 'N1', 1, 10, '1', 'A', 5, 'I')"},
     {"A/1 RAKTARON=-5 FOGYAS=5"}},
    {"incoming lines count once they are made active at storing",
     {kHead + "('BBK', 'K1', 1)", kLine + "('BBK', 'K1', 1, 10, '1', 'A', 4, 'N')",
      kLine + "('BBK', 'K1', 1, 20, '1', 'B', 1, 'N')",
      "UPDATE FORGSOR SET AKTIV = 'I' WHERE TIPUS = 'BBK' AND BIZONYLAT = 'K1'"},
     {"A/1 RAKTARON=4", "B/1 RAKTARON=1"}},
    {"orders and reservations feed their own counters only",
     {kHead + "('EBR', 'R1', 1)", kLine + "('EBR', 'R1', 1, 10, '1', 'A', 3, 'I')",
      kHead + "('EBF', 'F1', 1)", kLine + "('EBF', 'F1', 1, 10, '1', 'A', 2, 'I')",
      kHead + "('BBR', 'R1', 1)", kLine + "('BBR', 'R1', 1, 10, '1', 'A', 7, 'I')"},
     {"A/1 V_RENDELT=3 FOGLALVA=2 SZ_RENDELT=7"}},
    {"a delivery note counts as shipped until the invoice made from it takes over",
     {kHead + "('EBS', 'S1', 1)", kLine + "('EBS', 'S1', 1, 10, '1', 'A', 2, 'I')",
      kHead + "('EBN', 'N1', 1)", kLine + "('EBN', 'N1', 1, 10, '1', 'A', 2, 'I')",
      "UPDATE FORGSOR SET AKTIV = 'N' WHERE TIPUS = 'EBS' AND BIZONYLAT = 'S1'"},
     {"A/1 RAKTARON=-2 FOGYAS=2"}},
    {"changing quantity, article and warehouse of a line moves its stock",
     {kHead + "('EBN', 'N1', 1)", kLine + "('EBN', 'N1', 1, 10, '1', 'A', 5, 'I')",
      "UPDATE FORGSOR SET MENNYISEG = 7", "UPDATE FORGSOR SET ARUKOD = 'B'",
      "UPDATE FORGSOR SET RAKTAR = '2'"},
     {"B/2 RAKTARON=-7 FOGYAS=7"}},
    {"deactivated and deleted lines give their stock back",
     {kHead + "('EBN', 'N1', 1)", kLine + "('EBN', 'N1', 1, 10, '1', 'A', 5, 'I')",
      kLine + "('EBN', 'N1', 1, 20, '1', 'B', 3, 'I')",
      "UPDATE FORGSOR SET AKTIV = 'N' WHERE TETELSOR = 10",
      "DELETE FROM FORGSOR WHERE TETELSOR = 20", "UPDATE FORGSOR SET AKTIV = 'I'",
      "DELETE FROM FORGSOR"},
     {}},
    {"a storno document and the document it cancels leave the stock as it was",
     {kHead + "('EBN', 'N1', 1)", kLine + "('EBN', 'N1', 1, 10, '1', 'A', 5, 'I')",
      "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, STORNOJEL, ALAPBIZSZ) "
      "VALUES ('EBN', 'N2', 1, 'S', 'N1')",
      kLine + "('EBN', 'N2', 1, 10, '1', 'A', 5, 'I')",
      "UPDATE FORGFEJ SET STORNOJEL = 'X', STORNOBIZ = 'N2' WHERE BIZONYLAT = 'N1'"},
     {}},
    {"a return counts with the direction its header gets at storing",
     {"INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, KESZLIRANY) VALUES ('VBN', 'TR00009', 1, -1)",
      kLine + "('VBN', 'TR00009', 1, 10, '1', 'A', 2, 'I')",
      "UPDATE FORGFEJ SET BIZONYLAT = '26V0001', KESZLIRANY = 1 WHERE BIZONYLAT = 'TR00009'"},
     {"A/1 RAKTARON=2 FOGYAS=-2"}},
    {"a transfer's paired header without a direction takes its type's",
     {kHead + "('MR-', 'T1', 1)", kLine + "('MR-', 'T1', 1, 10, '1', 'A', 3, 'I')",
      kHead + "('MR+', 'T1', 1)", kLine + "('MR+', 'T1', 1, 10, '2', 'A', 3, 'I')"},
     {"A/1 RAKTARON=-3", "A/2 RAKTARON=3"}},
    {"re-keying a stored document does not count its lines again",
     {kHead + "('EBN', 'TR00001', 1)", kLine + "('EBN', 'TR00001', 1, 10, '1', 'A', 5, 'I')",
      "UPDATE FORGFEJ SET BIZONYLAT = '26N0001' WHERE BIZONYLAT = 'TR00001'",
      "UPDATE FORGFEJ SET VERZIO = 2"},
     {"A/1 RAKTARON=-5 FOGYAS=5"}},
    {"a draft stored under another type counts as that type",
     {kHead + "('EB0', 'TR00002', 1)", kLine + "('EB0', 'TR00002', 1, 10, '1', 'A', 5, 'I')",
      "UPDATE FORGFEJ SET TIPUS = 'EBN', BIZONYLAT = '26N0002', KESZLIRANY = -1"},
     {"A/1 RAKTARON=-5 FOGYAS=5"}},
    {"a line moved to another document counts as that document's",
     {kHead + "('EBR', 'R1', 1)", kHead + "('EBF', 'F1', 1)",
      kLine + "('EBR', 'R1', 1, 10, '1', 'A', 3, 'I')",
      "UPDATE FORGSOR SET TIPUS = 'EBF', BIZONYLAT = 'F1'"},
     {"A/1 FOGLALVA=3"}},
    {"services move no stock",
     {kHead + "('EBN', 'N1', 1)", kLine + "('EBN', 'N1', 1, 10, '1', 'SZ', 5, 'I')"},
     {}},
};

// "A/1 RAKTARON=-5 FOGYAS=5" becomes the key {"A", "1"} with two values. Words are split at
// whitespace, so names and numbers cannot contain spaces.
std::map<std::pair<std::string, std::string>, StockRow> parseExpected(
    const std::vector<std::string>& rows) {
    std::map<std::pair<std::string, std::string>, StockRow> out;
    for (const auto& r : rows) {
        std::istringstream in(r);
        std::string where, item;
        in >> where;
        auto slash = where.find('/');
        StockRow row;
        while (in >> item) {
            // Without an '=', eq + 1 wraps round to 0 and std::stod gets the whole word, so a
            // mistyped column item throws instead of passing as 0.
            auto eq = item.find('=');
            row.values[item.substr(0, eq)] = std::stod(item.substr(eq + 1));
        }
        // A second string for the same article and warehouse replaces the first, so all columns of
        // a row belong in one string.
        out[{where.substr(0, slash), where.substr(slash + 1)}] = row;
    }
    return out;
}

TEST(StockTriggers, QuantitiesFollowTheActiveLines) {
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        // Created inside the loop because the cases reuse document keys such as EBN N1 and expect
        // counters that start from nothing.
        TestDatabase db;
        auto c = db.connect();
        addArticles(*c);
        for (const auto& sql : k.statements) exec(*c, sql);
        auto actual = stockRows(*c);
        auto expected = parseExpected(k.expected);
        for (const auto& [key, want] : expected) {
            auto it = actual.find(key);
            // A fatal check, as the iterator is dereferenced below. It leaves the whole test, so
            // later cases do not run after it fails.
            ASSERT_NE(it, actual.end()) << key.first << "/" << key.second << " has no stock";
            // Goes through all quantity columns, not just the named ones, so a sale that also
            // moved a reservation counter would fail.
            for (const char* col : kQuantityColumns)
                EXPECT_DOUBLE_EQ(it->second[col], want[col])
                    << key.first << "/" << key.second << " " << col;
        }
        // The loop above visits expected keys only. This pass catches stock booked to a wrong
        // article or warehouse, and it is the sole check for cases that expect nothing.
        for (const auto& [key, got] : actual)
            EXPECT_TRUE(expected.count(key))
                << "unexpected stock in " << key.first << "/" << key.second;
    }
}

// Opening stock stays: the lines are added to it.
TEST(StockTriggers, LinesAddToTheOpeningStock) {
    TestDatabase db;
    auto c = db.connect();
    addArticles(*c);
    // Opening stock and stock on hand are set together, since a rebuild derives RAKTARON from
    // NYITOMENNY.
    exec(*c,
         "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, RAKTARON) VALUES ('A', '1', 10, 10)");
    header(*c, "EBN", "N1");
    line(*c, "EBN", "N1", 10, "1", "A", 4);
    EXPECT_DOUBLE_EQ(stockOf(*c, "A", "1")["RAKTARON"], 6);
    // One row shows that the sale changed the existing row, 10 - 4 = 6, rather than adding
    // another.
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM KESZLET").asInteger(), 1);
}

// Two workstations post the first lines of an article in a warehouse at the same time:
// both lines count.
TEST(StockTriggers, FirstLinesFromTwoWorkstationsBothCount) {
    TestDatabase db;
    auto a = db.connect("a");
    auto b = db.connect("b");
    // Polling needs its own connection: a is inside a transaction, where Firebird's monitoring
    // tables keep showing one snapshot, and b is busy in the thread.
    auto watch = db.connect("watch");
    addArticles(*a);
    header(*a, "EBN", "N1");
    header(*a, "EBN", "N2");
    line(*b, "EBN", "N2", 5, "1", "B", 1);  // the second workstation has run the triggers once
    Transaction ta(*a);
    // The warm-up line used article B, so A/1 has no stock row yet. This insert creates it,
    // uncommitted, and that is what the second workstation runs into.
    line(*a, "EBN", "N1", 10, "1", "A", 2);
    // An exception leaving the thread function would end the process, so it is carried over here.
    // The main thread reads it only after join, so no lock is needed.
    std::exception_ptr failure;
    std::thread other([&] {
        try {
            Transaction tb(*b);
            line(*b, "EBN", "N2", 10, "1", "A", 3);  // waits for the first workstation
            tb.commit();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Let the second insert reach the lock before the first one commits.
    while (scalar(*watch,
                  "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE <> 0 AND "
                  "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'FORGSOR'")
               .asInteger() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Committing before the other insert is under way would merely run the two one after the other
    // and test no collision.
    ta.commit();
    other.join();
    if (failure) std::rethrow_exception(failure);
    // -2 - 3 = -5; a result of -2 or -3 would mean that one line was lost.
    EXPECT_DOUBLE_EQ(stockOf(*a, "A", "1")["RAKTARON"], -5);
}

}  // namespace
