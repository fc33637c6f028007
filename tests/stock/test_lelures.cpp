// The stocktaking preparation on a fresh demo database: the count's control row, its tickets
// and their numbers read back from LELVEZ, LELTAR and SORSZAM.

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "stock/leltar.h"
#include "stock/lelures.h"
#include "stockfixture.h"

namespace zerib::test {
namespace {

using stock::PreparationRequest;
using stock::PreparationResult;
using Lines = std::vector<std::string>;

class StocktakingPreparationTest : public StockTest {
  protected:
    StocktakingPreparationTest() { td.LoginUserCode = "ADM"; }

    // A ticket of the preparation with the counter value n.
    std::string ticket(int n) {
        return td.WorkingYear.substr(2, 2) + core::OwnSiteLetter(td) +
               std::string(4 - std::to_string(n).size(), '0') + std::to_string(n);
    }
    PreparationRequest request(const std::string& warehouse, const std::string& empty = "") {
        PreparationRequest r;
        r.warehouse = warehouse;
        r.kind = 'L';
        r.cutoffDate = td.WorkingYear + ".12.31";
        r.emptyWanted = empty;
        r.countTimes = "1";
        return r;
    }
    PreparationRequest continued(const std::string& warehouse, const std::string& empty) {
        PreparationRequest r = request(warehouse, empty);
        r.continued = true;
        return r;
    }
    // What "&Indul" does around the preview.
    PreparationResult run(const PreparationRequest& r) {
        PreparationResult result = stock::RunPreparation(td, r);
        if (!result.stopped && result.markPrinted)
            stock::MarkCountPrinted(td, r.warehouse, r.kind, result.firstNumber, result.lastNumber);
        return result;
    }
    // "ticket article" of every ticket of the warehouse, in ticket order.
    Lines tickets(const std::string& warehouse) {
        return column(
            "SELECT BIZONYLAT || ' ' || COALESCE(ARUKOD, '') FROM LELTAR "
            "WHERE RAKTAR = '" +
            warehouse + "' ORDER BY BIZONYLAT");
    }
    Lines count(const std::string& warehouse) {
        return column(
            "SELECT ALLAPOT || ' ' || TIPUS || ' ' || COALESCE(SORSZAMTOL, -1) || ' ' || "
            "COALESCE(SORSZAMIG, -1) || ' ' || SZAMOLAS || ' ' || SORREND FROM LELVEZ "
            "WHERE RAKTAR = '" +
            warehouse + "'");
    }
    int counterLast() {
        const Lines last = column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'LELTAR'");
        return last.empty() ? 0 : std::stoi(last[0]);
    }
};

TEST_F(StocktakingPreparationTest, ANewCountMakesOneTicketPerArticleAndTheEmptyOnesAtTheEnd) {
    ASSERT_FALSE(core::OwnSiteLetter(td).empty());
    EXPECT_EQ(stock::TicketNumberWidth(td), 7);

    PreparationResult result = stock::RunPreparation(td, request("1", "2"));
    ASSERT_FALSE(result.stopped);
    // Until the tickets were shown the count stays started.
    EXPECT_EQ(count("1"), Lines{"I L -1 -1 1 0"});
    EXPECT_EQ(tickets("1"), (Lines{ticket(1) + " A001", ticket(2) + " A002", ticket(3) + " B001",
                                   ticket(4) + " B002", ticket(5) + " ", ticket(6) + " "}));
    EXPECT_TRUE(result.print);
    EXPECT_EQ(result.printFrom, ticket(0));
    EXPECT_EQ(result.printTo, ticket(6));
    EXPECT_TRUE(result.markPrinted);

    stock::MarkCountPrinted(td, "1", 'L', result.firstNumber, result.lastNumber);
    EXPECT_EQ(count("1"), Lines{"N L 0 6 1 0"});
    EXPECT_EQ(column("SELECT LISTAZO || ' ' || LISTADATE FROM LELVEZ"),
              Lines{"ADM " + core::TodayText()});

    // The print query reads the range back with the articles, the empty tickets last.
    db::Query q(td.db1, "q_lelures");
    stock::OpenTicketPrintQuery(q, "1", ticket(2), ticket(5));
    Lines printed;
    for (q.First(); !q.Eof(); q.Next())
        printed.push_back(q.FieldByName("BIZONYLAT").AsString() + " " +
                          q.FieldByName("NEV").AsString());
    EXPECT_EQ(printed, (Lines{ticket(2) + " Fúrógép 750 W", ticket(3) + " Ragasztó",
                              ticket(4) + " Falfesték fehér", ticket(5) + " "}));
}

// Two workstations prepare the count of one warehouse at once: this one has written the count's
// row and is about to draw its tickets when the other starts. The other waits for them, then
// goes on with that count, so the warehouse has one open count and every article one ticket
// (the evaluation adds up the counts of an article's tickets).
TEST_F(StocktakingPreparationTest, TwoWorkstationsPreparingAtOnceMakeOneCount) {
    core::Td other;
    other.db1.setSettings(database.settings());
    other.db1.connect();
    other.LoginUserCode = "KOV";
    other.WorkingYear = td.WorkingYear;
    other.DocNumberWidth = td.DocNumberWidth;
    std::promise<void> reached, goOn;
    std::future<void> goOnSaid = goOn.get_future();
    bool paused = false;
    stock::PreparationProgress progress;
    progress.step = [&] {
        if (paused) return;
        paused = true;
        reached.set_value();
        goOnSaid.wait_for(std::chrono::milliseconds(1500));
    };
    std::exception_ptr failure;
    std::thread here([&] {
        try {
            stock::RunPreparation(td, request("1"), progress);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    reached.get_future().wait();
    try {
        stock::RunPreparation(other, request("1"));
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    goOn.set_value();
    here.join();
    if (failure) std::rethrow_exception(failure);
    EXPECT_EQ(column("SELECT COUNT(*) FROM LELVEZ WHERE RAKTAR = '1'"), Lines{"1"});
    EXPECT_EQ(column("SELECT ARUKOD FROM LELTAR WHERE RAKTAR = '1' GROUP BY ARUKOD HAVING "
                     "COUNT(*) > 1"),
              Lines{});
    EXPECT_FALSE(tickets("1").empty());
}

TEST_F(StocktakingPreparationTest, WhichArticlesGetATicketAndInWhichOrder) {
    // K001 has a stock row in warehouse 1 with nothing on it; S001 is on a supplier order; A002
    // has a row only in warehouse 3 after this.
    exec(
        "INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, SZ_RENDELT, V_RENDELT) "
        "VALUES ('K001', '1', 0, 0, 0)");
    exec(
        "INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, SZ_RENDELT, V_RENDELT) "
        "VALUES ('S001', '1', 0, 3, 0)");
    exec("DELETE FROM KESZLET WHERE ARUKOD = 'A002' AND RAKTAR = '1'");
    struct Case {
        bool allArticles;
        int order;
        Lines articles;
    };
    const Case cases[] = {
        {false, 0, {"A001", "B001", "B002", "S001"}},
        {true, 0, {"A001", "B001", "B002", "K001", "S001"}},
        {true, 1, {"K001", "A001", "S001", "B001", "B002"}},
        {false, 2, {"A001", "B002", "S001", "B001"}},
        {false, 3, {"A001", "S001", "B002", "B001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allArticles) + " " + std::to_string(c.order));
        exec("DELETE FROM LELTAR");
        exec("DELETE FROM LELVEZ");
        PreparationRequest r = request("1");
        r.allArticles = c.allArticles;
        r.order = c.order;
        ASSERT_FALSE(run(r).stopped);
        EXPECT_EQ(column("SELECT ARUKOD FROM LELTAR ORDER BY BIZONYLAT"), c.articles);
        EXPECT_EQ(column("SELECT SORREND FROM LELVEZ"), Lines{std::to_string(c.order)});
    }
}

TEST_F(StocktakingPreparationTest, ARestartFromEmptyReissuesNoNumberAndLeavesOtherWarehouses) {
    run(request("1"));
    run(request("3"));
    const Lines other = tickets("3");
    EXPECT_EQ(other, (Lines{ticket(5) + " A001", ticket(6) + " K001"}));

    const std::optional<stock::OpenCount> open = stock::FindOpenCount(td, "1");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->state, "N");
    stock::RestartFromEmpty(td, "1", open->state);
    EXPECT_TRUE(count("1").empty());
    EXPECT_TRUE(tickets("1").empty());
    EXPECT_EQ(counterLast(), 6);

    run(request("1"));
    EXPECT_EQ(tickets("1"), (Lines{ticket(7) + " A001", ticket(8) + " A002", ticket(9) + " B001",
                                   ticket(10) + " B002"}));
    EXPECT_EQ(tickets("3"), other);
    EXPECT_EQ(count("3"), Lines{"N L 0 6 1 0"});
    const Lines all = column("SELECT BIZONYLAT FROM LELTAR");
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
}

TEST_F(StocktakingPreparationTest, AContinuedRunMakesOnlyWhatIsMissing) {
    run(request("1", "1"));  // four articles and one empty ticket: 1 to 5
    struct Case {
        const char* name;
        std::string emptyWanted;
        bool secondTicketForA001;
        Lines madeNow;  // articles of the tickets after number 5
        bool reprintTyped;
    };
    const Case cases[] = {
        {"fewer empty tickets than wanted", "3", false, {"", ""}, false},
        {"as many empty tickets as wanted", "1", false, {}, true},
        {"more empty tickets than wanted", "0", false, {}, true},
        {"an article also found on an empty ticket", "1", true, {"A001", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM LELTAR WHERE BIZONYLAT > '" + ticket(5) + "'");
        exec("UPDATE LELTAR SET ARUKOD = " + std::string(c.secondTicketForA001 ? "'A001'" : "''") +
             " WHERE BIZONYLAT = '" + ticket(5) + "'");
        exec("UPDATE SORSZAM SET UTOLSO = 5 WHERE FAJTA = 'LELTAR'");
        PreparationRequest r = continued("1", c.emptyWanted);
        r.firstTicket = ticket(2);
        r.lastTicket = ticket(3);
        const PreparationResult result = run(r);
        ASSERT_FALSE(result.stopped);
        EXPECT_EQ(column("SELECT ARUKOD FROM LELTAR WHERE BIZONYLAT > '" + ticket(5) +
                         "' ORDER BY BIZONYLAT"),
                  c.madeNow);
        EXPECT_TRUE(result.print);
        if (c.reprintTyped) {
            EXPECT_EQ(result.printFrom, ticket(2));
            EXPECT_EQ(result.printTo, ticket(3));
            EXPECT_FALSE(result.markPrinted);
        } else {
            EXPECT_EQ(result.printFrom, ticket(0));
            EXPECT_EQ(result.printTo, ticket(5 + static_cast<int>(c.madeNow.size())));
        }
    }
    // The count was printed by its first run; the continued ones leave its row as it was.
    EXPECT_EQ(count("1"), Lines{"N L 0 5 1 0"});
}

TEST_F(StocktakingPreparationTest, BoughtTicketFormsRecordOnlyTheTypedRange) {
    PreparationRequest r = request("1");
    r.kind = 'N';
    r.firstTicket = "100";
    r.lastTicket = "250";
    const PreparationResult result = run(r);
    EXPECT_FALSE(result.print);
    EXPECT_EQ(count("1"), Lines{"N N 100 250 1 0"});
    EXPECT_TRUE(tickets("1").empty());
    EXPECT_EQ(counterLast(), 0);
}

TEST_F(StocktakingPreparationTest, NothingIsWrittenWhenARunCannotGoOn) {
    // The counter stays locked: the busy question is answered "Megszakít".
    exec("INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO, FOGLALT) VALUES ('LELTAR', '" +
         td.WorkingYear + "', '" + td.SiteCode + "', 1, 0, 'MÁSIK 2026.12.13 10:00')");
    answers = {1};
    EXPECT_TRUE(stock::RunPreparation(td, request("1", "2")).stopped);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("kulcsú tétel foglalt"), std::string::npos) << questions[0];
    EXPECT_TRUE(count("1").empty());
    EXPECT_TRUE(tickets("1").empty());
    EXPECT_EQ(counterLast(), 0);

    // A count number that is no integer is refused before anything is written.
    exec("DELETE FROM SORSZAM WHERE FAJTA = 'LELTAR'");
    PreparationRequest r = request("1");
    r.countTimes = "2x";
    EXPECT_TRUE(stock::RunPreparation(td, r).stopped);
    EXPECT_EQ(messages, Lines{"'2x' nem érvényes egész szám."});
    EXPECT_TRUE(count("1").empty());
    EXPECT_TRUE(tickets("1").empty());
}

TEST_F(StocktakingPreparationTest, TicketNumbersInBothFormsAtTheColumnWidth) {
    int number = 0;
    EXPECT_EQ(stock::DrawPreparedTicket(td, 7, number), ticket(1));
    EXPECT_EQ(stock::DrawAddedLine(td, 7, number), td.WorkingYear.substr(2, 2) + "00002");
    EXPECT_EQ(number, 2);
    EXPECT_EQ(stock::AddedLineText(td, 2, 7), td.WorkingYear.substr(2, 2) + "00002");
    // The posting documents draw from counters of their own, formatted by the company's mask.
    int surplus = 0, shortage = 0;
    EXPECT_EQ(stock::DrawPostingNumber(td, true, surplus),
              core::FormatDocNumberMask(td, 1, td.DocNumberMask, core::OwnSiteLetter(td), "ML+"));
    EXPECT_EQ(stock::DrawPostingNumber(td, false, shortage),
              core::FormatDocNumberMask(td, 1, td.DocNumberMask, core::OwnSiteLetter(td), "ML-"));
    EXPECT_EQ(surplus + shortage, 2);
    EXPECT_EQ(column("SELECT FAJTA || ' ' || UTOLSO FROM SORSZAM WHERE FAJTA LIKE 'LELTAR%' "
                     "ORDER BY FAJTA"),
              (Lines{"LELTAR 2", "LELTAR+ 1", "LELTAR- 1"}));
    // A wider column gives wider numbers, up to ten characters.
    ddl("ALTER TABLE LELTAR ALTER BIZONYLAT TYPE VARCHAR(12)");
    EXPECT_EQ(stock::TicketNumberWidth(td), 10);
    EXPECT_EQ(stock::PreparedTicketText(td, 3, 10),
              td.WorkingYear.substr(2, 2) + core::OwnSiteLetter(td) + "0000003");
}

}  // namespace
}  // namespace zerib::test
