/*
 * Checks the rules for an article group's minimum price and margins, then the re-pricing that
 * changed margins set off. The first tests call the rules on plain values, without a database. The
 * later ones fill a group with articles and price rows, run RepriceGroup for one day, and compare
 * the rows in AR before and after. The run takes the row in force for each article and customer
 * group and either inserts a copy on the day or rewrites the row already there. The last test
 * covers the query behind the price editor.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/recordeditorservices.h"
#include "datfixture.h"
#include "documents/dat2editor.h"
#include "masterdata/arszoroz.h"
#include "masterdata/torzsacsop1.h"
#include "masterdata/torzsar.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Supplies the statement builder from the documents module through a callback and leaves the other
// services at their defaults. The fixture holds the installation as a member, so it is made before
// the constructor body and lasts as long as the test.
core::RecordEditorServices documentStatements() {
    core::RecordEditorServices services;
    services.BuildDmlQueries = [](db::Query& source, db::Query& insert, db::Query& update,
                                  std::string_view keys, db::Query& remove) {
        documents::BuildDmlQueries(source, insert, update, keys, remove);
    };
    return services;
}

}  // namespace

TEST(ArticleGroupRules, MinimumPriceChecks) {
    const std::string basis = "A minimális ár alapja csak ATLAGAR vagy BESZAR lehet.\r";
    const std::string negative =
        "A minimális árrés nem lehet negatív, ha nem értékesíthet minimális ár alatt.";
    struct Case {
        GroupMinimumPrice group;
        std::string message;
    };
    // The fields are the basis, the margin and whether selling below the minimum is allowed. An
    // empty basis passes only when that is allowed, while a wrong one is refused even then, and
    // small letters count as wrong. A negative margin is refused only when selling below is not
    // allowed.
    const Case cases[] = {
        {{"ATLAGAR", 5.0, false}, ""},
        {{"BESZAR", std::nullopt, false}, ""},  // a NULL margin reads as 0
        {{"", -3.0, true}, ""},                 // selling below the minimum is allowed
        {{"beszar", 0.0, true}, basis + "A \"beszar\" nem megfelelő."},
        {{"", 0.0, false}, basis + "Kérem töltse ki!"},
        {{"ATLAGAR", -0.5, false}, negative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.Minimar);
        EXPECT_EQ(GroupMinimumPriceMessage(c.group), c.message);
    }
}

TEST(ArticleGroupRules, OnlyChangedMarginsOfAnExistingGroupReprice) {
    // The third value is the purchase multiplier. It is compared only if the table has that
    // column, whereas a change in either margin is enough by itself.
    const GroupMargins before{10, 20, 1.5};
    struct Case {
        bool existing;
        GroupMargins after;
        bool hasMultiplier;
        bool reprice;
    };
    const Case cases[] = {
        {true, {10, 20, 1.5}, true, false},   // unchanged
        {true, {10, 20, 1.6}, true, true},    // only the purchase multiplier
        {true, {10, 20, 1.6}, false, false},  // a table without the column
        {true, {12, 20, 1.5}, true, true},   {true, {10, 25, 1.5}, false, true},
        {false, {12, 25, 1.5}, true, false},  // a new group has no prices yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupNeedsRepricing(c.existing, before, c.after, c.hasMultiplier), c.reprice);
}

TEST(PriceEditorRules, ChangesRippleDownThePriceColumns) {
    // Any currency but EUR gets 0, which stands for a missing rate.
    const ExchangeRateOf rate = [](const std::string& currency) {
        return currency == "EUR" ? 400.0 : 0.0;
    };
    PriceEditorRow row;
    row.ARRES = 25;
    row.ARRESK = 40;
    row.ERTEK = 0.27;
    row.SZORZO = 1.1;
    row.HasSzorzo = true;
    row.BESZAR = 100;
    // The row is a plain structure, so assigning a field calculates nothing; the call with the
    // column's name starts the chain. The VAT in ERTEK is a fraction, 0.27, while the margins are
    // percentages.
    PriceFieldChanged(row, "BESZAR", rate);
    EXPECT_EQ(row.ELADAR, 138);  // 125 x 1.1 = 137.5, half away from zero
    EXPECT_EQ(row.ELADARB, 175);
    // The multiplier is measured again from the rounded price: 138 / 125 = 1.104. The second net
    // price is 100 x 1.4 = 140, and its gross price 177.8 becomes 178.
    EXPECT_NEAR(row.SZORZO, 1.104, 1e-9);
    EXPECT_EQ(row.ELADARK, 140);
    EXPECT_EQ(row.ELADARKB, 178);

    row.ENGEDMENY = 0;  // a discount set back to 0 leaves the purchase price
    PriceFieldChanged(row, "ENGEDMENY", rate);
    EXPECT_EQ(row.BESZAR, 100);

    row.DEVIZANEM = "EUR";
    row.DEVBESZAR = 0.5;
    row.ENGEDMENY = 10;
    PriceFieldChanged(row, "DEVBESZAR", rate);
    // 0.5 x 400 = 200, and the discount of 10 per cent leaves 180.
    EXPECT_EQ(row.BESZLISTA, 200);
    EXPECT_EQ(row.BESZAR, 180);

    row.DEVIZANEM = "USD";  // no rate: the list price becomes 0 and nothing else moves
    PriceFieldChanged(row, "DEVBESZAR", rate);
    EXPECT_EQ(row.BESZLISTA, 0);
    // The purchase price keeps the 180 from the step before, so a missing rate does not pull it
    // down to 0.
    EXPECT_EQ(row.BESZAR, 180);
}

TEST(GroupRepricingRules, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        RepricingSource row;
        RepricingRules rules;
        RepricedRow expected;
    };
    // The first two numbers are the margins and the third is the purchase multiplier; with -1 the
    // purchase price is kept as it is.
    RepricingRules plain{25, 40, -1, false, false, true};
    RepricingRules flat{0, 0, -1, false, false, true};
    // With a multiplier of 1.2 the purchase price comes from the list price: 1000 x 1.2 = 1200.
    RepricingRules drovik{25, 40, 1.2, true, true, true};
    // In the first case 1250 x 1.27 = 1587.5 goes to 1588. The flat rules have no margin and the
    // rows no VAT, so the rounding shows by itself: 1002.5 goes down and 1003.5 up. With the
    // multiplier of 1.2 the margin prices are 1500 and 1680: the promotional row keeps 900 and
    // gets 900 / 1500 = 0.6, the other row becomes 1500 x 1.1 = 1650.
    const Case cases[] = {
        {{1000, 0, 0, 0, 0, 0, 0.27}, plain, {1000, 1250, 1588, 1400, 1778, 0, 0}},
        {{1002.5, 0, 0, 0, 0, 0, 0}, flat, {1002.5, 1002, 1002, 1002, 1002, 0, 0}},
        {{1003.5, 0, 0, 0, 0, 0, 0}, flat, {1003.5, 1004, 1004, 1004, 1004, 0, 0}},
        // A promotional row keeps its sale prices; its multipliers measure them anew.
        {{0, 1000, 900, 1100, 0.9, 0.8, 0},
         drovik,
         {1200, 900, 900, 1100, 1100, 0.6, 1100.0 / 1680}},
        // Other rows apply their multipliers to the new margin prices.
        {{0, 1000, 0, 0, 1.1, 1.0, 0}, drovik, {1200, 1650, 1650, 1680, 1680, 1.1, 1.0}},
    };
    for (const Case& c : cases) {
        const RepricedRow r = RepriceRow(c.row, c.rules);
        EXPECT_EQ(r.BESZAR, c.expected.BESZAR);
        EXPECT_EQ(r.ELADAR, c.expected.ELADAR);
        EXPECT_EQ(r.ELADARB, c.expected.ELADARB);
        EXPECT_EQ(r.ELADARK, c.expected.ELADARK);
        EXPECT_EQ(r.ELADARKB, c.expected.ELADARKB);
        EXPECT_NEAR(r.SZORZO, c.expected.SZORZO, 1e-9);
        EXPECT_NEAR(r.CCSZORZO, c.expected.CCSZORZO, 1e-9);
    }
    EXPECT_EQ(NearestEven(1002.5), 1002);
    EXPECT_EQ(NearestEven(1003.5), 1004);
    // A negative half also goes to its even neighbour, here towards zero.
    EXPECT_EQ(NearestEven(-2.5), -2);
}

namespace {

// Group TG with three articles: A1 with one row, A2 with rows of two customer groups on its
// newest date, A3 with its newest row already on the re-pricing day.
class GroupRepricingTest : public test::TdFixture {
  protected:
    // The row of TA2 from 2023 has a purchase price of 10, so it would be easy to spot if an
    // outdated row were re-priced. Taking the newest row for each article and customer group gives
    // four rows: one each for TA1 and TA3, two for TA2.
    GroupRepricingTest() {
        exec("INSERT INTO SZ_UGYCSOP (KOD, NEV) VALUES ('ALFA', 'Alfa')");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK) VALUES ('TG', 'Teszt', 25, 40)");
        for (const char* code : {"TA1", "TA2", "TA3"})
            exec(std::string("INSERT INTO ARU (KOD, NEV, AKTIV, CSOPORT1, AFAKULCS) VALUES ('") +
                 code + "', 'Áru " + code + "', 'I', 'TG', '27')");
        price("TA1", "2024.01.01", "AKÁRKI", 1000);
        price("TA2", "2023.01.01", "AKÁRKI", 10);
        price("TA2", "2024.02.01", "AKÁRKI", 500);
        price("TA2", "2024.02.01", "ALFA", 400);
        price("TA3", "2024.06.01", "AKÁRKI", 2000);
    }
    // The sale prices start at 1 and the gross ones stay NULL, so a row that was not re-priced
    // reads "1 0 1 0" in prices().
    void price(const std::string& article, const std::string& date, const std::string& group,
               double purchase) {
        exec("INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR, ELADARK) VALUES ('" +
             article + "', '" + date + "', '" + group + "', " + std::to_string(purchase) +
             ", 1, 1)");
    }
    // One line per row: article, day, customer group, purchase price, then the net and gross pairs
    // as whole numbers, with NULL read as 0. The row of 2023 lies before the limit and is not
    // listed.
    std::vector<std::string> prices() {
        return column(
            "SELECT ARUKOD || ' ' || MIKORTOL || ' ' || UGYFEL || ' ' || "
            "CAST(BESZAR AS INTEGER) || ' ' || CAST(ELADAR AS INTEGER) || ' ' || "
            "CAST(COALESCE(ELADARB, 0) AS INTEGER) || ' ' || CAST(ELADARK AS INTEGER) || ' ' || "
            "CAST(COALESCE(ELADARKB, 0) AS INTEGER) FROM AR WHERE ARUKOD STARTING WITH 'TA' AND "
            "MIKORTOL >= '2024.01.01' ORDER BY ARUKOD, MIKORTOL, UGYFEL");
    }
    // A run for the day TA3 already has a row on. The argument decides whether that row may be
    // rewritten; the margins come with the rules and match those of the group.
    RepricingRun run(bool overwrite) {
        RepricingRun r;
        r.GroupCode = "TG";
        r.Day = "2024.06.01";
        r.Overwrite = overwrite;
        r.Rules = {25, 40, -1, false, false, true};
        return r;
    }
    core::RecordEditorServicesInstallation services_{documentStatements()};
};

}  // namespace

TEST_F(GroupRepricingTest, NewestRowsAreCopiedToTheDayOrRewrittenOnIt) {
    EXPECT_EQ(GroupPriceRowCount(td, "TG", "2024.06.01"), 4);
    const RepricingResult result = RepriceGroup(td, run(true));
    EXPECT_EQ(result.Read, 4);
    // TA1 and the two customer groups of TA2 get new rows, while TA3 has its row of the day
    // rewritten.
    EXPECT_EQ(result.Inserted, 3);
    EXPECT_EQ(result.Updated, 1);
    // For TA2, 500 x 1.25 = 625 and with VAT 793.75, rounded to 794; 500 x 1.4 = 700 and with VAT
    // 889. The source rows stay beside the new ones with their old prices.
    EXPECT_EQ(prices(), (std::vector<std::string>{
                            "TA1 2024.01.01 AKÁRKI 1000 1 0 1 0",
                            "TA1 2024.06.01 AKÁRKI 1000 1250 1588 1400 1778",
                            "TA2 2024.02.01 AKÁRKI 500 1 0 1 0",
                            "TA2 2024.02.01 ALFA 400 1 0 1 0",
                            "TA2 2024.06.01 AKÁRKI 500 625 794 700 889",
                            "TA2 2024.06.01 ALFA 400 500 635 560 711",
                            "TA3 2024.06.01 AKÁRKI 2000 2500 3175 2800 3556",
                        }));
}

// TA1's purchase price of September is already recorded, and TA2 still has the VAT code "25",
// replaced by "27" since 2012: the June prices come of the row in force in June, at 27 %, and the
// September row stays the change planned.
TEST_F(GroupRepricingTest, TheRowInForceOnTheDayIsRepricedAtTheRateOfTheDay) {
    price("TA1", "2024.09.01", "AKÁRKI", 1500);
    exec("UPDATE ARU SET AFAKULCS = '25' WHERE KOD = 'TA2'");
    // Still four: the row of September lies after the day and must be neither counted nor used in
    // place of the one from January.
    EXPECT_EQ(GroupPriceRowCount(td, "TG", "2024.06.01"), 4);
    const RepricingResult result = RepriceGroup(td, run(true));
    EXPECT_EQ(result.Read, 4);
    // TA2's gross price shows the rate: 625 gives 794 at 27 per cent, where 25 per cent would give
    // 781.
    EXPECT_EQ(prices(), (std::vector<std::string>{
                            "TA1 2024.01.01 AKÁRKI 1000 1 0 1 0",
                            "TA1 2024.06.01 AKÁRKI 1000 1250 1588 1400 1778",
                            "TA1 2024.09.01 AKÁRKI 1500 1 0 1 0",
                            "TA2 2024.02.01 AKÁRKI 500 1 0 1 0",
                            "TA2 2024.02.01 ALFA 400 1 0 1 0",
                            "TA2 2024.06.01 AKÁRKI 500 625 794 700 889",
                            "TA2 2024.06.01 ALFA 400 500 635 560 711",
                            "TA3 2024.06.01 AKÁRKI 2000 2500 3175 2800 3556",
                        }));
}

TEST_F(GroupRepricingTest, WithoutOverwritingTheDaysRowIsKept) {
    const RepricingResult result = RepriceGroup(td, run(false));
    EXPECT_EQ(result.Updated, 0);
    EXPECT_EQ(result.Inserted, 3);
    // TA3 keeps the starting price of 1, while the other articles still get their rows.
    EXPECT_EQ(column("SELECT CAST(ELADAR AS INTEGER) FROM AR WHERE ARUKOD = 'TA3'"),
              std::vector<std::string>{"1"});
}

// The group's prices follow its margins only for a user who may write prices, read where the
// re-pricing writes them.
TEST_F(GroupRepricingTest, WithoutTheRightToWritePricesNothingIsRepriced) {
    // Writing AR now takes the right "P". The user with "A" lacks it; "AP" further down contains
    // it.
    exec("UPDATE TABLAK SET IRHATJA_JOG = 'P' WHERE TABLANEV = 'AR'");
    td.UserRights = "A";
    const std::vector<std::string> before = prices();
    try {
        // The next line is reached only if nothing was thrown, and then fails the test.
        RepriceGroup(td, run(true));
        ADD_FAILURE() << "repriced";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Önnek nincs joga módosítani az alábbi táblát:\nÁrak");
    }
    // The refusal must come before the first write, or leave nothing of it behind.
    EXPECT_EQ(prices(), before);
    td.UserRights = "AP";
    const RepricingResult allowed = RepriceGroup(td, run(true));
    EXPECT_GT(allowed.Inserted + allowed.Updated, 0);
}

TEST_F(GroupRepricingTest, AFailureHalfWayLeavesTheOldPrices) {
    const std::vector<std::string> before = prices();
    // The progress callback throws at the second row, so work has already been done by then. The
    // exception must reach the caller and the run must be undone as a whole, not only for the row
    // at hand.
    EXPECT_THROW(RepriceGroup(td, run(true),
                              [](int done, int) {
                                  if (done == 2) throw std::runtime_error("megszakítva");
                              }),
                 std::runtime_error);
    EXPECT_EQ(prices(), before);
}

TEST_F(GroupRepricingTest, DrovikPromotionalRowKeepsItsPricesWithNewMultipliers) {
    // The sale price of 900 is below the margin price to come, 1000 x 1.2 x 1.25 = 1500, and the
    // row must keep it.
    exec(
        "UPDATE AR SET BESZLISTA = 1000, SZORZO = 0.9, CCSZORZO = 1, ELADAR = 900, "
        "ELADARK = 1500 WHERE ARUKOD = 'TA1'");
    RepricingRun r = run(true);
    r.Rules = {25, 40, 1.2, true, true, true};
    RepriceGroup(td, r);
    db::Query q(td.db1);
    q.SQL().Assign({"SELECT * FROM AR WHERE ARUKOD = 'TA1' AND MIKORTOL = '2024.06.01'"});
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    // The purchase price is 1000 x 1.2 from the list price. The kept prices are then measured
    // against the margin prices 1500 and 1680, which replaces the multipliers 0.9 and 1.
    EXPECT_EQ(q.FieldByName("BESZAR").AsFloat(), 1200);
    EXPECT_EQ(q.FieldByName("ELADAR").AsFloat(), 900);
    EXPECT_EQ(q.FieldByName("ELADARK").AsFloat(), 1500);
    EXPECT_NEAR(q.FieldByName("SZORZO").AsFloat(), 900.0 / 1500, 1e-9);
    EXPECT_NEAR(q.FieldByName("CCSZORZO").AsFloat(), 1500.0 / 1680, 1e-9);
    // The new row carries the code of the user who ran the re-pricing.
    EXPECT_EQ(q.FieldByName("JUZER").AsString(), td.LoginUserCode);
}

TEST_F(GroupRepricingTest, PriceEditorSortsWithItsJoinsIntact) {
    exec(
        "INSERT INTO ARU (KOD, NEV, AKTIV, CSOPORT1, AFAKULCS) VALUES ('TA4', 'Inaktív', 'N', "
        "'TG', '27')");
    // An inactive article with a price of its own, which must be missing from the full list below.
    price("TA4", "2024.01.01", "AKÁRKI", 1);
    db::Query q(td.db1);
    OpenPriceEditor(q, "TA2");
    // For one article the editor shows its whole history, so the outdated row of 2023 counts too.
    // Name, VAT rate and margin come from the joined tables.
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldByName("NEV").AsString(), "Áru TA2");
    EXPECT_EQ(q.FieldByName("ERTEK").AsFloat(), 0.27);
    EXPECT_EQ(q.FieldByName("ARRES").AsFloat(), 25);

    OpenPriceEditor(q, "");
    // The order is changed while the query is closed, and opening it again runs the new text.
    q.Close();
    SetPriceEditorOrder(q, "order by ar.beszar desc");
    q.Open();
    // The WHERE line ties the prices to their articles; setting the order must leave it in place,
    // or prices would be paired with foreign articles.
    EXPECT_EQ(q.SQL().Strings(2).substr(0, 30), "Where ar.arukod=aru.kod and ar");
    std::vector<std::string> codes;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName("ARUKOD").AsString().rfind("TA", 0) == 0)
            codes.push_back(q.FieldByName("ARUKOD").AsString());
    // By falling purchase price: 2000, 1000, then 500, 400 and 10 for TA2. TA4 would come last
    // with its price of 1 if inactive articles were listed.
    EXPECT_EQ(codes, (std::vector<std::string>{"TA3", "TA1", "TA2", "TA2", "TA2"}));
}
