/*
 * Builds small tables and asks the metadata functions about them, comparing the answers with the
 * DDL just run. The first test reads the schema directly; the second goes through the remembering
 * variants and changes the schema from two connections, so the order of its steps decides which
 * answers may be old. The last one checks the SUBSTR function as SQL on the test database sees it.
 */
#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/metadata.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;

namespace {

TEST(Metadata, TablesColumnsKeysAndDomains) {
    TestDatabase db;
    auto c = db.connect();
    c->executeImmediate("CREATE DOMAIN T_PROBA AS VARCHAR(13) NOT NULL");
    // The key order C, A, B differs from the column order B, A, C and from the alphabet, so
    // primaryKeyColumns must follow the constraint itself to pass.
    c->executeImmediate(
        "CREATE TABLE HAROMKULCS (B VARCHAR(3) NOT NULL, A T_PROBA, C INTEGER NOT NULL, "
        "D DOUBLE PRECISION, CONSTRAINT PK_HAROM PRIMARY KEY (C, A, B))");

    EXPECT_TRUE(tableExists(*c, "SZ_RAKTAR"));
    EXPECT_FALSE(tableExists(*c, "sz_raktar"));  // names are compared exactly
    EXPECT_FALSE(tableExists(*c, "NINCS"));

    auto nev = columnInfo(*c, "SZ_RAKTAR", "NEV");
    ASSERT_TRUE(nev);
    EXPECT_EQ(nev->typeName, "VARYING");
    EXPECT_EQ(nev->charLength, 40);
    EXPECT_TRUE(nev->notNull);
    auto th = columnInfo(*c, "SZ_RAKTAR", "TELEPHELY");
    ASSERT_TRUE(th);
    EXPECT_FALSE(th->notNull);
    auto a = columnInfo(*c, "HAROMKULCS", "A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->domain, "T_PROBA");
    EXPECT_TRUE(a->notNull);  // NOT NULL through the domain
    EXPECT_EQ(a->charLength, 13);
    EXPECT_EQ(columnInfo(*c, "HAROMKULCS", "D")->typeName, "DOUBLE");
    // An unknown column gives an empty result, not an exception; the unknown table and domain
    // below are treated alike.
    EXPECT_FALSE(columnInfo(*c, "SZ_RAKTAR", "NINCS"));

    EXPECT_EQ(primaryKeyColumns(*c, "HAROMKULCS"), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_TRUE(primaryKeyColumns(*c, "NINCS").empty());
    auto cols = tableColumns(*c, "HAROMKULCS");
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].name, "B");

    auto fks = foreignKeys(*c, "SZ_RAKTAR");
    ASSERT_EQ(fks.size(), 1u);
    EXPECT_EQ(fks[0].columns, std::vector<std::string>{"TELEPHELY"});
    EXPECT_EQ(fks[0].referencedTable, "SZ_THELY");
    EXPECT_EQ(fks[0].referencedColumns, std::vector<std::string>{"KOD"});
    EXPECT_EQ(fks[0].onUpdate, "CASCADE");

    auto dom = domainInfo(*c, "T_PROBA");
    ASSERT_TRUE(dom);
    EXPECT_TRUE(dom->notNull);
    EXPECT_EQ(dom->charLength, 13);
    EXPECT_FALSE(domainInfo(*c, "T_NINCS"));
}

// A remembered column or table follows this connection's own schema changes, whether made as a
// script line or as a statement, and is read afresh after a reconnect; a missing one is not
// remembered.
TEST(Metadata, RememberedColumnsFollowTheConnectionsSchemaChanges) {
    TestDatabase db;
    auto c = db.connect("c");
    auto other = db.connect("masik");
    const auto length = [&c](const char* column) {
        auto def = rememberedColumnInfo(*c, "PROBA", column);
        return def ? def->charLength : -1;
    };
    const auto columns = [&c] { return rememberedTableColumns(*c, "PROBA").size(); };
    EXPECT_EQ(columns(), 0u);
    c->executeImmediate("CREATE TABLE PROBA (K VARCHAR(5))");
    EXPECT_EQ(columns(), 1u);
    Statement(*c, "ALTER TABLE PROBA ADD M INTEGER").execute();
    EXPECT_EQ(columns(), 2u);
    other->executeImmediate("ALTER TABLE PROBA DROP M");
    EXPECT_EQ(columns(), 2u);  // another station's change is seen after a reconnect
    EXPECT_EQ(length("K"), 5);
    c->executeImmediate("ALTER TABLE PROBA ALTER K TYPE VARCHAR(8)");
    EXPECT_EQ(length("K"), 8);
    Statement(*c, "ALTER TABLE PROBA ALTER K TYPE VARCHAR(12)").execute();
    EXPECT_EQ(length("K"), 12);

    // N is asked for while it is still missing: were the -1 kept, the column added on the other
    // connection would stay unseen and the next check would fail, as no reconnect lies between.
    EXPECT_EQ(length("N"), -1);
    other->executeImmediate("ALTER TABLE PROBA ADD N VARCHAR(3)");
    EXPECT_EQ(length("N"), 3);
    other->executeImmediate("ALTER TABLE PROBA ALTER K TYPE VARCHAR(20)");
    c->reconnect();
    EXPECT_EQ(length("K"), 20);
    // Two again, but now K and N, as the other connection dropped M.
    EXPECT_EQ(columns(), 2u);
}

TEST(Functions, SubstrTakesStartAndLength) {
    TestDatabase db;
    auto c = db.connect();
    // Positions count characters from 1, so 6, 2 cuts out the month, and "Árv" is three letters,
    // not three bytes. Start 0 uses up one of the two places before the text begins and leaves
    // "a"; a length beyond the end is cut short, and NULL stays NULL.
    Statement q(*c,
                "SELECT SUBSTR('2026.12.31', 6, 2), SUBSTR('Árvíztűrő', 1, 3), "
                "SUBSTR('abc', 0, 2), SUBSTR('abc', 2, 100), SUBSTR(NULL, 1, 1) FROM RDB$DATABASE");
    q.open();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).asString(), "12");
    EXPECT_EQ(q.value(1).asString(), "Árv");
    EXPECT_EQ(q.value(2).asString(), "a");
    EXPECT_EQ(q.value(3).asString(), "bc");
    EXPECT_TRUE(q.value(4).isNull());
}

}  // namespace
