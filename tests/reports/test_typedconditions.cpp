// A condition typed over the customers or the articles, on the stored quarter (storedhistory):
// its names are the customer's or the article's columns, though the reports join the documents,
// their lines and the article groups, which hold columns of the same names (AKTIV, NEV). Béta
// (V000002) and the article A001 are marked inactive, so "AKTIV = 'N'" selects Béta's sales
// (21 000 net: 4 B002 x 5 000 and 2 K001 x 3 000, less the credit note of one B002) and
// A001's (51 700: 5 x 3 900 to Alfa, 4 at 25 EUR at 400, 2 given back).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "reports/arres.h"
#include "reports/bizossz2.h"
#include "reports/eveseladas.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

using Sums = std::map<std::string, double>;

class TypedConditions : public StoredHistoryTest {
  protected:
    TypedConditions() {
        exec("update UGYFEL set AKTIV = 'N' where KOD = 'V000002'");
        exec("update ARU set AKTIV = 'N' where KOD = 'A001'");
    }

    // The net sales of the quarter per customer (or article) through the period-split sales'
    // lines, the customer condition given.
    Sums periodSales(const std::string& customerCondition, bool perArticle) {
        Sums out;
        for (const auto& line : reports::PeriodSalesLines(
                 td, day("03.31"), reports::EveseladasSalesTypes(td), customerCondition)) {
            const double quantity =
                -line[reports::kSalesQuantity].asDouble() * line[reports::kSalesStock].asDouble();
            out[line[perArticle ? reports::kSalesArticle : reports::kSalesCustomerCode]
                    .asString()] += quantity * line[reports::kSalesNet].asDouble();
        }
        return out;
    }

    // The document summary of the quarter's customer sales: per customer (breakdown 3) or per
    // article (8).
    Sums summary(const std::string& customerCondition, const std::string& articleCondition,
                 bool perArticle) {
        reports::Bizossz2Filter f;
        f.Year = history.year;
        f.DateFrom = day("01.01");
        f.DateTo = day("03.31");
        f.TypeList = "EBN,EBD,VBN,";
        f.DocTypeCode = "EBN";
        f.CustomerTypesOffered = true;
        f.CustomerCondition = customerCondition;
        f.ArticleCondition = articleCondition;
        f.Breakdown = perArticle ? 8 : 3;
        f = reports::Bizossz2Normalized(f);
        EXPECT_EQ(reports::Bizossz2ConditionRefusal(td, f), "");
        db::Query q(td.db1);
        reports::AssignBizossz2Statement(q, reports::BuildBizossz2Statement(f));
        q.Open();
        Sums out;
        for (; !q.Eof(); q.Next())
            out[q.FieldByName(perArticle ? "ARUKOD" : "UGYFELKOD").AsString()] +=
                q.FieldByName("NETTOFTERT").AsFloat();
        return out;
    }

    // The margin analysis of the quarter per article, the article condition given.
    Sums margin(const std::string& articleCondition) {
        reports::ArresRun run(td);
        reports::ArresFilter f;
        f.DateFrom = day("01.01");
        f.DateTo = day("03.31");
        f.ArticleWhere = articleCondition;
        run.Build(f);
        db::Query q(td.db1);
        q.SQL().Assign({"select * from " + run.WorkTable()});
        q.Open();
        Sums out;
        for (; !q.Eof(); q.Next())
            out[q.FieldByName("ARUKOD").AsString()] +=
                q.FieldByName("MENNYISEG").AsFloat() * q.FieldByName("NETTOAR").AsFloat();
        return out;
    }
};

void expectSums(const Sums& got, const Sums& want, const std::string& path) {
    SCOPED_TRACE(path);
    Sums nonZero;
    for (const auto& [key, value] : got)
        if (std::abs(value) >= 0.005) nonZero[key] = value;
    ASSERT_EQ(nonZero.size(), want.size());
    for (const auto& [key, value] : want) {
        ASSERT_TRUE(nonZero.count(key)) << "no " << key;
        EXPECT_NEAR(nonZero.at(key), value, 0.5) << key;
    }
}

TEST_F(TypedConditions, SelectByTheCustomersOrTheArticlesOwnColumns) {
    const Sums beta{{"V000002", 21000}};
    const Sums a001{{"A001", 51700}};
    const struct {
        const char* path;
        std::function<Sums()> figures;
        Sums want;
    } cases[] = {
        {"period-split sales, customer AKTIV", [&] { return periodSales("AKTIV = 'N'", false); },
         beta},
        // The same condition with its table named selects the same.
        {"period-split sales, customer UGYFEL.AKTIV",
         [&] { return periodSales("UGYFEL.AKTIV = 'N'", false); }, beta},
        {"document summary, customer AKTIV", [&] { return summary("AKTIV = 'N'", "", false); },
         beta},
        {"document summary, customer NEV",
         [&] { return summary("NEV starting with 'Béta'", "", false); }, beta},
        {"document summary, article AKTIV", [&] { return summary("", "AKTIV = 'N'", true); }, a001},
        {"document summary, article NEV",
         [&] { return summary("", "NEV starting with 'Csavarhúzó'", true); }, a001},
        {"margin analysis, article AKTIV", [&] { return margin("AKTIV = 'N'"); }, a001},
    };
    for (const auto& c : cases) expectSums(c.figures(), c.want, c.path);
}

}  // namespace
}  // namespace zerib::test
