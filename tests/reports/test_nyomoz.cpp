// The document search on the demo database: which versions each set of criteria finds, the
// condition with its bound values, and the totals worked out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dat.h"
#include "platform/db/query.h"
#include "reports/nyomoz.h"
#include "test_nyomozfixture.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

class NyomozTest : public test::NyomozDocuments {
  protected:
    NyomozTest() { documents(); }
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
        // The number and invoice-number criteria are one group: another customer's invoice
        // numbered alike is not found.
        {"customer, number and invoice number",
         {.CustomerCode = "V000001", .Number = "A", .InvoiceNumber = "B"},
         false,
         {"EBN A100/1"},
         1000,
         1270},
        {"customer-side documents of the year",
         {.Side = NyomozSide::Customer},
         true,
         {"EBK K700/1", "EBN A100/1", "EBN A200/1", "EBN C500/1", "EBN C500/2", "EBN X300/1"},
         500 + 600 + 700 + 1000 + 2000 + 3000,
         635 + 762 + 889 + 1270 + 2540 + 3810},
        {"supplier-side documents",
         {.Side = NyomozSide::Supplier},
         true,
         {"BBS A400/1"},
         4000,
         5080},
        {"walk-in customer by code and name beginning",
         {.CustomerCode = "9999999", .CustomerName = "kov", .FreeName = true},
         false,
         {"EBK K700/1"},
         700,
         889},
        {"ordinary customer: the name is not searched",
         {.CustomerCode = "V000001", .CustomerName = "zzz"},
         false,
         {"EBN A100/1", "EBN OLD1/1", "EBN X300/1"},
         1000 + 100 + 3000,
         1270 + 127 + 3810},
        {"a name with an apostrophe",
         {.CustomerName = "O'B"},
         false,
         {"EBN C500/1", "EBN C500/2"},
         1100,
         1397},
        {"every version listed and summed",
         {.Match = NyomozMatch::Exact, .Number = "C500"},
         true,
         {"EBN C500/1", "EBN C500/2"},
         1100,
         1397},
        {"all documents: the number is ignored",
         {.CustomerCode = "V000001", .AllDocuments = true, .Number = "A"},
         true,
         {"EBN A100/1", "EBN X300/1"},
         4000,
         5080},
        {"part of a number or invoice number",
         {.Match = NyomozMatch::Part, .Number = "30", .InvoiceNumber = "30"},
         false,
         {"EBN X300/1"},
         3000,
         3810},
        {"a typed wildcard keeps its meaning", {.Number = "_1"}, false, {"EBN A100/1"}, 1000, 1270},
        {"one type with its comma", {.Types = "EBK,"}, false, {"EBK K700/1"}, 700, 889},
        {"two types and an exact number",
         {.Types = "EBN,BBS", .Match = NyomozMatch::Exact, .Number = "A400"},
         false,
         {"BBS A400/1"},
         4000,
         5080},
    };
    const NyomozTypeLists types = ReadNyomozTypeLists(td);
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        NyomozCriteria criteria = c.criteria;
        if (c.thisYear) criteria.Year = kYear;
        EXPECT_TRUE(NyomozHasCriterion(criteria));
        const NyomozCondition condition = NyomozConditionOf(criteria, types);
        EXPECT_EQ(found(condition), c.rows);
        const NyomozTotals totals = NyomozSum(td, condition);
        EXPECT_DOUBLE_EQ(totals.Net, c.net);
        EXPECT_DOUBLE_EQ(totals.Gross, c.gross);
    }
}

TEST_F(NyomozTest, ConditionTextGroupsTheAlternativesAndBindsEveryValue) {
    const NyomozCondition c = NyomozConditionOf(
        {.CustomerCode = "V000001", .Number = "A", .InvoiceNumber = "B", .Comment = "x'y"}, {});
    EXPECT_EQ(c.Text,
              "(UGYFELKOD = :ugyfelkod) and ((BIZONYLAT like :bizonylat) or (SZAMLASZAM like "
              ":szamlaszam) or (KOMMENT like :komment))");
    ASSERT_EQ(c.Params.size(), 4u);
    EXPECT_EQ(c.Params[1].first, "bizonylat");
    EXPECT_EQ(c.Params[1].second.asString(), "A%");
    EXPECT_EQ(c.Params[3].second.asString(), "x'y%");
    const NyomozCondition one = NyomozConditionOf(
        {.Types = "EBN,VBN,", .DateFrom = "2024.01.01", .Match = NyomozMatch::Part, .Number = "7"},
        {});
    EXPECT_EQ(one.Text,
              "(TIPUS in (:tipus1, :tipus2)) and (BIZKELT >= :datumtol) and (BIZONYLAT like "
              ":bizonylat)");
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
