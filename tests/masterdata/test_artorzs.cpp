/*
 * Runs the statements returned by the price query builders on a real test database, so the SQL has
 * to execute and not merely look right. One test takes three shapes in turn: the price list, one
 * article's prices under a replaced sort line, and the lookup of a single article.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "masterdata/artorzs.h"
#include "platform/db/query.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

using ArtorzsTest = test::TdFixture;

// Reading the column moves the cursor to the end of the rows, so a caller has to position it
// again, as the Locate below does.
std::vector<std::string> columnOf(db::Dataset& rows, const char* field) {
    std::vector<std::string> values;
    for (rows.First(); !rows.Eof(); rows.Next())
        values.push_back(rows.FieldByName(field).AsString());
    return values;
}

TEST_F(ArtorzsTest, ThePriceStatementsRunOnTheDatabase) {
    exec("UPDATE ARU SET AKTIV = 'N' WHERE KOD = 'S001'");
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR) VALUES ('A001', "
        "'2024.01.01', 'AKÁRKI', 3000, 4200)");
    db::Query rows(td.db1, "q_arak");
    rows.SQL().Assign(PriceRowsQuery(true, false, true));
    rows.Open();
    // A001 comes twice, once for the row inserted above, while S001 is absent because it was just
    // made inactive.
    EXPECT_EQ(columnOf(rows, "ARUKOD"),
              (std::vector<std::string>{"A001", "A001", "A002", "B001", "B002", "K001"}));
    ASSERT_TRUE(rows.Locate("ARUKOD", "A001"));
    EXPECT_EQ(rows.FieldByName("MIKORTOL").AsString(), "2024.01.01");  // newest first
    EXPECT_EQ(rows.FieldByName("MINIMAR").AsInteger(), 3300);          // 3000 x 1.10, whole
    EXPECT_EQ(rows.FieldByName("ERTEK").AsFloat(), 0.27);

    std::vector<std::string> sorted = PriceRowsQuery(false, true, false);
    // The sort line is replaced by its index, so the builder has to keep it at kPriceOrderLine.
    sorted[kPriceOrderLine] = PriceOrderLine("ELADAR");
    rows.Close();
    rows.SQL().Assign(sorted);
    rows.Params().ParamByName("arukod").SetAsString("A001");
    rows.Open();
    EXPECT_EQ(columnOf(rows, "ELADAR"), (std::vector<std::string>{"3900", "4200"}));
    EXPECT_EQ(rows.FindField("MINIMAR"), nullptr);

    db::Query article(td.db1, "q_cikk");
    article.SQL().Assign(PriceArticleQuery(false));
    article.Params().ParamByName("arukod").SetAsString("A001");
    article.Open();
    EXPECT_EQ(article.FieldByName("NEV").AsString(), "Csavarhúzó készlet");
    EXPECT_EQ(article.FieldByName("MIKORTOL").AsString(), "2024.01.01");
    EXPECT_EQ(article.FieldByName("ARRES").AsFloat(), 30);
}

}  // namespace
