/*
 * Checks how a work table's primary key is named and enforced, and which tables outlive the
 * session. WorkTableKeyName derives the key's name from the table's name, and both must fit in 31
 * characters. The options given to ReportWorkTable list the key columns and say whether the table
 * is kept off td.SessionTempTables, the list whose tables EndSession drops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/worktable.h"
#include "core/zeribmain.h"
#include "datfixture.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class WorkTableKeyTest : public test::TdFixture {
  protected:
    // Gives the stored name instead of a yes or no, and an empty list when the table is absent.
    // The trim removes the blanks that pad catalog names.
    std::vector<std::string> relation(const std::string& table) {
        return column(
            "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
            "RDB$RELATION_NAME = upper('" +
            table + "')");
    }
    std::vector<std::string> primaryKeys(const std::string& table) {
        return column(
            "select trim(RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS where "
            "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and RDB$RELATION_NAME = upper('" +
            table + "')");
    }
    // KOD is declared NOT NULL because a primary key column may not hold nulls.
    const std::vector<WorkTableColumn> columns{{"KOD", "VARCHAR(7) NOT NULL"},
                                               AmountColumn("OSSZEG")};
};

}  // namespace

TEST(WorkTableKeyName, StaysWithin31CharactersAndKeepsTheStamp) {
    struct Case {
        std::string table, key;
    };
    // "Pk_" adds 3 characters, so a 31-character table name would give 34. The 3 too many are cut
    // after "TMP_", here "P_H", which leaves the stamp at the end whole.
    const std::vector<Case> cases{
        {"TMP_ADM_240315101502123", "Pk_TMP_ADM_240315101502123"},
        // 28 characters still take the prefix whole.
        {"TMP_P_ADMINI_240315101502123", "Pk_TMP_P_ADMINI_240315101502123"},
        // 29 and 31 characters lose 1 and 3 characters after "TMP_".
        {"TMP_P_ADMINIS_240315101502123", "Pk_TMP__ADMINIS_240315101502123"},
        {"TMP_P_HOSSZUNEV_240315101502123", "Pk_TMP_OSSZUNEV_240315101502123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorkTableKeyName(c.table), c.key) << c.table;
        EXPECT_LE(c.key.size(), 31u);
    }
}

TEST_F(WorkTableKeyTest, ALongLoginGivesATableAndAKeyWithinTheLimit) {
    td.LoginUserCode = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";  // 30 characters
    ReportWorkTable table(td, "TMP_P_", {{"KOD"}, false});
    const std::string name = table.Prepare(columns);
    // "TMP_P_" and the login alone would take 36 characters, so the login has to be shortened.
    EXPECT_EQ(name.size(), 31u) << name;
    EXPECT_EQ(relation(name), std::vector<std::string>{name});
    EXPECT_EQ(primaryKeys(name), std::vector<std::string>{text::toUpper(WorkTableKeyName(name))});
    EXPECT_EQ(td.SessionTempTables, std::vector<std::string>{name});
    // The key holds: a second row of one code is refused.
    table.Fill("select 'A', 1 from RDB$DATABASE");
    EXPECT_THROW(table.Fill("select 'A', 2 from RDB$DATABASE"), db::DatabaseError);
    // A second run empties the same table; the key stays.
    EXPECT_EQ(table.Prepare(columns), name);
    EXPECT_EQ(column("select count(*) from " + name), std::vector<std::string>{"0"});
}

TEST_F(WorkTableKeyTest, TheLogoutListHoldsOnlyTheTablesNotKeptOff) {
    td.LoginUserCode = "ADM";
    ReportWorkTable listed(td, "TMP_P_");
    ReportWorkTable kept(td, "TMPF_", {{}, true});
    const std::string dropped = listed.Prepare(columns);
    const std::string stays = kept.Prepare(columns);
    // No key columns were named, so the table has no primary key.
    EXPECT_TRUE(primaryKeys(dropped).empty());
    EXPECT_EQ(td.SessionTempTables, std::vector<std::string>{dropped});

    // The connection is opened again after the session's end, before the catalog is queried.
    EndSession(td);
    td.db1.connect();
    EXPECT_TRUE(relation(dropped).empty());
    EXPECT_EQ(relation(stays), std::vector<std::string>{stays});
}
