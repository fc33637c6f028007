// The monthly turnover bonus on the demo database, March 2024. Customer V001 "Alfa Kft" with
// rates (A: 2, 3, 0) and (B: 0, 1, 1); group A "Csavarok", B "Szerszámok".
//   EBN 2400010 version 2 (active, partly paid "R"): A 10 x 1 000, B 5 x 2 000
//   EBN 2400010 version 1 (inactive): A 8 x 1 000, not counted
//   VBN 2400011 (a return, TARTOZIK "N"): A 1 x 1 000, negative, not written
//   A: 10 000 -> 200 + 300 + 0;  B: 10 000 -> 0 (BONUSZ1 0) + 100 + 100;  total 700
//   open: 2400003 500 due 03.10; 2400007 1 000 due 03.20 holding 150 of 2024.02;
//         2400009 400 due 03.25 in versions 1 and 2
//   -> 2400003 500; 2400007 keeps 150 of 2024.02; 2400009 200 in both versions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_bonuszfixture.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using BonuszTest = test::BonuszDocuments;

TEST_F(BonuszTest, WorkedExampleCountsActiveVersionsAndKeepsAnotherMonthsOffset) {
    workedExample();
    BonuszRun runner(td);
    int progressed = 0, of = 0;
    runner.Progress = [&](int done, int total) {
        progressed = done;
        of = total;
    };
    const BonuszResult result = run("", &runner);
    EXPECT_FALSE(result.NoFolder);
    EXPECT_EQ(result.SourceLines, 3);  // two lines of the active version and the return
    EXPECT_EQ(progressed, 3);
    EXPECT_EQ(of, 3);
    ASSERT_EQ(result.Customers.size(), 1u);
    const BonuszCustomer& c = result.Customers[0];
    EXPECT_EQ(c.Total, 700);
    EXPECT_DOUBLE_EQ(c.Value, 20000);
    EXPECT_EQ(offsets(), (Texts{"2400003/1 500 2024.03", "2400007/1 150 2024.02",
                                "2400009/1 200 2024.03", "2400009/2 200 2024.03"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM " + runner.WorkTable()), Texts{"2"});
    EXPECT_EQ(column("SELECT KELL1 || KELL2 FROM " + runner.WorkTable() + " ORDER BY ACSOPKOD"),
              (Texts{"II", "NI"}));

    const std::filesystem::path letter = folder / "BONUSZ202403_V001___Alfa Kft.TXT";
    EXPECT_EQ(c.LetterFile, letter.string());
    EXPECT_EQ(fileBytes(letter), fileBytes(std::filesystem::path(ZERIB_REPORTS_TESTS) / "data" /
                                           "BONUSZ202403_V001___Alfa Kft.TXT"));
    // The layout's row set: one row per article group.
    std::string select;
    for (const std::string& l : runner.ReportLines()) select += l + " ";
    EXPECT_EQ(column("SELECT ACSOPNEV || ' ' || CAST(BON1 + BON2 + BON3 AS INTEGER) FROM (" +
                     select + ")"),
              (Texts{"Csavarok 500", "Szerszámok 200"}));
}

// The bonus of V001 comes from rate 2 (or the rates given) on one sale; the open invoices
// take it by due date.
TEST_F(BonuszTest, OffsetsByDueDateRoundedAndCappedByTheOpenInvoices) {
    struct Case {
        const char* name;
        double b1, b2, value;
        const char* saleType;
        const char* storno;
        std::vector<std::pair<double, const char*>> invoices;  // gross, due
        Texts expected;
    };
    const Case cases[] = {
        {"two invoices",
         0,
         10,
         10000,
         "EBN",
         "N",
         {{800, "2024.03.20"}, {600, "2024.03.10"}},
         {"2400001/1 400 2024.03", "2400002/1 600 2024.03"}},
        {"excess dropped",
         0,
         10,
         50000,
         "EBN",
         "N",
         {{1200, "2024.03.20"}},
         {"2400001/1 1200 2024.03"}},
        {"half rounds up",
         0,
         1,
         123450,
         "EBN",
         "N",
         {{2000, "2024.03.20"}},
         {"2400001/1 1235 2024.03"}},
        {"negative rate 1",
         -2,
         3,
         10000,
         "EBN",
         "N",
         {{2000, "2024.03.20"}},
         {"2400001/1 300 2024.03"}},
        {"a cancelled return counts nothing", 0, 10, 10000, "VBN", "X", {{2000, "2024.03.20"}}, {}},
        {"nor does the storno of a sale", 0, 10, 10000, "EBN", "S", {{2000, "2024.03.20"}}, {}},
        {"plain return reduces nothing", 0, 10, 10000, "VBN", "N", {{2000, "2024.03.20"}}, {}},
        {"no rates", 0, 0, 10000, "EBN", "N", {{2000, "2024.03.20"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM FORGSOR");
        exec("DELETE FROM FORGFEJ");
        exec("DELETE FROM BONUSZ");
        rates("V001", "A", c.b1, c.b2, 0);
        sale("2400099", "V001", "XA", c.value, c.saleType, c.storno);
        int n = 0;
        for (const auto& [gross, due] : c.invoices)
            open("240000" + std::to_string(++n), "V001", gross, due);
        BonuszRun runner(td);
        run("", &runner);
        EXPECT_EQ(offsets(), c.expected);
        if (std::string(c.name) == "negative rate 1")
            EXPECT_EQ(column("SELECT CAST(BONUSZERT1 AS INTEGER) FROM " + runner.WorkTable()),
                      Texts{"0"});
    }
}

TEST_F(BonuszTest, RerunGivesTheSameResultAndOneCustomerLeavesTheOthers) {
    customer("V002", "Béta Bt");
    rates("V001", "A", 0, 10, 0);
    rates("V002", "A", 0, 10, 0);
    sale("2400091", "V001", "XA", 10000);
    sale("2400092", "V002", "XA", 5000);
    open("2400001", "V001", 5000, "2024.03.10");
    open("2400002", "V002", 5000, "2024.03.10");
    run();
    const Texts first{"2400001/1 1000 2024.03", "2400002/1 500 2024.03"};
    EXPECT_EQ(offsets(), first);
    run();
    EXPECT_EQ(offsets(), first);
    // V001's bonus halves; a run for V001 alone leaves V002's offset.
    exec("UPDATE BONUSZ SET BONUSZ2 = 5 WHERE UGYFELKOD = 'V001'");
    exec("UPDATE FORGFEJ SET SCONTO = 77 WHERE BIZONYLAT = '2400002'");
    const BonuszResult one = run("V001");
    ASSERT_EQ(one.Customers.size(), 1u);
    EXPECT_EQ(offsets(), (Texts{"2400001/1 500 2024.03", "2400002/1 77 2024.03"}));
    // A month whose bonus is now nothing loses its old offsets.
    exec("DELETE FROM BONUSZ");
    EXPECT_TRUE(run().Customers.empty());
    EXPECT_EQ(offsets(), Texts{});
}

TEST_F(BonuszTest, AFailureWhileOffsettingLeavesTheMonthAsItWas) {
    customer("V002", "Béta Bt");
    rates("V001", "A", 0, 10, 0);
    rates("V002", "A", 0, 10, 0);
    sale("2400091", "V001", "XA", 10000);
    sale("2400092", "V002", "XA", 5000);
    open("2400001", "V001", 5000, "2024.03.10", 300, "2024.03");
    open("2400002", "V002", 5000, "2024.03.10", 200, "2024.03");
    open("2400003", "V002", 5000, "2024.03.01");
    const Texts before = offsets();
    BonuszRun runner(td);
    runner.BeforeOffset = [](const BonuszCustomer& c) {
        if (c.Code == "V002") throw std::runtime_error("megszakadt");
    };
    EXPECT_THROW(run("", &runner), std::runtime_error);
    EXPECT_EQ(offsets(), before);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(BonuszTest, TwoWorkstationsSettlingTheMonthEndConsistent) {
    rates("V001", "A", 0, 10, 0);
    sale("2400091", "V001", "XA", 10000);
    open("2400001", "V001", 600, "2024.03.10");
    open("2400002", "V001", 800, "2024.03.20");
    run();  // earlier offsets of the month, which both runs reset
    core::Td other;
    db::ConnectionSettings settings = database.settings();
    settings.lockTimeoutSeconds = 60;
    other.db1.setSettings(settings);
    other.db1.connect();
    other.LoginUserCode = "KOVACS";
    std::thread workstation;
    BonuszResult elsewhere;
    BonuszRun runner(td);
    runner.BeforeOffset = [&](const BonuszCustomer&) {
        if (!workstation.joinable())
            workstation = std::thread([&] {
                elsewhere = BonuszRun(other).Run({"2024.03", folder.path().string(), ""});
            });
    };
    run("", &runner);
    workstation.join();
    ASSERT_EQ(elsewhere.Customers.size(), 1u);
    EXPECT_EQ(elsewhere.Customers[0].Total, 1000);
    EXPECT_EQ(offsets(), (Texts{"2400001/1 600 2024.03", "2400002/1 400 2024.03"}));
}

TEST_F(BonuszTest, NameWithSlashGivesAValidFileAndNoFolderStopsTheRun) {
    exec("UPDATE UGYFEL SET NEV = 'Alfa/Omega Kft' WHERE KOD = 'V001'");
    rates("V001", "A", 0, 10, 0);
    sale("2400091", "V001", "XA", 10000);
    open("2400001", "V001", 5000, "2024.03.10");
    const BonuszResult r = run();
    ASSERT_EQ(r.Customers.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "BONUSZ202403_V001___Alfa_Omega Kft.TXT"));

    exec("UPDATE FORGFEJ SET SCONTO = 5 WHERE BIZONYLAT = '2400001'");
    BonuszRun runner(td);
    for (const std::string& missing : {std::string("  "), (folder / "nincs").string()}) {
        EXPECT_TRUE(runner.Run({"2024.03", missing, ""}).NoFolder);
        EXPECT_EQ(runner.WorkTable(), "");
    }
    EXPECT_EQ(offsets(), Texts{"2400001/1 5 2024.03"});
}

}  // namespace
}  // namespace zerib::reports
