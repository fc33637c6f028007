#include <gtest/gtest.h>

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/doclock.h"
#include "core/orderrework.h"
#include "datfixture.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

using namespace zerib;
using Lines = std::vector<std::string>;

namespace {

struct OrderLine {
    std::string article;
    double quantity;
};

class OrderReworkTest : public test::TdFixture {
  protected:
    OrderReworkTest() {
        td.LoginUserCode = "ADM";
        td.WorkingYear = core::TodayText().substr(0, 4);
    }

    // Version 1 of a document, each line priced 100 with 27% VAT, numbered 1, 2, ...
    void store(const std::string& type, const std::string& number,
               const std::vector<OrderLine>& lines) {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
            "TELJKELT, UGYFELKOD, UGYFELNEV, UGYFELKER, FOGLALT, KOMISSIO, SORS, KEREKINPUT, "
            "KEREKNETTO) VALUES ('" +
            type + "', '" + number +
            "', 1, 'I', 'N', '2025', '2025.11.01', '2025.11.01', 'V001', " +
            "'Vevő Kft.', 'XI', 'ADM 2026.01.01 10:00', 'K1', 'régi', 0, 0)");
        int item = 0;
        for (const OrderLine& l : lines) {
            db::Statement s(td.db1,
                            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, "
                            "ARUKOD, MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, EAN, AKTIV) VALUES "
                            "(:t, :b, 1, :i, '1', :a, :m, 100, '27', 0.27, '5999', 'I')");
            s.setParam("t", type);
            s.setParam("b", number);
            s.setParam("i", ++item);
            s.setParam("a", l.article);
            s.setParam("m", l.quantity);
            s.execute();
        }
    }

    Lines rows(const std::string& sql) { return column(sql); }
    double ordered(const std::string& article) {
        return std::stod(column("SELECT V_RENDELT FROM KESZLET WHERE RAKTAR = '1' AND ARUKOD = '" +
                                article + "'")
                             .front());
    }

    // Each header of the order: version, active, totals, KOMISSIO, SORS, lock, columns a new
    // version leaves empty.
    Lines headers() {
        return column(
            "SELECT VERZIO || ' ' || AKTIV || ' ' || CAST(NETTOFT AS INTEGER) || ' ' || "
            "CAST(BRUTTOFT AS INTEGER) || ' ' || CAST(BRUTTO AS INTEGER) || ' ' || KOMISSIO || "
            "' ' || SORS || ' ' || COALESCE(FOGLALT, '<null>') || ' ' || "
            "COALESCE(UGYFELKER, '<null>') || ' ' || COALESCE(NYOMTPELD, 0) FROM FORGFEJ WHERE "
            "TIPUS = 'EBR' AND BIZONYLAT = 'R1' ORDER BY VERZIO");
    }
    // Each line of the order: version, number, article, quantity, active, amounts, EAN.
    Lines lines() {
        return column(
            "SELECT VERZIO || ' ' || TETELSOR || ' ' || ARUKOD || ' ' || CAST(MENNYISEG AS "
            "INTEGER) || ' ' || AKTIV || ' ' || CAST(COALESCE(NETTO, 0) AS INTEGER) || ' ' || "
            "CAST(COALESCE(AFA, 0) AS INTEGER) || ' ' || CAST(COALESCE(BRUTTO, 0) AS INTEGER) "
            "|| ' ' || COALESCE(EAN, '<null>') FROM FORGSOR WHERE TIPUS = 'EBR' AND BIZONYLAT = "
            "'R1' ORDER BY VERZIO, TETELSOR");
    }
};

struct ReworkCase {
    const char* name;
    std::vector<OrderLine> order;
    std::vector<OrderLine> reservation;
    Lines headers;
    Lines lines;
};

void PrintTo(const ReworkCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderReworkCasesTest : public OrderReworkTest,
                             public ::testing::WithParamInterface<ReworkCase> {};

TEST_P(OrderReworkCasesTest, MovesWhatIsLeftIntoTheNextVersion) {
    const ReworkCase& c = GetParam();
    store("EBR", "R1", c.order);
    store("EBF", "F1", c.reservation);
    EXPECT_TRUE(core::ReworkOrdersAfterReservation(td, "EBR", "R1", "1", "EBF", "F1", nullptr));
    EXPECT_EQ(headers(), c.headers);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_TRUE(reports.empty());
}

// The closed version keeps its lock text and its customer columns; the new one starts
// unlocked, printed once, without the columns a new version leaves empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderReworkCasesTest,
    ::testing::Values(ReworkCase{"TenWithFourReserved",
                                 {{"A001", 10}},
                                 {{"A001", 4}},
                                 {"1 N 1000 1270 1270 F1 -> EBF F1 ADM 2026.01.01 10:00 XI 0",
                                  "2 I 600 762 762 K1 régi  <null> 1"},
                                 {"1 1 A001 10 N 0 0 0 5999", "2 10 A001 6 I 600 162 762 <null>"}},
                      ReworkCase{"AnArticleReservedInFull",
                                 {{"B001", 5}, {"A001", 10}, {"A002", 3}},
                                 {{"A001", 10}, {"B001", 2}},
                                 {"1 N 1800 2286 2286 F1 -> EBF F1 ADM 2026.01.01 10:00 XI 0",
                                  "2 I 600 762 762 K1 régi  <null> 1"},
                                 {"1 1 B001 5 N 0 0 0 5999", "1 2 A001 10 N 0 0 0 5999",
                                  "1 3 A002 3 N 0 0 0 5999", "2 10 A002 3 I 300 81 381 <null>",
                                  "2 20 B001 3 I 300 81 381 <null>"}},
                      ReworkCase{"NothingLeftOver",
                                 {{"A001", 4}},
                                 {{"A001", 4}, {"B001", 1}},
                                 {"1 N 400 508 508 F1 -> EBF F1 ADM 2026.01.01 10:00 XI 0"},
                                 {"1 1 A001 4 N 0 0 0 5999"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fractional remainder's line states its net and VAT as the entry rounds a line's (whole
// forints: 1.345 at 100 is 134.5, so 135 net and 36 VAT), and the new version's totals are the
// sums of those, in forints and in its currency, the forint.
TEST_F(OrderReworkTest, AFractionalRemainderIsRoundedAsTheEntryRoundsALine) {
    store("EBR", "R1", {{"A001", 2.345}});
    store("EBF", "F1", {{"A001", 1}});
    ASSERT_TRUE(core::ReworkOrdersAfterReservation(td, "EBR", "R1", "1", "EBF", "F1", nullptr));
    const auto figures = [this](const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<double> out;
        if (s.fetch())
            for (std::size_t i = 0; i < s.fieldCount(); ++i) out.push_back(s.value(i).asDouble());
        s.close();
        return out;
    };
    const std::vector<double> line = figures(
        "SELECT MENNYISEG, NETTO, AFA, BRUTTO FROM FORGSOR WHERE TIPUS = 'EBR' AND BIZONYLAT = "
        "'R1' AND VERZIO = 2");
    ASSERT_EQ(line.size(), 4u);
    EXPECT_NEAR(line[0], 1.345, 1e-9);
    EXPECT_EQ(std::vector<double>(line.begin() + 1, line.end()),
              (std::vector<double>{135, 36, 171}));
    EXPECT_EQ(figures("SELECT NETTOFT, BRUTTOFT, NETTOERT, BRUTTOERT, BRUTTO FROM FORGFEJ WHERE "
                      "TIPUS = 'EBR' AND BIZONYLAT = 'R1' AND VERZIO = 2"),
              (std::vector<double>{135, 171, 135, 171, 171}));
    // The new version states the decimals its lines were written at: the order's.
    EXPECT_EQ(rows("SELECT coalesce(cast(KEREKNETTO as varchar(5)), 'none') || ' ' || "
                   "coalesce(cast(KEREKINPUT as varchar(5)), 'none') FROM FORGFEJ WHERE TIPUS = "
                   "'EBR' AND BIZONYLAT = 'R1' ORDER BY VERZIO"),
              (Lines{"0 0", "0 0"}));
}

// The order's lines leave the quantity ordered from customers; the rest comes back with the
// new version.
TEST_F(OrderReworkTest, TheQuantityOrderedFollowsTheVersions) {
    const double before = ordered("A001");
    store("EBR", "R1", {{"A001", 10}});
    store("EBF", "F1", {{"A001", 4}});
    EXPECT_EQ(ordered("A001"), before + 10);
    ASSERT_TRUE(core::ReworkOrdersAfterReservation(td, "EBR", "R1", "1", "EBF", "F1", nullptr));
    EXPECT_EQ(ordered("A001"), before + 6);
}

// A write that fails leaves the order as it was and goes to the error handler with the list.
TEST_F(OrderReworkTest, AFailureChangesNothing) {
    store("EBR", "R1", {{"A001", 10}, {"B001", 5}});
    store("EBF", "F1", {{"B001", 4}});
    ddl("ALTER TABLE FORGSOR ADD CONSTRAINT CHK_REWORK_PROBE CHECK (MENNYISEG <> 1)");
    const Lines headersBefore = headers(), linesBefore = lines();
    db::Query list(td.db1, "q_list");
    list.SQL().Assign({"Select * From FORGFEJ"});
    list.Open();
    EXPECT_FALSE(core::ReworkOrdersAfterReservation(td, "EBR", "R1", "1", "EBF", "F1", &list));
    EXPECT_EQ(headers(), headersBefore);
    EXPECT_EQ(lines(), linesBefore);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].sender, &list);
}

// Inside the store of a reservation made by hand, the order version is reworked only while it
// is still what the reservation was made of: in force and free, held by the entry that made
// the reservation (whatever AKTIV its opening gave it), or given back by a storno. Any other
// state refuses the store by the order's number, nothing of the rework written.
TEST_F(OrderReworkTest, InsideTheStoreOnlyTheVersionStillInForceForTheEntryIsReworked) {
    const std::string entryLock = "ADM 2026.06.01 10:00";
    const struct {
        const char* name;
        const char* aktiv;
        const char* foglalt;
        const char* sors;
        const char* stornojel;
        bool reworked;
    } cases[] = {
        {"in force and free", "I", "", "", "N", true},
        {"held by the entry", "N", "ADM 2026.06.01 10:00", "", "N", true},
        {"given back by a storno", "I", "", "Visszaaktiválva", "N", true},
        {"reserved elsewhere meanwhile", "N", "", "-> EBF F0", "N", false},
        {"superseded by a new version", "N", "", "", "N", false},
        {"held by another desk's entry", "N", "KJ 2026.06.01 10:00", "", "N", false},
        {"locked by another desk", "I", "KJ 2026.06.01 10:00", "", "N", false},
        {"cancelled", "I", "", "", "S", false},
    };
    store("EBR", "R1", {{"A001", 10}});
    store("EBF", "F1", {{"A001", 4}});
    const Lines linesBefore = lines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::Statement state(td.db1,
                            "UPDATE FORGFEJ SET AKTIV = :a, FOGLALT = :f, SORS = :s, STORNOJEL = "
                            ":j WHERE TIPUS = 'EBR' AND BIZONYLAT = 'R1' AND VERZIO = 1");
        state.setParam("a", std::string(c.aktiv));
        state.setParam("f", std::string(c.foglalt));
        state.setParam("s", std::string(c.sors));
        state.setParam("j", std::string(c.stornojel));
        state.execute();
        const Lines stateBefore = headers();
        db::Transaction store(td.db1);
        if (c.reworked) {
            EXPECT_NO_THROW(
                core::ReworkOrderForReservation(td, "EBR", "R1", 1, "EBF", "F1", entryLock));
            EXPECT_EQ(lines(),
                      (Lines{"1 1 A001 10 N 0 0 0 5999", "2 10 A001 6 I 600 162 762 <null>"}));
        } else {
            try {
                core::ReworkOrderForReservation(td, "EBR", "R1", 1, "EBF", "F1", entryLock);
                ADD_FAILURE() << "reworked";
            } catch (const core::ProcessedMeanwhile& refused) {
                EXPECT_STREQ(refused.what(), "A R1 bizonylatot időközben feldolgozták.");
            }
            EXPECT_EQ(headers(), stateBefore);
            EXPECT_EQ(lines(), linesBefore);
        }
        store.rollback();
        EXPECT_EQ(lines(), linesBefore);
    }
}

// What a document made of an order leaves of each order line: its own line first (the same
// article and warehouse at the same price, or at that price as its document rounded it), then
// what is beyond its own lines to the article's lines in turn.
TEST(OrderLineRemainders, EachLineKeepsWhatItsOwnLineLeftIt) {
    struct Case {
        const char* name;
        std::vector<core::ServedLine> ordered, held;
        std::vector<double> left;
    };
    const Case cases[] = {
        {"a line at the same price takes its own line, not the first of the article",
         {{"A001", "1", 5, 100, 0}, {"A001", "1", 5, 120, 0}},
         {{"A001", "1", 3, 120, 0}},
         {5, 2}},
        // A merged line's averaged price (3033.9405) copied into a forint document is 3034.
        {"a price rounded by the document made of it is still its own line's",
         {{"A001", "1", 0.943, 3749, 0}, {"A001", "1", 1.933, 3033.9405, 0}},
         {{"A001", "1", 0.472, 3749, 0}, {"A001", "1", 0.967, 3034, 0}},
         {0.471, 0.966}},
        {"a currency price rounded to the cent likewise",
         {{"B002", "1", 4, 12.56, 5}, {"B002", "1", 2, 11.0917, 5}},
         {{"B002", "1", 1, 11.09, 5}},
         {4, 1}},
        {"a line repriced beyond rounding is served to the article's lines in turn",
         {{"A001", "1", 5, 100, 0}, {"A001", "1", 5, 120, 0}},
         {{"A001", "1", 3, 130, 0}},
         {2, 5}},
        {"a rounded price is the own line's only at the line's discount",
         {{"A001", "1", 5, 100.2, 0}, {"A001", "1", 5, 100.2, 10}},
         {{"A001", "1", 2, 100, 10}},
         {5, 3}},
        {"nothing delivered from another warehouse",
         {{"A001", "1", 1.933, 3033.9405, 0}},
         {{"A001", "2", 0.967, 3034, 0}},
         {1.933}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> left = core::OrderLineRemainders(c.ordered, c.held);
        ASSERT_EQ(left.size(), c.left.size());
        for (std::size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(left[i], c.left[i], 1e-9) << i;
    }
}

}  // namespace
