// The reports on documents as the program stores them: invoices through the entry store,
// cancelled through the storno, given back through the return, on the built-in types and the
// counters of the demo company's new year. Every figure worked out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/worktable.h"
#include "datfixture.h"
#include "platform/db/query.h"
#include "reports/bonusz.h"
#include "reports/eveseladas.h"
#include "reports/minkeszlet.h"
#include "reports/stocklists.h"
#include "reports/ugynokforg.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

using Rows = std::vector<std::string>;

class StoredDocumentReports : public TdFixture {
  protected:
    // An invoice of the demo customer "Alfa Építő Kft." on the day.
    std::string invoice(const std::string& date, const std::vector<EntryLine>& lines,
                        std::vector<std::pair<std::string, std::string>> columns = {}) {
        return docs.store({.date = date, .columns = std::move(columns)}, lines);
    }

    StoredDocuments docs{td};
};

// The header of every stored document carries its type's direction, and the reports that sign
// a line by it count the invoices: 2 × 4 000 sold in March; 1 × 4 000 sold in April and given
// back whole; 3 × 4 000 sold in May and cancelled.
TEST_F(StoredDocumentReports, HeadersCarryTheirTypesDirectionAndThePeriodSalesCountThem) {
    const std::string march = invoice("2026.03.10", {{"A001", 2, 4000}});
    const std::string april = invoice("2026.04.10", {{"A001", 1, 4000}});
    const std::string back = docs.returnAll("EBN", april, "2026.04.12");
    const std::string may = invoice("2026.05.10", {{"A001", 3, 4000}});
    const std::string storno = docs.storno("EBN", may);
    EXPECT_EQ(column("SELECT TRIM(TIPUS) || ' ' || STORNOJEL || ' ' || COALESCE(CAST(RKESZLET AS "
                     "VARCHAR(4)), 'null') FROM FORGFEJ WHERE BIZONYLAT IN ('" +
                     march + "', '" + april + "', '" + back + "', '" + may + "', '" + storno +
                     "') ORDER BY TELJKELT, BIZONYLAT, TIPUS"),
              (Rows{"EBN N -1", "EBN N -1", "VBN N 1", "EBN X -1", "EBN S -1"}));

    reports::EveseladasRun run(td);
    reports::EveseladasFilter f;
    f.DateTo = "2026.12.31";
    f.SalesTypes = reports::EveseladasSalesTypes(td);
    ASSERT_TRUE(run.Build(f));
    // Main group BAR by month: the margin is the net less the average cost 3 000.
    EXPECT_EQ(column("SELECT FOCSOPORT || '|' || CAST(HO3 AS INTEGER) || '|' || CAST(HO4 AS "
                     "INTEGER) || '|' || CAST(HO5 AS INTEGER) || '|' || CAST(OSSZESEN AS "
                     "INTEGER) || '|' || CAST(ARRES AS INTEGER) FROM (" +
                     run.ResultSql({}) + ")"),
              Rows{"BAR|8000|0|0|8000|2000"});
}

// A cancelled invoice and its storno together earn no bonus: of 10 000 sold and 5 000 sold and
// cancelled in March the bonus is 10 % of 10 000, offset against the first invoice.
TEST_F(StoredDocumentReports, AStornoPairEarnsNoBonus) {
    // The customer's bonus rates are master data of their own table.
    exec(
        "INSERT INTO BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1, BONUSZ2, BONUSZ3) VALUES ('V000001', "
        "'SZE', 0, 10, 0)");
    const std::string kept = invoice("2026.03.10", {{"A001", 2, 5000}});
    const std::string cancelled = invoice("2026.03.11", {{"A001", 1, 5000}});
    docs.storno("EBN", cancelled);
    TempDir folder;
    reports::BonuszRun run(td);
    const reports::BonuszResult result = run.Run({"2026.03", folder.path().string(), ""});
    ASSERT_EQ(result.Customers.size(), 1u);
    EXPECT_EQ(result.Customers[0].Code, "V000001");
    EXPECT_EQ(result.Customers[0].Total, 1000);
    // The offset is the invoice's cash discount, SCONTO percent of what it asks; it owes that
    // much less.
    EXPECT_EQ(column("SELECT TRIM(BIZONYLAT) || ' ' || CAST(ROUND((BRUTTOFT - COALESCE(ELOLEG, "
                     "0)) * SCONTO / 100, 0) AS INTEGER) FROM FORGFEJ WHERE BONUSZHO = '2026.03'"),
              Rows{kept + " 1000"});
}

// The bonus work table keeps forints whole: a sale of 20 000 003 is not rounded to single
// precision.
TEST_F(StoredDocumentReports, TheBonusWorkTableKeepsLargeAmounts) {
    exec(
        "INSERT INTO BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1, BONUSZ2, BONUSZ3) VALUES ('V000001', "
        "'SZE', 0, 10, 0)");
    invoice("2026.03.10", {{"A001", 1, 20000003}});
    TempDir folder;
    reports::BonuszRun bonus(td);
    bonus.Run({"2026.03", folder.path().string(), ""});
    EXPECT_EQ(column("SELECT CAST(SUM(ERTEK) AS INTEGER) || ' ' || CAST(SUM(BONUSZERT2) * 100 AS "
                     "INTEGER) FROM " +
                     bonus.WorkTable()),
              Rows{"20000003 200000030"});
}

// A customer return takes the agent's commission back: 10 000 sold at 5 % and given back whole
// earn nothing.
TEST_F(StoredDocumentReports, AReturnTakesTheCommissionBack) {
    const std::string sold =
        invoice("2026.03.10", {{"A001", 2, 5000}}, {{"UGYNOK", "TK"}, {"UGYNOKSZ", "5"}});
    const std::string back = docs.returnAll("EBN", sold, "2026.03.12");
    core::ReportWorkTable table(td);
    table.Prepare(reports::UgynokforgColumns(td));
    reports::ComputeUgynokforg(td, table, {"", "2026.01.01", "2026.12.31", true});
    EXPECT_EQ(column("SELECT TRIM(TIPUS) || ' ' || TRIM(BIZONYLAT) || ' ' || CAST(JUTALEK AS "
                     "INTEGER) FROM " +
                     table.Name() + " ORDER BY TIPUS"),
              (Rows{"EBN " + sold + " 500", "VBN " + back + " -500"}));
    EXPECT_EQ(column("SELECT CAST(SUM(JUTALEK) AS INTEGER) FROM " + table.Name()), Rows{"0"});
}

// The below-minimum list counts the free stock the stored documents left, and an article with
// no stock row in the counted warehouses is listed with free stock 0.
TEST_F(StoredDocumentReports, BelowMinimumListsArticlesWithoutStockRowsAtZero) {
    // The minimums are master data of the articles.
    exec("UPDATE ARU SET MINKESZLET = 8 WHERE KOD IN ('A002', 'K001')");
    invoice("2026.03.10", {{"A002", 4, 25000}});
    const auto list = [this](const std::string& warehouses) {
        reports::MinkeszletFilter f;
        f.LocalOnly = false;
        f.Warehouses = warehouses;
        db::Query q(td.db1, "q_minkeszlet");
        reports::AssignStockListStatement(q, reports::MinkeszletStatement(f));
        Rows rows;
        for (q.Open(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("KOD").AsString() + " " +
                           std::to_string(q.FieldByName("SZABAD").AsInteger()));
        return rows;
    };
    // A002: 10 on hand in warehouse 1, 4 sold. K001 is kept only in warehouse 3.
    EXPECT_EQ(list("1,"), (Rows{"A002 6", "K001 0"}));
    EXPECT_EQ(list("2,"), (Rows{"A002 0", "K001 0"}));
    EXPECT_EQ(list("1,3,"), (Rows{"A002 6"}));
}

}  // namespace
}  // namespace zerib::test
