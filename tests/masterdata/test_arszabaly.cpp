/*
 * Edits the price row of one article and checks how a change in one column runs on into the
 * others. The fixture opens the row with cached updates, sets the display formats and attaches the
 * rules, after which assigning a field is enough to set off its rule. The usual path goes from the
 * currency price to the list price, the purchase price, and the net and gross sale prices; a typed
 * gross price goes back to the net one. Tests that try several cases reopen the row, so that one
 * case does not build on another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "datfixture.h"
#include "masterdata/arszabaly.h"
#include "masterdata/artorzs.h"
#include "platform/db/query.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The columns that must still have their OnValidate handler after an edit. ELADARKB is not among
// them, although the rules calculate it.
const char* const kRuleColumns[] = {"DEVBESZAR", "ARFOLYAM", "BESZLISTA", "ENGEDMENY",
                                    "BESZAR",    "SZORZO",   "CCSZORZO",  "ELADAR",
                                    "ELADARB",   "ELADARK",  "EBESZORZO"};

// The demo article A001 in a group with margins 20 and 35 per cent at 27 per cent VAT, its
// price row open for editing as the price editor reads it, with the rules copied on.
class ArszabalyTest : public test::TdFixture {
  protected:
    // The prices are zeroed first, so a figure seen later must come from a rule. The query has to
    // be open before formats and rules can be set on its fields, and in edit mode before a test
    // may assign to them.
    ArszabalyTest() {
        exec("UPDATE SZ_ACSOP1 SET ARRES = 20, ARRESK = 35 WHERE KOD = 'SZE'");
        exec(
            "UPDATE AR SET MIKORTOL = '2024.01.01', DEVIZANEM = 'HUF', DEVBESZAR = 0, "
            "ARFOLYAM = 1, BESZLISTA = 0, ENGEDMENY = 10, BESZAR = 0, ELADAR = 0, ELADARB = 0, "
            "ELADARK = 0, ELADARKB = 0, SZORZO = 1.1, EBESZORZO = 0.8 WHERE ARUKOD = 'A001'");
        rows.SQL().Assign(PriceRowsQuery(false, true, false));
        rows.Params().ParamByName("arukod").SetAsString("A001");
        rows.SetCachedUpdates(true);
        rows.Open();
        ApplyPriceDisplayFormats(td, rows);
        AttachPriceRules(td, rows);
        rows.Edit();
    }
    double v(const char* column) { return rows.FieldByName(column).AsFloat(); }
    void set(const char* column, double value) { rows.FieldByName(column).SetAsFloat(value); }
    // A rule writes into columns that have rules of their own. This checks that the handlers are
    // still set afterwards, so that the next edit is calculated as well.
    void expectRulesInPlace() {
        for (const char* column : kRuleColumns)
            EXPECT_TRUE(rows.FieldByName(column).OnValidate) << column;
    }

    // Constructed after the base fixture, whose connection it uses, and destroyed before it.
    db::Query rows{td.db1, "q_arteszt"};
};

TEST_F(ArszabalyTest, TheWorkedExampleRunsBothWays) {
    set("BESZLISTA", 1000);
    // 1000 less 10 per cent is 900. The margins give 900 x 1.2 = 1080 and 900 x 1.35 = 1215, and
    // VAT gives 1371.6 and 1543.05, rounded to whole numbers. The row's SZORZO of 1.1 plays no
    // part here, or the net price would be 1188.
    const std::map<std::string, double> forward = {{"BESZAR", 900},
                                                   {"ELADAR", 1080},
                                                   {"ELADARB", 1372},
                                                   {"ELADARK", 1215},
                                                   {"ELADARKB", 1543}};
    for (const auto& [column, expected] : forward)
        EXPECT_DOUBLE_EQ(v(column.c_str()), expected) << column;
    expectRulesInPlace();

    set("ELADARB", 1372);
    // Going back, 1372 / 1.27 = 1080.31 is kept to two decimals, while the typed gross price stays
    // as it was entered.
    EXPECT_DOUBLE_EQ(v("ELADAR"), 1080.31);
    EXPECT_DOUBLE_EQ(v("ELADARB"), 1372);
    expectRulesInPlace();
}

// A001 still has the VAT code "25", replaced by "27" from 2012: the gross prices of a row take
// the rate in force on the row's day, as a document of that day is priced.
TEST_F(ArszabalyTest, GrossPricesTakeTheRateInForceOnTheRowsDay) {
    exec("UPDATE ARU SET AFAKULCS = '25' WHERE KOD = 'A001'");
    const struct {
        const char* day;
        double gross, retailGross, netOfGross;
    } cases[] = {{"2024.01.01", 1372, 1543, 1080.31}, {"2010.01.01", 1350, 1519, 1080}};
    // The constructor read the row before the VAT code was changed, so it is opened again. For
    // 2010 the rate is 25 per cent: 1080 gives 1350, and 1215 gives 1518.75, shown as 1519.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        rows.Cancel();
        rows.Close();
        rows.Open();
        AttachPriceRules(td, rows);
        rows.Edit();
        // The day is set before the price, so that the rules set off by the price already find the
        // right day.
        rows.FieldByName("MIKORTOL").SetAsString(c.day);
        set("BESZLISTA", 1000);
        EXPECT_DOUBLE_EQ(v("ELADAR"), 1080);
        EXPECT_DOUBLE_EQ(v("ELADARB"), c.gross);
        EXPECT_DOUBLE_EQ(v("ELADARKB"), c.retailGross);
        set("ELADARB", c.gross);
        // The gross price assigned is the one the field already holds, yet for 2024 the net price
        // moves from 1080 to 1080.31: a rule acts on the assignment, not on a difference.
        EXPECT_DOUBLE_EQ(v("ELADAR"), c.netOfGross);
    }
}

TEST_F(ArszabalyTest, EachRuleActsOnlyWhenItsValueCounts) {
    using Setup = std::function<void(db::Query&)>;
    struct Case {
        const char* name;
        Setup setup;  // after the list price of 1000 is in
        const char* column;
        double value;
        std::map<std::string, double> expected;
    };
    // The returned function copies the two pointers, because the parameters are gone by the time
    // it runs; the literals they point to live on.
    const auto text = [](const char* column, const char* value) {
        return [=](db::Query& q) { q.FieldByName(column).SetAsString(value); };
    };
    const Setup none = [](db::Query&) {};
    // Before a case acts, the list price is 1000 and the purchase price 900. Zero or negative
    // inputs must leave what follows from them alone. The forint price of 1234.4 is rounded to
    // 1234 because the list price is shown without decimals, which gives 1110.6; with the format
    // removed it stays 1234.4 and gives 1110.96. A typed SZORZO of 1.5 makes 1080 into 1620, and a
    // CCSZORZO of 2 makes 1215 into 2430.
    const Case cases[] = {
        {"no discount keeps the purchase price", none, "ENGEDMENY", 0, {{"BESZAR", 900}}},
        {"zero list price", none, "BESZLISTA", 0, {{"BESZAR", 900}}},
        {"negative list price", none, "BESZLISTA", -5, {{"BESZAR", 900}}},
        {"zero currency price", none, "DEVBESZAR", 0, {{"ARFOLYAM", 1}, {"BESZLISTA", 1000}}},
        {"forint currency price, rounded as shown",
         none,
         "DEVBESZAR",
         1234.4,
         {{"ARFOLYAM", 1}, {"BESZLISTA", 1234}, {"BESZAR", 1110.6}, {"ELADAR", 1333}}},
        {"forint price without a list-price format",
         [](db::Query& q) { q.FieldByName("BESZLISTA").SetDisplayFormat(""); },
         "DEVBESZAR",
         1234.4,
         {{"BESZLISTA", 1234.4}, {"BESZAR", 1110.96}}},
        {"currency price at the day's rate",
         text("DEVIZANEM", "EUR"),
         "DEVBESZAR",
         2.5,
         {{"ARFOLYAM", 400}, {"BESZLISTA", 1000}, {"BESZAR", 900}}},
        {"currency price before the first rate",
         [](db::Query& q) {
             // On this day there is no rate yet, so both the rate and the list price become 0, and
             // a list price of 0 does not touch the purchase price.
             q.FieldByName("DEVIZANEM").SetAsString("EUR");
             q.FieldByName("MIKORTOL").SetAsString("2019.12.31");
         },
         "DEVBESZAR",
         10,
         {{"ARFOLYAM", 0}, {"BESZLISTA", 0}, {"BESZAR", 900}}},
        {"rate without a currency price", none, "ARFOLYAM", 300, {{"BESZLISTA", 1000}}},
        {"rate on a currency price, unrounded",
         [](db::Query& q) { q.FieldByName("DEVBESZAR").SetAsFloat(2.5); },
         "ARFOLYAM",
         401.2,
         {{"BESZLISTA", 1003}, {"BESZAR", 902.7}}},
        {"net price typed", none, "ELADAR", 1000, {{"ELADARB", 1270}}},
        {"gross price typed", none, "ELADARB", 1270, {{"ELADAR", 1000}, {"ELADARB", 1270}}},
        {"own multiplier outside the firm edition",
         none,
         "SZORZO",
         1.5,
         {{"ELADAR", 1620}, {"ELADARB", 2057}}},
        {"retail multiplier", none, "CCSZORZO", 2, {{"ELADARK", 2430}, {"ELADARKB", 3086}}},
        {"purchase multiplier outside the firm edition", none, "EBESZORZO", 0.5, {{"BESZAR", 900}}},
        {"retail price typed", none, "ELADARK", 1000, {{"ELADARKB", 1270}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.Cancel();
        rows.Close();
        rows.Open();
        // One case empties the format of BESZLISTA, so the formats are set anew each time. The
        // rules are not attached again: the loop relies on those from the constructor outlasting
        // Close and Open.
        ApplyPriceDisplayFormats(td, rows);
        rows.Edit();
        set("BESZLISTA", 1000);
        c.setup(rows);
        set(c.column, c.value);
        for (const auto& [column, expected] : c.expected)
            EXPECT_NEAR(v(column.c_str()), expected, 1e-9) << column;
        expectRulesInPlace();
    }
}

TEST_F(ArszabalyTest, TheFirmEditionUsesTheArticleMultipliers) {
    // With this flag on, the purchase price is the list price times EBESZORZO, and the row's
    // discount is not used. SZORZO now also counts when only the list price changes.
    td.FirmPriceMultiplier = true;
    set("BESZLISTA", 1000);  // purchase multiplier 0.8 instead of the discount
    EXPECT_DOUBLE_EQ(v("BESZAR"), 800);
    EXPECT_DOUBLE_EQ(v("ELADAR"), 1056);  // whole(960) x 1.1
    EXPECT_DOUBLE_EQ(v("ELADARB"), 1341);
    EXPECT_NEAR(v("SZORZO"), 1.1, 1e-12);
    EXPECT_DOUBLE_EQ(v("ELADARK"), 1080);
    EXPECT_DOUBLE_EQ(v("ELADARKB"), 1372);

    set("EBESZORZO", 0.86);
    EXPECT_DOUBLE_EQ(v("BESZAR"), 860);
    EXPECT_DOUBLE_EQ(v("ELADAR"), 1135);  // whole(whole(1032) x 1.1)
    EXPECT_DOUBLE_EQ(v("ELADARB"), 1441);
    // The multiplier is measured again from the rounded price, so it slips from 1.1 to about
    // 1.0998.
    EXPECT_NEAR(v("SZORZO"), 1135.0 / 1032.0, 1e-12);
    EXPECT_DOUBLE_EQ(v("ELADARK"), 1161);

    set("ELADAR", 1548);  // the multiplier follows a typed price
    // 860 x 1.2 = 1032 is the price by margin alone, and 1548 / 1032 = 1.5.
    EXPECT_NEAR(v("SZORZO"), 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(v("ELADARB"), 1966);

    rows.FieldByName("DEVIZANEM").SetAsString("USD");
    set("DEVBESZAR", 2);
    // The day's rate for USD gives 2 x 370 = 740, and the purchase multiplier still in the row
    // gives 740 x 0.86 = 636.4.
    EXPECT_DOUBLE_EQ(v("DEVSZORZO"), 370);
    EXPECT_DOUBLE_EQ(v("BESZLISTA"), 740);
    EXPECT_DOUBLE_EQ(v("BESZAR"), 636.4);

    rows.FieldByName("SZORZO").Clear();  // a row without its own multiplier keeps the margin
    set("EBESZORZO", 0.8);
    // The list price of 740 is still in the row, so 740 x 0.8 = 592.
    EXPECT_DOUBLE_EQ(v("BESZAR"), 592);
    EXPECT_DOUBLE_EQ(v("ELADAR"), 710);  // whole(710.4), not 0
    expectRulesInPlace();
}

TEST_F(ArszabalyTest, TheTemplateCarriesTheFormats) {
    struct Case {
        const char* column;
        const char* format;
        int decimals;
    };
    const Case cases[] = {{"DEVBESZAR", "#,###,##0.###", 3}, {"BESZLISTA", "##,###,###", 0},
                          {"ENGEDMENY", "##.###", 3},        {"SZORZO", "#0.###", 3},
                          {"ELADARKB", "##,###,###", 0},     {"ARRES", "##0.###", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The template query holds the formats without being opened, and the opened price rows
        // must show the same ones.
        EXPECT_EQ(td.q_artorzs.FieldByName(c.column).DisplayFormat(), c.format);
        EXPECT_EQ(rows.FieldByName(c.column).DisplayFormat(), c.format);
        EXPECT_EQ(MaskDecimals(c.format), c.decimals);
    }
    EXPECT_FALSE(td.q_artorzs.Active());
    // An empty mask gives -1, which keeps "no format" apart from a mask with 0 decimals.
    EXPECT_EQ(MaskDecimals(""), -1);
}

}  // namespace
