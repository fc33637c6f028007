/*
 * Runs the report work table against a test database. Prepare makes or empties a table named after
 * the login code and returns its name, Fill runs a select into it and returns the row count, and
 * ReadBackLines yields the SQL that sums the rows. The tests follow that order, because Fill needs
 * a prepared table. Names of new tables collect in td.SessionTempTables, which the tests read to
 * tell a reused table from a new one.
 */
#include <gtest/gtest.h>

#include <ios>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "datfixture.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class WorkTableTest : public test::TdFixture {
  protected:
    WorkTableTest() { td.LoginUserCode = "ADM"; }

    bool exists(const std::string& table) {
        return column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '" +
                      text::toUpper(table) + "'") == std::vector<std::string>{"1"};
    }
    // Joins the returned SQL lines into one statement. Sums are multiplied by 10 before the cast
    // to integer, so one decimal survives: 12.5 comes back as 125.
    std::vector<std::string> readBack(const ReportWorkTable& table) {
        std::string sql;
        for (const std::string& line :
             table.ReadBackLines("BIZONYLAT || ':' || cast(sum(OSSZEG) * 10 as integer) || "
                                 "':' || cast(sum(DARAB) as integer)",
                                 "BIZONYLAT", "BIZONYLAT"))
            sql += line + "\n";
        return column(sql);
    }
    // Initialised after the base class has built td, which DocNumberColumn needs, but before the
    // constructor body sets the login code.
    const std::vector<WorkTableColumn> columns{DocNumberColumn(td, "BIZONYLAT"),
                                               AmountColumn("OSSZEG"), CounterColumn("DARAB")};
    // A1 occurs twice to prove the grouping: 10 + 2.5 gives 12.5 and 1 + 2 gives 3, hence
    // "A1:125:3".
    const std::string rows =
        "Select 'B2', 5, 1 from RDB$DATABASE union all Select 'A1', 10, 1 from RDB$DATABASE "
        "union all Select 'A1', 2.5, 2 from RDB$DATABASE";
};

}  // namespace

TEST_F(WorkTableTest, FirstRunCreatesRegistersFillsAndReadsBackGrouped) {
    ReportWorkTable table(td);
    const std::string name = table.Prepare(columns);
    EXPECT_EQ(name.rfind("TMP_ADM_", 0), 0u) << name;
    EXPECT_LE(name.size(), 31u);
    EXPECT_TRUE(exists(name));
    EXPECT_EQ(td.SessionTempTables, std::vector<std::string>{name});
    EXPECT_EQ(table.Fill(rows), 3);
    // Amounts in tenths.
    EXPECT_EQ(readBack(table), (std::vector<std::string>{"A1:125:3", "B2:50:1"}));
}

// An amount column keeps every forint and filler of the amounts a report sums: single
// precision would hold 20 000 004 and 1 000 000.5.
TEST_F(WorkTableTest, AnAmountKeepsEveryForintAndFiller) {
    ReportWorkTable table(td);
    const std::string name = table.Prepare(columns);
    for (const double amount : {20000003.0, 1000000.49, -98765432.1, 0.01}) {
        // Empties the table of the previous amount, so the single fetch below can meet just the
        // row filled in this round.
        table.Prepare(columns);
        table.Fill("Select 'A1', :amount, 1 from RDB$DATABASE", {{"amount", db::Value(amount)}});
        db::Statement read(td.db1, "select OSSZEG from " + name);
        read.open();
        ASSERT_TRUE(read.fetch());
        // Compared without a tolerance, since a small rounding loss is what the test looks for.
        EXPECT_EQ(read.value(0).asDouble(), amount) << std::fixed << amount;
    }
}

TEST_F(WorkTableTest, SameColumnsEmptyAndRefillTheSameTable) {
    ReportWorkTable table(td);
    const std::string first = table.Prepare(columns);
    table.Fill(rows);
    const std::string second = table.Prepare(columns);
    EXPECT_EQ(second, first);
    EXPECT_EQ(column("select count(*) from " + first), std::vector<std::string>{"0"});
    // Had the earlier rows survived, A1 and B2 would appear beside C3.
    table.Fill("Select 'C3', :amount, 1 from RDB$DATABASE", {{"amount", db::Value(7.0)}});
    EXPECT_EQ(readBack(table), std::vector<std::string>{"C3:70:1"});
    // Reusing a table must not register its name a second time.
    EXPECT_EQ(td.SessionTempTables, std::vector<std::string>{first});
}

TEST_F(WorkTableTest, ChangedColumnsMakeANewTableAndBothStayRegistered) {
    ReportWorkTable table(td, "TMP_U_");
    const std::string first = table.Prepare(columns);
    std::vector<WorkTableColumn> wider = columns;
    wider.push_back(SourceColumn(td, "UGYFEL", "NEV"));
    const std::string second = table.Prepare(wider);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.rfind("TMP_U_ADM_", 0), 0u) << second;
    EXPECT_TRUE(exists(first));
    EXPECT_TRUE(exists(second));
    EXPECT_EQ(td.SessionTempTables, (std::vector<std::string>{first, second}));
    // The copied customer column keeps its source's declared width.
    EXPECT_EQ(td.ColumnSqlType(second, "NEV"), td.ColumnSqlType("UGYFEL", "NEV"));
    table.Fill("Select 'A1', 1, 1, 'Teszt Kft.' from RDB$DATABASE");
    EXPECT_EQ(column("select NEV from " + second), std::vector<std::string>{"Teszt Kft."});

    // Back to the first set: a new table again, not the first one reused.
    const std::string third = table.Prepare(columns);
    // The table is matched with the latest column set, not with all earlier ones.
    EXPECT_NE(third, first);
    EXPECT_EQ(td.SessionTempTables.size(), 3u);
}

TEST_F(WorkTableTest, AMissingSourceColumnIsRefusedBeforeAnyTableIsMade) {
    // SourceColumn itself throws, so Prepare is not reached and nothing is registered.
    EXPECT_THROW(SourceColumn(td, "UGYFEL", "NINCSILYEN"), db::DatabaseError);
    EXPECT_TRUE(td.SessionTempTables.empty());
}
