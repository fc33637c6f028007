// The count entry and its check on a fresh demo database: what storing, deleting and
// accepting write, read back from LELTAR, also from a second workstation.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "stock/lelell.h"
#include "stock/lelfel.h"
#include "stock/lelkiert.h"
#include "stock/leltar.h"
#include "stock/lelures.h"
#include "stockfixture.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;
using stock::CountLineEntry;

// Warehouse "1" counted with a count of `times`: tickets T1 (A001), T2 (A002), T3 (empty).
class CountEntryTest : public StockTest {
  protected:
    CountEntryTest() { td.LoginUserCode = "ADM"; }

    void startCount(int times) {
        exec(
            "INSERT INTO LELVEZ (RAKTAR, FORDULONAP, TIPUS, ALLAPOT, SZAMOLAS, SORSZAMTOL, "
            "SORSZAMIG) VALUES ('1', '" +
            td.WorkingYear + ".12.31', 'L', 'N', " + std::to_string(times) + ", 0, 3)");
        for (const char* values :
             {"('T1', '1', 'A001', 0)", "('T2', '1', 'A002', 0)", "('T3', '1', NULL, 0)"})
            exec(std::string("INSERT INTO LELTAR (BIZONYLAT, RAKTAR, ARUKOD, MENNYISEG) VALUES ") +
                 values);
    }
    CountEntryTest& setLine(const std::string& ticket, const std::string& assignments) {
        exec("UPDATE LELTAR SET " + assignments + " WHERE BIZONYLAT = '" + ticket + "'");
        return *this;
    }
    CountLineEntry entry(const std::string& ticket, int mode, const std::string& quantity,
                         int times = 2) {
        CountLineEntry line;
        line.warehouse = "1";
        line.mode = mode;
        line.countTimes = times;
        line.ticket = ticket;
        const Lines stored =
            column("SELECT COALESCE(ARUKOD, '') FROM LELTAR WHERE BIZONYLAT = '" + ticket + "'");
        line.storedArticle = stored.empty() ? "" : stored[0];
        line.article = line.storedArticle;
        line.quantityText = quantity;
        return line;
    }
    // "article q1 r1 q2 r2 q3 r3" of a ticket, "-" for NULL.
    std::string line(const std::string& ticket) {
        const Lines rows = column(
            "SELECT COALESCE(ARUKOD, '-') || ' ' || COALESCE(CAST(MENNYISEG AS INTEGER), -1) || ' "
            "' "
            "|| COALESCE(ROGZITO, '-') || ' ' || COALESCE(CAST(MENNYISEG2 AS INTEGER), -1) || ' ' "
            "|| COALESCE(ROGZITO2, '-') || ' ' || COALESCE(CAST(MENNYISEG3 AS INTEGER), -1) || ' ' "
            "|| COALESCE(ROGZITO3, '-') FROM LELTAR WHERE BIZONYLAT = '" +
            ticket + "'");
        return rows.empty() ? "(none)" : rows[0];
    }
};

TEST_F(CountEntryTest, AStoreWritesTheColumnsOfItsMode) {
    struct Case {
        const char* name;
        int times;
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {"single count, first entry", 1, 1, "A001 5 ADM 5 ADM 5 ADM"},
        {"first count", 2, 1, "A001 5 ADM -1 - -1 -"},
        {"control count", 2, 2, "A001 0 - 5 ADM -1 -"},
        {"accepted quantity", 2, 3, "A001 0 - -1 - 5 ADM"},
    };
    startCount(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLine("T1",
                "MENNYISEG = 0, ROGZITO = NULL, MENNYISEG2 = NULL, ROGZITO2 = NULL, "
                "MENNYISEG3 = NULL, ROGZITO3 = NULL");
        const stock::StoreOutcome outcome =
            stock::StoreCountLine(td, entry("T1", c.mode, "5", c.times));
        EXPECT_TRUE(outcome.stored);
        EXPECT_EQ(line("T1"), c.expected);
    }
    EXPECT_TRUE(messages.empty());
}

// Both workstations read the line before either stores: each keeps the other's count.
TEST_F(CountEntryTest, TwoWorkstationsEnteringTwoModesKeepBothCounts) {
    startCount(2);
    core::Td other;
    other.db1.setSettings(database.settings());
    other.db1.connect();
    other.LoginUserCode = "KOV";
    const CountLineEntry first = entry("T1", stock::FirstCountMode, "7");
    const CountLineEntry control = entry("T1", stock::ControlCountMode, "9");
    EXPECT_TRUE(stock::StoreCountLine(td, first).stored);
    EXPECT_TRUE(stock::StoreCountLine(other, control).stored);
    EXPECT_EQ(line("T1"), "A001 7 ADM 9 KOV -1 -");
}

// Two workstations add the same article at once: the other one's line is written under the
// count's lock and not yet committed when this one stores. This one's check runs under the
// lock too, so it finds the article on the other's ticket once that is in, and the article is
// not counted on two tickets (the evaluation would add both counts).
TEST_F(CountEntryTest, AnArticleAddedAtOnceOnTwoWorkstationsLandsOnOneTicket) {
    startCount(2);
    core::Td other;
    other.db1.setSettings(database.settings());
    other.db1.connect();
    other.LoginUserCode = "KOV";
    CountLineEntry added = entry("", stock::FirstCountMode, "4");
    added.newLine = true;
    added.article = "B001";
    stock::StoreOutcome outcome{true, "not run"};
    {
        db::Transaction holding(other.db1);
        ASSERT_TRUE(stock::LockOpenCount(other, "1"));
        db::Statement(other.db1,
                      "INSERT INTO LELTAR (BIZONYLAT, RAKTAR, ARUKOD, MENNYISEG, ROGZITO) VALUES "
                      "('T9', '1', 'B001', 5, 'KOV')")
            .execute();
        std::thread here([&] { outcome = stock::StoreCountLine(td, added); });
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        holding.commit();
        here.join();
    }
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(messages, Lines{"Ez a cikk már szerepel a T9 bizonylaton, 5 mennyiséggel."});
    EXPECT_EQ(column("SELECT BIZONYLAT FROM LELTAR WHERE ARUKOD = 'B001'"), Lines{"T9"});
}

TEST_F(CountEntryTest, ANewLineLandsInTheColumnOfItsMode) {
    startCount(2);
    CountLineEntry added = entry("", stock::ControlCountMode, "4");
    added.newLine = true;
    added.article = "B001";
    const stock::StoreOutcome outcome = stock::StoreCountLine(td, added);
    ASSERT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.ticket, td.WorkingYear.substr(2, 2) + "00001");
    EXPECT_EQ(line(outcome.ticket), "B001 0 - 4 ADM 0 -");
    EXPECT_EQ(column("SELECT RAKTAR FROM LELTAR WHERE BIZONYLAT = '" + outcome.ticket + "'"),
              Lines{"1"});
}

TEST_F(CountEntryTest, ANewLineWithoutATicketNumberStoresNothing) {
    startCount(2);
    CountLineEntry added = entry("", stock::FirstCountMode, "4");
    added.newLine = true;
    added.article = "B001";
    ASSERT_TRUE(stock::StoreCountLine(td, added).stored);
    // The next number no longer fits the ticket column.
    exec("UPDATE SORSZAM SET UTOLSO = 99999 WHERE FAJTA = 'LELTAR'");
    added.article = "B002";
    EXPECT_FALSE(stock::StoreCountLine(td, added).stored);
    EXPECT_EQ(column("SELECT COUNT(*) FROM LELTAR"), Lines{"4"});
    EXPECT_EQ(column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'LELTAR'"), Lines{"99999"});
}

TEST_F(CountEntryTest, TheLineCheckStopsStoringWithItsMessages) {
    struct Case {
        const char* name;
        const char* ticket;
        const char* article;
        const char* quantity;
        std::string message;  // empty: stored
        const char* stored;
    };
    startCount(2);
    setLine("T2", "MENNYISEG = 3");
    const Case cases[] = {
        {"quantity no number", "T1", "A001", "12x", "A mennyiség rossz.\r", "A001 0 - -1 - -1 -"},
        {"quantity and article", "T1", "NINCS", "x",
         "A mennyiség rossz.\rAz árukód nincs a "
         "törzsben.\r",
         "A001 0 - -1 - -1 -"},
        {"article on another ticket", "T1", "A002", "1",
         "Ez a cikk már szerepel a T2 bizonylaton, 3 mennyiséggel.", "A001 0 - -1 - -1 -"},
        {"quantity no number on an empty ticket", "T3", "B001", "abc", "A mennyiség rossz.\r",
         "- 0 - -1 - -1 -"},
        // An empty ticket takes the article typed for it, wherever else it was counted.
        {"empty ticket", "T3", "A002", "2", "", "A002 2 ADM -1 - -1 -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        CountLineEntry typed = entry(c.ticket, stock::FirstCountMode, c.quantity);
        typed.article = c.article;
        EXPECT_EQ(stock::StoreCountLine(td, typed).stored, c.message.empty());
        EXPECT_EQ(messages, c.message.empty() ? Lines{} : Lines{c.message});
        EXPECT_EQ(line(c.ticket), c.stored);
    }
}

TEST_F(CountEntryTest, DeletingAsksTwiceInTheFirstCountOnly) {
    struct Case {
        const char* name;
        int mode;
        std::vector<int> answers;
        std::size_t questions;
        bool deleted;
    };
    const Case cases[] = {
        {"control count", 2, {}, 0, false},       {"accepted quantity", 3, {}, 0, false},
        {"first question Nem", 1, {1}, 1, false}, {"second question Nem", 1, {0, 1}, 2, false},
        {"both Igen", 1, {0, 0}, 2, true},
    };
    startCount(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        answers = c.answers;
        EXPECT_EQ(stock::DeleteCountLine(td, "1", "T3", c.mode), c.deleted);
        EXPECT_EQ(questions.size(), c.questions);
        EXPECT_EQ(line("T3") == "(none)", c.deleted);
    }
    EXPECT_EQ(questions[0],
              "Csak az üres leltárjegyre felvitt adatot szabad törölni a leltárból.\rBiztosan "
              "törölni akarja?");
    EXPECT_EQ(questions[1],
              "Nagyon nem kéne törölni a leltárból.\rEgészen biztosan törölni akarja?");
}

// The count is read again under its lock where a line is written: a window that took the
// count before another workstation started it again from empty, or posted it, stores,
// deletes and accepts nothing and says so. Started again, the ticket it shows is gone (its update
// would write nothing and tell it stored) and a new line would belong to no count; posted, the
// count is counted on no more.
TEST_F(CountEntryTest, ACountStartedAgainOrPostedSinceTheWindowTookItTakesNoLine) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"started again from empty", [&] { stock::RestartFromEmpty(td, "1", "N"); }},
        {"posted",
         [&] {
             const stock::WarehouseCheck check = stock::CheckEvaluationWarehouse(td, "1");
             ASSERT_TRUE(check.count) << check.message;
             ASSERT_FALSE(
                 stock::RunEvaluation(td, {*check.count, stock::PriceChoice::Average, true})
                     .stopped);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCount(2);
        const CountLineEntry typed = entry("T1", stock::FirstCountMode, "7");
        CountLineEntry added = entry("", stock::FirstCountMode, "4");
        added.newLine = true;
        added.article = "K001";  // on no ticket of the warehouse, also after the posting
        // T2 counted 5 twice, not accepted yet.
        setLine("T2", "MENNYISEG = 5, ROGZITO = 'ADM', MENNYISEG2 = 5, ROGZITO2 = 'KOV'");
        c.meanwhile();
        const std::string tickets =
            "SELECT BIZONYLAT || ' ' || COALESCE(ARUKOD, '') || ' ' || COALESCE(MENNYISEG, -1) "
            "|| ' ' || COALESCE(MENNYISEG3, -1) FROM LELTAR ORDER BY 1";
        const Lines before = column(tickets);
        messages.clear();
        answers = {0, 0};
        EXPECT_FALSE(stock::StoreCountLine(td, typed).stored);
        EXPECT_FALSE(stock::StoreCountLine(td, added).stored);
        EXPECT_FALSE(stock::DeleteCountLine(td, "1", "T3", stock::FirstCountMode));
        EXPECT_EQ(stock::AcceptEqualCounts(td, "1"), -1);
        EXPECT_EQ(column(tickets), before);
        EXPECT_EQ(messages, Lines(4, std::string(stock::CountChangedMessage)));
        exec("DELETE FROM LELTAR");
        exec("DELETE FROM LELVEZ");
    }
}

TEST_F(CountEntryTest, EqualCountsAreAcceptedOnceAndAgainWhenTheFirstCountChanged) {
    startCount(2);
    setLine("T1", "MENNYISEG = 4, ROGZITO = 'ADM', MENNYISEG2 = 4, ROGZITO2 = 'KOV'");
    setLine("T2", "MENNYISEG = 4, ROGZITO = 'ADM', MENNYISEG2 = 5, ROGZITO2 = 'KOV'");
    // Equal, but the control count was never recorded.
    setLine("T3", "ARUKOD = 'B001', MENNYISEG = 0, ROGZITO = 'ADM', MENNYISEG2 = 0");
    EXPECT_EQ(stock::AcceptEqualCounts(td, "1"), 1);
    EXPECT_EQ(stock::AcceptEqualCounts(td, "1"), 0);
    EXPECT_EQ(line("T1"), "A001 4 ADM 4 KOV 4 ADM");
    EXPECT_EQ(line("T2"), "A002 4 ADM 5 KOV -1 -");
    EXPECT_EQ(stock::AcceptedLinesText(0), "0 sor elfogadtunk.");

    // Both counts typed again as 6: the line is accepted anew, by whoever accepts now.
    setLine("T1", "MENNYISEG = 6, MENNYISEG2 = 6");
    td.LoginUserCode = "KOV";
    EXPECT_EQ(stock::AcceptEqualCounts(td, "1"), 1);
    EXPECT_EQ(line("T1"), "A001 6 ADM 6 KOV 6 KOV");
}

}  // namespace
}  // namespace zerib::test
