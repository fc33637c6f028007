// Supplier orders (BBR) delivered by one delivery note (BBS): what remains of each order lives
// on as its next version, the delivered versions are retired; every row read back.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datfixture.h"
#include "documents/dat2.h"
#include "documents/rendmarad.h"

using namespace zerib;
using documents::TSzelekted;
using Rows = std::vector<std::string>;
using ArticleQuantities = std::vector<std::pair<std::string, double>>;  // article, quantity

namespace {

// Each test writes orders O1 and O2 and delivery note D1 straight into the header table FORGFEJ
// and the line table FORGSOR, runs the carry-over on them, and reads both tables back as strings.
// The documents have to be stored before carryOver is called. The helper document() writes version
// 1 alone, so a row of version 2 can only come from the carry-over, and the read-back helpers tell
// old from new by that number.
class OrderRemainderTest : public test::TdFixture {
  protected:
    // The working year differs from the 2025 that document() stores, so the year read back shows
    // that a remainder belongs to the working year while the retired version keeps its own.
    OrderRemainderTest() {
        td.LoginUserCode = "ADM";
        td.WorkingYear = "2026";
    }

    // Stores version 1 of a document, active, with every line priced at 100 net and 27 %: 10
    // pieces give a net of 1000. The header's net total is a fixed 1, not the sum of the lines, so
    // a recalculated total in a later version stands out. An empty list leaves a header without
    // lines.
    void document(const std::string& type, const std::string& number,
                  const ArticleQuantities& lines) {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, DEVIZANEM, "
            "ARFOLYAM, ENGEDSZAZ2, NETTOFT) VALUES ('" +
            type + "', '" + number + "', 1, 'I', 'N', '2025', 'HUF', 1, 0, 1)");
        int item = 0;
        for (const auto& [article, quantity] : lines)
            exec(
                "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AKTIV) VALUES ('" +
                type + "', '" + number + "', 1, " + std::to_string(item += 10) + ", '1', '" +
                article + "', " + std::to_string(quantity) + ", 100, '27', 0.27, " +
                std::to_string(quantity * 100) + ", 'I')");
    }
    void carryOver(const TSzelekted& orders) {
        documents::CarryOverOrderRemainders(d2, "BBS", "D1", orders);
    }
    // The lines of the orders' second versions: number, line, article, quantity, net.
    Rows newLines() {
        // Sorting by line number alone suffices because the remainders are numbered across the
        // orders, not within each.
        return column(
            "SELECT BIZONYLAT || ' ' || TETELSOR || ' ' || ARUKOD || ' ' || CAST(MENNYISEG AS "
            "INTEGER) || ' ' || CAST(NETTO AS INTEGER) || ' ' || AKTIV FROM FORGSOR WHERE TIPUS = "
            "'BBR' AND VERZIO = 2 ORDER BY TETELSOR");
    }
    // Every order version: number, version, active, fate ("-" none: a remainder's is unset as
    // its order's was before it was retired), net total.
    Rows versions() {
        // COALESCE is needed because concatenating a NULL would turn the whole row into NULL.
        return column(
            "SELECT BIZONYLAT || ' ' || VERZIO || ' ' || AKTIV || ' ' || COALESCE(SORS, '-') || "
            "' ' || CAST(NETTOFT AS INTEGER) || ' ' || EV FROM FORGFEJ WHERE TIPUS = 'BBR' ORDER "
            "BY BIZONYLAT, VERZIO");
    }
    Rows activeOldLines() {
        return column(
            "SELECT BIZONYLAT || TETELSOR FROM FORGSOR WHERE TIPUS = 'BBR' AND VERZIO = 1 AND "
            "AKTIV <> 'N'");
    }

    documents::Td2 d2{td};
    const TSzelekted twoOrders{{"BBR", "O1", 1}, {"BBR", "O2", 1}};
};

// Orders of lower numbers are served first; only what the delivery did not cover lives on.
TEST_F(OrderRemainderTest, TheDeliveryServesTheOrdersInTurn) {
    struct Case {
        const char* name;
        ArticleQuantities first, second, delivery;
        Rows lines, versions;
    };
    // In the first case 12 delivered cover O1's 10 and leave 2 for O2, so 3 of its 5 remain, worth
    // 300. In the second the surplus is dropped, and O2 is retired although it has no lines. In
    // the third O1 keeps 2 of A001 and 4 of B001, 200 + 400 = 600.
    const Case cases[] = {
        {"10 and 5 by 12",
         {{"A001", 10}},
         {{"A001", 5}},
         {{"A001", 12}},
         {"O2 10 A001 3 300 I"},
         {"O1 1 N -> BBS D1 1 2025", "O2 1 N -> BBS D1 1 2025", "O2 2 I - 300 2026"}},
        {"20 against 10",
         {{"A001", 10}},
         {},
         {{"A001", 20}},
         {},
         {"O1 1 N -> BBS D1 1 2025", "O2 1 N -> BBS D1 1 2025"}},
        {"article not delivered, numbered across the orders",
         {{"A001", 10}, {"B001", 4}},
         {{"A001", 5}, {"B002", 2}},
         {{"A001", 8}},
         {"O1 10 A001 2 200 I", "O2 20 A001 5 500 I", "O1 30 B001 4 400 I", "O2 40 B002 2 200 I"},
         {"O1 1 N -> BBS D1 1 2025", "O1 2 I - 600 2026", "O2 1 N -> BBS D1 1 2025",
          "O2 2 I - 700 2026"}},
    };
    for (const Case& c : cases) {
        // The cases share one database and the same document numbers, so the previous case's rows
        // must go first.
        for (const char* table : {"FORGSOR", "FORGFEJ"}) exec(std::string("DELETE FROM ") + table);
        document("BBR", "O1", c.first);
        document("BBR", "O2", c.second);
        document("BBS", "D1", c.delivery);
        carryOver(twoOrders);
        EXPECT_EQ(newLines(), c.lines) << c.name;
        EXPECT_EQ(versions(), c.versions) << c.name;
        EXPECT_TRUE(activeOldLines().empty()) << c.name;
    }
}

// 7 left of an order line at 750.4 and 18 %: the remainder stores 5 253 + 946 = 6 199 (not
// 5 252.8 + 945.504), the figures the next version's totals are the sums of.
TEST_F(OrderRemainderTest, TheRemainderStoresItsRoundedNetVatAndGross) {
    document("BBR", "O1", {{"A001", 10}});
    // The line's stored net stays at 1000, so the expected 5253 can only come from quantity times
    // price, not from scaling the old net.
    exec(
        "UPDATE FORGSOR SET NETTOAR = 750.4, AFAKULCS = '18', AFASZORZO = 0.18 WHERE BIZONYLAT "
        "= 'O1'");
    document("BBS", "D1", {{"A001", 3}});
    carryOver({{"BBR", "O1", 1}});
    // The amounts are compared uncast, so an unrounded fraction would show.
    EXPECT_EQ(column("SELECT NETTO || ' ' || AFA || ' ' || BRUTTO FROM FORGSOR WHERE TIPUS = "
                     "'BBR' AND VERZIO = 2"),
              Rows{"5253.000000000000 946.0000000000000 6199.000000000000"});
    EXPECT_EQ(column("SELECT CAST(NETTOFT AS INTEGER) || ' ' || CAST(BRUTTOFT AS INTEGER) FROM "
                     "FORGFEJ WHERE TIPUS = 'BBR' AND VERZIO = 2"),
              Rows{"5253 6199"});
}

TEST_F(OrderRemainderTest, TextsGoWithTheRemainder) {
    document("BBR", "O1", {{"A001", 10}, {"B001", 4}});
    document("BBS", "D1", {{"A001", 10}});
    exec(
        "INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA, AKTIV) VALUES ('BBR', 'O1', 1, "
        "'szállítás hétfőn', 'I')");
    exec(
        "INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) VALUES "
        "('BBR', 'O1', 1, 20, 'B001', 'kék')");
    carryOver({{"BBR", "O1", 1}});
    EXPECT_EQ(newLines(), Rows{"O1 10 B001 4 400 I"});
    EXPECT_EQ(column("SELECT VERZIO || ' ' || AKTIV || ' ' || DUMA FROM FORGFEJDUMA ORDER BY 1"),
              (Rows{"1 N szállítás hétfőn", "2 I szállítás hétfőn"}));
    EXPECT_EQ(column("SELECT VERZIO || ' ' || TETELSOR || ' ' || ARUKOD || ' ' || KOMMENT FROM "
                     "FORGSORDUMA ORDER BY 1"),
              (Rows{"1 20 B001 kék", "2 10 B001 kék"}));
}

// A line that cannot be written even the second time takes the whole carry-over back.
TEST_F(OrderRemainderTest, AFaultLeavesEveryOrderAsItWas) {
    document("BBR", "O1", {{"A001", 10}});
    document("BBR", "O2", {{"A001", 5}, {"B001", 1}});
    // A note without lines covers nothing, so all three order lines are due to be carried over.
    document("BBS", "D1", {});
    ddl("CREATE EXCEPTION E_RENDMARAD_TESZT 'line refused'");
    // The condition on version 2 lets document() store its rows, and A001 remainders are still
    // accepted, so there can be written rows to take back.
    ddl("CREATE TRIGGER T_RENDMARAD_TESZT FOR FORGSOR BEFORE INSERT AS BEGIN IF (NEW.VERZIO = 2 "
        "AND NEW.ARUKOD = 'B001') THEN EXCEPTION E_RENDMARAD_TESZT; END");
    const Rows before = versions();
    EXPECT_ANY_THROW(carryOver(twoOrders));
    EXPECT_EQ(reports.size(), 1u) << "the first failure is reported, then tried once more";
    EXPECT_EQ(versions(), before);
    EXPECT_TRUE(newLines().empty());
    EXPECT_EQ(activeOldLines().size(), 3u);
}

}  // namespace
