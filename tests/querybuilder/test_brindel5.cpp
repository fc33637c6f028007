// The query builder's definitions on the demo database: the optional tables, the tab groups,
// the numbering of the marks, the period values, the table rights of statements and the
// database list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/queryuser.h"
#include "datfixture.h"
#include "platform/db/connection.h"
#include "querybuilder/brindel5.h"

namespace zerib::test {
namespace {

using querybuilder::FieldEntry;
using querybuilder::MarkColumn;

// Entries named by their alias only; the marks of a column as one text, "." for none.
std::vector<FieldEntry> entries(int count) {
    // Only the alias is set. The other members keep their defaults, so every mark starts empty and
    // a field that is never clicked shows as "." in the text that marks() builds.
    std::vector<FieldEntry> fields(count);
    for (int i = 0; i < count; ++i) fields[i].alias = "F" + std::to_string(i);
    return fields;
}

// Each entry adds one piece to the text, so with one-character marks the position in the text is
// the field's index: "A.BC" means that field 1 has no mark and field 3 has "C".
std::string marks(std::vector<FieldEntry>& fields, MarkColumn column) {
    std::string out;
    for (FieldEntry& e : fields) {
        const std::string& m = querybuilder::MarkOf(e, column);
        out += m.empty() ? "." : m;
    }
    return out;
}

// One row of the parameterised test: the clicks are field indices played in order on a single
// column, and expected is the whole column afterwards, as marks() writes it.
struct MarkCase {
    const char* what;
    MarkColumn column;
    int count;
    std::vector<int> clicks;
    const char* expected;
};

class Marks : public ::testing::TestWithParam<MarkCase> {};

// Fields and counters both start without marks and must stay in step. Each click gets the same
// pair, because a new mark is numbered from what the earlier clicks left in the counters.
TEST_P(Marks, ClicksNumberAndCloseUp) {
    const MarkCase& c = GetParam();
    std::vector<FieldEntry> fields = entries(c.count);
    querybuilder::MarkCounters counters;
    for (int index : c.clicks) querybuilder::ClickMark(fields, counters, index, c.column);
    EXPECT_EQ(marks(fields, c.column), c.expected);
}

std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i <= to; ++i) r.push_back(i);
    return r;
}

// Lets a case append one more click to a range. The first vector is taken by value, so the
// temporary from range() is extended and returned without touching the caller's data.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A click on a marked field clears it and moves the later marks down. In the second case 0, 2, 3
// give "A.BC"; clicking 2 again leaves "A..B", and clicking 1 then gives "AC.B". Past the end the
// last mark repeats: with 28 fields, indices 25 to 27 all hold Z. Clearing B turns the Z at index
// 25 into Y, while 26 and 27 keep theirs. Digits do the same at 9.
INSTANTIATE_TEST_SUITE_P(
    Brindel5, Marks,
    ::testing::Values(
        MarkCase{"three clicks", MarkColumn::Output, 4, {0, 2, 3}, "A.BC"},
        MarkCase{"clearing B closes up, next is C", MarkColumn::Output, 4, {0, 2, 3, 2, 1}, "AC.B"},
        MarkCase{"clearing the last frees it", MarkColumn::Sort, 3, {0, 1, 2, 2, 2}, "123"},
        MarkCase{"letters stop at Z", MarkColumn::Output, 28, range(0, 27),
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZZZ"},
        MarkCase{"clearing one turns only the first Z into Y", MarkColumn::Output, 28,
                 range(0, 27) + std::vector<int>{1}, "A.BCDEFGHIJKLMNOPQRSTUVWXYZZ"},
        MarkCase{"clearing a Z leaves the others", MarkColumn::Output, 28,
                 range(0, 27) + std::vector<int>{26}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ.Z"},
        MarkCase{"digits stop at 9", MarkColumn::Group, 11, range(0, 10), "12345678999"},
        MarkCase{"clearing a digit turns the first 9 into 8", MarkColumn::Group, 11,
                 range(0, 10) + std::vector<int>{0}, ".1234567899"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The counter holds the number of marks in use, not the highest ever given: after three marks and
// one clearing it is 2, so the next click gives C again. RecountMarks must reach the same count
// from the entries alone.
TEST(Brindel5Marks, CountersFollowTheMarksLeft) {
    std::vector<FieldEntry> fields = entries(3);
    querybuilder::MarkCounters counters;
    for (int i : {0, 1, 2}) querybuilder::ClickMark(fields, counters, i, MarkColumn::Output);
    querybuilder::ClickMark(fields, counters, 2, MarkColumn::Output);
    EXPECT_EQ(counters.output, 2);
    querybuilder::ClickMark(fields, counters, 2, MarkColumn::Output);
    EXPECT_EQ(marks(fields, MarkColumn::Output), "ABC");
    EXPECT_EQ(querybuilder::RecountMarks(fields).output, 3);
}

// A wage-group field marked while leavers may be asked for limits the person's date to today.
TEST(Brindel5Marks, PersonDateGetsTodayOnce) {
    // Field 0 is an ordinary field of group 2, field 1 is the person's date itself in the same
    // group, and field 2 belongs to another group.
    std::vector<FieldEntry> fields = entries(3);
    fields[0].group = 2;
    fields[1].group = 2;
    fields[1].alias = "SZEMDATUM";
    fields[2].group = 1;
    querybuilder::MarkCounters counters;
    struct Case {
        int clicked;
        bool leaversShown;
        int expected;
    };
    // Each case misses one condition of the rule: field 2 is in group 1, field 0 is clicked while
    // leavers are not shown, and field 1 is the date field itself. The result -1 means that no
    // field was changed.
    for (const Case& c : {Case{2, true, -1}, Case{0, false, -1}, Case{1, true, -1}}) {
        querybuilder::ClickMark(fields, counters, c.clicked, MarkColumn::Output);
        EXPECT_EQ(querybuilder::ApplyPersonDateRule(fields, c.clicked, c.leaversShown), c.expected);
        // The second click takes the mark off again, so the next case starts from unmarked fields.
        querybuilder::ClickMark(fields, counters, c.clicked, MarkColumn::Output);
    }
    EXPECT_EQ(fields[1].feltetel, "");
    // A sort mark counts as well as an output mark. The rule returns the index of the field whose
    // condition it filled, here 1, which tells the caller what to redraw.
    querybuilder::ClickMark(fields, counters, 0, MarkColumn::Sort);
    EXPECT_EQ(querybuilder::ApplyPersonDateRule(fields, 0, true), 1);
    EXPECT_EQ(fields[1].feltetel, " = '%ma%'");
    // A cleared mark asks nothing; a date condition given stays.
    querybuilder::ClickMark(fields, counters, 0, MarkColumn::Sort);
    EXPECT_EQ(querybuilder::ApplyPersonDateRule(fields, 0, true), -1);
    fields[1].feltetel = " > '2020.01.01'";
    // Field 0 is marked again, this time for grouping, but the date already has a condition, so
    // the rule returns -1 and leaves that text as it was.
    querybuilder::ClickMark(fields, counters, 0, MarkColumn::Group);
    EXPECT_EQ(querybuilder::ApplyPersonDateRule(fields, 0, true), -1);
    EXPECT_EQ(fields[1].feltetel, " > '2020.01.01'");
}

// The expected texts for one day: months are written as year.month, last days as year.month.day,
// and lastYear as the year alone.
struct PeriodCase {
    const char* today;
    const char *period, *closing, *periodLast, *previous, *previousLast, *lastYear;
};

TEST(Brindel5Periods, ClosingPeriodTurnsOnThe18th) {
    // The first two rows sit on either side of the turn: on the 17th the closing period is still
    // February, on the 18th it is March. The January row carries the previous month and the
    // closing period back into 2023, and the last row needs the leap day, 2024.02.29.
    for (const PeriodCase& c : {
             PeriodCase{"2026.03.17", "2026.03", "2026.02", "2026.03.31", "2026.02", "2026.02.28",
                        "2025"},
             PeriodCase{"2026.03.18", "2026.03", "2026.03", "2026.03.31", "2026.02", "2026.02.28",
                        "2025"},
             PeriodCase{"2024.01.05", "2024.01", "2023.12", "2024.01.31", "2023.12", "2023.12.31",
                        "2023"},
             PeriodCase{"2024.03.30", "2024.03", "2024.03", "2024.03.31", "2024.02", "2024.02.29",
                        "2023"},
         }) {
        const querybuilder::PeriodValues p = querybuilder::ComputePeriodValues(c.today);
        EXPECT_EQ(p.period, c.period) << c.today;
        EXPECT_EQ(p.closing, c.closing) << c.today;
        EXPECT_EQ(p.periodLast, c.periodLast) << c.today;
        EXPECT_EQ(p.previous, c.previous) << c.today;
        EXPECT_EQ(p.previousLast, c.previousLast) << c.today;
        EXPECT_EQ(p.lastYear, c.lastYear) << c.today;
    }
}

class Brindel5Db : public TdFixture {
  protected:
    // Probes the database afresh at each call, so a table created or dropped just before is seen.
    // A TableProbe taken earlier keeps its old answers.
    querybuilder::TableProbe probe() { return querybuilder::ProbeTables(td); }
};

TEST_F(Brindel5Db, OptionalTablesSwitchTheBoxesAndTheDefinitions) {
    querybuilder::TableProbe p = probe();
    // The demo database has neither of the two optional wage tables, so both boxes start hidden,
    // while the builder's own three tables are present.
    EXPECT_FALSE(p.showWholeWagePeriod);
    EXPECT_FALSE(p.showLeavers);
    EXPECT_TRUE(p.hasDefinitions);
    EXPECT_TRUE(p.hasDatabaseList);
    EXPECT_TRUE(p.hasAliasConversion);
    EXPECT_TRUE(std::is_sorted(p.tables.begin(), p.tables.end()));

    // This table alone brings up the leavers box but not the one for the whole wage period.
    ddl("CREATE TABLE ORAATM (ID INTEGER)");
    p = probe();
    EXPECT_FALSE(p.showWholeWagePeriod);
    EXPECT_TRUE(p.showLeavers);

    // The first table is dropped again to show that this one switches on both boxes by itself.
    ddl("CREATE TABLE BERKOLTSEGHELY (ID INTEGER)");
    ddl("DROP TABLE ORAATM");
    p = probe();
    EXPECT_TRUE(p.showWholeWagePeriod);
    EXPECT_TRUE(p.showLeavers);

    // Each of these tables stands behind one flag: definitions, database list and alias
    // conversion, in that order.
    ddl("DROP TABLE TJOINS");
    ddl("DROP TABLE DBASES");
    ddl("DROP TABLE BRINDELUJKONV");
    p = probe();
    EXPECT_FALSE(p.hasDefinitions);
    EXPECT_FALSE(p.hasDatabaseList);
    EXPECT_FALSE(p.hasAliasConversion);
    // With the flag off the reader returns an empty field list, so a caller can pass on the
    // probe's answer without a branch of its own.
    EXPECT_TRUE(querybuilder::ReadDefinitions(td, p.hasDefinitions).fields.empty());

    // A definitions table a query user made himself is no definitions table: not for the
    // builder, not for the program's probes. (Made on a connection of his own name, as one
    // made before he was held to work-object names.)
    td.UserRights = "W";
    // Called for its effect, as the returned connection is not used. It has to come before the
    // login below, which uses the query user's name for the same rights.
    core::TypedStatementConnection(td);
    // A copy of the program's settings keeps the database but replaces the user, password and
    // role, so that the table created below belongs to the query user and not to the program's
    // user.
    db::ConnectionSettings own = td.db1.settings();
    own.user = core::QueryUserName("W");
    own.password.clear();
    own.role.clear();
    {
        // The inner block ends this connection before the typed-statement connection is forgotten
        // and the catalogue is read.
        db::Connection planted("zq");
        planted.setSettings(own);
        planted.connect();
        planted.executeImmediate("CREATE TABLE TJOINS (ALIAS VARCHAR(20), TABLA VARCHAR(40))");
    }
    core::ForgetTypedStatementConnection(td);
    // Proves that the table really exists in the catalogue. Without this check the two
    // expectations below would also hold if the CREATE TABLE had left nothing behind.
    ASSERT_EQ(column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'TJOINS'"),
              std::vector<std::string>{"1"});
    EXPECT_FALSE(probe().hasDefinitions);
    EXPECT_FALSE(td.HasTable("TJOINS"));
}

TEST_F(Brindel5Db, DemoDefinitionsReadInOrderWithTheirGroups) {
    const querybuilder::Definitions d = querybuilder::ReadDefinitions(td, true);
    // A fatal check, because the lines below read the first, last and fourth field directly.
    ASSERT_EQ(d.fields.size(), 12u);
    EXPECT_EQ(d.fields.front().alias, "UGYKOD");
    EXPECT_EQ(d.fields.back().alias, "ARUCSOP");
    // The lookup by alias gives the position in the full list, counted from 0, and -1 for an alias
    // that is not there.
    EXPECT_EQ(querybuilder::brindidefsor(d.fields, "BIZTIPUS"), 3);
    EXPECT_EQ(querybuilder::brindidefsor(d.fields, "NINCS"), -1);
    EXPECT_EQ(d.fields[3].jomuvelet, "=");
    // Group 0 stands for all twelve fields. Another group gives the positions of its fields in the
    // full list, here 10 and 11, not row numbers within the tab.
    EXPECT_EQ(querybuilder::GridRows(d.fields, 0).size(), 12u);
    EXPECT_EQ(querybuilder::GridRows(d.fields, 3), (std::vector<int>{10, 11}));
}

// Group "0" is shown without fields of its own; a group no field belongs to is not.
TEST_F(Brindel5Db, TabsShowGroupZeroAndGroupsWithFields) {
    // Two ways to have a group without fields: group 9 is new and never had one, and group 3 loses
    // its fields to group 1 by the update.
    exec("INSERT INTO BRINDELCSOPORT (KOD, MEGNEVEZES) VALUES ('9', 'Üres csoport')");
    exec("UPDATE BRINDELUJ SET FULSORSZAM = 1 WHERE FULSORSZAM = 3");
    std::vector<std::string> shown;
    for (const auto& tab : querybuilder::GroupTabs(querybuilder::ReadDefinitions(td, true)))
        shown.push_back(tab.group.kod + (tab.visible ? "+" : "-"));
    // Groups without fields stay in the result and are merely marked as not visible, so the list
    // still has one tab for each group.
    EXPECT_EQ(shown, (std::vector<std::string>{"0+", "1+", "2+", "3-", "9-"}));
}

struct RightCase {
    const char* what;
    const char* verb;
    const char* table;
    const char* userRights;
    bool allowed;
};

// VEVOCSOP-like rights on a catalogued table: view "AB", write "C", delete "D".
TEST_F(Brindel5Db, StatementsNeedTheRightsOfTheirVerb) {
    // Three different sets of letters, so that a verb checked against the wrong column gives a
    // wrong answer in at least one case.
    exec(
        "UPDATE TABLAK SET NEZHETI_JOG = 'AB', IRHATJA_JOG = 'C', TOROLHET_JOG = 'D' "
        "WHERE TABLANEV = 'UGYFEL'");
    // One shared letter is enough: "XB" meets "AB" in B, while "ABD" lacks the C that INSERT
    // needs. W passes the letter check but not the bans on dropping a catalogued table or on
    // ALTER. A table without a row in TABLAK has no letters to meet, so even E may read it.
    for (const RightCase& c : {
             RightCase{"view letter shared", "SELECT", "UGYFEL", "XB", true},
             RightCase{"no view letter", "SELECT", "UGYFEL", "CD", false},
             RightCase{"lower-case table name", "select", "ugyfel", "A", true},
             RightCase{"write letter", "UPDATE", "UGYFEL", "C", true},
             RightCase{"insert without write letter", "INSERT", "UGYFEL", "ABD", false},
             RightCase{"delete letter", "DELETE", "UGYFEL", "D", true},
             RightCase{"delete without its letter", "DELETE", "UGYFEL", "C", false},
             RightCase{"W holds every right", "DELETE", "UGYFEL", "W", true},
             RightCase{"drop of a catalogued table", "DROP", "UGYFEL", "W", false},
             RightCase{"drop of a work table", "DROP", "TMP_X", "E", true},
             RightCase{"alter never", "ALTER", "TMP_X", "W", false},
             RightCase{"create always", "CREATE", "UGYFEL", "E", true},
             RightCase{"table without a row", "SELECT", "BRINDELUJ", "E", true},
         }) {
        td.UserRights = c.userRights;
        EXPECT_EQ(querybuilder::StatementAllowed(td, c.table, c.verb), c.allowed) << c.what;
    }
}

TEST_F(Brindel5Db, DatabaseListNeverShowsAStoredPassword) {
    // The rows go in with the later server name first, so the expected order below cannot come
    // from the order of insertion.
    exec(
        "INSERT INTO DBASES (DBSERVER, DBUSER, DBPW) VALUES ('szerver:/adat/ber.fdb', 'BER', "
        "'titok')");
    exec("INSERT INTO DBASES (DBSERVER, DBUSER, DBPW) VALUES ('a:/x.fdb', 'ELSO', 'masik')");
    // Set to a known path because the program's own database heads the list and its text is
    // compared too.
    td.DatabasePath = "/adat/zerib.fdb";
    const auto list = querybuilder::ReadDatabaseList(td, true);
    std::vector<std::string> shown;
    for (const auto& e : list) shown.push_back(querybuilder::DatabaseEntryText(e));
    EXPECT_EQ(shown, (std::vector<std::string>{"/adat/zerib.fdb," + td.DatabaseUser,
                                               "a:/x.fdb,ELSO", "szerver:/adat/ber.fdb,BER"}));
    // With the flag off the rows still in DBASES are not listed and a single entry remains.
    EXPECT_EQ(querybuilder::ReadDatabaseList(td, false).size(), 1u);
}

}  // namespace
}  // namespace zerib::test
