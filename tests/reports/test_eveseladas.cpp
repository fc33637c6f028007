// The period-split annual sales on the demo database: sales and return lines of the test's
// own, the work table built and summed by each order, detail and period kind, the figures
// worked out by hand.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "reports/eveseladas.h"
#include "test_periodsalesfixture.h"

namespace zerib::test {
namespace {

using reports::EveseladasFilter;
using reports::EveseladasView;

class EveseladasTest : public PeriodSalesDocuments {
  protected:
    EveseladasFilter filter(const std::string& dateTo) {
        EveseladasFilter f;
        f.DateTo = dateTo;
        f.SalesTypes = reports::EveseladasSalesTypes(td);
        return f;
    }

    // The year's lines: Alfa buys tools in January and returns part in February, Béta buys a
    // book on the last day of March; lines outside the period, of other types, of an older
    // version and of a cancelled document do not count.
    void yearLines() {
        const std::string alfa = "V000001", beta = "V000002";
        line({"EBN", "2024.01.15", alfa, "Alfa Építő Kft.", "A001", 2, 100, 60});
        line({"VBN", "2024.02.10", alfa, "Alfa Építő Kft.", "A001", 1, 100, 60, +1});
        line({"EBK", "2024.03.31", beta, "Béta Barkács Bt.", "K001", 3, 10, 5});
        line({"EBN", "2024.04.02", alfa, "Alfa Építő Kft.", "B001", 1, 50, 30});
        line({"EBN", "2023.12.31", alfa, "Alfa Építő Kft.", "A001", 7, 100, 60});
        line({"BBS", "2024.01.20", alfa, "Alfa Építő Kft.", "A001", 5, 40, 40, +1});
        line({"EBN", "2024.01.20", alfa, "Alfa Építő Kft.", "A001", 9, 100, 60, -1, "N"});
        line({"EBN", "2024.01.21", alfa, "Alfa Építő Kft.", "A001", 9, 100, 60, -1, "I", "I"});
    }
};

const std::vector<std::string> kMonthCols{"FOCSOPORT", "HO1", "AHO1", "HO2",      "AHO2", "HO3",
                                          "AHO3",      "HO4", "AHO4", "OSSZESEN", "ARRES"};

TEST_F(EveseladasTest, PeriodRunsFromFirstJanuaryToTheEndDate) {
    yearLines();
    reports::EveseladasRun run(td);
    EXPECT_TRUE(run.Build(filter("2024.03.31")));
    EveseladasView byMain;  // main groups summed, months
    // BAR: 2 × 100 in January (margin 2 × 40), the return of 1 × 100 in February (margin -40).
    // EGY: 3 × 10 on 31 March (margin 3 × 5).
    EXPECT_EQ(rows(run.ResultSql(byMain), kMonthCols),
              (std::vector<std::string>{"BAR|200|80|-100|-40|0|0|0|0|100|40",
                                        "EGY|0|0|0|0|30|15|0|0|30|15"}));
    EXPECT_TRUE(run.Build(filter("2024.04.30")));
    EXPECT_EQ(rows(run.ResultSql(byMain), kMonthCols),
              (std::vector<std::string>{"BAR|200|80|-100|-40|0|0|50|20|150|60",
                                        "EGY|0|0|0|0|30|15|0|0|30|15"}));

    EveseladasView byCustomerAndGroup{1, 2, 2};
    EXPECT_EQ(rows(run.ResultSql(byCustomerAndGroup),
                   {"UGYFELNEV", "FOCSOPORT", "CSOPORT1", "CSOPORTNEV", "NEGYEDEV1", "ANEGYEDEV1",
                    "NEGYEDEV2", "OSSZESEN"}),
              (std::vector<std::string>{"Alfa Építő Kft.|BAR|SZE|Szerszámok|100|40|0|100",
                                        "Alfa Építő Kft.|BAR|VEG|Vegyi áruk|0|0|50|50",
                                        "Béta Barkács Bt.|EGY|KON|Könyvek|30|15|0|30"}));
}

TEST_F(EveseladasTest, GroupListsMatchWholeItems) {
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('1', 'Egyes', 'EGY')");
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('10', 'Tízes', 'EGY')");
    exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('G1', 'Egyes cikk', '1', 'I')");
    exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('G10', 'Tízes cikk', '10', 'I')");
    exec("INSERT INTO ARU (KOD, NEV, AKTIV) VALUES ('G0', 'Csoport nélkül', 'I')");
    line({"EBN", "2024.05.01", "V000001", "Alfa Építő Kft.", "G0", 1, 17, 0});
    line({"EBN", "2024.05.02", "V000001", "Alfa Építő Kft.", "G1", 1, 7, 0});
    line({"EBN", "2024.05.03", "V000001", "Alfa Építő Kft.", "G10", 1, 11, 0});
    line({"EBN", "2024.05.04", "V000001", "Alfa Építő Kft.", "A001", 1, 13, 0});
    struct Case {
        const char* groups;
        const char* mainGroups;
        std::vector<std::string> rows;  // CSOPORT1|MIND
    };
    const Case cases[] = {
        {"10,", "", {"10|11"}},
        {"1,", "", {"1|7"}},
        {"SZE, 1,", "", {"1|7", "SZE|13"}},
        // An article without a group counts only when no group is asked for.
        {"", "", {"|17", "1|7", "10|11", "SZE|13"}},
        // The main-group list alone decides.
        {"10,", "BAR,", {"SZE|13"}},
        {"", "EGY,", {"1|7", "10|11"}},
    };
    reports::EveseladasRun run(td);
    for (const Case& c : cases) {
        EveseladasFilter f = filter("2024.12.31");
        f.Groups = c.groups;
        f.MainGroups = c.mainGroups;
        run.Build(f);
        EXPECT_EQ(rows("select CSOPORT1, MIND from " + run.WorkTable() + " order by CSOPORT1",
                       {"CSOPORT1", "MIND"}),
                  c.rows)
            << c.groups << " / " << c.mainGroups;
    }
}

TEST_F(EveseladasTest, LimitKeepsTheFirstCustomersBySales) {
    line({"EBN", "2024.06.01", "V000001", "Alfa Építő Kft.", "A001", 1, 300, 0});
    line({"EBN", "2024.06.02", "V000002", "Béta Barkács Bt.", "A001", 1, 500, 0});
    line({"EBN", "2024.06.03", "V000003", "Kovács János", "A001", 1, 100, 0});
    reports::EveseladasRun run(td);
    run.Build(filter("2024.12.31"));
    EveseladasView view{1, 0, 1, true, 2};
    ASSERT_TRUE(view.LimitApplies());
    const std::string sql = run.ResultSql(view);
    EXPECT_EQ(rows(run.TopSql(), {"UGYFELNEV", "OSSZESEN", "SORSZAM"}),
              (std::vector<std::string>{"Béta Barkács Bt.|500|1", "Alfa Építő Kft.|300|2"}));
    EXPECT_EQ(rows(sql, {"UGYFELNEV", "HO6", "OSSZESEN"}),
              (std::vector<std::string>{"Alfa Építő Kft.|300|300", "Béta Barkács Bt.|500|500"}));
    // Rows by main group only: the limit takes no part.
    EXPECT_FALSE((EveseladasView{0, 1, 1, true, 2}.LimitApplies()));
    EXPECT_EQ(rows(run.ResultSql({0, 1, 1, true, 2}), {"FOCSOPORT", "OSSZESEN"}),
              (std::vector<std::string>{"BAR|900"}));
}

TEST_F(EveseladasTest, ViewChangesSumTheKeptTableAgain) {
    yearLines();
    reports::EveseladasRun run(td);
    EXPECT_TRUE(run.Build(filter("2024.03.31")));
    // The documents go: a run that reads them would find nothing.
    exec("DELETE FROM FORGSOR");
    exec("DELETE FROM FORGFEJ");
    EXPECT_FALSE(run.Build(filter("2024.03.31")));
    EXPECT_EQ(rows(run.ResultSql({1, 0, 2, true, 1}), {"UGYFELNEV", "NEGYEDEV1", "OSSZESEN"}),
              (std::vector<std::string>{"Alfa Építő Kft.|100|100"}));
    EXPECT_EQ(rows(run.ResultSql({0, 2, 0}), {"CSOPORT1", "HET3", "AHET3", "OSSZESEN"}),
              (std::vector<std::string>{"SZE|200|80|100", "KON|0|0|30"}));
    // A filter change reads the documents again.
    EveseladasFilter other = filter("2024.03.31");
    other.Groups = "SZE,";
    EXPECT_TRUE(run.Build(other));
    EXPECT_EQ(rows("select count(*) N from " + run.WorkTable(), {"N"}),
              std::vector<std::string>{"0"});
}

TEST_F(EveseladasTest, DayOfWeek54CountsInItsMonthQuarterAndYearOnly) {
    line({"EBN", "2012.12.31", "V000001", "Alfa Építő Kft.", "A001", 1, 100, 60});
    line({"EBN", "2012.12.30", "V000001", "Alfa Építő Kft.", "A001", 1, 10, 6});
    reports::EveseladasRun run(td);
    run.Build(filter("2012.12.31"));
    const std::string t = run.WorkTable();
    // 30 December 2012 is a Sunday of week 53.
    EXPECT_EQ(rows("select sum(HET53) A, sum(AHET53) B, sum(HONAP12) C, sum(NEGYEDEV4) D,"
                   " sum(MIND) E, sum(AMIND) F from " +
                       t,
                   {"A", "B", "C", "D", "E", "F"}),
              std::vector<std::string>{"10|4|110|110|110|44"});
    std::string allWeeks = "select 0";
    for (int w = 1; w <= 53; ++w) allWeeks += " + sum(HET" + std::to_string(w) + ")";
    EXPECT_EQ(rows(allWeeks + " S from " + t, {"S"}), std::vector<std::string>{"10"});
}

TEST_F(EveseladasTest, ResultColumnNamesOfEachPeriodKind) {
    yearLines();
    reports::EveseladasRun run(td);
    run.Build(filter("2024.12.31"));
    std::vector<std::string> months{"FOCSOPORT", "FOCSOPORTNEV"};
    for (int m = 1; m <= 12; ++m) {
        months.push_back("HO" + std::to_string(m));
        months.push_back(m < 10 ? "AHO" + std::to_string(m) : "AH" + std::to_string(m));
    }
    months.insert(months.end(), {"OSSZESEN", "ARRES"});
    EXPECT_EQ(names(run.ResultSql({0, 0, 1})), months);
    std::vector<std::string> quarters{"UGYFELNEV"};
    for (int q = 1; q <= 4; ++q) {
        quarters.push_back("NEGYEDEV" + std::to_string(q));
        quarters.push_back("ANEGYEDEV" + std::to_string(q));
    }
    quarters.insert(quarters.end(), {"OSSZESEN", "ARRES"});
    EXPECT_EQ(names(run.ResultSql({1, 0, 2})), quarters);
    const std::vector<std::string> weeks = names(run.ResultSql({0, 3, 0}));
    ASSERT_EQ(weeks.size(), 3u + 106u + 2u);
    EXPECT_EQ(weeks[3], "HET1");
    EXPECT_EQ(weeks[4], "AHET1");
    EXPECT_EQ(weeks[108], "AHET53");
}

TEST_F(EveseladasTest, CustomerConditionExtraColumnsAndZeroCustomers) {
    yearLines();
    reports::EveseladasRun run(td);
    EveseladasFilter f = filter("2024.12.31");
    f.CustomerCondition = "UGYFEL.VAROS = 'Budapest'";
    f.ExtraColumns = reports::EveseladasExtraColumns("UGYFEL.NEV,UGYFEL.VAROS,UGYFEL.IRSZAM");
    ASSERT_EQ(f.ExtraColumns, (std::vector<std::string>{"VAROS", "IRSZAM"}));
    f.ZeroCustomers = true;
    // The zero-row pass counts its candidates: the customers of Budapest.
    std::vector<int> counted;
    run.ZeroProgress = [&](int done, int total) {
        if (done == total) counted.push_back(total);
    };
    run.Build(f);
    EXPECT_EQ(counted, std::vector<int>{std::stoi(
                           column("SELECT COUNT(*) FROM UGYFEL WHERE VEVO = 'I' AND VAROS = "
                                  "'Budapest'")[0])});
    // Alfa is of Budapest with sales; Delta Vegyiáru is a customer of Budapest without any.
    EXPECT_EQ(rows(run.ResultSql({1, 0, 1}), {"UGYFELNEV", "VAROS", "IRSZAM", "OSSZESEN"}),
              (std::vector<std::string>{"Alfa Építő Kft.|Budapest|1111|150",
                                        "Delta Vegyiáru Kft.|Budapest|1111|0"}));
}

TEST(EveseladasRules, KeptConditionAndLeadingColumns) {
    EXPECT_EQ(reports::EveseladasKeptCondition("Mindegyik", "X = 1"), "X = 1");
    EXPECT_EQ(reports::EveseladasKeptCondition("Nincs feltétel.", "X = 1"), "X = 1");
    EXPECT_EQ(reports::EveseladasKeptCondition("UGYFEL.KOD = 'A'", "X = 1"), "UGYFEL.KOD = 'A'");
    struct Case {
        int order, detail;
        std::vector<std::string> leading, sort;
    };
    const Case cases[] = {
        {0, 0, {"FOCSOPORT", "FOCSOPORTNEV"}, {"FOCSOPORT"}},
        {0, 1, {"FOCSOPORT", "FOCSOPORTNEV"}, {"FOCSOPORT"}},
        {0, 2, {"FOCSOPORT", "FOCSOPORTNEV", "CSOPORT1", "CSOPORTNEV"}, {"FOCSOPORT", "CSOPORT1"}},
        {0, 3, {"FOCSOPORT", "FOCSOPORTNEV", "UGYFELNEV"}, {"FOCSOPORT", "UGYFELNEV"}},
        {1, 0, {"UGYFELNEV"}, {"UGYFELNEV"}},
        {1, 3, {"UGYFELNEV"}, {"UGYFELNEV"}},
        {1, 1, {"UGYFELNEV", "FOCSOPORT", "FOCSOPORTNEV"}, {"UGYFELNEV", "FOCSOPORT"}},
        {1,
         2,
         {"UGYFELNEV", "FOCSOPORT", "FOCSOPORTNEV", "CSOPORT1", "CSOPORTNEV"},
         {"UGYFELNEV", "FOCSOPORT", "CSOPORT1"}},
    };
    for (const Case& c : cases) {
        const auto [leading, sort] = reports::EveseladasLeading(c.order, c.detail);
        EXPECT_EQ(leading, c.leading) << c.order << "/" << c.detail;
        EXPECT_EQ(sort, c.sort) << c.order << "/" << c.detail;
    }
}

}  // namespace
}  // namespace zerib::test
