#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/statement.h"
#include "reports/tarres4.h"
#include "test_tarres4fixture.h"

namespace zerib::test {
namespace {

using reports::Tarres4Analysis;
using reports::Tarres4Filter;
using Tarres4Test = Tarres4Fixture;

const std::vector<std::string> kItemCols = {"UGYFELKOD",   "EV",         "CSOPORT1", "MENNYISEG1",
                                            "NETTOERTEK1", "ATLAGARON1", "ARRES1",   "MENNYISEG2",
                                            "NETTOERTEK2", "ATLAGARON2", "ARRES2",   "MENNYISEG3",
                                            "NETTOERTEK3", "ATLAGARON3", "ARRES3",   "MENNYISEG4",
                                            "NETTOERTEK4", "ATLAGARON4", "ARRES4"};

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

TEST(Tarres4Period, DefaultEndQuarterIsThePreviousOneAndZeroResetsToTheUpDown) {
    EXPECT_EQ(reports::Tarres4DefaultEndQuarter("2007.05.10"), 1);
    EXPECT_EQ(reports::Tarres4DefaultEndQuarter("2007.12.31"), 3);
    EXPECT_EQ(reports::Tarres4DefaultEndQuarter("2007.02.01"), 0);
    EXPECT_EQ(reports::ResetToUpDown(0, 1, 4, 1), 1);
    EXPECT_EQ(reports::ResetToUpDown(5, 1, 4, 2), 2);
    EXPECT_EQ(reports::ResetToUpDown(3, 1, 4, 1), 3);
    EXPECT_EQ(reports::ResetToUpDown(2005, 2006, 2007, 2007), 2007);
}

TEST_F(Tarres4Test, ASpanOverAClosedYearReadsEachYearsDatabaseOncePerDocument) {
    Tarres4Analysis a(td);
    const Tarres4Filter f = span(2006, 3, 2007, 2);
    ASSERT_TRUE(a.Build(f, "2007.12.01"));
    EXPECT_EQ(a.CustomerCount(), 5);
    EXPECT_TRUE(messages.empty());
    // Names order the rows: Alfa (V000001) before Béta (V000002).
    EXPECT_EQ(
        rowsOf(a, f, kItemCols),
        (std::vector<std::string>{"V000001 2006 SZE 0 0 0 0 0 0 0 0 2 200 120 80 2 2000 1400 600",
                                  "V000001 2006 VEG 0 0 0 0 0 0 0 0 1 50 30 20 0 0 0 0",
                                  "V000001 2007 KON 0 0 0 0 10 200 120 80 0 0 0 0 0 0 0 0",
                                  "V000002 2007 SZE 4 440 240 200 0 0 0 0 0 0 0 0 0 0 0 0"}));
    EXPECT_FALSE(td.regi.isConnected());
}

TEST_F(Tarres4Test, AnEndQuarterNotOverYetEndsToday) {
    Tarres4Analysis a(td);
    const Tarres4Filter f = span(2007, 2, 2007, 3);
    ASSERT_TRUE(a.Build(f, "2007.06.29"));
    EXPECT_TRUE(rowsOf(a, f, {"UGYFELKOD"}).empty());
    Tarres4Analysis b(td);
    ASSERT_TRUE(b.Build(f, "2007.07.01"));
    EXPECT_EQ(rowsOf(b, f, {"UGYFELKOD", "EV", "CSOPORT1", "MENNYISEG2", "MENNYISEG3"}),
              (std::vector<std::string>{"V000001 2007 KON 10 1"}));
}

TEST_F(Tarres4Test, AMissingYearIsNamedAndTheOtherYearsStillCount) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(2005, 1, 2007, 2);
    f.Detail = 1;
    ASSERT_TRUE(a.Build(f, "2007.12.01"));
    const std::string missing = (live.parent_path() / "2005" / "ZERIB.GDB").string();
    EXPECT_EQ(messages,
              (std::vector<std::string>{"2005. évi adatbázis nem érhető el (" + missing + ")"}));
    // From 2005.01.01 the second quarter's invoice of 2006 counts too: 5 x 100 at cost 60.
    EXPECT_EQ(
        rowsOf(a, f, {"UGYFELKOD", "EV", "MENNYISEG", "ELADERT", "BESZERT", "ARRES"}),
        (std::vector<std::string>{"V000001 2006 10 2750 1850 900", "V000001 2007 10 200 120 80",
                                  "V000002 2007 4 440 240 200"}));
}

TEST_F(Tarres4Test, BothSummedLevelsGiveTheSameSumsByEitherKey) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(2006, 3, 2007, 2);
    ASSERT_TRUE(a.Build(f, "2007.12.01"));
    const std::vector<std::string> byGroup = {
        "KON 2007 10 200 120 80 0 0 0 0 10 200 120 80", "SZE 2006 4 2200 1520 680 0 0 0 0 0 0 0 0",
        "SZE 2007 4 440 240 200 4 440 240 200 0 0 0 0", "VEG 2006 1 50 30 20 0 0 0 0 0 0 0 0"};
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
            (std::vector<std::string>{"V000001 2006 5 2250 1550 700", "V000001 2007 10 200 120 80",
                                      "V000002 2007 4 440 240 200"}))
            << detail;
    }
}

TEST_F(Tarres4Test, CustomerFiltersAndCodeListsTestMembership) {
    struct Case {
        const char* name;
        bool onlyAssigned;
        const char *dealers, *agents, *groups, *where;
        int customers;
        std::vector<std::string> rows;
    } cases[] = {
        {"all",
         false,
         "",
         "",
         "",
         "",
         5,
         {"V000001 2006 SZE", "V000001 2006 VEG", "V000001 2007 KON", "V000002 2007 SZE"}},
        {"assigned",
         true,
         "",
         "",
         "",
         "",
         2,
         {"V000001 2006 SZE", "V000001 2006 VEG", "V000001 2007 KON", "V000002 2007 SZE"}},
        {"dealer", false, "ELA,", "", "", "", 1, {"V000002 2007 SZE"}},
        {"agent",
         false,
         "",
         "TK,",
         "",
         "",
         1,
         {"V000001 2006 SZE", "V000001 2006 VEG", "V000001 2007 KON"}},
        {"groups", false, "", "", "KON,VEG,", "", 5, {"V000001 2006 VEG", "V000001 2007 KON"}},
        {"group prefixes", false, "", "", "SZ,KO,", "", 5, {}},
        {"condition", false, "", "", "", "UGYFEL.VAROS = 'Győr'", 1, {"V000002 2007 SZE"}},
    };
    for (const Case& c : cases) {
        Tarres4Analysis a(td);
        Tarres4Filter f = span(2006, 3, 2007, 2);
        f.OnlyAssigned = c.onlyAssigned;
        f.Dealers = c.dealers;
        f.Agents = c.agents;
        f.Groups = c.groups;
        f.CustomerWhere = c.where;
        ASSERT_TRUE(a.Build(f, "2007.12.01")) << c.name;
        EXPECT_EQ(a.CustomerCount(), c.customers) << c.name;
        EXPECT_EQ(rowsOf(a, f, {"UGYFELKOD", "EV", "CSOPORT1"}), c.rows) << c.name;
    }
}

TEST_F(Tarres4Test, NamesAndExtraColumnsComeFromTheCurrentDatabase) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(2007, 1, 2007, 2);
    f.ExtraColumns = "UGYFEL.VAROS,ugyfel.ugynok";
    ASSERT_TRUE(a.Build(f, "2007.12.01"));
    EXPECT_EQ(rowsOf(a, f,
                     {"UGYFELNEV", "DOLGOZO", "DOLGOZONEV", "UGYNOK", "UGYNOKNEV", "CSOPORT1NEV",
                      "VAROS"}),
              (std::vector<std::string>{"Alfa Építő Kft.   TK Tóth Károly Könyvek Budapest",
                                        "Béta Barkács Bt. ELA Nagy Eladó   Szerszámok Győr"}));
}

TEST_F(Tarres4Test, UnchangedFiltersReuseTheTableAndTheOrderOnlyChangesTheReadBack) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(2007, 1, 2007, 2);
    ASSERT_TRUE(a.Build(f, "2007.12.01"));
    const std::string table = a.TableName();
    EXPECT_EQ(td.SessionTempTables, (std::vector<std::string>{table}));
    writeDoc(td.db1, "EBN", "B4", 1, "I", "V000002", "2007.03.01", -1, {{"A001", 1, 110, 60}});
    f.Order = 1;
    f.Detail = 2;
    EXPECT_FALSE(a.Build(f, "2007.12.01"));
    EXPECT_EQ(rowsOf(a, f, {"CSOPORT1", "MENNYISEG"}),
              (std::vector<std::string>{"KON 10", "SZE 4"}));
    f.Groups = "SZE,";
    EXPECT_TRUE(a.Build(f, "2007.12.01"));
    EXPECT_EQ(rowsOf(a, f, {"CSOPORT1", "MENNYISEG"}), (std::vector<std::string>{"SZE 5"}));
    EXPECT_EQ(a.TableName(), table);
    a.Forget();
    EXPECT_TRUE(a.Build(f, "2007.12.01"));
}

TEST_F(Tarres4Test, TheSummedResultNamesItsColumns) {
    Tarres4Analysis a(td);
    Tarres4Filter f = span(2007, 1, 2007, 2);
    f.Detail = 1;
    ASSERT_TRUE(a.Build(f, "2007.12.01"));
    std::string sql;
    for (const auto& l : a.ResultLines(f)) sql += l + "\n";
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
