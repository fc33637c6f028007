/*
 * Checks the quarterly margin analysis by customer and article group, first its date arithmetic
 * alone, then whole builds on the fixture's closed and open year. A test fills a filter with
 * span(), passes it to Build() with an explicit "today" so that the clock plays no part, and reads
 * the result through rowsOf(), which joins the requested columns of each row with spaces. Build()
 * gathers the sales into a work table that later reads share, so Detail and Order may change
 * between reads without a new build. A change to what is selected needs Build() again before the
 * rows are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostileconditions.h"
#include "platform/db/statement.h"
#include "reports/tarres4.h"
#include "storedhistory.h"
#include "test_tarres4fixture.h"

namespace zerib::test {
namespace {

using reports::Tarres4Analysis;
using reports::Tarres4Filter;
using Tarres4Test = Tarres4Fixture;

// Columns of the itemised level, four per quarter: quantity, net value, cost and margin, with the
// margin being net less cost (101 100 - 59 700 = 41 400). The expected strings depend on this
// order.
const std::vector<std::string> kItemCols = {"UGYFELKOD",   "EV",         "CSOPORT1", "MENNYISEG1",
                                            "NETTOERTEK1", "ATLAGARON1", "ARRES1",   "MENNYISEG2",
                                            "NETTOERTEK2", "ATLAGARON2", "ARRES2",   "MENNYISEG3",
                                            "NETTOERTEK3", "ATLAGARON3", "ARRES3",   "MENNYISEG4",
                                            "NETTOERTEK4", "ATLAGARON4", "ARRES4"};

// The start is the first day of its quarter, so 2006 quarter 3 gives 2006.07.01. The end is cut at
// today only if the quarter is still running: quarter 2 of 2007 seen in December ends on 06.30,
// while quarter 4 seen on 2007.05.10 ends that day. The last case has today on a leap day.
TEST(Tarres4Period, FirstDayOfTheStartQuarterToTheEarlierOfTodayAndTheEndQuarter) {
    struct Case {
        int y1, q1, y2, q2;
        const char* today;
        const char* from;
        const char* to;
    } cases[] = {
        {2006, 3, 2007, 2, "2007.12.01", "2006.07.01", "2007.06.30"},
        {2007, 1, 2007, 4, "2007.05.10", "2007.01.01", "2007.05.10"},
        {2007, 4, 2007, 4, "2007.12.31", "2007.10.01", "2007.12.31"},
        {2008, 1, 2008, 1, "2008.02.29", "2008.01.01", "2008.02.29"},
    };
    for (const Case& c : cases) {
        Tarres4Filter f;
        f.YearFrom = c.y1;
        f.QuarterFrom = c.q1;
        f.YearTo = c.y2;
        f.QuarterTo = c.q2;
        const auto p = reports::Tarres4PeriodOf(f, c.today);
        EXPECT_EQ(p.From, c.from) << c.y1 << c.q1;
        EXPECT_EQ(p.To, c.to) << c.y2 << c.q2;
    }
}

// In the first quarter the previous one comes out as 0, which is outside 1 to 4; ResetToUpDown
// then puts the last argument in its place. It does not clamp to the nearest bound: 5 becomes 2
// rather than 4, and 2005 becomes 2007 rather than 2006. A value within the bounds stays.
TEST(Tarres4Period, DefaultEndQuarterIsThePreviousOneAndZeroResetsToTheUpDown) {
    EXPECT_EQ(reports::Tarres4DefaultEndQuarter("2007.05.10"), 1);
    EXPECT_EQ(reports::Tarres4DefaultEndQuarter("2007.12.31"), 3);
    EXPECT_EQ(reports::Tarres4DefaultEndQuarter("2007.02.01"), 0);
    EXPECT_EQ(reports::ResetToUpDown(0, 1, 4, 1), 1);
    EXPECT_EQ(reports::ResetToUpDown(5, 1, 4, 2), 2);
    EXPECT_EQ(reports::ResetToUpDown(3, 1, 4, 1), 3);
    EXPECT_EQ(reports::ResetToUpDown(2005, 2006, 2007, 2007), 2007);
}

// The figures are those of the fixture's table, worked by hand (test_tarres4fixture.h).
TEST_F(Tarres4Test, ASpanOverAClosedYearReadsEachYearsDatabaseOncePerDocument) {
    Tarres4Analysis a(td);
    const Tarres4Filter f = span(closedYear, 1, openYear, 2);
    // By 1 December both end quarters are long over, so the figures cover whole quarters and today
    // cuts nothing off.
    ASSERT_TRUE(a.Build(f, date(openYear, "12.01")));
    // Counts the customers the filter selects, including those without sales: five are counted
    // though only three have rows below.
    EXPECT_EQ(a.CustomerCount(), 5);
    EXPECT_TRUE(messages.empty());
    const std::string y0 = " " + std::to_string(closedYear) + " ";
    const std::string y1 = " " + std::to_string(openYear) + " ";
    // One quarter without sales: zero quantity, net, cost and margin. Each expected row is made of
    // four such blocks, so a block's place tells its quarter.
    const std::string none = " 0 0 0 0";
    // Names order the rows: Alfa (V000001), Béta (V000002), Kovács (V000003). The closed
    // year's second quarter holds April's services: Alfa's 2 at 7 800 (sold, returned, the
    // return cancelled), Béta's 2 at 8 000 (the article lines; end-value items belong to no
    // group) and Kovács's 3 at 6 000 (the credit note of one cancelled); May to July's services
    // beside them (storedhistory's advances(): the final invoices' and the cash invoice's lines,
    // the advance invoices selling nothing): Alfa's euro one (500 EUR at 395.5678, 197 783.90 at
    // whole forints 197 784, in the second quarter) and its July one (3 at 100 000 in the
    // third), Béta's 5 lines of June (600 000), Kovács's cash invoice (1 000).
    EXPECT_EQ(rowsOf(a, f, kItemCols),
              (std::vector<std::string>{
                  "V000001" + y0 + "SZE 9 101100 59700 41400" + none + none + none,
                  "V000001" + y0 + "SZO" + none + " 3 205584 0 205584" + " 3 300000 0 300000" +
                      none,
                  "V000001" + y0 + "VEG 28 21000 16800 4200" + none + none + none,
                  "V000001" + y1 + "KON" + none + " 10 30000 25000 5000" + none + none,
                  "V000002" + y0 + "KON 2 6000 5000 1000" + none + none + none,
                  "V000002" + y0 + "SZO" + none + " 7 608000 0 608000" + none + none,
                  "V000002" + y0 + "VEG 3 15000 12000 3000" + none + none + none,
                  "V000002" + y1 + "SZE 4 14000 12000 2000" + none + none + none,
                  "V000003" + y0 + "KON 3 9000 7500 1500" + none + none + none,
                  "V000003" + y0 + "SZO 1 2000 0 2000 4 7000 0 7000" + none + none,
                  "V000003" + y0 + "VEG 1 5000 4000 1000" + none + none + none}));
    // The connection used for another year's database must not be left open after the build.
    EXPECT_FALSE(td.regi.isConnected());
}

// The same span is built on two days. On 29 June nothing is found; on 1 July the second quarter
// shows 10 and the third 1, so the first sale falls on the quarter's last day and the second on
// the new quarter's first, both counted on the day itself.
TEST_F(Tarres4Test, AnEndQuarterNotOverYetEndsToday) {
    Tarres4Analysis a(td);
    const Tarres4Filter f = span(openYear, 2, openYear, 3);
    ASSERT_TRUE(a.Build(f, date(openYear, "06.29")));
    EXPECT_TRUE(rowsOf(a, f, {"UGYFELKOD"}).empty());
    // A fresh analysis, so nothing built for the earlier day can be reused.
    Tarres4Analysis b(td);
    ASSERT_TRUE(b.Build(f, date(openYear, "07.01")));
    EXPECT_EQ(rowsOf(b, f, {"UGYFELKOD", "EV", "CSOPORT1", "MENNYISEG2", "MENNYISEG3"}),
              (std::vector<std::string>{"V000001 " + std::to_string(openYear) + " KON 10 1"}));
}

// A June sale left in entry adds nothing to the quarter it falls in.
TEST_F(Tarres4Test, ASaleStillInEntryCountsNowhere) {
    EntryStore draft(td);
    // The draft's 5 pieces of K001 belong to group KON, so if they counted, the second quarter
    // below would show 15 instead of 10.
    OpenDraft(draft, "EBN", "V000001", date(openYear, "06.15"), {{"K001", 5, 3000, "3"}});
    Tarres4Analysis a(td);
    const Tarres4Filter f = span(openYear, 2, openYear, 3);
    ASSERT_TRUE(a.Build(f, date(openYear, "07.01")));
    EXPECT_EQ(rowsOf(a, f, {"UGYFELKOD", "EV", "CSOPORT1", "MENNYISEG2", "MENNYISEG3"}),
              (std::vector<std::string>{"V000001 " + std::to_string(openYear) + " KON 10 1"}));
    // Left only after the rows are read, so that the draft is still open while the build runs.
    draft.leave();
}

// A year whose database cannot be reached does not fail the build: Build() still returns true, and
// the result holds the years that could be read.
TEST_F(Tarres4Test, AMissingYearIsNamedAndTheOtherYearsStillCount) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(closedYear - 1, 1, openYear, 2);
    f.Detail = 1;
    ASSERT_TRUE(a.Build(f, date(openYear, "12.01")));
    const std::string missing =
        (live.parent_path() / std::to_string(closedYear - 1) / "ZERIB.GDB").string();
    // One message for the year, not one for each of its four quarters in the span, and it gives
    // the full path that was tried.
    EXPECT_EQ(messages,
              (std::vector<std::string>{std::to_string(closedYear - 1) +
                                        ". évi adatbázis nem érhető el (" + missing + ")"}));
    const std::string y0 = " " + std::to_string(closedYear) + " ";
    const std::string y1 = " " + std::to_string(openYear) + " ";
    // The summed level drops the group and adds up the year. Alfa's closed year is 9 + 3 + 3 + 28
    // = 43 pieces and 101 100 + 205 584 + 300 000 + 21 000 = 627 684 net, the same figures the
    // itemised rows show.
    const std::vector<std::string> cols = {"UGYFELKOD", "EV",      "MENNYISEG",
                                           "ELADERT",   "BESZERT", "ARRES"};
    // April's services (closed year): Alfa + 2 / 7 800, Béta + 2 / 8 000, Kovács + 3 / 6 000,
    // and May to July's: Alfa + 4 / 497 784, Béta + 5 / 600 000, Kovács + 1 / 1 000, all
    // margin (no purchase price).
    EXPECT_EQ(rowsOf(a, f, cols),
              (std::vector<std::string>{
                  "V000001" + y0 + "43 627684 76500 551184", "V000001" + y1 + "10 30000 25000 5000",
                  "V000002" + y0 + "12 629000 17000 612000", "V000002" + y1 + "4 14000 12000 2000",
                  "V000003" + y0 + "9 23000 11500 11500"}));
    // From the second quarter of the closed year its first quarter's sales stay out; April's
    // services stay in.
    messages.clear();
    Tarres4Analysis b(td);
    // span() returns a whole new filter, so Detail has to be set again on the next line. Without
    // the first quarter Alfa keeps 3 + 3 = 6 pieces, 205 584 + 300 000 = 505 584.
    f = span(closedYear, 2, openYear, 2);
    f.Detail = 1;
    ASSERT_TRUE(b.Build(f, date(openYear, "12.01")));
    EXPECT_EQ(rowsOf(b, f, cols),
              (std::vector<std::string>{"V000001" + y0 + "6 505584 0 505584",
                                        "V000001" + y1 + "10 30000 25000 5000",
                                        "V000002" + y0 + "7 608000 0 608000",
                                        "V000002" + y1 + "4 14000 12000 2000",
                                        "V000003" + y0 + "4 7000 0 7000"}));
}

// Built once and read four times: Order picks the key of the sums, 1 for the article group and 0
// for the customer, and for either key Detail 1 and 2 must give equal sums.
TEST_F(Tarres4Test, BothSummedLevelsGiveTheSameSumsByEitherKey) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(closedYear, 1, openYear, 2);
    ASSERT_TRUE(a.Build(f, date(openYear, "12.01")));
    const std::string y0 = " " + std::to_string(closedYear) + " ";
    const std::string y1 = " " + std::to_string(openYear) + " ";
    // Group sums across customers, the year's four figures first, then those of quarters 1 and 2.
    // KON of the closed year is Béta's 2 and Kovács's 3, 6 000 + 9 000 = 15 000.
    const std::vector<std::string> byGroup = {
        "KON" + y0 + "5 15000 12500 2500 5 15000 12500 2500 0 0 0 0",
        "KON" + y1 + "10 30000 25000 5000 0 0 0 0 10 30000 25000 5000",
        "SZE" + y0 + "9 101100 59700 41400 9 101100 59700 41400 0 0 0 0",
        "SZE" + y1 + "4 14000 12000 2000 4 14000 12000 2000 0 0 0 0",
        // + 7 / 21 800 April in the second quarter: Alfa 2 / 7 800, Béta 2 / 8 000, Kovács 3 / 6 000;
        // + 7 / 798 784 May and June (Alfa 1 / 197 784, Béta 5 / 600 000, Kovács 1 / 1 000), and
        // July's 3 / 300 000 in the year.
        "SZO" + y0 + "18 1122584 0 1122584 1 2000 0 2000 14 820584 0 820584",
        "VEG" + y0 + "32 41000 32800 8200 32 41000 32800 8200 0 0 0 0"};
    // Quarters 3 and 4 are not read, so July's services show only as the gap between the year and
    // its two quarters: 18 - 1 - 14 = 3 pieces.
    const std::vector<std::string> cols = {
        "CSOPORT1", "EV",       "MENNYISEG", "ELADERT",    "BESZERT",  "ARRES",    "MENNYISEG1",
        "ELADERT1", "BESZERT1", "ARRES1",    "MENNYISEG2", "ELADERT2", "BESZERT2", "ARRES2"};
    f.Order = 1;
    for (int detail : {1, 2}) {
        f.Detail = detail;
        EXPECT_EQ(rowsOf(a, f, cols), byGroup) << detail;
    }
    f.Order = 0;
    for (int detail : {1, 2}) {
        f.Detail = detail;
        EXPECT_EQ(
            rowsOf(a, f, {"UGYFELKOD", "EV", "MENNYISEG", "ELADERT", "BESZERT", "ARRES"}),
            (std::vector<std::string>{
                "V000001" + y0 + "43 627684 76500 551184", "V000001" + y1 + "10 30000 25000 5000",
                "V000002" + y0 + "12 629000 17000 612000", "V000002" + y1 + "4 14000 12000 2000",
                "V000003" + y0 + "9 23000 11500 11500"}))
            << detail;
    }
}

// Each case sets at most one filter, so a wrong row points to that filter. The expected rows run
// by customer, then year, then group.
TEST_F(Tarres4Test, CustomerFiltersAndCodeListsTestMembership) {
    const std::string y0 = " " + std::to_string(closedYear) + " ";
    const std::string y1 = " " + std::to_string(openYear) + " ";
    // SZO of the closed year: April's services.
    const std::vector<std::string> alfa = {"V000001" + y0 + "SZE", "V000001" + y0 + "SZO",
                                           "V000001" + y0 + "VEG", "V000001" + y1 + "KON"};
    const std::vector<std::string> beta = {"V000002" + y0 + "KON", "V000002" + y0 + "SZO",
                                           "V000002" + y0 + "VEG", "V000002" + y1 + "SZE"};
    const std::vector<std::string> kovacs = {"V000003" + y0 + "KON", "V000003" + y0 + "SZO",
                                             "V000003" + y0 + "VEG"};
    const auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The customer count and the rows are checked apart because the group filter narrows only the
    // rows: "KON,VEG," still counts 5 customers. An agent or a dealer alone makes a customer
    // assigned, so both Alfa and Béta pass. "SZ,KO," must find nothing, since codes match whole; a
    // prefix test would let in SZE, SZO and KON.
    struct Case {
        const char* name;
        bool onlyAssigned;
        const char *dealers, *agents, *groups, *where;
        int customers;
        std::vector<std::string> rows;
    } cases[] = {
        {"all", false, "", "", "", "", 5, join({alfa, beta, kovacs})},
        {"assigned", true, "", "", "", "", 2, join({alfa, beta})},
        {"dealer", false, "ELA,", "", "", "", 1, beta},
        {"agent", false, "", "TK,", "", "", 1, alfa},
        {"groups",
         false,
         "",
         "",
         "KON,VEG,",
         "",
         5,
         {"V000001" + y0 + "VEG", "V000001" + y1 + "KON", "V000002" + y0 + "KON",
          "V000002" + y0 + "VEG", "V000003" + y0 + "KON", "V000003" + y0 + "VEG"}},
        {"group prefixes", false, "", "", "SZ,KO,", "", 5, {}},
        {"condition", false, "", "", "", "UGYFEL.VAROS = 'Győr'", 1, beta},
    };
    for (const Case& c : cases) {
        // A new analysis for each case, so no case reads a table built for the one before.
        Tarres4Analysis a(td);
        Tarres4Filter f = span(closedYear, 1, openYear, 2);
        f.OnlyAssigned = c.onlyAssigned;
        f.Dealers = c.dealers;
        f.Agents = c.agents;
        f.Groups = c.groups;
        f.CustomerWhere = c.where;
        ASSERT_TRUE(a.Build(f, date(openYear, "12.01"))) << c.name;
        EXPECT_EQ(a.CustomerCount(), c.customers) << c.name;
        EXPECT_EQ(rowsOf(a, f, {"UGYFELKOD", "EV", "CSOPORT1"}), c.rows) << c.name;
    }
}

// The customer condition is the user's: it runs first as his query user and only as one
// condition. One that escapes its brackets, reads a secret or steps a counter stops the build
// before the work table is made; one his letters allow still selects.
TEST_F(Tarres4Test, TheCustomerConditionIsRefusedBeyondTheUsersLetters) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(closedYear, 1, openYear, 2);
    // The helper calls back with one condition after another; the lambda puts each into the filter
    // and builds, on the same analysis that must still work afterwards.
    ExpectHostileConditionsRefused(td, "UGYFEL.KOD", [&](const std::string& condition) {
        f.CustomerWhere = condition;
        a.Build(f, date(openYear, "12.01"));
    });
    // After the refusals there is neither a table name nor a session table to drop, so the refusal
    // came before anything was created.
    EXPECT_EQ(a.TableName(), "");
    EXPECT_EQ(td.SessionTempTables, std::vector<std::string>{});
    // An "or" at the top level is allowed and has to stay one unit beside the other conditions: it
    // selects Béta by town and Kovács by code, two customers.
    f.CustomerWhere = "UGYFEL.VAROS = 'Győr' or UGYFEL.KOD = 'V000003'";
    ASSERT_TRUE(a.Build(f, date(openYear, "12.01")));
    EXPECT_EQ(a.CustomerCount(), 2);
    const std::string y0 = " " + std::to_string(closedYear) + " ";
    const std::string y1 = " " + std::to_string(openYear) + " ";
    EXPECT_EQ(rowsOf(a, f, {"UGYFELKOD", "EV", "CSOPORT1"}),
              (std::vector<std::string>{"V000002" + y0 + "KON", "V000002" + y0 + "SZO",
                                        "V000002" + y0 + "VEG", "V000002" + y1 + "SZE",
                                        "V000003" + y0 + "KON", "V000003" + y0 + "SZO",
                                        "V000003" + y0 + "VEG"}));
}

TEST_F(Tarres4Test, NamesAndExtraColumnsComeFromTheCurrentDatabase) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(openYear, 1, openYear, 2);
    // The extra columns are given with their table, in upper and lower case, and are read back by
    // their bare names.
    f.ExtraColumns = "UGYFEL.VAROS,ugyfel.ugynok";
    ASSERT_TRUE(a.Build(f, date(openYear, "12.01")));
    // An empty value leaves its separators standing: Alfa has no DOLGOZO or DOLGOZONEV, hence
    // three spaces before TK, and Béta lacks agent and agent name in the same way.
    EXPECT_EQ(rowsOf(a, f,
                     {"UGYFELNEV", "DOLGOZO", "DOLGOZONEV", "UGYNOK", "UGYNOKNEV", "CSOPORT1NEV",
                      "VAROS"}),
              (std::vector<std::string>{"Alfa Építő Kft.   TK Tóth Károly Könyvek Budapest",
                                        "Béta Barkács Bt. ELA Nagy Eladó   Szerszámok Győr"}));
}

// Build() returns true when it filled the table and false when it kept the one it had, so false is
// not a failure here.
TEST_F(Tarres4Test, UnchangedFiltersReuseTheTableAndTheOrderOnlyChangesTheReadBack) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(openYear, 1, openYear, 2);
    ASSERT_TRUE(a.Build(f, date(openYear, "12.01")));
    const std::string table = a.TableName();
    EXPECT_EQ(td.SessionTempTables, (std::vector<std::string>{table}));
    // Stored after the first build to tell a reused table from a new one: SZE stays 4 as long as
    // the old table is read and becomes 5 once it is filled again.
    sale("V000002", "03.01", {"A001", 1, 3500});
    f.Order = 1;
    f.Detail = 2;
    EXPECT_FALSE(a.Build(f, date(openYear, "12.01")));
    EXPECT_EQ(rowsOf(a, f, {"CSOPORT1", "MENNYISEG"}),
              (std::vector<std::string>{"KON 10", "SZE 4"}));
    // The groups decide which sales are gathered, so changing them forces a new build, unlike
    // Order and Detail; the table keeps its name.
    f.Groups = "SZE,";
    EXPECT_TRUE(a.Build(f, date(openYear, "12.01")));
    EXPECT_EQ(rowsOf(a, f, {"CSOPORT1", "MENNYISEG"}), (std::vector<std::string>{"SZE 5"}));
    EXPECT_EQ(a.TableName(), table);
    // Forget() drops what is remembered of the last filter, so the same filter builds again.
    a.Forget();
    EXPECT_TRUE(a.Build(f, date(openYear, "12.01")));
}

// Fixes the names and order that readers of the summed result rely on: customer and year, the
// year's four figures, then four for each quarter. Net and cost are called ELADERT and BESZERT
// here, not NETTOERTEK and ATLAGARON as at the itemised level.
TEST_F(Tarres4Test, TheSummedResultNamesItsColumns) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(openYear, 1, openYear, 2);
    f.Detail = 1;
    ASSERT_TRUE(a.Build(f, date(openYear, "12.01")));
    std::string sql;
    for (const auto& l : a.ResultLines(f)) sql += l + "\n";
    // The names are taken from the statement's own description of its fields, so no row is
    // fetched.
    db::Statement s(td.db1, sql);
    std::vector<std::string> names;
    for (const auto& field : s.fields()) names.push_back(field.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "UGYFELKOD", "UGYFELNEV",  "EV",       "MENNYISEG",  "ELADERT",  "BESZERT",
                  "ARRES",     "MENNYISEG1", "ELADERT1", "BESZERT1",   "ARRES1",   "MENNYISEG2",
                  "ELADERT2",  "BESZERT2",   "ARRES2",   "MENNYISEG3", "ELADERT3", "BESZERT3",
                  "ARRES3",    "MENNYISEG4", "ELADERT4", "BESZERT4",   "ARRES4"}));
}

}  // namespace
}  // namespace zerib::test
