/*
 * Checks the code-table helpers on the fixture's database and the text helpers that build a pick
 * list's filter and table spec. CodeExists answers whether a value occurs in a field and, on a
 * hit, leaves that row open in q_szotvan for the caller to read. The fixture gathers what the
 * helpers show the user in messages and the errors they report in reports, so the tests can
 * compare both. The two text helpers need no database and run as a plain TEST.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codetables.h"
#include "datfixture.h"
#include "platform/db/errors.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class CodeTableTest : public test::TdFixture {};

}  // namespace

TEST_F(CodeTableTest, ACodeIsLookedUpAsItIsAndItsRowStaysOpen) {
    // The doubled apostrophe is SQL escaping; the stored name is O'Brien raktár. The lookup below
    // passes it with a single one, so CodeExists has to take the value as plain data, without the
    // caller escaping it.
    exec("insert into SZ_RAKTAR (KOD, NEV) values ('9', 'O''Brien raktár')");
    struct Case {
        const char* value;
        const char* field;
        bool showMsg;
        bool found;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"1", "KOD", false, true, {}},
        {"O'Brien raktár", "NEV", false, true, {}},
        {"X' or '1'='1",
         "KOD",
         true,
         false,
         {"Nincs olyan érték a SZ_RAKTAR táblában, ahol KOD='X' or '1'='1'"}},
        // An empty value is missing without a query; the message has it between the quotes.
        {"",
         "NINCSILYEN",
         true,
         false,
         {"Nincs olyan érték a SZ_RAKTAR táblában, ahol NINCSILYEN=''"}},
        {"", "KOD", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The list is shared by all cases and would otherwise still hold the message of an earlier
        // one.
        messages.clear();
        EXPECT_EQ(CodeExists(td, c.value, "SZ_RAKTAR", c.field, c.showMsg), c.found);
        EXPECT_EQ(messages, c.messages);
        if (c.found) {
            EXPECT_EQ(td.q_szotvan.FieldByName(c.field).AsString(), c.value);
        }
    }
}

TEST_F(CodeTableTest, NamesTheSchemaDoesNotKnowAreRefused) {
    // An unknown name raises an error even with showMsg false; it is not the same answer as a
    // value that was not found.
    for (const auto& [table, field] : std::vector<std::pair<std::string, std::string>>{
             {"SZ_RAKTAR", "NINCS"}, {"SZ_RAKTAR where 1=1 --", "KOD"}, {"NINCS", "KOD"}})
        EXPECT_THROW(CodeExists(td, "1", table, field, false), db::DatabaseError) << table;
}

TEST_F(CodeTableTest, TheValuesOfAColumnAndAFailingQueryReported) {
    int count = -1;
    std::string list = "?";
    // The condition drops code 2 of the three, and each value is followed by a comma, the last one
    // too: "1,3,".
    ListColumnValues(td, "SZ_RAKTAR", "KOD", "KOD <> '2'", count, list);
    EXPECT_EQ(list, "1,3,");
    EXPECT_EQ(count, 2);
    ListColumnValues(td, "SZ_RAKTAR", "KOD", "", count, list);
    EXPECT_EQ(count, 3);
    // After a failing query both outputs are reset, so the 3 of the call before does not survive.
    ListColumnValues(td, "SZ_RAKTAR", "KOD", "NINCSILYEN = 1", count, list);
    EXPECT_EQ(list, "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reports.size(), 1u);
}

TEST(PickFilterTest, TheFilterLineAndTheTableSpecOfAPick) {
    const std::pair<const char*, const char*> filters[] = {
        {"", ""},
        {"  $AKTIV ", "WHERE AKTIV='I'"},
        {"where aktiv='I'", "where aktiv='I'"},
        {"KOD > '1'", "WHERE KOD > '1'"},
        {"WHEREVER = 1", "WHERE WHEREVER = 1"},
    };
    // The line is trimmed, $NAME becomes NAME='I', and WHERE is put in front unless the filter
    // already begins with it as a whole word; WHEREVER does not count.
    for (const auto& [filter, line] : filters) EXPECT_EQ(PickFilterLine(filter), line) << filter;
    EXPECT_THROW(PickFilterLine("$AKTIV='I' or 1=1"), db::DatabaseError);
    EXPECT_EQ(SplitTableSpec("aru, paru").table, "ARU");
    EXPECT_EQ(SplitTableSpec("aru, paru").module, "PARU");
    // Without a comma the table's name serves as the module too, in capitals.
    EXPECT_EQ(SplitTableSpec("sz_raktar").module, "SZ_RAKTAR");
}
