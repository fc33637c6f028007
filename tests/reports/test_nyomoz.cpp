// The document search on the stored quarter: which versions each set of criteria finds, the
// condition with its bound values, and the totals worked out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dat.h"
#include "platform/db/query.h"
#include "reports/nyomoz.h"
#include "storedhistory.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

// The stored quarter (storedhistory) and two invoices of the walk-in customer stored beside it
// under the names typed on them. Its headers, net / gross forints, worked out by hand from
// storedhistory.cpp, numbered by the counters of a new year:
//   Alfa V000001:   EBN 26KN001 34 500 / 43 815; EBN 26KN004 version 1 24 700 / 31 369 and
//                   version 2 49 400 / 62 738; EBN 26KN007 6 000 / 7 620; EBD 26KD001 40 000 /
//                   50 800; EBS 26KS002 6 000 / 7 620 (invoiced); VBN 26KN009 7 800 / 9 906;
//   Béta V000002:   EBN 26KN002 26 000 / 31 700; EBN 26KN005 7 500 / 9 525 and its storno
//                   26KN006 the same; EBN 26KN010, the credit note, -5 000 / -6 350;
//   suppliers:      BBK 26KK001 35 000 / 44 450, 26KK002 20 000 / 25 400, 26KK004 76 000 /
//                   96 520; SBK 26KQ003 4 000 / 5 080;
//   walk-in:        EBK "Kovács Piroska" 700 / 889; EBN "O'Brien Kft" 600 / 762.
// The totals sign each document by its stock direction and side (a return and a supplier's
// return count back) and leave a cancelled invoice and its storno out.
class NyomozTest : public test::StoredHistoryTest {
  protected:
    NyomozTest() {
        test::StoredDocuments stored(td);
        retail = stored.store({.type = "EBK",
                               .customer = "9999999",
                               .date = day("03.30"),
                               .payMode = "1",
                               .columns = {{"UGYFELNEV", "Kovács Piroska"}}},
                              {{"B001", 1, 700}});
        walkIn = stored.store({.customer = "9999999",
                               .date = day("03.30"),
                               .payMode = "1",
                               .columns = {{"UGYFELNEV", "O'Brien Kft"}}},
                              {{"B001", 1, 600}});
    }
    // "TIPUS BIZONYLAT/VERZIO" of every version found, in the list's order.
    Texts found(const NyomozCondition& condition) {
        db::Query q(td.db1);
        NyomozPrepareHeaders(q, condition);
        q.Open();
        Texts rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("TIPUS").AsString() + " " +
                           q.FieldByName("BIZONYLAT").AsString() + "/" +
                           q.FieldByName("VERZIO").AsString());
        return rows;
    }
    std::string retail, walkIn;
};

struct SearchCase {
    const char* name;
    NyomozCriteria criteria;
    bool thisYear;  // the year field holds the documents' year, as the form fills it
    Texts rows;
    double net, gross;
};

TEST_F(NyomozTest, CriteriaFindTheVersionsAndTheirTotals) {
    const SearchCase cases[] = {
        // The number and invoice-number criteria are one group: Béta's invoices numbered alike
        // are not found.
        {"customer, number and invoice number",
         {.CustomerCode = "V000001", .Number = "26KN00", .InvoiceNumber = "26KD"},
         false,
         {"EBD 26KD001/1", "EBD 26KD002/1", "EBN 26KN001/1", "EBN 26KN004/1", "EBN 26KN004/2",
          "EBN 26KN007/1", "VBN 26KN009/1"},
         // + June's euro final invoice: 500 EUR at 395.5678, 197 784 / 251 186; the return
         // numbers under its invoice's letter and counts back. February's invoice sums in its
         // second version only (49 400), the first it replaced is listed.
         40000 + 34500 + 49400 + 6000 + 197784 - 7800,
         50800 + 43815 + 62738 + 7620 + 251186 - 9906},
        // The cancelled invoice, its storno and the credit note among them; the totals leave the
        // cancelled pair out.
        {"customer-side documents of the year",
         {.CustomerCode = "V000002", .Side = NyomozSide::Customer},
         true,
         {"EBE 26KE001/1", "EBN 26KN002/1", "EBN 26KN005/1", "EBN 26KN006/1", "EBN 26KN010/1",
          "EBN 26KN011/1", "EBN 26KN019/1"},
         // + 11 450 / 14 137 April: the invoice with its end-value items; + 600 000 / 674 000
         // June's final invoice (its advance invoice of May is listed and left out of the
         // totals).
         26000 - 5000 + 11450 + 600000,
         31700 - 6350 + 14137 + 674000},
        {"supplier-side documents",
         {.Side = NyomozSide::Supplier},
         true,
         // April's and August's cancelled documents and their stornos are listed and leave the
         // totals, and so August's order, which moves nothing.
         {"BBK 26KK001/1", "BBK 26KK002/1", "BBK 26KK004/1", "BBK 26KK005/1", "BBK 26KK006/1",
          "BBK 26KK007/1", "BBK 26KK008/1", "BBK 26KK009/1", "BBK 26KK010/1", "BBR 26KR001/1",
          "BBS 26KS001/1", "BBS 26KS002/1", "SBK 26KQ003/1"},
         35000 + 20000 + 76000 - 4000,
         44450 + 25400 + 96520 - 5080},
        {"walk-in customer by code and name beginning",
         {.CustomerCode = "9999999", .CustomerName = "kov", .FreeName = true},
         false,
         {"EBK " + retail + "/1"},
         700,
         889},
        {"ordinary customer: the name is not searched",
         {.CustomerCode = "V000002", .CustomerName = "zzz"},
         false,
         {"EBE 26KE001/1", "EBN 26KN002/1", "EBN 26KN005/1", "EBN 26KN006/1", "EBN 26KN010/1",
          "EBN 26KN011/1", "EBN 26KN019/1"},
         // + 11 450 / 14 137 April: the invoice with its end-value items; + June's final invoice.
         26000 - 5000 + 11450 + 600000,
         31700 - 6350 + 14137 + 674000},
        {"a name with an apostrophe",
         {.CustomerName = "O'B"},
         false,
         {"EBN " + walkIn + "/1"},
         600,
         762},
        // A number typed in full is longer with its wildcard than the column.
        {"a whole number's beginning",
         {.Number = "26KN004"},
         false,
         {"EBN 26KN004/1", "EBN 26KN004/2"},
         49400,
         62738},
        {"a text longer than the column found nowhere",
         {.Match = NyomozMatch::Exact, .Number = "26KN0041"},
         false,
         {},
         0,
         0},
        // The invoice stored again: the first version's 24 700 / 31 369 is no sale beside the
        // second's.
        {"every version listed, the version in force summed",
         {.Match = NyomozMatch::Exact, .Number = "26KN004"},
         true,
         {"EBN 26KN004/1", "EBN 26KN004/2"},
         49400,
         62738},
        // The offsetting's balance document (KE-) is Alfa's too; it moves nothing.
        {"all documents: the number is ignored",
         {.CustomerCode = "V000001", .AllDocuments = true, .Number = "26KD"},
         true,
         {"EBD 26KD001/1", "EBD 26KD002/1", "EBE 26KE002/1", "EBE 26KE003/1", "EBN 26KN001/1",
          "EBN 26KN004/1", "EBN 26KN004/2", "EBN 26KN007/1", "EBN 26KN012/1", "EBN 26KN020/1",
          "EBN 26KN021/1", "EBN 26KN022/1", "EBS 26KS002/1", "KE- 2600001/1", "VBN 26KN009/1",
          "VBN 26KN013/1", "VBN 26KN014/1"},
         // + 7 800 / 9 906 April: sold, returned, the return cancelled (the cancelled pair
         // leaves the totals); May to July: the final invoices, 197 784 / 251 186 and
         // 300 000 / 381 000 (the advance invoices listed, left out of the totals); August's
         // cancelled invoice and its storno leave the totals too. The delivery note its invoice
         // took over (EBS, 6 000) and February's first version are listed and sum nothing.
         40000 + 34500 + 49400 + 6000 - 7800 + 7800 + 197784 + 300000,
         50800 + 43815 + 62738 + 7620 - 9906 + 9906 + 251186 + 381000},
        {"part of a number or invoice number",
         {.Match = NyomozMatch::Part, .Number = "D00", .InvoiceNumber = "D00"},
         false,
         {"EBD 26KD001/1", "EBD 26KD002/1"},
         40000 + 197784,
         50800 + 251186},
        {"a typed wildcard keeps its meaning",
         {.Number = "2_KD"},
         false,
         {"EBD 26KD001/1", "EBD 26KD002/1"},
         40000 + 197784,
         50800 + 251186},
        {"one type with its comma", {.Types = "SBK,"}, false, {"SBK 26KQ003/1"}, -4000, -5080},
        {"two types and an exact number",
         {.Types = "EBN,BBK", .Match = NyomozMatch::Exact, .Number = "26KK002"},
         false,
         {"BBK 26KK002/1"},
         20000,
         25400},
    };
    const NyomozTypeLists types = ReadNyomozTypeLists(td);
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        NyomozCriteria criteria = c.criteria;
        if (c.thisYear) criteria.Year = history.year;
        EXPECT_TRUE(NyomozHasCriterion(criteria));
        const NyomozCondition condition = NyomozConditionOf(criteria, types);
        EXPECT_EQ(found(condition), c.rows);
        const NyomozTotals totals = NyomozSum(td, condition);
        EXPECT_NEAR(totals.Net, c.net, 0.005);
        EXPECT_NEAR(totals.Gross, c.gross, 0.005);
    }
}

TEST_F(NyomozTest, ConditionTextGroupsTheAlternativesAndBindsEveryValue) {
    const NyomozCondition c = NyomozConditionOf(
        {.CustomerCode = "V000001", .Number = "A", .InvoiceNumber = "B", .Comment = "x'y"}, {});
    EXPECT_EQ(c.Text,
              "(UGYFELKOD = :ugyfelkod) and ((BIZONYLAT like cast(:bizonylat as varchar(2))) or "
              "(SZAMLASZAM like cast(:szamlaszam as varchar(2))) or (KOMMENT like cast(:komment "
              "as varchar(4))))");
    ASSERT_EQ(c.Params.size(), 4u);
    EXPECT_EQ(c.Params[1].first, "bizonylat");
    EXPECT_EQ(c.Params[1].second.asString(), "A%");
    EXPECT_EQ(c.Params[3].second.asString(), "x'y%");
    const NyomozCondition one = NyomozConditionOf(
        {.Types = "EBN,VBN,", .DateFrom = "2024.01.01", .Match = NyomozMatch::Part, .Number = "7"},
        {});
    EXPECT_EQ(one.Text,
              "(TIPUS in (:tipus1, :tipus2)) and (BIZKELT >= :datumtol) and (BIZONYLAT like "
              "cast(:bizonylat as varchar(3)))");
    EXPECT_EQ(one.Params.back().second.asString(), "%7%");
}

TEST_F(NyomozTest, WhatIsEnoughToSearch) {
    EXPECT_FALSE(NyomozHasCriterion({}));
    EXPECT_FALSE(NyomozHasCriterion({.DateFrom = "2024.01.01", .Year = "2024", .Comment = "x"}));
    EXPECT_TRUE(NyomozHasCriterion({.Side = NyomozSide::Customer}));
    EXPECT_TRUE(NyomozHasCriterion({.Reference = "SZ-1"}));
}

TEST_F(NyomozTest, TypeListsAndCustomerLookUp) {
    const NyomozTypeLists types = ReadNyomozTypeLists(td);
    EXPECT_NE(types.Customer.find("EBN,"), std::string::npos);
    EXPECT_EQ(types.Customer.find("BBS,"), std::string::npos);
    EXPECT_NE(types.Supplier.find("BBS,"), std::string::npos);
    const NyomozCustomer walkIn = FindNyomozCustomer(td, "9999999");
    EXPECT_TRUE(walkIn.Found);
    EXPECT_TRUE(walkIn.FreeName);
    EXPECT_EQ(walkIn.Name, "KP. ÜGYFÉL");
    EXPECT_FALSE(FindNyomozCustomer(td, "V000001").FreeName);
    EXPECT_FALSE(FindNyomozCustomer(td, "NINCS").Found);
    EXPECT_FALSE(FindNyomozCustomer(td, "").Found);
}

}  // namespace
}  // namespace zerib::reports
