/*
 * Checks what Td reports about tables, columns, domains and keys of a live database, and the
 * column lists and definitions it builds from that. The tests change the schema with ddl, write
 * rows with exec and read them back with column, all on the td of the fixture. Many results come
 * back through reference parameters, which are often preset to a wrong value so that one left
 * unwritten shows up. The last test needs no database: it fixes which names count as plain SQL
 * names.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/queryuser.h"
#include "core/sqlname.h"
#include "datfixture.h"
#include "platform/db/errors.h"

using namespace zerib;
using core::Td;
using Lines = std::vector<std::string>;

namespace {

using SchemaTest = test::TdFixture;

TEST_F(SchemaTest, ProbesFollowOptionalTablesAndColumns) {
    struct Probe {
        const char* table;
        const char* column;  // none: the table itself
        bool before, after;
    };
    // The lower-case "bonusz" is not found even while BONUSZ exists, because names are compared as
    // given. ARU.KOD is untouched by the changes below and has to be found both times.
    const Probe probes[] = {
        {"BONUSZ", nullptr, true, false},      {"UJTABLA", nullptr, false, true},
        {"bonusz", nullptr, false, false},     {"ARU", "UTBESZAR", true, false},
        {"SZ_RAKTAR", "GPSHELY", false, true}, {"ARU", "KOD", true, true},
    };
    // Without a column the table itself is probed. For a missing column ColumnInfo has to
    // overwrite the preset -1 with 0 and set the type to "nil".
    auto probe = [this](const Probe& p) {
        if (!p.column) return td.TableExists(p.table);
        int length = -1;
        bool notNull = true;
        std::string type;
        bool exists = td.ColumnInfo(p.table, p.column, length, notNull, type);
        if (!exists) {
            EXPECT_EQ(length, 0);
            EXPECT_EQ(type, "nil");
        }
        return exists;
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(p.table) + "." + (p.column ? p.column : ""));
        EXPECT_EQ(probe(p), p.before);
    }
    ddl("DROP TABLE BONUSZ");
    ddl("CREATE TABLE UJTABLA (KOD INTEGER)");
    ddl("ALTER TABLE ARU DROP UTBESZAR");
    ddl("ALTER TABLE SZ_RAKTAR ADD GPSHELY VARCHAR(30)");
    // The same td answers again without reconnecting, so an answer remembered from the first round
    // would fail here.
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(p.table) + "." + (p.column ? p.column : "") + " after");
        EXPECT_EQ(probe(p), p.after);
    }
    EXPECT_TRUE(td.HasTable("UJTABLA"));
}

// A query user's own table is his work: the program never takes it for one it looks for.
TEST_F(SchemaTest, TablesOfAQueryUserAreNoneTheProgramFinds) {
    // TMPSAJAT is created through the connection for typed statements, TMPPROGRAM through exec.
    // Both exist afterwards, so the differing answers depend on whose table it is, not on whether
    // it is there.
    td.UserRights = "W";
    core::TypedStatementConnection(td).executeImmediate("CREATE TABLE TMPSAJAT (X INTEGER)");
    exec("CREATE TABLE TMPPROGRAM (X INTEGER)");
    EXPECT_FALSE(td.TableExists("TMPSAJAT"));
    EXPECT_FALSE(td.HasTable("TMPSAJAT"));
    EXPECT_TRUE(td.TableExists("TMPPROGRAM"));
    core::ForgetTypedStatementConnection(td);
}

TEST_F(SchemaTest, ColumnInfoGivesLengthTypeAndWhetherNullIsRefused) {
    ddl("CREATE DOMAIN T_KOTELEZO AS VARCHAR(5) NOT NULL");
    ddl("CREATE TABLE OSZLOPOK (K T_KOTELEZO, N T_JEL, S SMALLINT, I INTEGER NOT NULL, "
        "D DOUBLE PRECISION, M BLOB SUB_TYPE TEXT)");
    struct Case {
        const char* table;
        const char* column;
        bool exists;
        // Counted in characters for VARCHAR; 0 for the other types listed here and for a column
        // that is not found.
        int length;
        bool notNull;
        // The bare type word, "nil" for a missing column. The next field is the type as a
        // declaration would spell it, "-" when missing: DOUBLE here is DOUBLE PRECISION there.
        const char* type;
        const char* sqlType;
    };
    const Case cases[] = {
        // a domain column declared NOT NULL on the table
        {"FORGFEJ", "BIZONYLAT", true, 7, true, "VARCHAR", "VARCHAR(7)"},
        {"FORGFEJ", "SZAMLASZAM", true, 30, false, "VARCHAR", "VARCHAR(30)"},
        {"OSZLOPOK", "K", true, 5, true, "VARCHAR", "VARCHAR(5)"},  // NOT NULL domain
        {"OSZLOPOK", "N", true, 1, false, "VARCHAR", "VARCHAR(1)"},
        {"OSZLOPOK", "S", true, 0, false, "SMALLINT", "SMALLINT"},
        {"OSZLOPOK", "I", true, 0, true, "INTEGER", "INTEGER"},
        {"OSZLOPOK", "D", true, 0, false, "DOUBLE", "DOUBLE PRECISION"},
        {"OSZLOPOK", "M", true, 0, false, "BLOB", "BLOB"},
        {"OSZLOPOK", "NINCS", false, 0, false, "nil", "-"},
        // ColumnInfo takes the names as given, ColumnSqlType upper-cases them
        {"forgfej", "szamlaszam", false, 0, false, "nil", "VARCHAR(30)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        int length = -1;
        // Starts as the opposite of the expected value, so ColumnInfo has to write it in each
        // case, for a missing column too.
        bool notNull = !c.notNull;
        std::string type;
        EXPECT_EQ(td.ColumnInfo(c.table, c.column, length, notNull, type), c.exists);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(notNull, c.notNull);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(td.ColumnSqlType(c.table, c.column), c.sqlType);
    }
    EXPECT_TRUE(td.DomainNotNull("T_KOTELEZO"));
    EXPECT_FALSE(td.DomainNotNull("T_JEL"));
    // An unknown domain gives false, the same answer as a domain that allows null.
    EXPECT_FALSE(td.DomainNotNull("T_NINCS"));
}

TEST_F(SchemaTest, PrimaryKeyFieldsFallBackOnTheLeadingColumns) {
    ddl("CREATE TABLE KULCSNELKUL (A VARCHAR(5), B VARCHAR(5), C INTEGER)");
    struct Case {
        const char* table;
        // The count goes in as the number of leading columns to take when the table has no primary
        // key, and comes out as the number of fields listed. KULCSNELKUL with 2 gives "A,B", with
        // 0 an empty list; FORGSOR gives the 4 columns of its key although 0 went in.
        int given;
        const char* fields;
        int count;
    };
    for (const Case& c : {Case{"FORGSOR", 0, "TIPUS,BIZONYLAT,VERZIO,TETELSOR", 4},
                          Case{"KULCSNELKUL", 2, "A,B", 2}, Case{"KULCSNELKUL", 0, "", 0}}) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.given));
        int count = c.given;
        std::string fields = "régi";
        td.PrimaryKeyFields(c.table, count, fields);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(count, c.count);
    }
    int count = 2;
    std::string fields;
    // A text that is more than a table name raises an error instead of giving an empty list.
    EXPECT_THROW(td.PrimaryKeyFields("KULCSNELKUL; DROP TABLE UGYFEL", count, fields),
                 db::DatabaseError);
}

TEST_F(SchemaTest, WithAnotherDriverTablesAreProbedByReadingThem) {
    // Only the driver name changes; the connection stays the same, so the tables to be found are
    // still those of the fixture.
    td.DbDriverName = "ODBC";
    EXPECT_TRUE(td.TableExists("FORGFEJ"));
    EXPECT_FALSE(td.TableExists("NINCSILYEN"));
    // Here a bad name gives false rather than an exception. The six customers counted next show
    // that the DELETE behind the semicolon never ran.
    EXPECT_FALSE(td.TableExists("FORGFEJ; DELETE FROM UGYFEL"));
    EXPECT_EQ(column("SELECT COUNT(*) FROM UGYFEL"), Lines{"6"});
    // The key is read from the system tables of Firebird only.
    int count = 2;
    std::string fields;
    td.PrimaryKeyFields("FORGFEJ", count, fields);
    // The 2 that went in comes back as 0, so with another driver the leading columns are not taken
    // either.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(fields, "");
}

TEST_F(SchemaTest, RequiredAndForeignKeyFieldsAddWhatTheListDoesNotHold) {
    std::string fields = "ARUKOD";
    td.RequiredAndForeignKeyFields("FORGVEG", fields);
    // A set leaves the order of the added names open.
    std::set<std::string> names;
    std::stringstream list(fields);
    for (std::string name; std::getline(list, name, ',');) names.insert(name);
    // KOD is required too, but "ARUKOD" already holds the text "KOD".
    EXPECT_EQ(names, (std::set<std::string>{"ARUKOD", "TIPUS", "BIZONYLAT", "VERZIO"}));
    EXPECT_EQ(fields.find(",KOD"), std::string::npos);
}

TEST_F(SchemaTest, AppendColumnDefsDeclaresTheChosenColumnsOfAWorkTable) {
    ddl("ALTER TABLE UGYFEL ADD FELVETTE TIMESTAMP");
    db::Query create(td.db1);
    // The statement already holds its opening line and a first column, so each definition added
    // later begins with a comma. The closing parenthesis is left to the caller.
    create.SQL().Assign({"CREATE TABLE TMP_VNT_PROBA (", "KOD VARCHAR(7)"});
    std::string select = "régi", defs = "régi";
    // Lower case, a blank after a comma and a trailing comma are all accepted. FELVETTE exists but
    // is a TIMESTAMP, and it is left out of the statement, the definitions and the select list
    // alike. The old text "régi" is replaced, not extended.
    td.AppendColumnDefs("nev, szorzo,ID,FELVETTE,", "UGYFEL", select, defs, create);
    EXPECT_EQ(create.SQL().lines(), (Lines{"CREATE TABLE TMP_VNT_PROBA (", "KOD VARCHAR(7)",
                                           ", NEV varchar(60)", ", SZORZO Float", ", ID Integer"}));
    EXPECT_EQ(defs, ", NEV varchar(60), SZORZO Float, ID Integer");
    EXPECT_EQ(select, ",UGYFEL.NEV,UGYFEL.SZORZO,UGYFEL.ID");
    create.SQL().Add(")");
    ddl(create.SQL().Text());
    // The select list begins with a comma so that it can follow KOD. Its columns stand in the
    // order of the definitions, which an INSERT without a column list depends on.
    exec("INSERT INTO TMP_VNT_PROBA SELECT KOD" + select + " FROM UGYFEL");
    EXPECT_EQ(column("SELECT NEV FROM TMP_VNT_PROBA WHERE KOD = 'V000003'"), Lines{"Kovács János"});

    // Nothing chosen leaves everything as it was; a name that is no column name is refused.
    td.AppendColumnDefs("", "UGYFEL", select, defs, create);
    EXPECT_EQ(defs, ", NEV varchar(60), SZORZO Float, ID Integer");
    EXPECT_THROW(td.AppendColumnDefs("NEV FROM UGYFEL; --", "UGYFEL", select, defs, create),
                 db::DatabaseError);
}

TEST_F(SchemaTest, TheSharedDocumentDatasetsShowNumbersInFull) {
    ddl("ALTER TABLE FORGFEJ ALTER SZAMLASZAM TYPE VARCHAR(40)");
    // The document numbers take the width the connection read for them.
    td.DocNumberWidth = 10;
    // DocNumberWidth is set before the query opens. BIZONYLAT is only 7 wide in the table, so the
    // 10 expected below can come from nowhere else, while SZAMLASZAM keeps the 40 of its altered
    // column.
    Td::OpenQueryParams(td.q_forgfej, {"tipus", "bizonylat", "verzio"}, false, {"EBN", "x", 1});
    for (const char* name : {"SZAMLASZAM", "BIZONYLAT", "STORNOBIZ", "ELOLEGSZLA"}) {
        SCOPED_TRACE(name);
        const db::Field& field = td.q_forgfej.FieldByName(name);
        const int width = std::string(name) == "SZAMLASZAM" ? 40 : 10;
        EXPECT_EQ(field.Size(), width);
        EXPECT_EQ(field.DisplayWidth(), width);
    }
    Td::OpenQueryParams(td.q_forgveg, {"tipus", "bizonylat", "verzio"}, false, {"EBN", "x", 1});
    EXPECT_EQ(td.q_forgveg.FieldByName("BIZONYLAT").DisplayWidth(), 10);
}

TEST(SqlNames, OnlyPlainNamesPass) {
    // Digits, underscores and dollar signs are fine after a leading letter.
    for (const char* name : {"UGYFEL", "TMP_VNT_230101120000000", "RDB$RELATIONS", "a1"})
        EXPECT_TRUE(core::isPlainSqlName(name)) << name;
    // Refused are an empty name, a digit or underscore in front, blanks, separators, quotes, an
    // accented letter, and the last name for its length of 32 characters.
    for (const char* name : {"", "1A", "_A", "UGYFEL U", "A;B", "A--", "\"A\"", "ÁRU",
                             "A23456789012345678901234567890AB"})
        EXPECT_FALSE(core::isPlainSqlName(name)) << name;
}

}  // namespace
