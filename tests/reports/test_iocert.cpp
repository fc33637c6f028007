// The period-split itemised sales on the stored quarter: per-article pairs worked by hand for
// each period kind, a return, a credit note and a storno pair, the last average cost, fractions
// as the result shows them, the group and main-group lists, a day of week 54, a schema without
// main groups, the order by name, and the reuse of the work table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/eveseladas.h"
#include "reports/iocert.h"
#include "test_iocertfixture.h"

namespace zerib::test {
namespace {

using reports::IocertFilter;

class IocertTest : public IocertDocuments {
  protected:
    // The period up to the day given: "mm.dd" of the quarter's year, or a whole date.
    IocertFilter filter(const std::string& dateTo, const std::string& groups = {},
                        const std::string& mainGroups = {}) {
        IocertFilter f;
        f.DateTo = dateTo.size() == 5 ? day(dateTo) : dateTo;
        f.Groups = groups;
        f.MainGroups = mainGroups;
        f.SalesTypes = reports::EveseladasSalesTypes(td);
        return f;
    }

    reports::IocertRun run{td};
};

// The quarter per article, by month (net forints; see test_periodsalesfixture.h): A001 5 for
// 19 500 in January, 4 for 40 000 in February (the euro invoice), 2 back for -7 800 in March;
// A002 2 for 49 400 in February (the second version); B001 20 for 15 000 in January, 8 for
// 6 000 in February (Béta's 10 and their storno count nothing); B002 5 for 25 000 in January,
// a credit note of 1 for -5 000 in March; K001 2 for 6 000 in January and 3 for 9 000 in March;
// S001 1 for 2 000 in March. The last non-zero cost of each: 3 100, 19 000, 600, 4 000, 2 500,
// and none for the service.
TEST_F(IocertTest, FiguresPerArticleInEachPeriodKind) {
    std::vector<std::string> log;
    run.Clock = [] { return std::string("10.20.30"); };
    run.Log = [&](const std::string& l) { log.push_back(l); };
    ASSERT_TRUE(run.Build(filter("03.31")));
    EXPECT_EQ(
        log, (std::vector<std::string>{"Start: 10.20.30", "TMP table created: 10.20.30",
                                       "qi_tmp.sql created: 10.20.30", "data selected: 10.20.30"}));
    EXPECT_EQ(
        rows(run.ResultSql(0, 1),
             {"ARUKOD", "ARUNEV", "ARUNEV2", "M_EGYSEG", "CSOPORTKOD", "CSOPORTNEV", "ATLAGAR",
              "MEHONAP1", "FTHONAP1", "MEHONAP2", "FTHONAP2", "MEHONAP3", "FTHONAP3", "MEHONAP4",
              "ME_OSSZESEN", "FT_OSSZESEN"}),
        (std::vector<std::string>{
            "A001|Csavarhúzó készlet|6 részes|DB|SZE|Szerszámok|3100|5|19500|4|40000|-2|-7800|0|7|"
            "51700",
            "A002|Fúrógép 750 W|ütvefúró|DB|SZE|Szerszámok|19000|0|0|2|49400|0|0|0|2|49400",
            "B001|Ragasztó|250 ml|DB|VEG|Vegyi áruk|600|20|15000|8|6000|0|0|0|28|21000",
            "B002|Falfesték fehér|2,5 l|L|VEG|Vegyi áruk|4000|5|25000|0|0|-1|-5000|0|4|20000",
            "K001|Barkácsolók kézikönyve||DB|KON|Könyvek|2500|2|6000|0|0|3|9000|0|5|15000",
            "S001|Házhozszállítás||DB|SZO|Szolgáltatások|0|0|0|0|0|1|2000|0|1|2000"}));
    // Weeks (the year begins on a Thursday): 10 January is in week 2, 15 and 20 January in 3
    // and 4, 25 and 27 February in 9, 10 March in 11, 18 March in 12.
    EXPECT_EQ(
        rows(run.ResultSql(0, 0), {"ARUKOD", "MEHET2", "FTHET2", "MEHET3", "FTHET4", "MEHET9",
                                   "FTHET9", "MEHET11", "FTHET12"}),
        (std::vector<std::string>{"A001|5|19500|0|0|4|40000|-2|0", "A002|0|0|0|0|0|0|0|0",
                                  "B001|20|15000|0|0|8|6000|0|0", "B002|0|0|4|5000|0|0|0|-5000",
                                  "K001|0|0|2|0|0|0|0|0", "S001|0|0|0|0|0|0|0|0"}));
    EXPECT_EQ(rows(run.ResultSql(0, 2), {"ARUKOD", "MENEGYEDEV1", "FTNEGYEDEV1", "MENEGYEDEV2"}),
              (std::vector<std::string>{"A001|7|51700|0", "A002|2|49400|0", "B001|28|21000|0",
                                        "B002|4|20000|0", "K001|5|15000|0", "S001|1|2000|0"}));
}

// Fractions as the result casts them: 2.4 l of B002 at 5 shows 2 l and 12; 3.09 of a new
// article at 10 (30.90) shows 3 and 31, its cost (one received at 123.456, a purchase's list
// price kept to the fillér) 123.46.
TEST_F(IocertTest, FractionsShowAsTheResultRoundsThem) {
    exec(
        "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG, AFAKULCS, M_EGYSEG, AKTIV) VALUES ('R1',"
        " 'Mérőszalag', 'KON', 'E', '27', 'DB', 'I')");
    {
        StoredDocuments stored(td);
        stored.store({.type = "BBK", .customer = "S000001", .date = day("04.01")},
                     {{"R1", 1, 123.456}});
        stored.store({.date = day("04.02")}, {{"R1", 3.09, 10}, {"B002", 2.4, 5}});
    }
    ASSERT_TRUE(run.Build(filter("04.30", "KON,VEG,")));
    EXPECT_EQ(rows(run.ResultSql(0, 1), {"ARUKOD", "ATLAGAR", "MEHONAP4", "FTHONAP4"}),
              (std::vector<std::string>{"B001|600|0|0", "B002|4000|2|12", "K001|2500|0|0",
                                        "R1|123.46|3|31"}));
}

// The totals are the sums of the period figures shown beside them: 1.44 of a new article at 10
// (14.40) sold in April and again in May shows 1 and 14 in each month, so 2 and 28 in the year,
// not the rounded whole (2.88 and 28.80: 3 and 29); the two months are one quarter (2.88 and
// 28.80 shown as 3 and 29), and in two weeks.
TEST_F(IocertTest, TotalsAreTheSumsOfThePeriodFiguresShown) {
    exec(
        "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG, AFAKULCS, M_EGYSEG, AKTIV) VALUES ('R1',"
        " 'Mérőszalag', 'KON', 'E', '27', 'DB', 'I')");
    {
        StoredDocuments stored(td);
        stored.store({.type = "BBK", .customer = "S000001", .date = day("04.01")},
                     {{"R1", 5, 7.7}});
        stored.store({.date = day("04.02")}, {{"R1", 1.44, 10}});
        stored.store({.date = day("05.07")}, {{"R1", 1.44, 10}});
    }
    ASSERT_TRUE(run.Build(filter("05.31", "KON,")));
    const struct {
        int periods;
        std::vector<std::string> columns;
        std::string row;
    } cases[] = {
        {1, {"MEHONAP4", "FTHONAP4", "MEHONAP5", "FTHONAP5"}, "R1|1|14|1|14|2|28"},
        {2, {"MENEGYEDEV2", "FTNEGYEDEV2"}, "R1|3|29|3|29"},
        {0, {"MEHET14", "FTHET14", "MEHET19", "FTHET19"}, "R1|1|14|1|14|2|28"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> columns{"ARUKOD"};
        columns.insert(columns.end(), c.columns.begin(), c.columns.end());
        columns.insert(columns.end(), {"ME_OSSZESEN", "FT_OSSZESEN"});
        const std::vector<std::string> all = rows(run.ResultSql(0, c.periods), columns);
        ASSERT_EQ(all.size(), 2u) << c.periods;
        EXPECT_EQ(all[1], c.row) << c.periods;
    }
}

TEST_F(IocertTest, ResultColumnNamesOfEachPeriodKind) {
    run.Build(filter("12.31"));
    const std::vector<std::string> leading{"ARUKOD",     "ARUNEV",     "ARUNEV2", "M_EGYSEG",
                                           "CSOPORTKOD", "CSOPORTNEV", "ATLAGAR"};
    struct Case {
        int periods;
        std::string prefix;
        int count;
    };
    for (const Case& c : {Case{0, "HET", 53}, Case{1, "HONAP", 12}, Case{2, "NEGYEDEV", 4}}) {
        std::vector<std::string> expected = leading;
        for (int n = 1; n <= c.count; ++n)
            for (const char* kind : {"ME", "FT"})
                expected.push_back(kind + c.prefix + std::to_string(n));
        expected.insert(expected.end(), {"ME_OSSZESEN", "FT_OSSZESEN"});
        EXPECT_EQ(names(run.ResultSql(0, c.periods)), expected) << c.prefix;
    }
}

// Groups named in the lists match whole codes: articles of groups "1" and "10", and one without
// a group, sold beside the quarter.
TEST_F(IocertTest, GroupListsMatchWholeItemsAndBothMustPass) {
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('1', 'Egyes', 'EGY')");
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('10', 'Tízes', 'EGY')");
    exec(
        "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG, AFAKULCS, AKTIV) VALUES ('G1', 'Egyes"
        " cikk', '1', 'S', '27', 'I')");
    exec(
        "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG, AFAKULCS, AKTIV) VALUES ('G10', 'Tízes"
        " cikk', '10', 'S', '27', 'I')");
    exec(
        "INSERT INTO ARU (KOD, NEV, JELLEG, AFAKULCS, AKTIV) VALUES ('G0', 'Csoport nélkül',"
        " 'S', '27', 'I')");
    sellOneEach({"G0", "G1", "G10"}, "05.02");
    struct Case {
        const char* groups;
        const char* mainGroups;
        std::vector<std::string> rows;  // ARUKOD|CSOPORTKOD
    };
    const Case cases[] = {
        {"10,", "", {"G10|10"}},
        {"1,", "", {"G1|1"}},
        {"SZE, 1,", "", {"A001|SZE", "A002|SZE", "G1|1"}},
        // An article without a group keeps its name and counts only when no list is given.
        {"",
         "",
         {"A001|SZE", "A002|SZE", "B001|VEG", "B002|VEG", "G0|", "G1|1", "G10|10", "K001|KON",
          "S001|SZO"}},
        {"", "EGY,", {"G1|1", "G10|10", "K001|KON", "S001|SZO"}},
        {"10,", "EGY,", {"G10|10"}},
        // Both lists must pass: group 10 is not of the main group BAR.
        {"10,", "BAR,", {}},
        {"10,SZE,", "BAR,", {"A001|SZE", "A002|SZE"}},
    };
    for (const Case& c : cases) {
        run.Build(filter("12.31", c.groups, c.mainGroups));
        EXPECT_EQ(rows(run.ResultSql(0, 1), {"ARUKOD", "CSOPORTKOD"}), c.rows)
            << c.groups << " / " << c.mainGroups;
    }
    run.Build(filter("12.31"));
    EXPECT_EQ(rows("select ARUNEV from " + run.WorkTable() + " where ARUKOD = 'G0'", {"ARUNEV"}),
              std::vector<std::string>{"Csoport nélkül"});
}

TEST_F(IocertTest, DayOfWeek54CountsInItsMonthQuarterAndYearOnly) {
    week54Sales();
    run.Build(filter("2012.12.31"));
    EXPECT_EQ(rows(run.ResultSql(0, 1),
                   {"MEHONAP12", "FTHONAP12", "MEHONAP11", "ME_OSSZESEN", "FT_OSSZESEN"}),
              std::vector<std::string>{"3|120|0|3|120"});
    EXPECT_EQ(rows(run.ResultSql(0, 2), {"MENEGYEDEV4", "FTNEGYEDEV4"}),
              std::vector<std::string>{"3|120"});
    std::string weeks = "select 0";
    for (int w = 1; w <= reports::kPeriodWeeks; ++w)
        weeks +=
            " + sum(MEHET" + std::to_string(w) + ") * 1000 + sum(FTHET" + std::to_string(w) + ")";
    EXPECT_EQ(rows(weeks + " S from " + run.WorkTable(), {"S"}), std::vector<std::string>{"2020"});
    EXPECT_EQ(rows(run.ResultSql(0, 0), {"MEHET53", "FTHET53"}), std::vector<std::string>{"2|20"});
}

TEST_F(IocertTest, WithoutTheMainGroupColumnTheMainGroupListIsIgnored) {
    ddl("ALTER TABLE SZ_ACSOP1 DROP CSOPORT");
    ASSERT_FALSE(reports::EveseladasHasMainGroups(td));
    run.Build(filter("03.31", "", "EGY,"));
    EXPECT_EQ(rows(run.ResultSql(0, 2), {"ARUKOD", "CSOPORTNEV", "FT_OSSZESEN"}),
              (std::vector<std::string>{"A001|Szerszámok|51700", "A002|Szerszámok|49400",
                                        "B001|Vegyi áruk|21000", "B002|Vegyi áruk|20000",
                                        "K001|Könyvek|15000", "S001|Szolgáltatások|2000"}));
}

TEST_F(IocertTest, OrderByNameSortsByBothNames) {
    exec(
        "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, JELLEG, AFAKULCS, AKTIV) VALUES ('Z1', 'Alma',"
        " 'zöld', 'SZE', 'S', '27', 'I')");
    exec(
        "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, JELLEG, AFAKULCS, AKTIV) VALUES ('Z2', 'Alma',"
        " 'piros', 'SZE', 'S', '27', 'I')");
    sellOneEach({"Z1", "Z2"}, "05.02");
    run.Build(filter("12.31"));
    // Alma piros, Alma zöld, Barkácsolók kézikönyve, Csavarhúzó készlet, Falfesték fehér,
    // Fúrógép 750 W, Házhozszállítás, Ragasztó.
    EXPECT_EQ(
        rows(run.ResultSql(1, 1), {"ARUKOD"}),
        (std::vector<std::string>{"Z2", "Z1", "K001", "A001", "B002", "A002", "S001", "B001"}));
    EXPECT_EQ(
        rows(run.ResultSql(0, 1), {"ARUKOD"}),
        (std::vector<std::string>{"A001", "A002", "B001", "B002", "K001", "S001", "Z1", "Z2"}));
}

TEST_F(IocertTest, OnlyAFilterChangeReadsTheDocumentsAgain) {
    EXPECT_TRUE(run.Build(filter("03.31")));
    const std::string table = run.WorkTable();
    // One A001 more sold after the build: a run that read the documents again would count it.
    const auto sellOneMore = [this] {
        StoredDocuments stored(td);
        stored.store({.date = day("03.02")}, {{"A001", 1, 3900}});
    };
    const auto soldA001 = [this] {
        return rows("select sum(MEMIND) N from " + run.WorkTable() + " where ARUKOD = 'A001'",
                    {"N"});
    };
    sellOneMore();
    EXPECT_FALSE(run.Build(filter("03.31")));
    EXPECT_EQ(run.WorkTable(), table);
    EXPECT_EQ(soldA001(), std::vector<std::string>{"7"});
    // By name: Barkácsolók kézikönyve, Csavarhúzó készlet, Falfesték fehér, Fúrógép 750 W,
    // Házhozszállítás, Ragasztó.
    EXPECT_EQ(rows(run.ResultSql(1, 2), {"ARUKOD", "FTNEGYEDEV1"}),
              (std::vector<std::string>{"K001|15000", "A001|51700", "B002|20000", "A002|49400",
                                        "S001|2000", "B001|21000"}));
    struct Change {
        const char* what;
        void (*apply)(IocertFilter&);
    };
    const Change changes[] = {
        {"end date", [](IocertFilter& f) { f.DateTo = f.DateTo.substr(0, 8) + "30"; }},
        {"groups", [](IocertFilter& f) { f.Groups = "SZE,"; }},
        {"main groups", [](IocertFilter& f) { f.MainGroups = "BAR,"; }},
        {"condition", [](IocertFilter& f) { f.CustomerCondition = "UGYFEL.KOD <> ''"; }},
        {"column list", [](IocertFilter& f) { f.SelectList = "UGYFEL.NEV,UGYFEL.VAROS"; }},
    };
    int sold = 8;
    for (const Change& c : changes) {
        run.Build(filter("03.31"));
        sellOneMore();
        IocertFilter f = filter("03.31");
        c.apply(f);
        EXPECT_TRUE(run.Build(f)) << c.what;
        EXPECT_EQ(soldA001(), std::vector<std::string>{std::to_string(++sold)}) << c.what;
    }
}

// Béta's: B002 4 for 20 000 and a credit note of 1 for -5 000, K001 2 for 6 000; its B001
// invoice and their storno count nothing.
TEST_F(IocertTest, CustomerConditionLimitsTheLines) {
    IocertFilter f = filter("03.31");
    f.CustomerCondition = "UGYFEL.KOD = 'V000002'";
    run.Build(f);
    EXPECT_EQ(rows(run.ResultSql(0, 1), {"ARUKOD", "FT_OSSZESEN"}),
              (std::vector<std::string>{"B002|15000", "K001|6000"}));
}

}  // namespace
}  // namespace zerib::test
