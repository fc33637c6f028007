// The monthly turnover bonus on documents stored through the program's routines, March 2026
// (test_bonuszfixture.h, whose worked month is figured by hand there).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/altproc.h"
#include "core/evzaras.h"
#include "core/stockservices.h"
#include "platform/text/codepage.h"
#include "stock/stockregistration.h"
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

std::string whole(double value) {
    return std::to_string(static_cast<long long>(value));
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
    EXPECT_EQ(offsets(), (Texts{o7 + "/1 150 2026.02", o3 + "/1 508 2026.03", o9 + "/1 192 2026.03",
                                o9 + "/2 192 2026.03"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM " + runner.WorkTable()), Texts{"2"});
    EXPECT_EQ(column("SELECT KELL1 || KELL2 FROM " + runner.WorkTable() + " ORDER BY ACSOPKOD"),
              (Texts{"II", "NI"}));

    // The letter's figures and the offsets' numbers were checked by hand against the worked
    // month; the invoices' numbers are the counter's first ones of the year.
    const std::filesystem::path letter = folder / "BONUSZ202603_V001___Alfa Kft.TXT";
    EXPECT_EQ(c.LetterFile, letter.string());
    EXPECT_EQ(fileBytes(letter), fileBytes(std::filesystem::path(ZERIB_REPORTS_TESTS) / "data" /
                                           "BONUSZ202603_V001___Alfa Kft.TXT"));
    // The layout's row set: one row per article group.
    std::string select;
    for (const std::string& l : runner.ReportLines()) select += l + " ";
    EXPECT_EQ(column("SELECT ACSOPNEV || ' ' || CAST(BON1 + BON2 + BON3 AS INTEGER) FROM (" +
                     select + ")"),
              (Texts{"Csavarok 500", "Szerszámok 200"}));
}

// Figures finer than the letter prints: the customer's March sales are 0.4 x 2 501 of XA
// (group A at 1.04, 1.04 and 0 %) and 0.4 x 2 501 of XB (group B at 0, 1.04 and 1.04 %), so
// each group's value is 1 000.40 and each of its bonuses at 1.04 % 10.40416. The letter prints
// them to the forint (1 000; 10, 10, 0; 0, 10, 10); its totals are the sums of those figures
// (2 000; 10, 20, 10), the bonus it states is 40, and 40 is what is settled: the open invoice
// (gross 1 270) takes 40 and what finance asks of the customer falls by 40. The unrounded sums
// would print 2 001 and 21 and settle 42.
TEST_F(BonuszTest, TheLetterAddsAndSettlesTheFiguresItPrints) {
    customer("V003", "Cézár Kft");
    rates("V003", "A", 1.04, 1.04, 0);
    rates("V003", "B", 0, 1.04, 1.04);
    sale("V003", {{"XA", 0.4, 2501}, {"XB", 0.4, 2501}});
    const std::string invoice = open("V003", 1000, "2026.03.20");
    const double owedBefore = owed("V003");
    const BonuszResult result = run("V003");
    ASSERT_EQ(result.Customers.size(), 1u);
    const BonuszCustomer& c = result.Customers[0];
    ASSERT_EQ(c.Groups.size(), 2u);
    EXPECT_NEAR(c.Groups[0].Bonus1, 10.40416, 1e-6);
    EXPECT_EQ(c.Total, 40);

    std::vector<std::string> lines;
    {
        const std::string text = text::toUtf8(fileBytes(c.LetterFile), text::CodePage::Windows1250);
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2)
            lines.push_back(text.substr(at, end - at));
    }
    ASSERT_GE(lines.size(), 18u);
    const auto amounts = [](const std::string& label, const char* v, const char* b1, const char* b2,
                            const char* b3) {
        return core::PadRight(label, ' ', 30) + core::PadLeft(v, ' ', 25) +
               core::PadLeft(b1, ' ', 25) + core::PadLeft(b2, ' ', 20) + core::PadLeft(b3, ' ', 20);
    };
    EXPECT_EQ(lines[8], amounts("Csavarok", "1000", "10", "10", "0"));
    EXPECT_EQ(lines[9], amounts("Szerszámok", "1000", "0", "10", "10"));
    EXPECT_EQ(lines[11], amounts("Összesen :", "2000", "10", "20", "10"));
    EXPECT_EQ(lines[12], "Elszámolt bónuszok mindösszesen:    40");
    EXPECT_EQ(lines.back(), BonuszOffsetLine({invoice, 1270, 40}));
    EXPECT_EQ(offsets("V003"), Texts{invoice + "/1 40 2026.03"});
    EXPECT_NEAR(owedBefore - owed("V003"), 40, 0.005);
}

// The bonus of each case's own customer comes from rate 2 (or the rates given) on one sale of
// the month; its open invoices (gross 1.27 times the net) take it by due date.
TEST_F(BonuszTest, OffsetsByDueDateRoundedAndCappedByTheOpenInvoices) {
    enum class Sale { Plain, Cancelled, Return, CancelledReturn };
    struct Case {
        const char* name;
        double b1, b2, value;
        Sale sale;
        std::vector<std::pair<double, const char*>> invoices;  // net, due
        std::vector<std::pair<int, const char*>> expected;     // invoice's index, "sconto month"
    };
    const Case cases[] = {
        {"two invoices",
         0,
         10,
         10000,
         Sale::Plain,
         {{600, "2026.03.20"}, {500, "2026.03.10"}},
         {{0, "365 2026.03"}, {1, "635 2026.03"}}},
        {"excess dropped",
         0,
         10,
         50000,
         Sale::Plain,
         {{1000, "2026.03.20"}},
         {{0, "1270 2026.03"}}},
        {"half rounds up",
         0,
         1,
         123450,
         Sale::Plain,
         {{2000, "2026.03.20"}},
         {{0, "1235 2026.03"}}},
        {"negative rate 1",
         -2,
         3,
         10000,
         Sale::Plain,
         {{2000, "2026.03.20"}},
         {{0, "300 2026.03"}}},
        {"a cancelled return counts nothing",
         0,
         10,
         10000,
         Sale::CancelledReturn,
         {{2000, "2026.03.20"}},
         {}},
        {"nor does a cancelled sale", 0, 10, 10000, Sale::Cancelled, {{2000, "2026.03.20"}}, {}},
        {"plain return reduces nothing", 0, 10, 10000, Sale::Return, {{2000, "2026.03.20"}}, {}},
        {"no rates", 0, 0, 10000, Sale::Plain, {{2000, "2026.03.20"}}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "VC" + std::to_string(++n);
        customer(code, c.name);
        rates(code, "A", c.b1, c.b2, 0);
        switch (c.sale) {
            case Sale::Plain:
                sale(code, "XA", c.value);
                break;
            case Sale::Cancelled:
                stored.storno("EBN", sale(code, "XA", c.value));
                break;
            case Sale::Return:
            case Sale::CancelledReturn: {
                // Sold in February, given back in March.
                const std::string sold = sale(code, {{"XA", 1, c.value}}, "2026.02.10");
                const std::string back = stored.returnAll("EBN", sold, "2026.03.10");
                if (c.sale == Sale::CancelledReturn) stored.storno("VBN", back);
                break;
            }
        }
        std::vector<std::string> invoices;
        for (const auto& [net, due] : c.invoices) invoices.push_back(open(code, net, due));
        BonuszRun runner(td);
        run(code, &runner);
        Texts expected;
        for (const auto& [index, offset] : c.expected)
            expected.push_back(invoices[index] + "/1 " + offset);
        EXPECT_EQ(offsets(code), expected);
        if (std::string(c.name) == "negative rate 1")
            EXPECT_EQ(column("SELECT CAST(BONUSZERT1 AS INTEGER) FROM " + runner.WorkTable()),
                      Texts{"0"});
    }
}

// A correction is stored as the reversal of the corrected line and its replacement: the bonus
// counts the change the two make per article, and a decrease reduces nothing (as a return). Each
// case's customer has rate 2 of 10 % on group A; its invoices are 10 x 5 000 of XA (and 2 x 1 000
// of XB in group B, no rates), the correction performed in March; the bonus offset against his open
// invoices (one of January of 10 000 net, 12 700 gross), so what he earned shows on what finance
// asks of him.
TEST_F(BonuszTest, ACorrectionCountsTheChangeItMakes) {
    struct Case {
        const char* name;
        const char* soldOn;       // the corrected invoice's date
        const char* correctedTo;  // the XA line's new quantity
        double value;             // the customer's turnover of the month
        std::int64_t bonus;
    };
    const Case cases[] = {
        // 50 000 sold; the correction's 30 000 - 50 000 = -20 000 reduces nothing
        {"lowered in the month it was sold", "2026.03.02", "6", 50000, 5000},
        // February's sale; March holds only the correction's decrease: no bonus
        {"only a decrease in the month", "2026.02.10", "6", 0, 0},
        // 50 000 sold; the line corrected to nothing: -50 000 reduces nothing either
        {"lowered to nothing", "2026.03.02", "0", 50000, 5000},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "VK" + std::to_string(++n);
        customer(code, c.name);
        rates(code, "A", 0, 10, 0);
        const std::string invoice = sale(code, {{"XA", 10, 5000}, {"XB", 2, 1000}}, c.soldOn);
        ASSERT_FALSE(stored.correct("EBN", invoice, 10, c.correctedTo, "2026.03.06").empty());
        open(code, 10000, "2026.03.20");
        const double owedBefore = owed(code);
        BonuszRun runner(td);
        const BonuszResult r = run(code, &runner);
        if (c.bonus == 0) {
            EXPECT_TRUE(r.Customers.empty());
        } else {
            ASSERT_EQ(r.Customers.size(), 1u);
            EXPECT_DOUBLE_EQ(r.Customers[0].Value, c.value);
            EXPECT_EQ(r.Customers[0].Total, c.bonus);
        }
        // What finance then asks of the customer falls by the bonus he earned, no more.
        EXPECT_NEAR(owedBefore - owed(code), static_cast<double>(c.bonus), 0.5);
    }
}

// An invoice takes no more of the bonus than finance states the customer still owes on it: its
// open balance less what its credit notes and returns owe him back. Each case's customer earns
// 60 000 (10 % of 600 000 sold in March); his first invoice due is January's 63 500 (10 x
// 5 000 of XA, 27 %), the next one 12 700 due later. What the invoices cannot take is dropped,
// and what finance then states he owes is never below nothing.
TEST_F(BonuszTest, AnInvoiceTakesAtMostWhatIsOwedOnIt) {
    enum class Change { Corrected, CorrectedAndPartPaid, ReturnedWhole };
    struct Case {
        const char* name;
        Change change;
        double first;           // the offset on the first invoice
        double owedAfterwards;  // what finance states he owes on all his documents
    };
    const Case cases[] = {
        // 63 500 - 25 400 = 38 100 open; the second takes all its 12 700; 9 200 dropped
        {"a credit note lowers what is owed", Change::Corrected, 38100, 0},
        // partly paid invoices take no offset: 63 500 - 25 400 - 10 000 stays owed
        {"a partly paid one takes none", Change::CorrectedAndPartPaid, 0, 28100},
        // the return owes back the whole invoice
        {"a return whole leaves nothing owed", Change::ReturnedWhole, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "VN" + std::to_string(++n);
        customer(code, c.name);
        rates(code, "A", 0, 10, 0);
        // The sale paid in full: what he owes is then on the invoices offset alone.
        test::StoreBankItem(P, "EBN", sale(code, "XA", 600000), 761900, "2026.03.06");
        const std::string first = stored.store(
            {.customer = code, .date = "2026.01.20", .columns = {{"FIZHATIDO", "2026.03.10"}}},
            {{"XA", 10, 5000}});
        if (c.change == Change::ReturnedWhole) {
            ASSERT_FALSE(stored.returnAll("EBN", first, "2026.02.06").empty());
        } else {
            ASSERT_FALSE(stored.correct("EBN", first, 10, "6", "2026.02.06").empty());
            if (c.change == Change::CorrectedAndPartPaid)
                test::StoreBankItem(P, "EBN", first, 10000, "2026.02.10");
        }
        const std::string second = open(code, 10000, "2026.03.20");
        const BonuszResult r = run(code);
        ASSERT_EQ(r.Customers.size(), 1u);
        EXPECT_EQ(r.Customers[0].Total, 60000);
        Texts expected;
        if (c.first > 0) expected.push_back(first + "/1 " + whole(c.first) + " 2026.03");
        expected.push_back(second + "/1 12700 2026.03");
        EXPECT_EQ(offsets(code), expected);
        EXPECT_NEAR(owedOnEveryDocument(code), c.owedAfterwards, 0.5);
    }
}

// A month of a closed year is settled after the closing (December's bonus in January), and the
// closing retires every invoice paid in full: what was paid sold all the same. The customer has
// rate 2 of 10 % on group A; March's invoices: 10 x 5 000 of XA paid in full, 2 x 5 000 with 100
// paid (still in force), and January's open one of 10 000 net (12 700 gross) due 03.20 takes the
// offset: 6 000.
TEST_F(BonuszTest, AnInvoicePaidInFullCountsAfterTheYearIsClosed) {
    rates("V001", "A", 0, 10, 0);
    const std::string paid = stored.store({.customer = "V001", .date = "2026.03.05"},
                                          {{"XA", 10, 5000}});
    test::StoreBankItem(P, "EBN", paid, 63500, "2026.03.06");
    sale("V001", {{"XA", 2, 5000}});
    const std::string o = open("V001", 10000, "2026.03.20");

    const core::StockServices saved = core::stockServices();
    stock::RegisterStockServices();
    const test::TempDir closedYear;
    core::YearEndOptions options;
    options.ClosedYearFolder = closedYear.path().string();
    const core::YearEndResult closed = core::RunYearEndClosing(
        td, options, {[](const std::string&) {}, [](int, int) {}});
    core::stockServices() = saved;
    ASSERT_EQ(closed.outcome, core::YearEndOutcome::Finished) << closed.refusal;
    ASSERT_EQ(column("SELECT AKTIV FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + paid +
                     "'"),
              Texts{"N"});

    const BonuszResult r = run();
    ASSERT_EQ(r.Customers.size(), 1u);
    EXPECT_DOUBLE_EQ(r.Customers[0].Value, 60000);
    EXPECT_EQ(r.Customers[0].Total, 6000);
    EXPECT_EQ(offsets(), Texts{o + "/1 6000 2026.03"});
}

TEST_F(BonuszTest, RerunGivesTheSameResultAndOneCustomerLeavesTheOthers) {
    customer("V002", "Béta Bt");
    rates("V001", "A", 0, 10, 0);
    rates("V002", "A", 0, 10, 0);
    sale("V001", "XA", 10000);
    sale("V002", "XA", 5000);
    const std::string alfa = open("V001", 5000, "2026.03.10");
    const std::string beta = open("V002", 5000, "2026.03.10");
    run();
    const Texts first{alfa + "/1 1000 2026.03", beta + "/1 500 2026.03"};
    EXPECT_EQ(offsets(), first);
    run();
    EXPECT_EQ(offsets(), first);
    // V001's bonus halves; a run for V001 alone leaves V002's offset (marked to tell).
    exec("UPDATE BONUSZ SET BONUSZ2 = 5 WHERE UGYFELKOD = 'V001'");
    exec("UPDATE FORGFEJ SET SCONTO = 10 WHERE BIZONYLAT = '" + beta + "'");
    const BonuszResult one = run("V001");
    ASSERT_EQ(one.Customers.size(), 1u);
    EXPECT_EQ(offsets(), (Texts{alfa + "/1 500 2026.03", beta + "/1 635 2026.03"}));
    // A month whose bonus is now nothing loses its old offsets.
    exec("DELETE FROM BONUSZ");
    EXPECT_TRUE(run().Customers.empty());
    EXPECT_EQ(offsets(), Texts{});
}

TEST_F(BonuszTest, AFailureWhileOffsettingLeavesTheMonthAsItWas) {
    customer("V002", "Béta Bt");
    rates("V001", "A", 0, 10, 0);
    rates("V002", "A", 0, 10, 0);
    sale("V001", "XA", 10000);
    sale("V002", "XA", 5000);
    open("V001", 5000, "2026.03.10");
    open("V002", 5000, "2026.03.10");
    // The month's offsets as an earlier run left them, its letters elsewhere.
    const test::TempDir earlier;
    BonuszRun(td).Run({"2026.03", earlier.path().string(), ""});
    open("V002", 5000, "2026.03.01");
    const Texts before = offsets();
    ASSERT_EQ(before.size(), 2u);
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
    sale("V001", "XA", 10000);
    const std::string first = open("V001", 500, "2026.03.10");
    const std::string second = open("V001", 1000, "2026.03.20");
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
                elsewhere = BonuszRun(other).Run({"2026.03", folder.path().string(), ""});
            });
    };
    run("", &runner);
    workstation.join();
    ASSERT_EQ(elsewhere.Customers.size(), 1u);
    EXPECT_EQ(elsewhere.Customers[0].Total, 1000);
    // 1 000 of bonus: 635 on the first invoice due, 365 on the second.
    EXPECT_EQ(offsets(), (Texts{first + "/1 635 2026.03", second + "/1 365 2026.03"}));
}

TEST_F(BonuszTest, NameWithSlashGivesAValidFileAndNoFolderStopsTheRun) {
    exec("UPDATE UGYFEL SET NEV = 'Alfa/Omega Kft' WHERE KOD = 'V001'");
    rates("V001", "A", 0, 10, 0);
    sale("V001", "XA", 10000);
    const std::string invoice = open("V001", 5000, "2026.03.10");
    const BonuszResult r = run();
    ASSERT_EQ(r.Customers.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "BONUSZ202603_V001___Alfa_Omega Kft.TXT"));

    // A mark on the offset tells whether a run stopped short wrote anything.
    exec("UPDATE FORGFEJ SET SCONTO = 2 WHERE BIZONYLAT = '" + invoice + "'");
    BonuszRun runner(td);
    for (const std::string& missing : {std::string("  "), (folder / "nincs").string()}) {
        EXPECT_TRUE(runner.Run({"2026.03", missing, ""}).NoFolder);
        EXPECT_EQ(runner.WorkTable(), "");
    }
    EXPECT_EQ(offsets(), Texts{invoice + "/1 127 2026.03"});
}

}  // namespace
}  // namespace zerib::reports
