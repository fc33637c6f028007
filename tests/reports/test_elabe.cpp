// The cost of goods sold on the stored customer documents of test_elabefixture.h: the working year
// or the dates asked, each document once in its active version, the sign of returns, stock-kept
// articles only, the filters bound, the labels of the page header.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "reports/elabe.h"
#include "storedhistory.h"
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
    // The rows in a fixed order, for the filters that leave the order of a document's lines of
    // one article open.
    Texts sortedRows(const ElabeFilter& filter) { return sorted(rows(filter)); }
    static Texts sorted(Texts texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // A row as rows() writes it.
    static std::string row(const std::string& number, const char* article, double quantity,
                           double value, double cost, const char* type = "EBN") {
        char figures[64];
        std::snprintf(figures, sizeof figures, " %g %g %g", quantity, value, cost);
        return std::string(type) + " " + number + " " + article + figures;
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
    // The first version of Alfa's February invoice, the cancelled invoice and its storno, the
    // service lines, the delivery notes and the series draft stay out; the returns count
    // negative, the credit note takes back its 4 B002 and states 3 anew.
    const Texts want = {
        row(history.euroInvoice, "A001", 4, 40000, 12400, "EBD"),
        row(history.janAlfa, "A001", 5, 19500, 15500),
        row(history.janAlfa, "B001", 20, 15000, 12000),
        row(history.janBeta, "B002", 4, 20000, 16000),
        row(history.janBeta, "K001", 2, 6000, 5000),
        row(history.janCash, "B002", 1, 5000, 4000),
        row(history.febAlfa, "A002", 2, 49400, 38000),
        row(history.febInvoiced, "B001", 8, 6000, 4800),
        row(history.marKovacs, "K001", 3, 9000, 7500),
        row(history.creditNote, "B002", -4, -20000, -16000),
        row(history.creditNote, "B002", 3, 15000, 12000),
        row(gammaBolt, "A002", 2, 49400, 38000),
        row(zeta, "B001", 1, 750, 600),
        row(history.customerReturn, "A001", -2, -7800, -6200, "VBN"),
        row(zetaReturn, "B001", -1, -750, -600, "VBN")};
    EXPECT_EQ(sortedRows(byDocument()), sorted(want));
    EXPECT_EQ(ElabePeriod(byDocument(), Y, "2030.06.30"), Y + ".01.01 -> 2030.06.30");
}

// A sale and a customer return left in entry: the rows, the working year's and the dates', are
// the stored documents' alone.
TEST_F(ElabeTest, DocumentsStillInEntryCountNowhere) {
    ElabeFilter dated = byDocument();
    dated.DateFrom = Y + ".02.01";
    dated.DateTo = Y + ".02.28";
    const Texts year = sortedRows(byDocument()), february = sortedRows(dated);
    ASSERT_FALSE(february.empty());
    test::EntryStore sale(td), back(td);
    test::OpenDraft(sale, "EBN", "V000002", Y + ".02.10", {{"A001", 3, 3900}});
    test::OpenDraft(back, "VBN", "V000001", Y + ".02.11", {{"B001", 1, 750}});
    EXPECT_EQ(sortedRows(byDocument()), year);
    EXPECT_EQ(sortedRows(dated), february);
    // The document picker offers each stored document once, in its version in force.
    const core::PickFilter pick = ElabeDocumentPickFilter(ElabeSalesTypes(td), Y);
    db::Statement offered(td.db1, "select BIZONYLAT from FORGFEJ " +
                                      core::PickFilterLine(pick.where) + " order by BIZONYLAT");
    for (const auto& [name, value] : pick.values) offered.setParam(name, value);
    offered.open();
    Texts numbers;
    while (offered.fetch()) numbers.push_back(text::trim(offered.value("BIZONYLAT").asString()));
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), history.febAlfa), 1);
    for (const std::string& number : {sale.doc.tempNumber, back.doc.tempNumber})
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), text::trim(number)), 0) << number;
    back.leave();
    sale.leave();
}

TEST_F(ElabeTest, OnlyAToDateReadsFromTheFirstOfJanuary) {
    ElabeFilter f = byDocument();
    f.DateTo = date("01.12");
    EXPECT_EQ(sortedRows(f), sorted({row(history.janAlfa, "A001", 5, 19500, 15500),
                                     row(history.janAlfa, "B001", 20, 15000, 12000),
                                     row(zeta, "B001", 1, 750, 600)}));
    EXPECT_EQ(ElabePeriod(f, Y, "2030.06.30"), Y + ".01.01 -> " + Y + ".01.12");
    f.DateFrom = previousYear + ".12.01";
    f.DateTo = date("01.11");
    EXPECT_EQ(sortedRows(f), sorted({row(history.janAlfa, "A001", 5, 19500, 15500),
                                     row(history.janAlfa, "B001", 20, 15000, 12000)}));
    EXPECT_EQ(ElabePeriod(f, Y, "x"), previousYear + ".12.01 -> " + Y + ".01.11");
    f.DateTo.clear();
    EXPECT_EQ(ElabePeriod(f, Y, "2030.06.30"), previousYear + ".12.01 -> 2030.06.30");
}

TEST_F(ElabeTest, FiltersAreBoundAndNamedInTheConditionLine) {
    ElabeFilter f = byDocument();
    f.Warehouses = "1,2,";
    f.Groups = "SZE,VEG,";
    f.CustomerFrom = "V000001";
    f.CustomerTo = "V000002";
    // Béta's K001 is sold from the shop's warehouse 3 and is of another group.
    EXPECT_EQ(sortedRows(f), sorted({row(history.euroInvoice, "A001", 4, 40000, 12400, "EBD"),
                                     row(history.janAlfa, "A001", 5, 19500, 15500),
                                     row(history.janAlfa, "B001", 20, 15000, 12000),
                                     row(history.janBeta, "B002", 4, 20000, 16000),
                                     row(history.febAlfa, "A002", 2, 49400, 38000),
                                     row(history.febInvoiced, "B001", 8, 6000, 4800),
                                     row(history.creditNote, "B002", -4, -20000, -16000),
                                     row(history.creditNote, "B002", 3, 15000, 12000),
                                     row(history.customerReturn, "A001", -2, -7800, -6200,
                                         "VBN")}));
    EXPECT_EQ(ElabeConditionText(f),
              "Ügyfél:V000001-tól V000002-ig, Cikk:mind raktár:1,2,, árucsoport:SZE,VEG,, ");
    f.Warehouses = "3,";
    EXPECT_EQ(rows(f), Texts{});
    f.Groups = "KON,";
    EXPECT_EQ(rows(f), (Texts{row(history.janBeta, "K001", 2, 6000, 5000)}));
    f = byDocument();
    f.ArticleTo = "A002";
    f.DocType = "EBN";
    EXPECT_EQ(sortedRows(f), sorted({row(history.janAlfa, "A001", 5, 19500, 15500),
                                     row(history.febAlfa, "A002", 2, 49400, 38000),
                                     row(gammaBolt, "A002", 2, 49400, 38000)}));
    f.DocNumber = history.janAlfa;
    EXPECT_EQ(rows(f), (Texts{row(history.janAlfa, "A001", 5, 19500, 15500)}));
    EXPECT_EQ(ElabeConditionText(f), "Ügyfél:mind Cikk:Elsőtől A002-ig, raktár:mind, "
                                     "árucsoport:mind, bizonylat: EBN " +
                                         history.janAlfa);
    f.DocNumber = "N0'or'1";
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
        EXPECT_EQ(rows(f).size(), 15u);  // the statement runs in every order
    }
    ElabeFilter f;
    f.Order1 = ElabeByArticle;
    f.Order2 = ElabeByCustomer;
    f.Detail = ElabeLines;
    f.CustomerFrom = "V000003";
    f.DocType = "EBN";
    // By article first: Kovács's two articles stand apart.
    EXPECT_EQ(rows(f), (Texts{row(gammaBolt, "A002", 2, 49400, 38000),
                              row(zeta, "B001", 1, 750, 600),
                              row(history.janCash, "B002", 1, 5000, 4000),
                              row(history.marKovacs, "K001", 3, 9000, 7500)}));
    EXPECT_EQ(ElabeTitle(ElabeByCustomer), "Eladott áru beszerzési értéke ügyfelenként");
    EXPECT_EQ(ElabeTitle(ElabeByDocument), "Eladott áru beszerzési értéke bizonylatonként");
    EXPECT_EQ(ElabeTitle(ElabeByArticle), "Eladott áru beszerzési értéke cikkenként");
}

}  // namespace
}  // namespace zerib::reports

