#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orders/ordered.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "szrendfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class OrderedProductsTest : public test::SupplierOrdersFixture {
  protected:
    // Import orders of three suppliers (one code with an apostrophe), an inactive version, an
    // order under a temporary number and a plain supplier order.
    OrderedProductsTest() {
        supplierDoc("BIR", "I1", 1, "S1", {{"A001", "1", 9, 10}}, "EUR");
        exec("update FORGFEJ set AKTIV = 'N' where TIPUS = 'BIR' and BIZONYLAT = 'I1'");
        supplierDoc("BIR", "I1", 2, "S1", {{"A001", "1", 2, 10}, {"B001", "1", 3, 5}}, "EUR");
        supplierDoc("BIR", "I2", 1, "S2", {{"A001", "1", 4, 11}, {"K001", "1", 1, 20}}, "EUR");
        exec("update FORGFEJ set TELJKELT = '2026.07.15' where BIZONYLAT = 'I2'");
        supplierDoc("BIR", "I3", 1, "S3", {{"B002", "1", 6, 7}}, "EUR");
        exec("update FORGFEJ set UGYFELKOD = 'S''3' where BIZONYLAT = 'I3'");
        supplierDoc("BIR", "I4", 1, "S1", {{"A001", "1", 1, 12}}, "EUR");
        exec("update FORGFEJ set TELJKELT = '2026.05.20' where BIZONYLAT = 'I4'");
        supplierDoc("BIR", "TR00001", 1, "S1", {{"A001", "1", 100, 10}}, "EUR");
        supplierDoc("BBR", "B1", 1, "S1", {{"A001", "1", 50, 10}});
    }

    // "number version article quantity value" of the itemised list, in the list's order; the
    // summed list as "supplier article quantity value", sorted.
    Lines listed(OrderedFilters filters) {
        db::Query list(td.db1, "q_lista");
        OpenOrderedList(list, filters);
        Lines rows;
        for (list.First(); !list.Eof(); list.Next()) {
            std::string row = filters.itemised ? list.FieldByName("BIZONYLAT").AsString() + " " +
                                                     list.FieldByName("VERZIO").AsString() + " "
                                               : list.FieldByName("UGYFELKOD").AsString() + " ";
            row += list.FieldByName("ARUKOD").AsString() + " " +
                   text::formatFloatGeneral(list.FieldByName("MENNYISEG").AsFloat()) + " " +
                   text::formatFloatGeneral(list.FieldByName("ERTEK").AsFloat());
            rows.push_back(row);
        }
        if (!filters.itemised) std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(OrderedProductsTest, EmptyFiltersListEveryActiveLineOfNumberedImportOrders) {
    EXPECT_EQ(listed({}), (Lines{"I4 1 A001 1 12", "I1 2 A001 2 20", "I2 1 A001 4 44",
                                 "I1 2 B001 3 15", "I3 1 B002 6 42", "I2 1 K001 1 20"}));
}

TEST_F(OrderedProductsTest, EachFilterNarrowsTheItemisedList) {
    const struct {
        const char* name;
        OrderedFilters filters;
        Lines rows;
    } cases[] = {
        {"article range",
         {.articleFrom = "B", .articleTo = "B999"},
         {"I1 2 B001 3 15", "I3 1 B002 6 42"}},
        {"two groups",
         {.groups1 = "SZE,KON"},
         {"I4 1 A001 1 12", "I1 2 A001 2 20", "I2 1 A001 4 44", "I2 1 K001 1 20"}},
        {"group list with trailing comma and a supplier",
         {.groups1 = "VEG,", .supplier = "S1"},
         {"I1 2 B001 3 15"}},
        {"second group none of the articles has", {.groups2 = "X"}, {}},
        {"from a date", {.dateFrom = "2026.07.01"}, {"I2 1 A001 4 44", "I2 1 K001 1 20"}},
        {"date range",
         {.dateFrom = "2026.06.01", .dateTo = "2026.06.30"},
         {"I1 2 A001 2 20", "I1 2 B001 3 15", "I3 1 B002 6 42"}},
        {"supplier code with an apostrophe", {.supplier = "S'3"}, {"I3 1 B002 6 42"}},
        // The condition keeps its own "or" apart from the other filters.
        {"free condition written on ARU",
         {.condition = "ARU.CSOPORT1 = 'VEG' or ARU.KOD = 'K001'", .supplier = "S2"},
         {"I2 1 K001 1 20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.filters), c.rows);
    }
}

TEST_F(OrderedProductsTest, SummedListAddsUpPerSupplierAndArticle) {
    EXPECT_EQ(listed({.itemised = false}), (Lines{"S'3 B002 6 42", "S1 A001 3 32", "S1 B001 3 15",
                                                  "S2 A001 4 44", "S2 K001 1 20"}));
    EXPECT_EQ(listed({.dateTo = "2026.06.30", .supplier = "S1", .itemised = false}),
              (Lines{"S1 A001 3 32", "S1 B001 3 15"}));
}

TEST(OrderedCondition, OnlyTheArticleTablesPrefixBecomesTheListsAlias) {
    const struct {
        const char* condition;
        const char* onAlias;
    } cases[] = {
        {"ARU.KOD = 'A001'", "A.KOD = 'A001'"},
        {"(ARU.NEV like 'ARU.%') or TARU.X = 1", "(A.NEV like 'ARU.%') or TARU.X = 1"},
        {"ARU.CSOPORT1 in ('SZE','VEG') and ARU.AKTIV = 'I'",
         "A.CSOPORT1 in ('SZE','VEG') and A.AKTIV = 'I'"},
    };
    for (const auto& c : cases) EXPECT_EQ(OnArticleAlias(c.condition), c.onAlias);
}

}  // namespace
