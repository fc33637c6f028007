// The cost of goods sold on the customer documents of test_elabefixture.h: the working year
// or the dates asked, each document once in its active version, the sign of returns, stock-kept
// articles only, the filters bound, the labels of the page header.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "platform/db/query.h"
#include "reports/elabe.h"
#include "test_elabefixture.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

class ElabeTest : public test::CustomerSales {
  protected:
    // "TIPUS BIZONYLAT ARUKOD quantity value cost" of every row, in the statement's order.
    Texts rows(const ElabeFilter& filter) {
        db::Query q(td.db1);
        AssignStockListStatement(q, ElabeStatement(filter, ElabeSalesTypes(td), td.WorkingYear));
        q.Open();
        Texts out;
        for (; !q.Eof(); q.Next()) {
            const double quantity = q.FieldByName("MENNYISEG").AsFloat();
            char figures[64];
            std::snprintf(figures, sizeof figures, " %g %g %g", quantity + 0.0,
                          q.FieldByName("NETTOAR").AsFloat() * quantity + 0.0,
                          q.FieldByName("ATLAGAR").AsFloat() * quantity + 0.0);
            out.push_back(q.FieldByName("TIPUS").AsString() + " " +
                          q.FieldByName("BIZONYLAT").AsString() + " " +
                          q.FieldByName("ARUKOD").AsString() + figures);
        }
        return out;
    }
    ElabeFilter byDocument() const {
        ElabeFilter f;
        f.Order1 = ElabeByDocument;
        f.Order2 = ElabeByArticle;
        f.Detail = ElabeLines;
        return f;
    }
};

TEST_F(ElabeTest, SalesTypesAreWholeItems) {
    const std::string types = ElabeSalesTypes(td);
    EXPECT_NE(types.find("EBN,"), std::string::npos);
    EXPECT_NE(types.find("VBN,"), std::string::npos);
    EXPECT_EQ(types.find("EBS"), std::string::npos);  // a delivery note is not booked
    const std::pair<const char*, bool> cases[] = {{"EBN", true},  {"VBK", true}, {"", true},
                                                  {"EB", false},  {"BN", false}, {"EBS", false},
                                                  {"EBN,", false}};
    for (const auto& [type, allowed] : cases)
        EXPECT_EQ(ElabeTypeAllowed(types, type), allowed) << type;
}

TEST_F(ElabeTest, WithoutDatesTheWorkingYearsActiveVersionsWithSignedQuantities) {
    // The previous year's P1, the cancelled X1, the inactive first version of A1, the service
    // line of B1 and the delivery notes stay out; the return R1 counts negative.
    EXPECT_EQ(
        rows(byDocument()),
        (Texts{"EBN A1 A001 5 20000 15000", "EBN A1 B001 4 3000 2400", "EBN B1 A001 10 39000 30000",
               "EBK C1 B001 1 750 600", "EBN D2 K001 3 9000 7500", "EBK G1 A002 2 49400 38000",
               "EBN K1 B002 2 10000 8000", "VBN R1 A001 -2 -7800 -6000"}));
    EXPECT_EQ(ElabePeriod(byDocument(), Y, "2030.06.30"), Y + ".01.01 -> 2030.06.30");
}

TEST_F(ElabeTest, OnlyAToDateReadsFromTheFirstOfJanuary) {
    ElabeFilter f = byDocument();
    f.DateTo = date("03.31");
    EXPECT_EQ(rows(f), (Texts{"EBN B1 A001 10 39000 30000", "EBN D2 K001 3 9000 7500",
                              "VBN R1 A001 -2 -7800 -6000"}));
    EXPECT_EQ(ElabePeriod(f, Y, "2030.06.30"), Y + ".01.01 -> " + Y + ".03.31");
    f.DateTo.clear();
    f.DateFrom = previousYear + ".12.01";
    f.DateTo = date("03.04");
    EXPECT_EQ(rows(f), (Texts{"EBN D2 K001 3 9000 7500", "EBN P1 A001 7 27300 21000"}));
    EXPECT_EQ(ElabePeriod(f, Y, "x"), previousYear + ".12.01 -> " + Y + ".03.04");
    f.DateTo.clear();
    EXPECT_EQ(ElabePeriod(f, Y, "2030.06.30"), previousYear + ".12.01 -> 2030.06.30");
}

TEST_F(ElabeTest, FiltersAreBoundAndNamedInTheConditionLine) {
    ElabeFilter f = byDocument();
    f.Warehouses = "1,2,";
    f.Groups = "SZE,VEG,";
    f.CustomerFrom = "V000001";
    f.CustomerTo = "V000002";
    EXPECT_EQ(rows(f), (Texts{"EBN A1 A001 5 20000 15000", "EBN A1 B001 4 3000 2400",
                              "EBN B1 A001 10 39000 30000", "VBN R1 A001 -2 -7800 -6000"}));
    EXPECT_EQ(ElabeConditionText(f),
              "Ügyfél:V000001-tól V000002-ig, Cikk:mind raktár:1,2,, árucsoport:SZE,VEG,, ");
    f.Warehouses = "2,";
    EXPECT_EQ(rows(f), (Texts{"EBN A1 B001 4 3000 2400"}));
    f = byDocument();
    f.ArticleTo = "A002";
    f.DocType = "EBN";
    EXPECT_EQ(rows(f), (Texts{"EBN A1 A001 5 20000 15000", "EBN B1 A001 10 39000 30000"}));
    f.DocNumber = "B1";
    EXPECT_EQ(rows(f), (Texts{"EBN B1 A001 10 39000 30000"}));
    EXPECT_EQ(ElabeConditionText(f),
              "Ügyfél:mind Cikk:Elsőtől A002-ig, raktár:mind, árucsoport:mind, bizonylat: EBN B1");
    f.DocNumber = "B1'or'1";
    EXPECT_EQ(rows(f), Texts{});
}

TEST_F(ElabeTest, OrderTitleAndSortedRows) {
    const struct {
        int order1, order2, detail;
        const char* text;
    } cases[] = {{ElabeByCustomer, ElabeByDocument, ElabePrimarySums, "Ugyfelkod"},
                 {ElabeByCustomer, ElabeByDocument, ElabeSecondarySums, "Ugyfelkod,Bizonylat"},
                 {ElabeByArticle, ElabeByCustomer, ElabeLines, "Arukod,Ugyfelkod"},
                 {ElabeByDocument, ElabeByDocument, ElabeLines, "Bizonylat"}};
    for (const auto& c : cases) {
        ElabeFilter f;
        f.Order1 = c.order1;
        f.Order2 = c.order2;
        f.Detail = c.detail;
        EXPECT_EQ(ElabeOrderText(f), c.text);
        EXPECT_EQ(rows(f).size(), 8u);  // the statement runs in every order
    }
    ElabeFilter f;
    f.Order1 = ElabeByArticle;
    f.Order2 = ElabeByCustomer;
    f.Detail = ElabeLines;
    f.CustomerTo = "V000001";
    EXPECT_EQ(rows(f), (Texts{"EBN A1 A001 5 20000 15000", "EBK C1 B001 1 750 600",
                              "EBN A1 B001 4 3000 2400", "EBN D2 K001 3 9000 7500"}));
    EXPECT_EQ(ElabeTitle(ElabeByCustomer), "Eladott áru beszerzési értéke ügyfelenként");
    EXPECT_EQ(ElabeTitle(ElabeByDocument), "Eladott áru beszerzési értéke bizonylatonként");
    EXPECT_EQ(ElabeTitle(ElabeByArticle), "Eladott áru beszerzési értéke cikkenként");
}

}  // namespace
}  // namespace zerib::reports
