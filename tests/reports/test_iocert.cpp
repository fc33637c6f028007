// The period-split itemised sales on the demo database: per-article pairs summed by hand for
// each period kind, returns, the last average cost, the group and main-group lists, a day of
// week 54, a schema without main groups, the order by name, and the reuse of the work table.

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
    IocertFilter filter(const std::string& dateTo, const std::string& groups = {},
                        const std::string& mainGroups = {}) {
        IocertFilter f;
        f.DateTo = dateTo;
        f.Groups = groups;
        f.MainGroups = mainGroups;
        f.SalesTypes = reports::EveseladasSalesTypes(td);
        return f;
    }

    reports::IocertRun run{td};
};

TEST_F(IocertTest, FiguresPerArticleInEachPeriodKind) {
    yearLines();
    std::vector<std::string> log;
    run.Clock = [] { return std::string("10.20.30"); };
    run.Log = [&](const std::string& l) { log.push_back(l); };
    ASSERT_TRUE(run.Build(filter("2024.03.31")));
    EXPECT_EQ(
        log, (std::vector<std::string>{"Start: 10.20.30", "TMP table created: 10.20.30",
                                       "qi_tmp.sql created: 10.20.30", "data selected: 10.20.30"}));
    // A001: 2 × 100 in January, 1 × 100 back in February, 1 × 100 in March; its last
    // non-zero cost is the return's 60. K001: 3 × 10.3 = 30.9 shows 31; cost 123.456 shows
    // 123.46. B002: 2.4 l × 5 shows 2 l and 12, never costed.
    EXPECT_EQ(
        rows(run.ResultSql(0, 1),
             {"ARUKOD", "ARUNEV", "ARUNEV2", "M_EGYSEG", "CSOPORTKOD", "CSOPORTNEV", "ATLAGAR",
              "MEHONAP1", "FTHONAP1", "MEHONAP2", "FTHONAP2", "MEHONAP3", "FTHONAP3", "MEHONAP4",
              "ME_OSSZESEN", "FT_OSSZESEN"}),
        (std::vector<std::string>{
            "A001|Csavarhúzó készlet|6 részes|DB|SZE|Szerszámok|60|2|200|-1|-100|1|100|0|2|200",
            "B002|Falfesték fehér|2,5 l|L|VEG|Vegyi áruk|0|0|0|2|12|0|0|0|2|12",
            "K001|Barkácsolók kézikönyve||DB|KON|Könyvek|123.46|0|0|0|0|3|31|0|3|31"}));
    // Weeks: 15 January is in week 3, 1 and 10 February in 5 and 6, 4 March in 10, 31 March
    // in 13 (2024 begins on a Monday).
    EXPECT_EQ(rows(run.ResultSql(0, 0), {"ARUKOD", "MEHET3", "FTHET3", "MEHET5", "FTHET5", "MEHET6",
                                         "FTHET6", "MEHET10", "MEHET13", "FTHET13"}),
              (std::vector<std::string>{"A001|2|200|0|0|-1|-100|1|0|0", "B002|0|0|2|12|0|0|0|0|0",
                                        "K001|0|0|0|0|0|0|0|3|31"}));
    EXPECT_EQ(rows(run.ResultSql(0, 2), {"ARUKOD", "MENEGYEDEV1", "FTNEGYEDEV1", "MENEGYEDEV2"}),
              (std::vector<std::string>{"A001|2|200|0", "B002|2|12|0", "K001|3|31|0"}));
}

TEST_F(IocertTest, ResultColumnNamesOfEachPeriodKind) {
    yearLines();
    run.Build(filter("2024.12.31"));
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

TEST_F(IocertTest, GroupListsMatchWholeItemsAndBothMustPass) {
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('1', 'Egyes', 'EGY')");
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('10', 'Tízes', 'EGY')");
    exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('G1', 'Egyes cikk', '1', 'I')");
    exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('G10', 'Tízes cikk', '10', 'I')");
    exec("INSERT INTO ARU (KOD, NEV, AKTIV) VALUES ('G0', 'Csoport nélkül', 'I')");
    for (const char* article : {"G0", "G1", "G10", "A001"})
        sale("EBN", "2024.05.02", article, 1, 10, 0);
    struct Case {
        const char* groups;
        const char* mainGroups;
        std::vector<std::string> rows;  // ARUKOD|CSOPORTKOD
    };
    const Case cases[] = {
        {"10,", "", {"G10|10"}},
        {"1,", "", {"G1|1"}},
        {"SZE, 1,", "", {"A001|SZE", "G1|1"}},
        // An article without a group keeps its name and counts only when no list is given.
        {"", "", {"A001|SZE", "G0|", "G1|1", "G10|10"}},
        {"", "EGY,", {"G1|1", "G10|10"}},
        {"10,", "EGY,", {"G10|10"}},
        // Both lists must pass: group 10 is not of the main group BAR.
        {"10,", "BAR,", {}},
        {"10,SZE,", "BAR,", {"A001|SZE"}},
    };
    for (const Case& c : cases) {
        run.Build(filter("2024.12.31", c.groups, c.mainGroups));
        EXPECT_EQ(rows(run.ResultSql(0, 1), {"ARUKOD", "CSOPORTKOD"}), c.rows)
            << c.groups << " / " << c.mainGroups;
    }
    run.Build(filter("2024.12.31"));
    EXPECT_EQ(rows("select ARUNEV from " + run.WorkTable() + " where ARUKOD = 'G0'", {"ARUNEV"}),
              std::vector<std::string>{"Csoport nélkül"});
}

TEST_F(IocertTest, DayOfWeek54CountsInItsMonthQuarterAndYearOnly) {
    // 2012 is a leap year beginning on a Sunday: 30 December is in week 53, 31 December in 54.
    sale("EBN", "2012.12.31", "A001", 1, 100, 60);
    sale("EBN", "2012.12.30", "A001", 2, 10, 6);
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
    yearLines();
    ddl("ALTER TABLE SZ_ACSOP1 DROP CSOPORT");
    ASSERT_FALSE(reports::EveseladasHasMainGroups(td));
    run.Build(filter("2024.03.31", "", "EGY,"));
    EXPECT_EQ(
        rows(run.ResultSql(0, 2), {"ARUKOD", "CSOPORTNEV", "FT_OSSZESEN"}),
        (std::vector<std::string>{"A001|Szerszámok|200", "B002|Vegyi áruk|12", "K001|Könyvek|31"}));
}

TEST_F(IocertTest, OrderByNameSortsByBothNames) {
    exec(
        "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, AKTIV) VALUES ('Z1', 'Alma', 'zöld', 'SZE',"
        " 'I')");
    exec(
        "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, AKTIV) VALUES ('Z2', 'Alma', 'piros', 'SZE',"
        " 'I')");
    for (const char* article : {"Z1", "Z2", "A001", "B002"})
        sale("EBN", "2024.05.02", article, 1, 10, 0);
    run.Build(filter("2024.12.31"));
    EXPECT_EQ(rows(run.ResultSql(1, 1), {"ARUKOD"}),
              (std::vector<std::string>{"Z2", "Z1", "A001", "B002"}));
    EXPECT_EQ(rows(run.ResultSql(0, 1), {"ARUKOD"}),
              (std::vector<std::string>{"A001", "B002", "Z1", "Z2"}));
}

TEST_F(IocertTest, OnlyAFilterChangeReadsTheDocumentsAgain) {
    yearLines();
    EXPECT_TRUE(run.Build(filter("2024.03.31")));
    const std::string table = run.WorkTable();
    // The documents go: a run that reads them would find nothing.
    exec("DELETE FROM FORGSOR");
    exec("DELETE FROM FORGFEJ");
    EXPECT_FALSE(run.Build(filter("2024.03.31")));
    EXPECT_EQ(run.WorkTable(), table);
    // By name: Barkácsolók kézikönyve, Csavarhúzó készlet, Falfesték fehér.
    EXPECT_EQ(rows(run.ResultSql(1, 2), {"ARUKOD", "FTNEGYEDEV1"}),
              (std::vector<std::string>{"K001|31", "A001|200", "B002|12"}));
    struct Change {
        const char* what;
        void (*apply)(IocertFilter&);
    };
    const Change changes[] = {
        {"end date", [](IocertFilter& f) { f.DateTo = "2024.03.30"; }},
        {"groups", [](IocertFilter& f) { f.Groups = "SZE,"; }},
        {"main groups", [](IocertFilter& f) { f.MainGroups = "BAR,"; }},
        {"condition", [](IocertFilter& f) { f.CustomerCondition = "UGYFEL.KOD <> ''"; }},
        {"column list", [](IocertFilter& f) { f.SelectList = "UGYFEL.NEV,UGYFEL.VAROS"; }},
    };
    for (const Change& c : changes) {
        yearLines();
        run.Build(filter("2024.03.31"));
        exec("DELETE FROM FORGSOR");
        exec("DELETE FROM FORGFEJ");
        IocertFilter f = filter("2024.03.31");
        c.apply(f);
        EXPECT_TRUE(run.Build(f)) << c.what;
        EXPECT_EQ(rows("select count(*) N from " + run.WorkTable(), {"N"}),
                  std::vector<std::string>{"0"})
            << c.what;
    }
}

TEST_F(IocertTest, CustomerConditionLimitsTheLines) {
    yearLines();
    IocertFilter f = filter("2024.03.31");
    f.CustomerCondition = "UGYFEL.KOD = 'V000002'";
    run.Build(f);
    EXPECT_EQ(rows(run.ResultSql(0, 1), {"ARUKOD", "FT_OSSZESEN"}),
              std::vector<std::string>{"K001|31"});
}

}  // namespace
}  // namespace zerib::test
