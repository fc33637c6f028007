/*
 * Writes documents with their lines straight into FORGFEJ and FORGSOR, and checks the KESZLET row
 * that posting receipts must leave. storeDocument makes the rows that a posting needs,
 * peerReceipts produces the purchase lines, and expectSequentialReceipts recomputes the totals
 * from the same lines. It has to receive all receipts posted onto the opening stock, since a line
 * left out lowers the expected sums.
 */
#include "stockpostingpeers.h"

#include <gtest/gtest.h>

#include "platform/db/statement.h"

namespace zerib::test {

void storeDocument(db::Connection& c, const std::string& type, const std::string& number,
                   const std::vector<StockLine>& lines, const std::string& baseNumber) {
    // Header and lines share one transaction, so another connection does not find a header without
    // its lines.
    db::Transaction store(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "ALAPBIZSZ, BIZKELT, TELJKELT) VALUES (:tipus, :bizonylat, 1, 'I', 'N', "
                         "'2026', :alapbizsz, '2026.03.01', '2026.03.01')");
    header.setParam("tipus", type);
    header.setParam("bizonylat", number);
    header.setParam("alapbizsz", baseNumber);
    header.execute();
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, ATLAGAR, AKTIV) VALUES (:tipus, :bizonylat, 1, "
                       ":tetelsor, :raktar, :arukod, :mennyiseg, :nettoar, :atlagar, 'I')");
    // Incremented before use, so the first line is stored as TETELSOR 1.
    int lineNo = 0;
    for (const StockLine& l : lines) {
        line.setParam("tipus", type);
        line.setParam("bizonylat", number);
        line.setParam("tetelsor", ++lineNo);
        line.setParam("raktar", l.warehouse);
        line.setParam("arukod", l.article);
        line.setParam("mennyiseg", l.quantity);
        line.setParam("nettoar", l.netPrice);
        line.setParam("atlagar", l.cost);
        line.execute();
    }
    store.commit();
}

// Quantities cycle through 2, 3, 1. Peer 1's first line is 2 pieces at 2900 + 10 + 1 = 2911.
std::vector<StockLine> peerReceipts(int peer, int count) {
    std::vector<StockLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back({"A001", "1", static_cast<double>(1 + i % 3),
                         static_cast<double>(2900 + 10 * peer + i), 0});
    return lines;
}

void expectSequentialReceipts(db::Connection& c, const std::vector<StockLine>& receipts) {
    double quantity = 0, value = 0;
    for (const StockLine& l : receipts) {
        quantity += l.quantity;
        value += l.quantity * l.netPrice;
    }
    db::Statement row(c,
                      "SELECT ZAROMENNY, ZAROERT, ATLAGAR, BESZMENNY, BESZERT, RAKTARON, ELABE, "
                      "TULELAD FROM KESZLET WHERE ARUKOD = 'A001' AND RAKTAR = '1'");
    row.open();
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(row.fetch());
    EXPECT_DOUBLE_EQ(row.value(0).asDouble(), 40 + quantity);
    EXPECT_NEAR(row.value(1).asDouble(), 120000 + value, 1e-6);
    // The average is total value over total quantity: one receipt of 2 at 2911 gives 125822 / 42,
    // about 2995.76.
    EXPECT_NEAR(row.value(2).asDouble(), (120000 + value) / (40 + quantity), 1e-9);
    // The purchase columns leave out the opening 40 pieces.
    EXPECT_DOUBLE_EQ(row.value(3).asDouble(), quantity);
    EXPECT_NEAR(row.value(4).asDouble(), value, 1e-6);
    // The triggers counted the lines when they were stored; the postings left that alone.
    EXPECT_DOUBLE_EQ(row.value(5).asDouble(), 40 + quantity);
    EXPECT_EQ(row.value(6).asDouble(), 0);
    EXPECT_EQ(row.value(7).asDouble(), 0);
    row.close();
}

}  // namespace zerib::test
