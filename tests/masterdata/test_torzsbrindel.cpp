/*
 * Exercises the filter builder from its grid to the finished SELECT. Conditions, output positions
 * and sort positions are put into the rows of a FilterGrid, and BuildFilterStatement turns these
 * into the whole statement and into a where text usable by itself. Most tests compare text
 * exactly, so blanks and line breaks are part of the expectation. The fixture tests read the
 * grid's rows from the database and run the result, and the last test checks which table names
 * count as mirrored.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "datfixture.h"
#include "masterdata/torzs.h"
#include "masterdata/torzsbrindel.h"
#include "platform/db/errors.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// A table with two text columns and one of numbers, offered by its columns.
FilterGrid nevsorGrid() {
    FilterGrid grid;
    grid.table = "NEVSOR";
    // Filled by position: caption first, then no output and no sort, the field sixth and the
    // subfield of a joined table last. Caption and field are the same here.
    for (const char* f : {"KOD", "NEV", "VAROS"}) grid.rows.push_back({f, "", 0, "", "", f, ""});
    return grid;
}

// One call of AddCondition; line is an index into OperatorLines, and value2 is needed only for the
// upper bound of a range.
struct Added {
    int row;
    int line;  // of the operator list
    std::string value;
    std::string value2 = {};
};

struct StatementCase {
    const char* name;
    std::vector<Added> added;
    bool caseSensitive;
    std::string where;
    std::string sql;
};

}  // namespace

TEST(FilterStatementTest, ConditionsBecomeWhereTextAndStatement) {
    // A further equality on the same field is joined with "or", since a value can equal only one
    // of them, while not-equals need "and". In whereText a line containing such an "or" gets a
    // second pair of parentheses, so it can be combined with other conditions. The statement puts
    // each field's conditions on a line of their own, where whereText keeps them on one.
    const std::vector<StatementCase> cases{
        {"two equalities on one field: one parenthesised line joined by or",
         {{1, 0, "Kiss"}, {1, 0, "Nagy"}},
         false,
         "((LOWER(NEVSOR.NEV) = 'kiss' or LOWER(NEVSOR.NEV)  = 'nagy') )",
         " SELECT *\nFrom NEVSOR\n where \n(LOWER(NEVSOR.NEV) = 'kiss' or LOWER(NEVSOR.NEV)  = "
         "'nagy')"},
        {"a not-equal added to another joins with and",
         {{1, 5, "Kiss"}, {1, 5, "Nagy"}},
         false,
         "(LOWER(NEVSOR.NEV) <> 'kiss' and LOWER(NEVSOR.NEV)  <> 'nagy') ",
         " SELECT *\nFrom NEVSOR\n where \n(LOWER(NEVSOR.NEV) <> 'kiss' and LOWER(NEVSOR.NEV)  <> "
         "'nagy')"},
        {"capitals typed without the case box are lower-cased and compared with LOWER",
         {{1, 6, " KISS "}},
         false,
         "LOWER(NEVSOR.NEV) like '%kiss%' ",
         " SELECT *\nFrom NEVSOR\n where \nLOWER(NEVSOR.NEV) like '%kiss%'"},
        {"with the case box the value and the field stay as they are",
         {{1, 8, "Kis"}},
         true,
         "NEVSOR.NEV like 'Kis%' ",
         " SELECT *\nFrom NEVSOR\n where \nNEVSOR.NEV like 'Kis%'"},
        {"an apostrophe is doubled inside the literal",
         {{1, 0, "O'Brien"}},
         true,
         "NEVSOR.NEV = 'O''Brien' ",
         " SELECT *\nFrom NEVSOR\n where \nNEVSOR.NEV = 'O''Brien'"},
        {"an and or an or inside a value is no joint",
         {{1, 0, "Kis and Nagy or Fia"}},
         true,
         "NEVSOR.NEV = 'Kis and Nagy or Fia' ",
         " SELECT *\nFrom NEVSOR\n where \nNEVSOR.NEV = 'Kis and Nagy or Fia'"},
        {"the and of a range keeps its bounds",
         {{0, 9, "10", "20"}},
         true,
         "(NEVSOR.KOD between '10' and '20') ",
         " SELECT *\nFrom NEVSOR\n where \n(NEVSOR.KOD between '10' and '20')"},
        {"conditions on two fields: the second line carries its connector",
         {{0, 1, "5"}, {2, 10, ""}},
         true,
         "NEVSOR.KOD > '5' and NEVSOR.VAROS is null ",
         " SELECT *\nFrom NEVSOR\n where \nNEVSOR.KOD > '5'\nand NEVSOR.VAROS is null"},
    };
    for (const StatementCase& c : cases) {
        FilterGrid grid = nevsorGrid();
        // The same case flag goes to AddCondition and to BuildFilterStatement: without it both the
        // typed value and the column must be lower-cased, or " KISS " would not find 'Kiss'. The
        // blanks around the value are cut off as well.
        for (const Added& a : c.added)
            AddCondition(grid.rows[a.row], OperatorLines[a.line], a.value, a.value2,
                         c.caseSensitive);
        const FilterStatement s = BuildFilterStatement(grid, c.caseSensitive);
        EXPECT_EQ(s.whereText, c.where) << c.name;
        EXPECT_EQ(s.sql, c.sql) << c.name;
        EXPECT_EQ(grid.rows[c.added[0].row].connector, "and") << c.name;
    }
}

TEST(FilterStatementTest, OutputsAndSortsKeepTheirPositions) {
    FilterGrid grid = nevsorGrid();
    // Has no field of its own, only a column of another table, so its table has to appear in
    // tableList.
    grid.rows.push_back({"Város neve", "", 0, "", "", "", "VAROSOK.NEV"});
    EXPECT_FALSE(SortSelectable(grid, 0));  // nothing is output yet
    // Positions follow the order of the calls, not of the rows: VAROS gets 1, KOD 2 and
    // VAROSOK.NEV 3, and the select list comes out in that order.
    ToggleOutput(grid, 2);
    ToggleOutput(grid, 0);
    ToggleOutput(grid, 3);
    EXPECT_TRUE(SortSelectable(grid, 1));
    // NEV can be sorted by although it is not output. Sorting counts separately from the output:
    // NEV is 1, KOD 2.
    ToggleSort(grid, 1);
    ToggleSort(grid, 0);
    FilterStatement s = BuildFilterStatement(grid, false);
    EXPECT_EQ(s.selectList, "NEVSOR.VAROS,NEVSOR.KOD,VAROSOK.NEV");
    EXPECT_EQ(s.tableList, "NEVSOR,VAROSOK,");
    EXPECT_EQ(s.orderList, "NEVSOR.NEV , NEVSOR.KOD");
    EXPECT_EQ(s.sql,
              " SELECT NEVSOR.VAROS,NEVSOR.KOD,VAROSOK.NEV\nFrom NEVSOR\n order by \n"
              "NEVSOR.NEV , NEVSOR.KOD");

    // Taking a position away moves the higher ones down; the next one follows the rest.
    ToggleOutput(grid, 2);
    // KOD moves from sort position 2 to 1, just as its output moved from 2 to 1 when VAROS left.
    ToggleSort(grid, 1);
    EXPECT_EQ(grid.rows[0].output, "1");
    EXPECT_EQ(grid.rows[3].output, "2");
    EXPECT_EQ(grid.rows[0].sort, 1);
    ToggleOutput(grid, 1);
    EXPECT_EQ(grid.rows[1].output, "3");

    // A grid kept between showings counts on from what it holds.
    grid.highestOutput = 0;
    // Finds the highest position in the rows, 3, so the next output becomes "4" instead of
    // starting again at 1.
    RecountPositions(grid);
    ToggleOutput(grid, 2);
    EXPECT_EQ(grid.rows[2].output, "4");

    ToggleConnector(grid.rows[0]);
    EXPECT_EQ(grid.rows[0].connector, "and");
    ToggleConnector(grid.rows[0]);
    EXPECT_EQ(grid.rows[0].connector, "or");
    // Takes away outputs, sorts and conditions but keeps the table, so a plain SELECT * remains.
    ClearAll(grid);
    EXPECT_EQ(BuildFilterStatement(grid, false).sql, " SELECT *\nFrom NEVSOR");
    EXPECT_EQ(grid.highestOutput, 0);
}

TEST(FilterStatementTest, NoOutputBeyondTheLastPosition) {
    FilterGrid grid;
    grid.table = "T";
    // A position is a single character: 1 to 9 and then A to Z make 35. Row 34, the 35th, gets
    // "Z", and the 36th is left without output.
    for (int i = 0; i < 36; ++i)
        grid.rows.push_back({"", "", 0, "", "", "F" + std::to_string(i), ""});
    for (int i = 0; i < 36; ++i) ToggleOutput(grid, i);
    EXPECT_EQ(grid.rows[34].output, "Z");
    EXPECT_EQ(grid.rows[35].output, "");
}

TEST(FilterStatementTest, SummaryNamesWhatIsMissing) {
    // An empty grid still gives both headings, each with its own "nothing given" line, separated
    // by \r.
    EXPECT_EQ(FilterSummary({}),
              "Megadott feltétel:\r * Nincs megadva feltétel *\rKiválasztott mezők:\r * Nincs "
              "kiválasztva mező *");
}

class FilterRowsTest : public test::TdFixture {};

TEST_F(FilterRowsTest, VezerloRowsElseTheColumns) {
    ddl("create table NEVSOR (KOD integer, NEV varchar(40), VAROS varchar(30))");
    ddl("create table NEVSOR2 (KOD integer, NEV varchar(40))");
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) values ('NEVSOR2', 2, 'Név', "
        "'NEV')");
    // The MEMO row must not be offered, which leaves two of the three rows for NEVSOR2.
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO, BUTTON) values ('NEVSOR2', 3, "
        "'Megjegyzés', 'MEGJ', 'MEMO')");
    // Inserted last but with SORREND 1, so it has to come first; VALT_ and VALT_MEZO together make
    // the subfield VAROSOK.NEV.
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, VALT_, VALT_MEZO) values ('NEVSOR2', "
        "1, 'Város', 'VAROSOK', 'NEV')");

    // VEZERLO has no rows for this table, so its own columns are offered in table order, with
    // their names as captions.
    const std::vector<FilterRow> own = ReadFilterRows(td, "NEVSOR");
    ASSERT_EQ(own.size(), 3u);
    for (std::size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i].caption, own[i].field);
        EXPECT_EQ(own[i].field, std::vector<std::string>({"KOD", "NEV", "VAROS"})[i]);
    }
    const std::vector<FilterRow> described = ReadFilterRows(td, "NEVSOR2");
    ASSERT_EQ(described.size(), 2u);
    EXPECT_EQ(described[0].caption, "Város");
    EXPECT_EQ(described[0].subField, "VAROSOK.NEV");
    EXPECT_EQ(described[1].field, "NEV");
    EXPECT_THROW(ReadFilterRows(td, "NEVSOR; drop table NEVSOR"), db::DatabaseError);
}

TEST_F(FilterRowsTest, ApostropheValueFindsItsRow) {
    ddl("create table NEVSOR (KOD integer, NEV varchar(40), VAROS varchar(30))");
    exec("insert into NEVSOR values (1, 'O''Brien', 'Dublin')");
    exec("insert into NEVSOR values (2, 'Kovács', 'Pécs')");
    FilterGrid grid = NewFilterGrid(td, "NEVSOR");
    // Case is ignored here, so the typed value and the stored 'O''Brien' meet in lower case, and
    // the apostrophe must survive that as well as the quoting.
    AddCondition(grid.rows[1], OperatorLines[0], "O'Brien", "", false);
    // Outputs KOD alone, so the statement returns one column holding the key of the row found.
    ToggleOutput(grid, 0);
    const FilterStatement s = BuildFilterStatement(grid, false);
    EXPECT_EQ(column(s.sql), std::vector<std::string>{"1"});
    // The where text has to work outside its own statement, with the column names qualified by the
    // table.
    EXPECT_EQ(column("select KOD from NEVSOR where " + s.whereText), std::vector<std::string>{"1"});
    EXPECT_EQ(column(DistinctValuesSql("NEVSOR", "VAROS")),
              (std::vector<std::string>{"Dublin", "Pécs"}));
}

// Only the tables copied to the master-data target whole are mirrored; a part of a name is no
// name.
TEST(MirroredTableTest, OnlyWholeNamesOfTheListAreMirrored) {
    // A plain search for the name within a list would accept "ADO", "GYFEL" or "SZ_JELLEG," with
    // its comma; these must fail, as must the empty name. Upper and lower case make no difference.
    const std::pair<const char*, bool> cases[] = {
        {"SZ_ADO", true},    {"sz_ado", true},      {"ADO", false},
        {"UGYFEL", true},    {"GYFEL", false},      {"SZ_ACSOP", false},
        {"SZ_ACSOP1", true}, {"SZ_JELLEG,", false}, {"", false},
    };
    for (const auto& [table, mirrored] : cases)
        EXPECT_EQ(zerib::masterdata::IsMirroredTable(table), mirrored) << table;
}
