// The stock check and the recount around a year-end closing that failed after its opening-stock
// step: the year keeps its figures, and the next year opens with them once the closing is
// finished.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/evzaras.h"
#include "core/stockservices.h"
#include "stock/keszgenrun.h"
#include "stock/stockregistration.h"
#include "stockfixture.h"
#include "storedentry.h"

namespace zerib::test {
namespace {

// Book and on-hand figures of a stock row.
struct ClosingFigure {
    const char* article;
    const char* warehouse;
    double opening, openingValue, closing, closingValue, onHand;
};

class YearEndStockCheckTest : public StockTest {
  protected:
    // The stock check's book-stock repair, then its recount, of every article, as the stock
    // check form runs them.
    void stockCheck() {
        std::vector<std::string> log;
        stock::RunKeszgenLoop(td, {}, true, log);
        stock::RunKeszgenLoop(td, {}, false, log);
    }
    void expectFigures(const std::vector<ClosingFigure>& table, const std::string& when) {
        for (const ClosingFigure& f : table) {
            SCOPED_TRACE(when + ": " + f.article + "/" + f.warehouse);
            const std::optional<StockRow> r = row(f.article, f.warehouse);
            ASSERT_TRUE(r);
            EXPECT_NEAR(r->at("NYITOMENNY"), f.opening, 1e-6);
            EXPECT_NEAR(r->at("NYITOERT"), f.openingValue, 0.005);
            EXPECT_NEAR(r->at("ZAROMENNY"), f.closing, 1e-6);
            EXPECT_NEAR(r->at("ZAROERT"), f.closingValue, 0.005);
            EXPECT_NEAR(r->at("RAKTARON"), f.onHand, 1e-6);
        }
    }
    core::YearEndResult close() {
        core::YearEndOptions options;
        options.ClosedYearFolder =
            (database.file().parent_path() / ("closed" + td.WorkingYear)).string();
        return core::RunYearEndClosing(td, options, {[](const std::string&) {}, [](int, int) {}});
    }

    core::StockServicesInstallation none_{core::StockServices{}};
};

// The year by hand. A001 in warehouse 1 opens with 40 at 3 000; Gamma's 10 at 3 500 (not yet
// paid) make 50 at 3 100; an invoice on transfer (open) takes 5 and a cash invoice (paid) 2:
// 43 at 3 100 = 133 300. B002 keeps its 25 at 4 000 in the book; a delivery note not yet
// invoiced has taken 2 of them off the shelf.
const std::vector<ClosingFigure> kInTheYear = {
    {"A001", "1", 40, 120000, 43, 133300, 43},
    {"B002", "1", 25, 100000, 25, 100000, 23},
};
// The next year opens with the year's closing; the open invoices stay in the closed year, the
// delivery note is carried and still off the shelf.
const std::vector<ClosingFigure> kNextYear = {
    {"A001", "1", 43, 133300, 43, 133300, 43},
    {"B002", "1", 25, 100000, 25, 100000, 23},
};

TEST_F(YearEndStockCheckTest, AClosingStoppedAfterTheOpeningStockLeavesTheFiguresAsTheyWere) {
    struct Case {
        const char* name;
        const char* failure;  // a trigger refusing the step's statement
    };
    const Case cases[] = {
        {"the documents' rewrite",
         "create trigger T_ZARAS_HIBA for FORGFEJ active before update position 90 as begin "
         "if (new.AKTIV <> old.AKTIV) then exception E_ZARAS_HIBA; end"},
        {"the year switch",
         "create trigger T_ZARAS_HIBA for CEG active before update position 90 as begin "
         "exception E_ZARAS_HIBA; end"},
    };
    stock::RegisterStockServices();
    StoredDocuments stored(td);
    StoreReceipt(stored, day("02.01"), {{"A001", 10, 3500}});
    StoreSale(stored, day("02.03"), {{"A001", 5, 3900}});
    stored.store({.type = "EBN", .customer = "V000003", .date = day("02.05"), .payMode = "1"},
                 {{"A001", 2, 3900}});
    stored.store({.type = "EBS", .customer = "V000003", .date = day("02.10")}, {{"B002", 2, 5000}});
    const std::string year = td.WorkingYear;
    stockCheck();
    expectFigures(kInTheYear, "before the closing");
    ddl("create exception E_ZARAS_HIBA 'a step refused'");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ddl(c.failure);
        reports.clear();
        const core::YearEndResult failed = close();
        ddl("drop trigger T_ZARAS_HIBA");
        ASSERT_EQ(failed.outcome, core::YearEndOutcome::Failed);
        ASSERT_GE(failed.failedStep, 5);
        EXPECT_EQ(reports.size(), 1u);
        ASSERT_EQ(td.WorkingYear, year);
        // The stock check and the recount in the year as the failure left it.
        stockCheck();
        expectFigures(kInTheYear, std::string("after the failure at ") + c.name);
        stockCheck();
        expectFigures(kInTheYear, std::string("checked twice after ") + c.name);
    }

    reports.clear();
    ASSERT_EQ(close().outcome, core::YearEndOutcome::Finished);
    EXPECT_TRUE(reports.empty());
    ASSERT_EQ(td.WorkingYear, std::to_string(std::stoi(year) + 1));
    expectFigures(kNextYear, "the new year as the closing left it");
    stockCheck();
    expectFigures(kNextYear, "the new year checked");
}

}  // namespace
}  // namespace zerib::test
