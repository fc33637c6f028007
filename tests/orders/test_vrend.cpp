/*
 * Checks the order list from its SQL text up to the rows it shows and the changes made from it.
 * The OrderListSql tests compare generated statements, search texts and row colours without
 * opening a query. The OrderListTest cases store documents through the fixture, run the header
 * query with open(), and read it back through shown() or current(), which share one query object.
 * The last tests retire versions and raise print counts, then read the stored state back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "documents/doclist.h"
#include "orders/vrend.h"
#include "ordersfixture.h"
#include "platform/db/query.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class OrderListTest : public test::OrdersFixture {
  protected:
    // The header query as the list opens it: both types, the filters and the sort given.
    void open(const VrendFilters& filters, int sort = 0) {
        // The filters and the sort both address lines of the statement by fixed index, so they
        // have to work on the list VrendHeaderSql() returns, with its line count unchanged.
        std::vector<std::string> sql = VrendHeaderSql();
        ApplyVrendFilters(sql, filters);
        documents::ApplyDocListSort(sql, kVrendOrderLine, VrendSortChoices(), sort);
        // A test may call open() several times on the same query, so the previous result is closed
        // before the text is replaced.
        headers.Close();
        headers.SQL().Assign(sql);
        headers.ParamByName("tipus").SetValue("EBR");
        headers.ParamByName("tipus2").SetValue("EBF");
        // Values are bound only after the final text is assigned, because the filters decide which
        // parameters the statement contains.
        BindVrendFilters(headers, td, filters);
        headers.Open();
    }
    // The labels of the listed documents, sorted.
    Lines shown() {
        Lines rows;
        // The walk ends at Eof, so current() needs a fresh positioning after shown().
        for (headers.First(); !headers.Eof(); headers.Next())
            rows.push_back(labelled(headers.FieldByName("BIZONYLAT").AsString()));
        // Sorting makes the comparison independent of the list's own order, so the filter tests
        // don't depend on the sort they open with.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::string current() { return labelled(headers.FieldByName("BIZONYLAT").AsString()); }

    db::Query headers{td.db1};
};

TEST(OrderListSql, EachFilterRewritesOnlyItsLine) {
    const Lines plain = VrendHeaderSql();
    const struct {
        VrendFilters filters;
        std::size_t changed;
    } cases[] = {{{true, false}, kVrendOwnLine}, {{false, true}, kVrendLocalLine}};
    // The same vector is switched on and then off, which shows that a filter line can be rewritten
    // in both directions and not just once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changed);
        Lines sql = plain;
        ApplyVrendFilters(sql, c.filters);
        for (std::size_t i = 0; i < sql.size(); ++i)
            EXPECT_EQ(sql[i] != plain[i], i == c.changed) << sql[i];
        // Switching it off again restores the list as it was.
        ApplyVrendFilters(sql, {false, false});
        EXPECT_EQ(sql, plain);
    }
}

TEST(OrderListSql, EachSortWritesTheOrderLine) {
    const struct {
        int index;
        const char* line;
        const char* first;
        const char* second;
    } cases[] = {
        {0, "Order by UGYFELNEV, Bizonylat", "UGYFELNEV", "BIZONYLAT"},
        {1, "Order by Bizonylat", "BIZONYLAT", ""},
        {2, "Order by Teljkelt, Bizonylat", "TELJKELT", "BIZONYLAT"},
        {3, "Order by UGYFELVARO, UGYFELNEV, Bizonylat", "UGYFELVARO", "UGYFELNEV"},
        {4, "Order by NETTOFT, UGYFELNEV, Bizonylat", "NETTOFT", "UGYFELNEV"},
        {5, "Order by TIPUS,Bizonylat", "TIPUS", "BIZONYLAT"},
        {6, "Order by JUZER, UGYFELNEV, TIPUS, BIZONYLAT", "JUZER", "UGYFELNEV"},
    };
    // An assertion, not an expectation: with fewer choices than cases the loop would ask for a
    // sort index that does not exist.
    ASSERT_EQ(VrendSortChoices().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Lines sql = VrendHeaderSql();
        documents::ApplyDocListSort(sql, kVrendOrderLine, VrendSortChoices(), c.index);
        Lines expected = VrendHeaderSql();
        expected[kVrendOrderLine] = c.line;
        EXPECT_EQ(sql, expected);
        // Fields are counted from 1 and come back in capitals however the line spells them: "Order
        // by Bizonylat" gives BIZONYLAT, and its absent second field an empty text.
        EXPECT_EQ(core::OrderByField(sql, 1), c.first);
        EXPECT_EQ(core::OrderByField(sql, 2), c.second);
    }
}

TEST(OrderListSql, TheNetAmountSortSearchesANumber) {
    // Under the net amount sort, text that is not wholly a number becomes "0", so "12a" is not cut
    // to 12. An empty text stays empty, and other sorts pass the text through.
    const struct {
        int sort;
        const char* typed;
        const char* searched;
    } cases[] = {{kVrendNetAmountSort, "Alfa", "0"},
                 {kVrendNetAmountSort, "12a", "0"},
                 {kVrendNetAmountSort, "1250", "1250"},
                 {kVrendNetAmountSort, "", ""},
                 {0, "Alfa", "Alfa"},
                 {1, "R1", "R1"}};
    for (const auto& c : cases)
        EXPECT_EQ(VrendSearchText(c.sort, c.typed), c.searched) << c.sort << " " << c.typed;
}

TEST(OrderListSql, RowsAreRedWhenLockedNavyForOrders) {
    // The lock is decided first: a locked EBR row gets the same colour as a locked EBF row.
    EXPECT_EQ(OrderRowColourOf("ADM 2026.06.01 10:00", "EBF", "EBR"), OrderRowColour::Locked);
    EXPECT_EQ(OrderRowColourOf("ADM 2026.06.01 10:00", "EBR", "EBR"), OrderRowColour::Locked);
    EXPECT_EQ(OrderRowColourOf("", "EBR", "EBR"), OrderRowColour::Order);
    EXPECT_EQ(OrderRowColourOf("", "EBF", "EBR"), OrderRowColour::Normal);
}

TEST_F(OrderListTest, BothFiltersShowOnlyOwnDocumentsOfTheOwnSiteOrNone) {
    order("EBR", "R1");
    // The empty site still passes the local filter, unlike R3's "02". S1 is of a type the query is
    // not bound to, so it appears in no case.
    order("EBF", "F1", "V000001", "ADM", "");
    order("EBR", "R2", "V000001", "KJ");
    order("EBR", "R3", "V000001", "ADM", "02");
    order("EBS", "S1");
    const struct {
        VrendFilters filters;
        Lines rows;
    } cases[] = {{{false, false}, {"F1", "R1", "R2", "R3"}},
                 {{true, false}, {"F1", "R1", "R3"}},
                 {{false, true}, {"F1", "R1", "R2"}},
                 {{true, true}, {"F1", "R1"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.filters.ownOnly) + std::to_string(c.filters.localOnly));
        open(c.filters, 1);
        EXPECT_EQ(shown(), c.rows);
    }
}

TEST_F(OrderListTest, AUserOrSiteWithAnApostropheIsAValueNotSql) {
    td.LoginUserCode = "O'B";
    order("EBR", "R1", "V000001", "O'B");
    order("EBR", "R2");
    open({true, true});
    EXPECT_EQ(shown(), Lines{"R1"});
}

TEST_F(OrderListTest, ATwoFieldSortLocatesOnBothPrefixes) {
    // Alfa of Budapest, and Béta of Győr with a Budapest address typed in the header.
    order("EBR", "R1");
    doc({.label = "R2", .customer = "V000002", .columns = {{"UGYFELVARO", "Budapest"}}});
    open({false, false}, 3);
    // The fields are read from the statement that was opened, so the search follows the sort in
    // force.
    const std::string city = core::OrderByField(headers.SQL().lines(), 1);
    const std::string name = core::OrderByField(headers.SQL().lines(), 2);
    // Both rows have a Budapest city, so only the name prefix tells them apart. Lower-case "bé"
    // has to find Béta.
    documents::LocateDocListPrefix(headers, {city, "buda", name, "bé"});
    EXPECT_EQ(current(), "R2");
    documents::LocateDocListPrefix(headers, {city, "buda", name, "alf"});
    EXPECT_EQ(current(), "R1");
    // Without a second text the first field alone decides.
    headers.Last();
    // The cursor was moved to the last row first, so staying put would not pass: both cities match
    // "BUD", and Alfa's R1 sorts before Béta's R2. A blank second text counts as none.
    documents::LocateDocListPrefix(headers, {city, "BUD", name, " "});
    EXPECT_EQ(current(), "R1");
}

TEST_F(OrderListTest, DeletingAVersionRetiresOnlyThatVersion) {
    order("EBF", "F1");
    nextVersion("EBF", "F1");
    order("EBF", "F2", "V000002");
    order("EBF", "F3");
    RetireOrderVersion(td, "EBF", no("F1"), 2);
    RetireOrderVersion(td, "EBF", no("F2"), 1);
    // The first version of F1 stays as its second version's store left it.
    const std::string sors = "[Töröl:ADM:" + core::TodayText() + "]";
    // The brackets hold SORS. F1's first version keeps them empty although it is inactive, while
    // F3 was never touched and stays in force.
    EXPECT_EQ(versions("EBF"), (Lines{"F1 1 N/N []", "F1 2 N/N " + sors, "F2 1 N/N " + sors,
                                      "F3 1 I/I []"}));
    open({false, false}, 1);
    EXPECT_EQ(shown(), Lines{"F3"});
}

TEST_F(OrderListTest, ADeleteFailingHalfWayChangesNothing) {
    order("EBF", "F1");
    // The header's fate no longer fits its column once the lines were retired.
    td.LoginUserCode = std::string(60, 'X');
    // The lines were already retired when the header update fails, so the unchanged state checked
    // next shows that both steps are undone together.
    EXPECT_ANY_THROW(RetireOrderVersion(td, "EBF", no("F1"), 1));
    EXPECT_EQ(versions("EBF"), Lines{"F1 1 I/I []"});
}

TEST_F(OrderListTest, APrintedPickingListCountsOnEverySelectedReservation) {
    order("EBF", "F1");
    // The company's number mask puts an apostrophe into the next reservation's number.
    test::SetNumberMask(td, "yy'bn4");
    order("EBF", "F1'");
    nextVersion("EBF", "F1'");
    test::SetNumberMask(td, "yybn4");
    order("EBF", "F2");
    // Each stored with the one copy the header's default counts; F2's count left empty, as
    // older data holds it (no store writes an empty count).
    exec("update FORGFEJ set NYOMTPELD = null where TIPUS = 'EBF' and BIZONYLAT = '" + no("F2") +
         "'");
    // F1' goes from 1 to 2 on its second version. F2 goes from null to 1, which a plain addition
    // would miss, as null plus one is null in SQL. F1 was not selected and keeps 1.
    RaisePrintCounts(td, {{"EBF", no("F1'"), 2}, {"EBF", no("F2"), 1}});
    Lines counts = labelled(
        column("select BIZONYLAT || ' ' || coalesce(NYOMTPELD, 0) from FORGFEJ where TIPUS = "
               "'EBF' and AKTIV = 'I'"));
    // The select has no order by, so the rows are sorted before they are compared.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (Lines{"F1 1", "F1' 2", "F2 1"}));
}

}  // namespace
