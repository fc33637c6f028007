/*
 * Builds article lists into work tables and reads back which codes landed there. The usual path is
 * to set the filters, call BuildWorkTable and select from the table that WorkTable names; the
 * result tells whether the table was filled anew. An ArticleList remembers its last run, so the
 * tests also look at when a table is kept, refilled or replaced. The rest covers the filter
 * checks, the price group and multiplier settled before a run, and the binding of the stock query.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/zeribmain.h"
#include "datfixture.h"
#include "hostileconditions.h"
#include "masterdata/arulista.h"
#include "masterdata/cikktorzsarak.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Six articles of their own beside the demo company's A001, A002, B001, B002, K001 and S001.
class ArulistaTest : public test::TdFixture {
  protected:
    ArulistaTest() {
        td.LoginUserCode = "ADM";
        exec(
            "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, JELOLES, AKTIV) VALUES "
            "('10', 'Alma', 'piros', 'KON', 'A', 'I')");
        exec(
            "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, JELOLES, AKTIV) VALUES "
            "('1099', 'Barack', 'O''Brien féle', 'KON', 'B', 'I')");
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELOLES, AKTIV) VALUES "
            "('12', 'Citrom', 'VEG', 'C', 'K')");
        exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('125', 'Dinnye', 'SZE', 'N')");
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELOLES, AKTIV) VALUES "
            "('13', 'Eper', 'KON', 'A', 'I')");
        exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('09', 'O''Neil', 'KON', 'I')");
    }
    // The codes are sorted as text, so 10 comes before 1099 and 1099 before 12. The expected lists
    // have to be in that order.
    std::vector<std::string> rows(const ArticleList& list) {
        return column("SELECT KOD FROM " + list.WorkTable() + " ORDER BY KOD");
    }
    int columnCount(const std::string& table) {
        // Counts the columns listed in the system catalogue. A table that does not exist gives 0,
        // which a later test uses to see that it was dropped. The name has to be written as the
        // catalogue stores it.
        return std::stoi(column("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME "
                                "= '" +
                                table + "'")
                             .at(0));
    }
    // All three states are on, so a test sees only the effect of the filter it adds.
    static ArticleListFilters allStates() {
        ArticleListFilters filters;
        filters.active = filters.phasingOut = filters.inactive = true;
        return filters;
    }
};

}  // namespace

TEST_F(ArulistaTest, TheFiltersSelectTheirArticles) {
    struct Case {
        const char* what;
        void (*set)(ArticleListFilters&);
        std::vector<std::string> codes;
    };
    // List items are compared whole: KO selects none of the KON articles, and "A,B," takes A and B
    // but no article without a marking. The lower-case bound o' still finds O'Neil.
    const Case cases[] = {
        // Each bound compares as many leading characters as it has.
        {"code range",
         [](ArticleListFilters& f) {
             // The blanks around the bounds do not count. Against the bound 12 the code 125 is cut
             // to 12 and stays in, 13 is above it, and 09 is below 10.
             f.codeFrom = " 10";
             f.codeTo = "12 ";
         },
         {"10", "1099", "12", "125"}},
        {"marking list", [](ArticleListFilters& f) { f.markings = "A,B,"; }, {"10", "1099", "13"}},
        {"one marking", [](ArticleListFilters& f) { f.markings = "A"; }, {"10", "13"}},
        {"name bound with an apostrophe",
         [](ArticleListFilters& f) { f.nameFrom = f.nameTo = "o'"; },
         {"09"}},
        {"whole group items",
         [](ArticleListFilters& f) { f.groups1 = "VEG,KO"; },
         {"12", "B001", "B002"}},
        {"phasing out only",
         [](ArticleListFilters& f) {
             // The group also has the active B001 and B002. Only 12 is phasing out, so it alone is
             // left.
             f.active = f.inactive = false;
             f.groups1 = "VEG,";
         },
         {"12"}},
        {"inactive only", [](ArticleListFilters& f) { f.active = f.phasingOut = false; }, {"125"}},
        {"second name, any case", [](ArticleListFilters& f) { f.name2 = "BRIEN"; }, {"1099"}},
        {"free condition",
         [](ArticleListFilters& f) { f.freeCondition = "SZKOD = 'G-CS6'"; },
         {"A001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list has no earlier run to compare with, so BuildWorkTable has to fill a table
        // in each case.
        ArticleList list(td);
        ArticleListFilters filters = allStates();
        c.set(filters);
        ASSERT_EQ(CheckFilters(filters), FilterFault::None);
        EXPECT_TRUE(list.BuildWorkTable(filters, "", false));
        EXPECT_EQ(rows(list), c.codes);
    }
}

// The free condition is the user's: it runs first as his query user and only as one
// condition. One that escapes its brackets, reads a secret or steps a counter stops the run
// before the work table is touched; one his letters allow still selects.
TEST_F(ArulistaTest, TheFreeConditionIsRefusedBeyondTheUsersLetters) {
    ArticleList list(td);
    ArticleListFilters filters = allStates();
    filters.groups1 = "VEG,";
    // Gives the work table known contents first, so that a refused run that changed it would show.
    ASSERT_TRUE(list.BuildWorkTable(filters, "", false));
    test::ExpectHostileConditionsRefused(td, "ARU.KOD", [&](const std::string& condition) {
        ArticleListFilters hostile = filters;
        hostile.freeCondition = condition;
        list.BuildWorkTable(hostile, "", false);
    });
    EXPECT_EQ(rows(list), (std::vector<std::string>{"12", "B001", "B002"}));
    // False means unchanged: the refused conditions did not take the place of the last good
    // selection.
    EXPECT_FALSE(list.BuildWorkTable(filters, "", false));
    // The typed condition has to stay in brackets beside the group filter. Without them the part
    // after "or" would stand alone and bring in A001, which has G-CS6 but is not in VEG.
    filters.freeCondition = "ARU.KOD = 'B002' or SZKOD = 'G-CS6'";
    EXPECT_TRUE(list.BuildWorkTable(filters, "", false));
    EXPECT_EQ(rows(list), (std::vector<std::string>{"B002"}));
}

TEST_F(ArulistaTest, TheChecksStopARunBeforeAnythingIsBuilt) {
    struct Case {
        const char* markings;
        bool ticked;
        FilterFault fault;
    };
    // A single marking may stand without a comma and a list ends with one. "AB" is neither, so it
    // is refused although a state is ticked.
    const Case cases[] = {{"AB", true, FilterFault::MarkingList},
                          {"A", true, FilterFault::None},
                          {"A,B,", true, FilterFault::None},
                          {"", false, FilterFault::NoState}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markings);
        // Fresh filters have no state ticked, so phasingOut alone decides between None and
        // NoState.
        ArticleListFilters filters;
        filters.markings = c.markings;
        filters.phasingOut = c.ticked;
        EXPECT_EQ(CheckFilters(filters), c.fault);
    }
}

TEST_F(ArulistaTest, AnUnchangedRunKeepsTheTableAndItsHandAddedRows) {
    ArticleList list(td);
    ArticleListFilters filters = allStates();
    filters.groups1 = "VEG,";
    ASSERT_TRUE(list.BuildWorkTable(filters, "", false));
    const std::string table = list.WorkTable();
    // A row added by hand belongs to the user. It has to survive as long as the selection stays
    // the same.
    exec("INSERT INTO " + table + " (KOD) VALUES ('K001')");

    // Another order of the list is no other selection.
    filters.order = 2;
    EXPECT_FALSE(list.BuildWorkTable(filters, "", false));
    EXPECT_EQ(rows(list), (std::vector<std::string>{"12", "B001", "B002", "K001"}));

    // A changed filter fills the same table anew.
    filters.groups1 = "KON,";
    EXPECT_TRUE(list.BuildWorkTable(filters, "", false));
    EXPECT_EQ(list.WorkTable(), table);
    EXPECT_EQ(rows(list), (std::vector<std::string>{"09", "10", "1099", "13", "K001"}));

    // Pick mode leaves the table empty for the hand pick.
    filters.groups1.clear();
    // Clearing the group would select every article if this were an ordinary run; the last
    // argument asks for pick mode, and the table is emptied.
    EXPECT_TRUE(list.BuildWorkTable(filters, "", true));
    EXPECT_TRUE(rows(list).empty());
}

TEST_F(ArulistaTest, ExtraColumnsMakeANewTableOfTextAndNumberColumnsOnly) {
    // Adds a timestamp and a text blob to ARU, two column types that the work table does not take
    // over.
    ddl("ALTER TABLE ARU ADD ERKEZETT TIMESTAMP, ADD LEIRAS BLOB SUB_TYPE 1");
    ArticleList list(td);
    const ArticleListFilters filters = allStates();
    ASSERT_TRUE(list.BuildWorkTable(filters, "", false));
    const std::string plain = list.WorkTable();
    const int plainColumns = columnCount(plain);

    // The field is named in lower case, with its table and a closing comma, and still becomes one
    // column with its values filled in.
    ASSERT_TRUE(list.BuildWorkTable(filters, "ARU.jeloles,", false));
    const std::string marked = list.WorkTable();
    EXPECT_NE(marked, plain);
    EXPECT_EQ(columnCount(marked), plainColumns + 1);
    EXPECT_EQ(column("SELECT JELOLES FROM " + marked + " WHERE KOD = '1099'"),
              std::vector<std::string>{"B"});

    // Both fields are left out, so the column count is the plain one again. The run still makes a
    // third table, as the session's list shows below.
    ASSERT_TRUE(list.BuildWorkTable(filters, "ERKEZETT,LEIRAS,", false));
    EXPECT_EQ(columnCount(list.WorkTable()), plainColumns);
    // Six articles of the demo company and six of the fixture make twelve.
    EXPECT_EQ(rows(list).size(), 12u);

    // Every table of the session goes when the program ends.
    EXPECT_EQ(td.SessionTempTables.size(), 3u);
    core::EndSession(td);
    // The session has ended, so the database is connected again to look at its catalogue.
    td.db1.connect();
    for (const std::string& table : {plain, marked, list.WorkTable()})
        EXPECT_EQ(columnCount(table), 0) << table;
}

TEST_F(ArulistaTest, ARunForNobodyTakesTheAnyoneGroup) {
    ArticleList list(td);
    list.PriceGroup = "NAGYKER";
    list.PriceGroup2 = "X";
    ArticleListFilters filters = allStates();
    filters.listedOnly = true;
    // No customer group is given, so the run is for nobody in particular: the anyone group
    // replaces both price groups and the listed-only wish is switched off in the caller's filters.
    // The decimal comma in "1,5" is read as 1.5.
    list.SettleRun(filters, "1,5");
    EXPECT_DOUBLE_EQ(list.PriceMultiplier, 1.5);
    EXPECT_EQ(list.PriceGroup, kAnyCustomerGroup);
    EXPECT_EQ(list.PriceGroup2, "");
    EXPECT_FALSE(filters.listedOnly);

    list.PriceGroup = "NAGYKER";
    filters.listedOnly = true;
    filters.customerGroup = "NAGYKER";
    // A text that is no number gives the multiplier 1. With a customer group present, the group
    // and the listed-only filter stay as they were.
    list.SettleRun(filters, "x");
    EXPECT_DOUBLE_EQ(list.PriceMultiplier, 1);
    EXPECT_EQ(list.PriceGroup, "NAGYKER");
    EXPECT_TRUE(filters.listedOnly);
}

TEST_F(ArulistaTest, TheStockQueryBindsEachWarehouse) {
    // Each warehouse gets a parameter of its own, numbered from 0; the closing comma does not add
    // an empty third one.
    const BoundSql sql = StockQuery(false, false, "1,11,");
    EXPECT_EQ(sql.lines.back(), "and RAKTAR in (:raktar0,:raktar1)");
    EXPECT_EQ(sql.values, (std::vector<std::pair<std::string, std::string>>{{"raktar0", "1"},
                                                                            {"raktar1", "11"}}));
    EXPECT_EQ(sql.lines[3], "0 FOGYAS,");
    exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) VALUES ('10', '1', 5, 2)");
    db::Statement q(td.db1, sql.text());
    // bindTo fills in the warehouses only; the article is set separately, so one statement text
    // can serve for other articles.
    sql.bindTo(q);
    q.setParam("arukod", std::string("10"));
    q.open();
    ASSERT_TRUE(q.fetch());
    // 5 in stock less 2 reserved leaves 3. Warehouse 11 has no row here and adds nothing.
    EXPECT_DOUBLE_EQ(q.value("KESZLET").asDouble(), 3);
}

TEST_F(ArulistaTest, ThePartnerListOfTheDrovikEditionTakesThePartnerRowsOnly) {
    exec("UPDATE CEG SET KOD = 'DROVIK'");
    // Reopened so that the row in memory has the company code just written; the edition check
    // depends on it.
    td.q_ceg.Close();
    td.q_ceg.Open();
    ASSERT_TRUE(IsDrovikEdition(td));
    for (const char* code : {"10", "B001"})
        exec(std::string("INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL) VALUES ('") + code +
             "', 'VISZ''NT', '2020.01.01')");
    ArticleList list(td);
    // The apostrophe in the group has to reach the comparison intact, or the two ARUIKOD rows
    // would not be found.
    list.PriceGroup = "VISZ'NT";
    ArticleListFilters filters = allStates();
    filters.customerGroup = "VISZ'NT";
    filters.listedOnly = true;
    ASSERT_TRUE(list.BuildWorkTable(filters, "", false));
    EXPECT_EQ(rows(list), (std::vector<std::string>{"10", "B001"}));
    // Turning the filter off counts as a changed selection, so the table is filled again, now with
    // all twelve articles.
    filters.listedOnly = false;
    ASSERT_TRUE(list.BuildWorkTable(filters, "", false));
    EXPECT_EQ(rows(list).size(), 12u);
}
