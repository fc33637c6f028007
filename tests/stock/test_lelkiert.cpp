// The stocktaking evaluation and posting on a fresh demo database: the surplus and shortage
// documents, the book stock and the count read back from Firebird, and a posting stopped
// part-way or declined leaving everything as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/stockservices.h"
#include "stock/cmerleg.h"
#include "stock/lelkiert.h"
#include "stock/lelures.h"
#include "stock/stockregistration.h"
#include "stockfixture.h"
#include "storedentry.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

// Warehouse "1" of the demo: A001 40, A002 10, B001 100, B002 25 on the book; K001 has no
// stock row there. The count is entered and accepted ticket by ticket.
class StocktakingPostingTest : public StockTest {
  protected:
    StocktakingPostingTest() {
        td.LoginUserCode = "ADM";
        stock::RegisterStockServices();
        exec("INSERT INTO LELVEZ (RAKTAR, FORDULONAP, TIPUS, ALLAPOT, SZAMOLAS) VALUES ('1', '" +
             td.WorkingYear + ".12.31', 'L', 'F', 2)");
    }

    void ticket(const std::string& number, const std::string& article, double counted) {
        const std::string q = std::to_string(counted);
        exec(
            "INSERT INTO LELTAR (BIZONYLAT, RAKTAR, ARUKOD, MENNYISEG, ROGZITO, MENNYISEG2, "
            "ROGZITO2, MENNYISEG3, ROGZITO3) VALUES ('" +
            number + "', '1', '" + article + "', " + q + ", 'ADM', " + q + ", 'ADM', " + q +
            ", 'ADM')");
    }

    stock::EvaluationResult run(bool post, stock::PriceChoice price = stock::PriceChoice::Average) {
        const stock::WarehouseCheck check = stock::CheckEvaluationWarehouse(td, "1");
        EXPECT_TRUE(check.count) << check.message;
        return stock::RunEvaluation(td, {*check.count, price, post});
    }

    // "type article quantity price" of every posting line.
    Lines postingLines() {
        return column(
            "SELECT S.TIPUS || ' ' || S.ARUKOD || ' ' || CAST(S.MENNYISEG AS INTEGER) || ' ' || "
            "CAST(S.NETTOAR AS INTEGER) FROM FORGSOR S WHERE S.TIPUS LIKE 'ML%' "
            "ORDER BY S.TIPUS, S.ARUKOD");
    }
    std::string book(const std::string& article) {
        const Lines r = column(
            "SELECT CAST(RAKTARON AS INTEGER) FROM KESZLET WHERE RAKTAR = '1' AND ARUKOD = '" +
            article + "'");
        return r.empty() ? "-" : r[0];
    }
    std::string countState() { return column("SELECT ALLAPOT FROM LELVEZ WHERE RAKTAR = '1'")[0]; }
    // Everything a posting touches.
    Lines snapshot() {
        Lines all;
        for (const char* sql : {"SELECT TIPUS || BIZONYLAT FROM FORGFEJ ORDER BY 1",
                                "SELECT TIPUS || BIZONYLAT || TETELSOR FROM FORGSOR ORDER BY 1",
                                "SELECT FAJTA || ' ' || UTOLSO FROM SORSZAM ORDER BY 1",
                                "SELECT ARUKOD || RAKTAR || ' ' || RAKTARON || ' ' || ZAROERT FROM "
                                "KESZLET ORDER BY 1",
                                "SELECT BIZONYLAT || ARUKOD FROM LELTAR ORDER BY 1",
                                "SELECT RAKTAR || ALLAPOT FROM LELVEZ ORDER BY 1"})
            for (const std::string& row : column(sql)) all.push_back(row);
        return all;
    }
    // The whole count: an equal count, a negative book counted 0, an article without a
    // ticket, one on two tickets, and one found without a stock row.
    void fullCount() {
        setOpening("A002", "1", -5, 0, 19000);
        setOpening("B002", "1", 10, 40000, 4000);
        ticket("T01", "A001", 40);
        ticket("T02", "A002", 0);
        ticket("T03", "B002", 3);
        ticket("T04", "K001", 4);
        ticket("T05", "B002", 4);
    }

    core::StockServicesInstallation keepServices_{core::StockServices{}};
};

TEST_F(StocktakingPostingTest, PostingBooksEachArticlesDifferenceOnce) {
    fullCount();
    const stock::EvaluationResult result = run(true);
    ASSERT_FALSE(result.stopped);
    // K001 is valued at its list purchase price, as the documents would price a surplus.
    EXPECT_EQ(postingLines(), (Lines{"ML+ A002 5 19000", "ML+ K001 4 2500", "ML- B001 100 600",
                                     "ML- B002 3 4000"}));
    struct Case {
        const char* article;
        const char* book;
    };
    for (const Case& c : {Case{"A001", "40"}, Case{"A002", "0"}, Case{"B001", "0"},
                          Case{"B002", "7"}, Case{"K001", "4"}})
        EXPECT_EQ(book(c.article), c.book) << c.article;
    EXPECT_EQ(countState(), "L");
    // The zero line of the article not found carries the count's recorder.
    EXPECT_EQ(column("SELECT CAST(MENNYISEG3 AS INTEGER) || ROGZITO3 FROM LELTAR WHERE ARUKOD = "
                     "'B001'"),
              Lines{"0ADM"});
    EXPECT_EQ(column("SELECT TIPUS || ' ' || CAST(NETTOERT AS INTEGER) || ' ' || CAST(BRUTTOFT "
                     "AS INTEGER) || ' ' || TELJKELT || ' ' || KOMMENT || ' ' || TELEPHELY || ' ' "
                     "|| DEFAULT_AR FROM FORGFEJ WHERE TIPUS LIKE 'ML%' ORDER BY TIPUS"),
              (Lines{"ML+ 105000 105000 " + td.WorkingYear + ".12.31 LELTÁR 1 01 ATLAGAR",
                     "ML- 72000 72000 " + td.WorkingYear + ".12.31 LELTÁR 1 01 ATLAGAR"}));
    EXPECT_EQ(column("SELECT TETELSOR FROM FORGSOR WHERE TIPUS = 'ML-' ORDER BY 1"),
              (Lines{"10", "20"}));
    // Each difference is booked at the value its document states: the book's other movements
    // and the posting lines' quantity × price.
    EXPECT_EQ(column("SELECT K.ARUKOD || ' ' || CAST(K.EGYEBERT AS INTEGER) || ' ' || "
                     "CAST((SELECT SUM(B.KKESZLET * S.MENNYISEG * S.NETTOAR) FROM FORGSOR S JOIN "
                     "SZ_BIZTIP B ON B.KOD = S.TIPUS WHERE S.TIPUS LIKE 'ML%' AND S.ARUKOD = "
                     "K.ARUKOD AND S.RAKTAR = K.RAKTAR) AS INTEGER) FROM KESZLET K WHERE "
                     "K.RAKTAR = '1' AND K.ARUKOD IN ('A002', 'B001', 'B002', 'K001') ORDER BY 1"),
              (Lines{"A002 95000 95000", "B001 -60000 -60000", "B002 -12000 -12000",
                     "K001 10000 10000"}));
}

TEST_F(StocktakingPostingTest, OnlyShortagesMakeOnlyAShortageDocument) {
    ticket("T01", "A001", 30);
    ticket("T02", "A002", 10);
    ticket("T03", "B001", 100);
    ticket("T04", "B002", 25);
    const stock::EvaluationResult result = run(true);
    EXPECT_TRUE(result.surplusNumber.empty());
    EXPECT_EQ(column("SELECT TIPUS FROM FORGFEJ WHERE TIPUS LIKE 'ML%'"), Lines{"ML-"});
    EXPECT_EQ(postingLines(), Lines{"ML- A001 10 3000"});
}

TEST_F(StocktakingPostingTest, AListRunShowsTheDifferencesAndKeepsTheCountOpen) {
    fullCount();
    const stock::EvaluationResult result = run(false);
    ASSERT_FALSE(result.stopped);
    EXPECT_TRUE(column("SELECT TIPUS FROM FORGFEJ WHERE TIPUS LIKE 'ML%'").empty());
    Lines shown;
    for (const stock::EvaluationRow& r : result.rows)
        shown.push_back(r.ticket.substr(0, 1) + r.article + " " +
                        std::to_string(static_cast<int>(r.surplus)) + " " +
                        std::to_string(static_cast<int>(r.shortage)));
    // The zero line's ticket is numbered by the year, before the typed "T" tickets.
    EXPECT_EQ(shown, (Lines{td.WorkingYear.substr(2, 1) + "B001 0 100", "TA001 0 0", "TA002 5 0",
                            "TB002 0 3", "TK001 4 0", "TB002 0 0"}));
    stock::MarkCountEvaluated(td, "1");
    EXPECT_EQ(countState(), "K");
}

// The count is read again under its lock where it is evaluated: a window that picked the
// warehouse before another workstation posted the count, or started it again, runs nothing on
// it, neither the list nor the posting. Posted, a sale back-dated before the cut-off date moves
// the book since, which a second posting would book as a count difference (A001: 40 counted,
// 38 on the book); started again from empty, no ticket is left and a posting would book the
// whole stock as missing; started again on another cut-off date, the fresh tickets are not
// counted yet.
TEST_F(StocktakingPostingTest, ACountChangedSinceTheWarehouseWasPickedIsNotRun) {
    fullCount();
    StoredDocuments stored(td);
    const auto prepare = [this](const std::string& cutoff) {
        stock::PreparationRequest r;
        r.warehouse = "1";
        r.kind = 'L';
        r.cutoffDate = day(cutoff);
        r.countTimes = "1";
        ASSERT_FALSE(stock::RunPreparation(td, r).stopped);
    };
    const auto openState = [this] {
        return column("SELECT ALLAPOT FROM LELVEZ WHERE RAKTAR = '1' AND ALLAPOT <> 'L'").at(0);
    };
    struct Case {
        const char* what;
        std::function<void()> before, meanwhile;
        std::string message;
    };
    const std::string closed = "A raktár leltározása befejeződött.";
    const Case cases[] = {
        {"posted, then a back-dated sale", [] {},
         [&] {
             ASSERT_FALSE(run(true).stopped);
             StoreSale(stored, day("06.01"), {{"A001", 2, 4000}});
         },
         closed},
        {"started again from empty", [&] { prepare("12.31"); },
         [&] { stock::RestartFromEmpty(td, "1", openState()); }, closed},
        {"started again on another cut-off date", [&] { prepare("12.31"); },
         [&] {
             stock::RestartFromEmpty(td, "1", openState());
             prepare("06.30");
         },
         std::string(stock::CountChangedMessage)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const stock::WarehouseCheck held = stock::CheckEvaluationWarehouse(td, "1");
        ASSERT_TRUE(held.count) << held.message;
        c.meanwhile();
        for (const bool post : {false, true}) {
            SCOPED_TRACE(post ? "posting" : "list");
            messages.clear();
            const Lines before = snapshot();
            const stock::EvaluationResult result =
                stock::RunEvaluation(td, {*held.count, stock::PriceChoice::Average, post});
            EXPECT_TRUE(result.stopped);
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(messages.empty() ? std::string() : messages.back(), c.message);
        }
    }
}

// A count back-dated before a receipt at another cost: by hand, A001 is 40 at 3 000 on
// 15 February; Gamma's 10 at 3 500 of 1 March make 50 at the average 3 100 now. Counted 37 of
// the 40 it held at the cut-off date, the shortage of 3 is booked on 15 February at that day's
// 3 000: 9 000 on the list, on the document and off the book (40 - 3 = 37 at 3 000, then the
// 10 at 3 500: 47, 146 000).
TEST_F(StocktakingPostingTest, ABackDatedCountIsValuedAtTheCutOffDatesAverage) {
    StoredDocuments stored(td);
    StoreReceipt(stored, day("03.01"), {{"A001", 10, 3500}});
    ASSERT_NEAR(row("A001", "1")->at("ATLAGAR"), 3100, 1e-6);
    // The count was started with the cut-off date of 15 February.
    exec("UPDATE LELVEZ SET FORDULONAP = '" + day("02.15") + "' WHERE RAKTAR = '1'");
    ticket("T01", "A001", 37);
    ticket("T02", "A002", 10);
    ticket("T03", "B001", 100);
    ticket("T04", "B002", 25);

    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "posted" : "listed");
        const stock::EvaluationResult result = run(post);
        ASSERT_FALSE(result.stopped);
        const auto a001 =
            std::find_if(result.rows.begin(), result.rows.end(),
                         [](const stock::EvaluationRow& r) { return r.ticket == "T01"; });
        ASSERT_NE(a001, result.rows.end());
        EXPECT_DOUBLE_EQ(a001->price, 3000);
        EXPECT_DOUBLE_EQ(a001->shortage, 3);
        EXPECT_DOUBLE_EQ(a001->shortageValue, 9000);
        if (post) EXPECT_DOUBLE_EQ(result.shortageTotal, 9000);
    }
    EXPECT_EQ(postingLines(), Lines{"ML- A001 3 3000"});
    EXPECT_EQ(column("SELECT CAST(NETTOERT AS INTEGER) || ' ' || TELJKELT FROM FORGFEJ WHERE "
                     "TIPUS = 'ML-'"),
              Lines{"9000 " + day("02.15")});
    const std::optional<StockRow> book = row("A001", "1");
    EXPECT_NEAR(book->at("ZAROMENNY"), 47, 1e-6);
    EXPECT_NEAR(book->at("ZAROERT"), 146000, 0.005);
    EXPECT_NEAR(book->at("EGYEBERT"), -9000, 0.005);
}

// The count is set against the stock as it stood at its cut-off date, whenever the documents
// moving it were stored: A001 20 at 100; counted 17 with the cut-off of 10 March; then a sale
// of 3 dated 9 March and one of 4 dated 11 March are stored. At the cut-off 17 stood, as
// counted: nothing is posted, the book and on hand are 13, the period list at the cut-off
// shows the 17 counted. A002, none at the cut-off and without a ticket, received after it, is
// no shortage.
TEST_F(StocktakingPostingTest, ACountIsSetAgainstTheStockAtItsCutOffDate) {
    setOpening("A001", "1", 20, 2000, 100);
    setOpening("A002", "1", 0, 0, 0);
    exec("UPDATE LELVEZ SET FORDULONAP = '" + day("03.10") + "' WHERE RAKTAR = '1'");
    ticket("T01", "A001", 17);
    ticket("T02", "B001", 100);
    ticket("T03", "B002", 25);
    StoredDocuments stored(td);
    StoreSale(stored, day("03.09"), {{"A001", 3, 200}});
    StoreSale(stored, day("03.11"), {{"A001", 4, 200}});
    StoreReceipt(stored, day("03.11"), {{"A002", 5, 100}});

    const stock::EvaluationResult result = run(true);
    ASSERT_FALSE(result.stopped);
    const auto a001 = std::find_if(result.rows.begin(), result.rows.end(),
                                   [](const stock::EvaluationRow& r) { return r.ticket == "T01"; });
    ASSERT_NE(a001, result.rows.end());
    EXPECT_EQ(a001->book, std::optional<double>(17));
    EXPECT_EQ(postingLines(), Lines{});
    for (const auto& [article, quantity] : {std::pair{"A001", 13.0}, std::pair{"A002", 5.0}}) {
        SCOPED_TRACE(article);
        const std::optional<StockRow> book = row(article, "1");
        EXPECT_NEAR(book->at("ZAROMENNY"), quantity, 1e-9);
        EXPECT_NEAR(book->at("ZAROERT"), quantity * 100, 0.005);
        EXPECT_NEAR(book->at("RAKTARON"), quantity, 1e-9);
    }

    stock::BookStockState state;
    stock::BookStockRequest request;
    request.current = false;
    request.filter.dateFrom = day("01.01");
    request.filter.dateTo = day("03.10");
    stock::ComputeBookStock(td, state, request);
    EXPECT_EQ(column("SELECT CAST(ZAROMENNY AS INTEGER) || ' ' || CAST(ZAROERT AS INTEGER) FROM " +
                     state.table + " WHERE ARUKOD = 'A001' AND RAKTAR = '1'"),
              Lines{"17 1700"});
}

// The book's quantity is a sum of fractional line quantities whose binary remainder is no
// goods: A001's 40 less sales of 0.1, 0.2 and 2.321 is 37.379 on the shelf. Counted 37.379 there
// is no difference to book; counted 37 the shortage is 0.379 to the thousandth, as the counter
// and the list read it, not 0.379 and a remainder.
TEST_F(StocktakingPostingTest, ADifferenceIsTheGoodsNotTheBinaryRemainderOfTheBooksSum) {
    StoredDocuments stored(td);
    StoreSale(stored, day("03.09"), {{"A001", 0.1, 4000}});
    StoreSale(stored, day("03.10"), {{"A001", 0.2, 4000}});
    StoreSale(stored, day("03.11"), {{"A001", 2.321, 4000}});
    for (const double counted : {37.379, 37.0}) {
        SCOPED_TRACE(counted);
        exec("DELETE FROM LELTAR");
        ticket("T01", "A001", counted);
        ticket("T02", "A002", 10);
        ticket("T03", "B001", 100);
        ticket("T04", "B002", 25);
        const stock::EvaluationResult result = run(false);
        ASSERT_FALSE(result.stopped);
        const auto a001 =
            std::find_if(result.rows.begin(), result.rows.end(),
                         [](const stock::EvaluationRow& r) { return r.ticket == "T01"; });
        ASSERT_NE(a001, result.rows.end());
        EXPECT_EQ(a001->surplus, 0.0);
        EXPECT_EQ(a001->shortage, counted == 37.0 ? 0.379 : 0.0);
        EXPECT_EQ(a001->shortageValue, core::RoundDecimals(0, a001->shortage * a001->price));
    }
    const stock::EvaluationResult posted = run(true);
    ASSERT_FALSE(posted.stopped);
    // Stored as the shortage itself: equal to the literal, not a hair beside it.
    EXPECT_EQ(column("SELECT TIPUS || ' ' || ARUKOD || ' ' || IIF(MENNYISEG = 0.379, 'exact', "
                     "'off') FROM FORGSOR WHERE TIPUS LIKE 'ML%'"),
              Lines{"ML- A001 exact"});
    EXPECT_EQ(row("A001", "1")->at("ZAROMENNY"), 37.0);
}

// Averages with forint fractions: a difference's value is in whole forints, the same on the
// list, on the posting's line and in its total. A001 40 at 120 000.40 (3 000.01 each) counted
// 38: 6 000.02, that is 6 000; B001 100 at 60 040.40 and B002 25 at 100 000.40 not found:
// 60 040 and 100 000; the shortage 166 040, as the list adds up its printed figures.
TEST_F(StocktakingPostingTest, ADifferencesValueIsInWholeForintsOnTheListAndTheDocument) {
    setOpening("A001", "1", 40, 120000.4, 3000.01);
    setOpening("B001", "1", 100, 60040.4, 600.404);
    setOpening("B002", "1", 25, 100000.4, 4000.016);
    ticket("T01", "A001", 38);
    ticket("T02", "A002", 10);
    const stock::EvaluationResult result = run(true);
    ASSERT_FALSE(result.stopped);
    double listed = 0;
    for (const stock::EvaluationRow& r : result.rows) listed += r.shortageValue;
    EXPECT_EQ(listed, 166040);
    EXPECT_EQ(result.shortageTotal, 166040);
    EXPECT_EQ(column("SELECT S.ARUKOD || ' ' || IIF(S.NETTO = CAST(S.NETTO AS INTEGER), "
                     "CAST(S.NETTO AS INTEGER), 'fraction') FROM FORGSOR S WHERE S.TIPUS = 'ML-' "
                     "ORDER BY S.ARUKOD"),
              (Lines{"A001 6000", "B001 60040", "B002 100000"}));
    EXPECT_EQ(column("SELECT IIF(NETTOERT = 166040 AND NETTOFT = 166040 AND BRUTTO = 166040, "
                     "'whole', NETTOERT) FROM FORGFEJ WHERE TIPUS = 'ML-'"),
              Lines{"whole"});
}

TEST_F(StocktakingPostingTest, AStoppedOrDeclinedPostingLeavesEverythingAsItWas) {
    fullCount();
    const Lines before = snapshot();

    answers = {1};  // "Nem" to the posting question
    EXPECT_TRUE(run(true).stopped);
    EXPECT_EQ(snapshot(), before);

    // The shortage counter is busy and the user gives up: no number, nothing written.
    exec("INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO, FOGLALT) VALUES ('LELTAR-', '" +
         td.WorkingYear + "', '" + td.SiteCode + "', 1, 0, 'MÁSIK 2026.12.13 10:00')");
    const Lines busy = snapshot();
    questions.clear();
    answers = {0, 1};
    EXPECT_TRUE(run(true).stopped);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[1].find("foglalt"), std::string::npos) << questions[1];
    EXPECT_EQ(snapshot(), busy);
    exec("DELETE FROM SORSZAM WHERE FAJTA = 'LELTAR-'");

    // An unaccepted second count: the check list is declined, then the posting.
    exec("UPDATE LELTAR SET MENNYISEG2 = 41, ROGZITO3 = NULL WHERE BIZONYLAT = 'T01'");
    const Lines unaccepted = snapshot();
    questions.clear();
    answers = {0, 1, 1};
    EXPECT_TRUE(run(true).stopped);
    EXPECT_EQ(questions.back(), std::string(stock::PostUncheckedQuestion));
    EXPECT_EQ(snapshot(), unaccepted);

    // The second line of a document fails: nothing of the run stays.
    ddl("CREATE EXCEPTION E_INJECTED 'injected'");
    ddl("CREATE TRIGGER T_INJECTED FOR FORGSOR BEFORE INSERT AS BEGIN IF (NEW.TETELSOR = 20) "
        "THEN EXCEPTION E_INJECTED; END");
    answers.clear();
    EXPECT_ANY_THROW(run(true));
    EXPECT_EQ(snapshot(), unaccepted);
    EXPECT_EQ(countState(), "F");
}

}  // namespace
}  // namespace zerib::test
