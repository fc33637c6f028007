// The period-split annual sales on the stored quarter: the work table built and summed by each
// order, detail and period kind, the figures worked out by hand.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "reports/eveseladas.h"
#include "storedhistory.h"
#include "test_periodsalesfixture.h"

namespace zerib::test {
namespace {

using reports::EveseladasFilter;
using reports::EveseladasView;

class EveseladasTest : public PeriodSalesDocuments {
  protected:
    EveseladasFilter filter(const std::string& monthDay) {
        EveseladasFilter f;
        f.DateTo = day(monthDay);
        f.SalesTypes = reports::EveseladasSalesTypes(td);
        return f;
    }
};

const std::vector<std::string> kMonthCols{"FOCSOPORT", "HO1", "AHO1", "HO2",      "AHO2", "HO3",
                                          "AHO3",      "HO4", "AHO4", "OSSZESEN", "ARRES"};

TEST_F(EveseladasTest, PeriodRunsFromFirstJanuaryToTheEndDate) {
    reports::EveseladasRun run(td);
    EveseladasView byMain;  // main groups summed, months
    const struct {
        const char* to;
        std::vector<std::string> rows;
    } cases[] = {
        // BAR in January: A001 19 500 (margin 4 000), B001 15 000 (3 000), B002 25 000 (5 000);
        // EGY: K001 6 000 (1 000).
        {"01.31",
         {"BAR|59500|12000|0|0|0|0|0|0|59500|12000", "EGY|6000|1000|0|0|0|0|0|0|6000|1000"}},
        // BAR in February: A002 49 400 (11 400), B001 6 000 (1 200), the euro A001 40 000
        // (27 600); in March A001's return -7 800 (-1 600) and B002's credit -5 000 (-1 000).
        // EGY in March: K001 9 000 (1 500), S001 2 000 (2 000).
        {"03.31",
         {"BAR|59500|12000|95400|40200|-12800|-2600|0|0|142100|49600",
          "EGY|6000|1000|0|0|11000|3500|0|0|17000|4500"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(run.Build(filter(c.to)));
        EXPECT_EQ(rows(run.ResultSql(byMain), kMonthCols), c.rows) << c.to;
    }

    EveseladasView byCustomerAndGroup{1, 2, 2};
    EXPECT_EQ(rows(run.ResultSql(byCustomerAndGroup),
                   {"UGYFELNEV", "FOCSOPORT", "CSOPORT1", "CSOPORTNEV", "NEGYEDEV1", "ANEGYEDEV1",
                    "NEGYEDEV2", "OSSZESEN"}),
              (std::vector<std::string>{"Alfa Építő Kft.|BAR|SZE|Szerszámok|101100|41400|0|101100",
                                        "Alfa Építő Kft.|BAR|VEG|Vegyi áruk|21000|4200|0|21000",
                                        "Béta Barkács Bt.|BAR|VEG|Vegyi áruk|15000|3000|0|15000",
                                        "Béta Barkács Bt.|EGY|KON|Könyvek|6000|1000|0|6000",
                                        "Kovács János|BAR|VEG|Vegyi áruk|5000|1000|0|5000",
                                        "Kovács János|EGY|KON|Könyvek|9000|1500|0|9000",
                                        "Kovács János|EGY|SZO|Szolgáltatások|2000|2000|0|2000"}));
}

// A January sale left in entry changes none of January's figures (the period-split sales and
// the sales plan's generation read the same lines).
TEST_F(EveseladasTest, ASaleStillInEntryCountsNowhere) {
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000002", day("01.20"), {{"A001", 3, 3900}, {"K001", 1, 3000, "3"}});
    reports::EveseladasRun run(td);
    EXPECT_TRUE(run.Build(filter("01.31")));
    EXPECT_EQ(rows(run.ResultSql(EveseladasView{}), kMonthCols),
              (std::vector<std::string>{"BAR|59500|12000|0|0|0|0|0|0|59500|12000",
                                        "EGY|6000|1000|0|0|0|0|0|0|6000|1000"}));
    draft.leave();
}

// Groups named in the lists match whole codes: articles of groups "1" and "10", and one without
// a group, sold as services beside the quarter.
TEST_F(EveseladasTest, GroupListsMatchWholeItems) {
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('1', 'Egyes', 'EGY')");
    exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, CSOPORT) VALUES ('10', 'Tízes', 'EGY')");
    for (const char* article : {"G0", "G1", "G10"})
        exec(std::string("INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG, AFAKULCS, AKTIV) VALUES "
                         "('") +
             article + "', 'Cikk " + article + "', " +
             (article[1] == '0' ? std::string("NULL") : "'" + std::string(article + 1) + "'") +
             ", 'S', '27', 'I')");
    {
        StoredDocuments stored(td);
        for (const auto& [article, price] :
             std::vector<std::pair<std::string, double>>{{"G0", 17}, {"G1", 7}, {"G10", 11}})
            stored.store({.date = day("03.30")}, {{article, 1, price}});
    }
    struct Case {
        const char* groups;
        const char* mainGroups;
        std::vector<std::string> rows;  // CSOPORT1|MIND
    };
    const Case cases[] = {
        {"10,", "", {"10|11"}},
        {"1,", "", {"1|7"}},
        {"SZE, 1,", "", {"1|7", "SZE|101100"}},
        // An article without a group counts only when no group is asked for.
        // SZO: + 21 800 April: Béta's 8 000 of article lines (its end-value items belong to no
        // group), Alfa's 7 800 sold, returned, the return cancelled, Kovács's 6 000 with its
        // credit note cancelled; + 1 098 784 May to July: the final invoices' and the cash
        // invoice's service lines (Alfa 500 EUR at 395.5678, 197 783.90 at whole forints
        // 197 784, and 300 000, Béta 600 000, Kovács 1 000; the advance invoices sell nothing).
        {"",
         "",
         {"|17", "1|7", "10|11", "KON|15000", "SZE|101100", "SZO|1122584", "VEG|41000"}},
        // The main-group list alone decides.
        {"10,", "BAR,", {"SZE|101100", "VEG|41000"}},
        {"", "EGY,", {"1|7", "10|11", "KON|15000", "SZO|1122584"}},
    };
    reports::EveseladasRun run(td);
    for (const Case& c : cases) {
        EveseladasFilter f = filter("12.31");
        f.Groups = c.groups;
        f.MainGroups = c.mainGroups;
        run.Build(f);
        EXPECT_EQ(rows("select CSOPORT1, sum(MIND) MIND from " + run.WorkTable() +
                           " group by CSOPORT1 order by CSOPORT1",
                       {"CSOPORT1", "MIND"}),
                  c.rows)
            << c.groups << " / " << c.mainGroups;
    }
}

TEST_F(EveseladasTest, LimitKeepsTheFirstCustomersBySales) {
    reports::EveseladasRun run(td);
    run.Build(filter("12.31"));
    EveseladasView view{1, 0, 1, true, 2};
    ASSERT_TRUE(view.LimitApplies());
    const std::string sql = run.ResultSql(view);
    // Alfa 129 900, Béta 29 000, Kovács 22 000; April added Alfa 7 800 (sold, returned, the
    // return cancelled), Béta 8 000 of article lines, Kovács 6 000 (the credit note cancelled);
    // May to July Béta 600 000, Alfa 497 784 (its euro final invoice and its July one), Kovács
    // 1 000: Béta comes first.
    EXPECT_EQ(rows(run.TopSql(), {"UGYFELNEV", "OSSZESEN", "SORSZAM"}),
              (std::vector<std::string>{"Béta Barkács Bt.|629000|1", "Alfa Építő Kft.|627684|2"}));
    EXPECT_EQ(rows(sql, {"UGYFELNEV", "HO1", "HO3", "OSSZESEN"}),
              (std::vector<std::string>{"Alfa Építő Kft.|34500|-7800|627684",
                                        "Béta Barkács Bt.|26000|-5000|629000"}));
    // Rows by main group only: the limit takes no part. EGY + 21 800 April (the services) and
    // + 1 098 784 May to July.
    EXPECT_FALSE((EveseladasView{0, 1, 1, true, 2}.LimitApplies()));
    EXPECT_EQ(rows(run.ResultSql({0, 1, 1, true, 2}), {"FOCSOPORT", "OSSZESEN"}),
              (std::vector<std::string>{"BAR|142100", "EGY|1137584"}));
}

// Every row's total is the sum of the period figures it shows, whatever the view: 1.44 of a new
// article at 10 (cost 7.70) sold to Alfa in April and again in May shows 14 (margin 3) in each
// month, so 28 (6) in the year, not the rounded whole (28.80 and 6.62: 29 and 7). The top-n
// table ranks by the same totals as the rows show.
TEST_F(EveseladasTest, TotalsAreTheSumsOfThePeriodFiguresShown) {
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
    reports::EveseladasRun run(td);
    ASSERT_TRUE(run.Build(filter("05.31")));
    const EveseladasView views[] = {{0, 2, 1}, {1, 2, 2}, {1, 0, 0}, {0, 3, 1}, {1, 0, 1, true, 9}};
    for (const EveseladasView& view : views) {
        SCOPED_TRACE(std::to_string(view.Order) + " " + std::to_string(view.Detail) + " " +
                     std::to_string(view.Periods));
        std::vector<std::string> values, margins;
        const auto periods = reports::EveseladasPeriodColumns(view.Periods);
        for (std::size_t i = 0; i < periods.size(); ++i)
            (i % 2 == 0 ? values : margins).push_back(periods[i].second);
        db::Statement q(td.db1, run.ResultSql(view));
        q.open();
        std::map<std::string, long long> totals;
        int listed = 0;
        while (q.fetch()) {
            long long value = 0, margin = 0;
            for (const std::string& c : values) value += q.value(c).asInteger();
            for (const std::string& c : margins) margin += q.value(c).asInteger();
            EXPECT_EQ(value, q.value("OSSZESEN").asInteger());
            EXPECT_EQ(margin, q.value("ARRES").asInteger());
            if (view.Order == 1 && view.Detail == 0)
                totals[q.value("UGYFELNEV").asString()] = q.value("OSSZESEN").asInteger();
            ++listed;
        }
        EXPECT_GT(listed, 0);
        if (view.LimitApplies()) {
            db::Statement top(td.db1, run.TopSql());
            top.open();
            while (top.fetch())
                EXPECT_EQ(top.value("OSSZESEN").asInteger(),
                          totals[top.value("UGYFELNEV").asString()])
                    << top.value("UGYFELNEV").asString();
        }
    }
    const EveseladasView byCustomerAndGroup{1, 2, 1};
    EXPECT_EQ(rows("select * from (" + run.ResultSql(byCustomerAndGroup) +
                       ") where UGYFELNEV starting with 'Alfa' and CSOPORT1 = 'KON'",
                   {"HO4", "AHO4", "HO5", "AHO5", "OSSZESEN", "ARRES"}),
              std::vector<std::string>{"14|3|14|3|28|6"});
}

TEST_F(EveseladasTest, ViewChangesSumTheKeptTableAgain) {
    reports::EveseladasRun run(td);
    EXPECT_TRUE(run.Build(filter("03.31")));
    // The documents' lines go: a run that reads them would find nothing.
    exec("DELETE FROM FORGSOR");
    EXPECT_FALSE(run.Build(filter("03.31")));
    EXPECT_EQ(rows(run.ResultSql({1, 0, 2, true, 1}), {"UGYFELNEV", "NEGYEDEV1", "OSSZESEN"}),
              (std::vector<std::string>{"Alfa Építő Kft.|122100|122100"}));
    // Weeks of the group: each line's own week; the quarter's whole.
    EXPECT_EQ(rows(run.ResultSql({0, 2, 0}), {"CSOPORT1", "OSSZESEN", "ARRES"}),
              (std::vector<std::string>{"SZE|101100|41400", "VEG|41000|8200", "KON|15000|2500",
                                        "SZO|2000|2000"}));
    // A filter change reads the documents again.
    EveseladasFilter other = filter("03.31");
    other.Groups = "SZE,";
    EXPECT_TRUE(run.Build(other));
    EXPECT_EQ(rows("select count(*) N from " + run.WorkTable(), {"N"}),
              std::vector<std::string>{"0"});
}

TEST_F(EveseladasTest, DayOfWeek54CountsInItsMonthQuarterAndYearOnly) {
    // A year whose last day falls in a 54th week: one A001 at 100 on its last day, one at 10 the
    // day before, each at a cost of 3 000, the opening's average (120 000 / 40) with nothing
    // moved before them.
    StoreEarlierSale(td, {"", "2012.12.31", "V000001", "A001", 1, 100});
    StoreEarlierSale(td, {"", "2012.12.30", "V000001", "A001", 1, 10});
    reports::EveseladasRun run(td);
    EveseladasFilter f = filter("12.31");
    f.DateTo = "2012.12.31";
    run.Build(f);
    const std::string t = run.WorkTable();
    // 30 December 2012 is a Sunday of week 53.
    EXPECT_EQ(rows("select sum(HET53) A, sum(AHET53) B, sum(HONAP12) C, sum(NEGYEDEV4) D,"
                   " sum(MIND) E, sum(AMIND) F from " +
                       t,
                   {"A", "B", "C", "D", "E", "F"}),
              std::vector<std::string>{"10|-2990|110|110|110|-5890"});
    std::string allWeeks = "select 0";
    for (int w = 1; w <= 53; ++w) allWeeks += " + sum(HET" + std::to_string(w) + ")";
    EXPECT_EQ(rows(allWeeks + " S from " + t, {"S"}), std::vector<std::string>{"10"});
}

TEST_F(EveseladasTest, ResultColumnNamesOfEachPeriodKind) {
    reports::EveseladasRun run(td);
    run.Build(filter("12.31"));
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
    reports::EveseladasRun run(td);
    EveseladasFilter f = filter("12.31");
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
    // Alfa is of Budapest with sales; Delta Vegyiáru is a customer of Budapest without any (its
    // supplier invoice and return are no sales).
    EXPECT_EQ(rows(run.ResultSql({1, 0, 1}), {"UGYFELNEV", "VAROS", "IRSZAM", "OSSZESEN"}),
              // + 7 800 April, + 497 784 May to July.
              (std::vector<std::string>{"Alfa Építő Kft.|Budapest|1111|627684",
                                        "Delta Vegyiáru Kft.|Budapest|1111|0"}));
}

// The customer condition goes into the lines' statement and the zero customers' one in
// brackets, and only when it stays one condition there: a condition that closes them, ends the
// statement or steps a counter stops the run before anything is read or built.
TEST_F(EveseladasTest, ACustomerConditionIsOneConditionOrNone) {
    const std::string condition = "UGYFEL.VAROS = 'Budapest' or UGYFEL.VAROS = 'Budapest'";
    const auto bracketed =
        reports::PeriodSalesLines(td, day("12.31"), reports::EveseladasSalesTypes(td), condition);
    const auto plain = reports::PeriodSalesLines(
        td, day("12.31"), reports::EveseladasSalesTypes(td), "UGYFEL.VAROS = 'Budapest'");
    EXPECT_EQ(bracketed.size(), plain.size());
    const auto counter = column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE");
    for (const char* hostile : {"1=1) or (1=1", "GEN_ID(GEN_TEXPORT, 1000) > 0",
                                "UGYFEL.KOD is not null) ; SELECT DBPW FROM DBASES /*"}) {
        SCOPED_TRACE(hostile);
        EXPECT_THROW(
            reports::PeriodSalesLines(td, day("12.31"), reports::EveseladasSalesTypes(td), hostile),
            db::DatabaseError);
        reports::EveseladasRun run(td);
        EveseladasFilter f = filter("12.31");
        f.CustomerCondition = hostile;
        f.ZeroCustomers = true;
        EXPECT_THROW(run.Build(f), db::DatabaseError);
    }
    EXPECT_EQ(column("select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE"), counter);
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
