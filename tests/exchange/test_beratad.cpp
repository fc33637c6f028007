// The wage items handed over between the demo database and a wage database made here: what
// each database holds afterwards, read back through connections of their own.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "beratadfixture.h"
#include "core/altproc.h"
#include "exchange/beratad.h"
#include "platform/db/query.h"

namespace zerib::test {
namespace {

using Strings = std::vector<std::string>;

class BeratadTest : public WageFixture {
  protected:
    // The waiting items as the form reads them.
    std::vector<exchange::WageItem> readWaiting() {
        waiting.SQL().Assign({exchange::beratad_q_elober});
        waiting.Open();
        return exchange::WageItemsOf(waiting);
    }
    db::Query waiting{td.db1, "q_elober"};
};

TEST_F(BeratadTest, CopiesAndStampsExactlyTheItemsRead) {
    addItems();
    td.WageDbPath.clear();
    EXPECT_FALSE(exchange::ConnectWageDb(td));
    td.WageDbPath = wageFile;
    ASSERT_TRUE(exchange::ConnectWageDb(td));
    const auto items = readWaiting();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].ID, 2);
    EXPECT_EQ(items[1].JOGCIM, "Jutalom");
    EXPECT_DOUBLE_EQ(items[1].FT, 12500.5);

    // Another workstation adds an item after the list was read: it is neither copied nor
    // stamped, and waits for the next hand-over.
    execElsewhere(
        {"INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT) VALUES (5, '2026.12', 'Jutalom', 700)"});
    exchange::HandOverWageItems(td, items);

    const std::string today = core::TodayText();
    EXPECT_EQ(wageRows(), (Strings{"1 2026.11 Előleg 50000", "2 2026.11 Jutalom 12500.5",
                                   "3 2026.12 Előleg 30000"}));
    EXPECT_EQ(stamps(), (Strings{"1 " + today, "2 " + today, "3 " + today, "4 2025.12.20", "5 -"}));
    waiting.Close();
    EXPECT_EQ(readWaiting().size(), 1u);
}

// A failure anywhere in the hand-over leaves both databases as they were.
TEST_F(BeratadTest, AFailureChangesNeitherDatabase) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // after the items were read
        Strings wage;
    };
    const std::vector<Case> cases = {
        {"an ID the wage database holds already",
         [this] {
             wage.executeImmediate(
                 "INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT) VALUES (2, '2026.10', 'Régi', 1)");
         },
         {"2 2026.10 Régi 1"}},
        {"an item stamped meanwhile by another hand-over",
         [this] { execElsewhere({"UPDATE ELOBER SET ATAD = '2026.12.01' WHERE ID = 3"}); },
         {}},
        // Last: the trigger stays.
        {"the stamp refused after every insert",
         [this] {
             ddl("CREATE EXCEPTION E_ZARVA 'Az ELOBER zárva'");
             ddl("CREATE TRIGGER ELOBER_ZAR FOR ELOBER BEFORE UPDATE AS BEGIN "
                 "IF (NEW.ID = 3) THEN EXCEPTION E_ZARVA; END");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM ELOBER");
        wage.executeImmediate("DELETE FROM ELOBER");
        addItems();
        ASSERT_TRUE(exchange::ConnectWageDb(td));
        waiting.Close();
        const auto items = readWaiting();
        c.arrange();
        const Strings arranged = stamps();
        EXPECT_ANY_THROW(exchange::HandOverWageItems(td, items));
        EXPECT_EQ(td.db1.activeTransaction(), nullptr);
        EXPECT_EQ(td.regi.activeTransaction(), nullptr);
        EXPECT_EQ(wageRows(), c.wage);
        EXPECT_EQ(stamps(), arranged);
    }
}

}  // namespace
}  // namespace zerib::test
