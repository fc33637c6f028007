#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orders/ordered.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "doclabels.h"
#include "hostileconditions.h"
#include "storedhistory.h"
#include "szrendfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class OrderedProductsTest : public test::SupplierOrdersFixture {
  protected:
    // Import orders in euro of three suppliers (one code with an apostrophe), a version
    // replaced by the next, an order left in entry under its temporary number and a plain
    // supplier order, all stored through the entry store.
    OrderedProductsTest() {
        // A supplier whose code holds an apostrophe is master data of its own.
        exec(
            "insert into UGYFEL (KOD, NEV, VEVO, SZALLITO, AKTIV) values ('S''3', 'Epszilon "
            "Kft.', 'N', 'I', 'I')");
        const auto importOrder = [this](const char* label, const char* supplier, const char* date,
                                        const std::vector<Line>& lines) {
            const std::string number = enteredSupplierDoc("BIR", supplier, date, lines, "EUR", 400);
            labelled.add(number, label);
            return number;
        };
        const std::string i1 =
            importOrder("I1", "S000001", "2026.06.01", {{"A001", "1", 9, 10}});
        enteredSupplierDoc("BIR", "S000001", "2026.06.01",
                           {{"A001", "1", 2, 10}, {"B001", "1", 3, 5}}, "EUR", 400, i1, 2);
        importOrder("I2", "S000002", "2026.07.15", {{"A001", "1", 4, 11}, {"K001", "1", 1, 20}});
        importOrder("I3", "S'3", "2026.06.01", {{"B002", "1", 6, 7}});
        importOrder("I4", "S000001", "2026.05.20", {{"A001", "1", 1, 12}});
        const std::string inEntry = enteredSupplierDoc(
            "BIR", "S000001", "2026.06.01", {{"A001", "1", 100, 10}}, "EUR", 400, {}, 1, true);
        EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'BIR' and BIZONYLAT = '" +
                         inEntry + "' and BIZONYLAT like 'TR%'"),
                  Lines{"1"});
        enteredSupplierDoc("BBR", "S000001", "2026.06.01", {{"A001", "1", 50, 10}});
    }
    test::DocLabels labelled;

    // A supplier's document typed in the entry on the day given, its lines at list prices in
    // its currency at the rate; stored through the entry store (as the next version of `number`
    // when version > 1) unless left in entry under its temporary number. Its number.
    std::string enteredSupplierDoc(const std::string& type, const std::string& supplier,
                                   const std::string& date, const std::vector<Line>& lines,
                                   const std::string& currency = "HUF", double rate = 1,
                                   const std::string& number = {}, int version = 1,
                                   bool leftInEntry = false) {
        test::StoredDocuments settled(td);
        test::EntryStore entry(td);
        if (version > 1)
            entry.beginNextVersion(type, number, version);
        else
            entry.begin(type);
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"UGYFELKOD", supplier},
                 {"UGYFELNEV",
                  column("select coalesce(max(NEV), '') from UGYFEL where KOD = '" +
                         quoted(supplier) + "'")
                      .front()},
                 {"TELJKELT", date},
                 {"SZAMLAKELT", date},
                 {"FIZHATIDO", date},
                 {"EV", td.WorkingYear}})
            entry.set(name, value);
        if (currency != "HUF") {
            entry.set("DEVIZANEM", currency);
            entry.set("ARFOLYAM", std::to_string(rate));
        }
        for (const Line& l : lines)
            entry.line(l.article, l.quantity, l.price, rate, l.warehouse,
                       static_cast<int>(l.vatRate * 100 + 0.5));
        if (leftInEntry) return entry.doc.tempNumber;
        return entry.store(rate).key.bizonylat;
    }

    // "number version article quantity value" of the itemised list, in the list's order; the
    // summed list as "supplier article quantity value", sorted.
    Lines listed(OrderedFilters filters) {
        db::Query list(td.db1, "q_lista");
        OpenOrderedList(td, list, filters);
        Lines rows;
        for (list.First(); !list.Eof(); list.Next()) {
            std::string row = filters.itemised ? labelled(list.FieldByName("BIZONYLAT").AsString()) + " " +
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
         {.groups1 = "VEG,", .supplier = "S000001"},
         {"I1 2 B001 3 15"}},
        {"second group none of the articles has", {.groups2 = "X"}, {}},
        {"from a date", {.dateFrom = "2026.07.01"}, {"I2 1 A001 4 44", "I2 1 K001 1 20"}},
        {"date range",
         {.dateFrom = "2026.06.01", .dateTo = "2026.06.30"},
         {"I1 2 A001 2 20", "I1 2 B001 3 15", "I3 1 B002 6 42"}},
        {"supplier code with an apostrophe", {.supplier = "S'3"}, {"I3 1 B002 6 42"}},
        // The condition keeps its own "or" apart from the other filters.
        {"free condition written on ARU",
         {.condition = "ARU.CSOPORT1 = 'VEG' or ARU.KOD = 'K001'", .supplier = "S000002"},
         {"I2 1 K001 1 20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.filters), c.rows);
    }
}

TEST_F(OrderedProductsTest, SummedListAddsUpPerSupplierAndArticle) {
    EXPECT_EQ(listed({.itemised = false}),
              (Lines{"S'3 B002 6 42", "S000001 A001 3 32", "S000001 B001 3 15",
                     "S000002 A001 4 44", "S000002 K001 1 20"}));
    EXPECT_EQ(listed({.dateTo = "2026.06.30", .supplier = "S000001", .itemised = false}),
              (Lines{"S000001 A001 3 32", "S000001 B001 3 15"}));
}

// The free condition is the user's: it runs first as his query user and only as one
// condition, so a condition that escapes its brackets, reads a secret or steps a counter
// lists nothing, while one his letters allow still narrows the list.
TEST_F(OrderedProductsTest, TheFreeConditionIsRefusedBeyondTheUsersLetters) {
    test::ExpectHostileConditionsRefused(
        td, "ARU.KOD", [this](const std::string& condition) { listed({.condition = condition}); });
    EXPECT_EQ(listed({.condition = "ARU.CSOPORT1 = 'VEG' or A.KOD = 'K001'"}),
              (Lines{"I1 2 B001 3 15", "I3 1 B002 6 42", "I2 1 K001 1 20"}));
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
