// The program's own stock on-hand update, and the agreement between the stock triggers and
// a rebuild of the counters from the lines.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/stockonhand.h"
#include "platform/db/errors.h"
#include "stock_fixture.h"
#include "testdb.h"

using namespace zerib::db;
using namespace zerib::test;
using zerib::core::DocTypeStockEffect;
using zerib::core::readDocTypeStockEffect;
using zerib::core::UpdateStockOnHand;

namespace {

const char* const kTriggers[] = {"RKESZLET", "RKESZLETMOD", "RKESZLETTOR", "KESZLETIRANY",
                                 "KESZLETIRANYMOD"};

void switchTriggers(Connection& c, bool on) {
    for (const char* t : kTriggers)
        c.executeImmediate(std::string("ALTER TRIGGER ") + t + (on ? " ACTIVE" : " INACTIVE"));
}

TEST(UpdateStockOnHand, AddsALineAsItsTypePrescribes) {
    struct Case {
        const char* type;
        double quantity;
        bool consumption;
        int result;
        double raktaron, counter, fogyas;
        const char* counterColumn;
    } cases[] = {
        {"EBN", 5, true, 1, -5, 0, 5, "FOGLALVA"},   // a sale, counted as consumption
        {"EBN", 5, false, 1, -5, 0, 0, "FOGLALVA"},  // consumption tracking off
        {"EBR", 3, true, 1, 0, 3, 0, "V_RENDELT"},   // an order feeds its counter only
        {"BBK", 4, true, 1, 4, 0, 0, "FOGLALVA"},    // a purchase
        {"VBN", 2, true, 1, 2, 0, -2, "FOGLALVA"},   // a return lowers consumption
        {"ME-", 1, true, 1, -1, 0, 1, "FOGLALVA"},   // a type counted as consumption
        {"EBN", 0, true, -1, 0, 0, 0, "FOGLALVA"},   // nothing to add
        {"EBA", 5, true, -1, 0, 0, 0, "FOGLALVA"},   // a type without quantity effect
        {"XXX", 5, true, -1, 0, 0, 0, "FOGLALVA"},   // a type without a row
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.type) + " " + std::to_string(k.quantity));
        TestDatabase db;
        auto c = db.connect();
        auto type = readDocTypeStockEffect(*c, k.type, k.consumption);
        EXPECT_EQ(UpdateStockOnHand(*c, "1", "A", type, k.quantity, k.consumption), k.result);
        auto rows = stockRows(*c);
        auto row = rows[{"A", "1"}];
        EXPECT_DOUBLE_EQ(row["RAKTARON"], k.raktaron);
        EXPECT_DOUBLE_EQ(row[k.counterColumn], k.counter);
        EXPECT_DOUBLE_EQ(row["FOGYAS"], k.fogyas);
        // The row is created only when something was added.
        EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM KESZLET").asInteger(), k.result > 0 ? 1 : 0);
    }
}

TEST(UpdateStockOnHand, AddsToAnExistingRowAndRefusesUnknownCounters) {
    TestDatabase db;
    auto c = db.connect();
    exec(*c,
         "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, RAKTARON, ATLAGAR) "
         "VALUES ('A', '1', 10, 10, 120)");
    auto sale = readDocTypeStockEffect(*c, "EBN", true);
    EXPECT_EQ(UpdateStockOnHand(*c, "1", "A", sale, 4, true), 1);
    EXPECT_DOUBLE_EQ(stockOf(*c, "A", "1")["RAKTARON"], 6);
    EXPECT_DOUBLE_EQ(scalar(*c, "SELECT ATLAGAR FROM KESZLET").asDouble(), 120);

    DocTypeStockEffect odd{"XX1", 1, "ATLAGAR", 1, false, false};
    EXPECT_THROW(UpdateStockOnHand(*c, "1", "A", odd, 1, true), DatabaseError);
}

// What a rebuild does: reset the counters of the stock-kept articles to the opening stock
// and add every active line of the working year's documents in force, summed per warehouse,
// type and article.
void rebuildQuantities(Connection& c) {
    exec(c,
         "UPDATE KESZLET K SET FOGLALVA = 0, SZ_RENDELT = 0, V_RENDELT = 0, IDEGEN = 0, "
         "UTONLEVO = 0, FOGYAS = 0, RAKTARON = NYITOMENNY + BIZONYITO");
    std::vector<std::tuple<std::string, std::string, std::string, double>> sums;
    {
        Statement q(
            c,
            "SELECT S.RAKTAR, S.TIPUS, S.ARUKOD, SUM(S.MENNYISEG) FROM FORGSOR S "
            "JOIN FORGFEJ F ON F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT "
            "AND F.VERZIO = S.VERZIO "
            "LEFT JOIN ARU A ON A.KOD = S.ARUKOD "
            "LEFT JOIN SZ_JELLEG J ON J.KOD = A.JELLEG "
            "WHERE F.AKTIV = 'I' AND F.STORNOJEL = 'N' AND S.AKTIV = 'I' AND F.EV >= '2026' "
            "AND COALESCE(J.KESZLETES, '') IN ('I', '') "
            "GROUP BY S.RAKTAR, S.TIPUS, S.ARUKOD");
        q.open();
        while (q.fetch())
            sums.emplace_back(q.value(0).asString(), q.value(1).asString(), q.value(2).asString(),
                              q.value(3).asDouble());
    }
    for (const auto& [warehouse, type, article, quantity] : sums)
        UpdateStockOnHand(c, warehouse, article, readDocTypeStockEffect(c, type, true), quantity,
                          true);
}

// A working year's documents of many kinds, written the way the program writes them.
void writeDocuments(Connection& c) {
    header(c, "BBK", "K1");
    line(c, "BBK", "K1", 10, "1", "A", 20, "N");
    line(c, "BBK", "K1", 20, "1", "B", 8, "N");
    exec(c, "UPDATE FORGSOR SET AKTIV = 'I' WHERE TIPUS = 'BBK'");
    header(c, "EBN", "N1");
    line(c, "EBN", "N1", 10, "1", "A", 5);
    line(c, "EBN", "N1", 20, "1", "SZ", 1);
    header(c, "EBN", "N2");
    line(c, "EBN", "N2", 10, "1", "B", 2);
    header(c, "EBN", "N3", ", STORNOJEL, ALAPBIZSZ", ", 'S', 'N2'");
    line(c, "EBN", "N3", 10, "1", "B", 2);
    exec(c, "UPDATE FORGFEJ SET STORNOJEL = 'X' WHERE TIPUS = 'EBN' AND BIZONYLAT = 'N2'");
    header(c, "EBR", "R1");
    line(c, "EBR", "R1", 10, "1", "A", 6);
    header(c, "EBF", "F1");
    line(c, "EBF", "F1", 10, "1", "A", 4);
    header(c, "EBS", "S1");
    line(c, "EBS", "S1", 10, "1", "B", 1);
    header(c, "MR-", "T1");
    line(c, "MR-", "T1", 10, "1", "A", 3);
    header(c, "MR+", "T1");
    line(c, "MR+", "T1", 10, "2", "A", 3);
    header(c, "VBN", "V1", ", KESZLIRANY", ", 1");
    line(c, "VBN", "V1", 10, "1", "A", 1);
    // A superseded version: header and lines inactive.
    header(c, "BBR", "B1", ", AKTIV", ", 'N'");
    line(c, "BBR", "B1", 10, "1", "B", 9, "N");
}

TEST(StockRebuild, GivesTheStockTheTriggersKept) {
    TestDatabase db;
    auto c = db.connect();
    addArticles(*c);
    exec(*c,
         "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, RAKTARON) VALUES ('A', '1', 10, 10)");
    writeDocuments(*c);
    auto kept = stockRows(*c);
    ASSERT_FALSE(kept.empty());

    rebuildQuantities(*c);
    auto rebuilt = stockRows(*c);
    ASSERT_EQ(rebuilt.size(), kept.size());
    for (const auto& [key, row] : kept)
        for (const char* col : kQuantityColumns)
            EXPECT_NEAR(rebuilt[key][col], row[col], 1e-9)
                << key.first << "/" << key.second << " " << col;
}

// With the triggers off, documents are rewritten without touching the stock; a rebuild then
// sets it from the lines, and the triggers switched on again go on from there.
TEST(StockRebuild, DocumentsRewrittenWithTheTriggersOffAreCountedOnce) {
    TestDatabase db;
    auto c = db.connect();
    addArticles(*c);
    writeDocuments(*c);
    auto before = stockRows(*c);

    switchTriggers(*c, false);
    exec(*c, "UPDATE FORGFEJ SET AKTIV = 'N' WHERE TIPUS IN ('EBN', 'BBK')");
    exec(*c,
         "UPDATE FORGSOR S SET S.AKTIV = (SELECT AKTIV FROM FORGFEJ F WHERE F.TIPUS = S.TIPUS "
         "AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO) WHERE S.AKTIV <> 'N'");
    header(*c, "EBN", "N9");
    line(*c, "EBN", "N9", 10, "1", "A", 100);
    EXPECT_EQ(stockRows(*c).size(), before.size());
    for (const auto& [key, row] : before)
        EXPECT_DOUBLE_EQ(stockOf(*c, key.first, key.second)["RAKTARON"], row["RAKTARON"]);

    rebuildQuantities(*c);
    switchTriggers(*c, true);
    EXPECT_DOUBLE_EQ(stockOf(*c, "A", "1")["RAKTARON"], -3 + 1 - 100);
    line(*c, "EBN", "N9", 20, "1", "A", 1);
    auto kept = stockRows(*c);
    rebuildQuantities(*c);
    for (const char* col : kQuantityColumns)
        EXPECT_NEAR(stockOf(*c, "A", "1")[col],
                    kept[std::make_pair(std::string("A"), std::string("1"))][col], 1e-9)
            << col;
}

}  // namespace
