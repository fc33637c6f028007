/*
 * Checks how a posting treats the stock table: the row it reads stays locked for the caller's
 * transaction, and a posted document has its articles rebuilt through the installed stock
 * services. The lock is tried from a second connection in the same thread. The rebuild is replaced
 * by a recorder that writes nothing, so the test compares the recorded calls and expects the
 * figures in KESZLET to stay as they were.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/stockposting.h"
#include "core/stockservices.h"
#include "datfixture.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "stockpostingpeers.h"
#include "testdb.h"

using namespace zerib;
using test::StockLine;

namespace {

constexpr const char* kBookColumns =
    "ZAROMENNY, ZAROERT, ATLAGAR, ELABE, TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, "
    "EGYEBMENNY, EGYEBERT";

class StockPostingTest : public test::TdFixture {};

// The stock row a posting reads is locked for the caller's transaction until it ends: another
// workstation cannot write it meanwhile, and can once it is over.
TEST_F(StockPostingTest, AStockRowReadForAPostingStaysLockedUntilTheTransactionEnds) {
    db::ConnectionSettings impatient = database.settings();
    // The lock is held and the blocked update tried in one thread, so an unlimited wait would
    // never end; after one second the update fails instead.
    impatient.lockTimeoutSeconds = 1;
    db::Connection other("other");
    other.setSettings(impatient);
    other.connect();
    db::Statement touch(other,
                        "UPDATE KESZLET SET ZAROMENNY = 41 WHERE ARUKOD = 'A001' AND RAKTAR = '1'");
    {
        db::Transaction store(td.db1);
        core::LockStockRow(td, "A001", "1");
        EXPECT_EQ(td.q_keszlet1.FieldByName("ZAROMENNY").AsFloat(), 40);
        // The lock belongs to the transaction, not to the open query, so it must outlast this
        // Close.
        td.q_keszlet1.Close();
        EXPECT_THROW(
            {
                db::Transaction t(other);
                touch.execute();
            },
            db::EngineError);
    }
    db::Transaction t(other);
    EXPECT_NO_THROW(touch.execute());
}

struct RebuildCall {
    std::string from, to, warehouse, groups, table, dateFrom, dateTo;
    bool inCallersTransaction;
    bool operator==(const RebuildCall&) const = default;
};

TEST_F(StockPostingTest, PostDocumentToStockRebuildsEachArticleOnceInAllItsWarehouses) {
    // A001 stands in three lines of warehouse 1 and one of warehouse 3, yet one call is expected,
    // with from and to both A001 and the warehouse left empty.
    const std::vector<StockLine> lines = {{"A001", "1", 1, 3100, 0},
                                          {"A001", "1", 2, 3100, 0},
                                          {"A001", "3", 1, 3100, 0},
                                          {"A001", "1", 3, 3100, 0}};
    test::storeDocument(td.db1, "EBN", "T1", lines);
    test::storeDocument(td.db1, "EBS", "T1", lines);  // a delivery note is not booked
    const std::string before =
        column("SELECT " + std::string(kBookColumns) + " FROM KESZLET WHERE ARUKOD = 'A001'")
            .front();
    struct {
        const char* type;
        bool registered;
        std::vector<RebuildCall> calls;
    } cases[] = {
        {"EBN",
         true,
         {{"A001", "A001", "", "", "KESZLET", "", "", true}}},
        {"EBS", true, {}},
        {"EBN", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.registered ? " registered" : " nothing registered"));
        std::vector<RebuildCall> calls;
        core::StockServices services;
        // In the third case the service stays empty, and the posting must go through without a
        // rebuild.
        if (c.registered)
            services.RebuildBookStock = [&](core::Td& t, std::string_view from, std::string_view to,
                                            std::string_view warehouse, std::string_view groups,
                                            std::string_view table, std::string_view dateFrom,
                                            std::string_view dateTo) {
                // The arguments are views, so they are copied into strings that outlive the call;
                // the last field shows whether the caller's transaction was open during the
                // rebuild.
                calls.push_back({std::string(from), std::string(to), std::string(warehouse),
                                 std::string(groups), std::string(table), std::string(dateFrom),
                                 std::string(dateTo), t.db1.activeTransaction() != nullptr});
            };
        core::StockServicesInstallation installed(services);
        db::Transaction store(td.db1);
        core::PostDocumentToStock(td, c.type, "T1", 1);
        store.commit();
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_EQ(column("SELECT " + std::string(kBookColumns) + " FROM KESZLET WHERE ARUKOD = 'A001'")
                  .front(),
              before);
}

}  // namespace
