#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;

namespace {

EngineError errorOf(Connection& c, const std::string& sql) {
    try {
        Statement(c, sql).execute();
    } catch (const EngineError& e) {
        return e;
    }
    ADD_FAILURE() << "no error from: " << sql;
    return EngineError({}, 0, "", "");
}

// The translations cut the column from the fourth blank up to the first comma.
std::string columnCut(const std::string& m) {
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) pos = m.find(' ', pos) + 1;
    return m.substr(pos, m.find(',') - pos);
}

// ... and the referencing table from the characters that follow "table ".
std::string tableCut(const std::string& m) {
    auto p = m.find("table ");
    return p == std::string::npos ? std::string() : m.substr(p + 6, 10);
}

TEST(EngineErrors, ConstraintViolationsCarryTheirCodeAndDetails) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto c = db.connect();

    auto dup = errorOf(*c, "INSERT INTO SZ_THELY (KOD, NEV) VALUES ('01', 'Másodszor')");
    EXPECT_EQ(dup.engineCode(), KeyViolation);
    EXPECT_EQ(dup.sqlState(), "23000");

    auto required = errorOf(*c, "INSERT INTO SZ_RAKTAR (KOD) VALUES ('9')");
    EXPECT_EQ(required.engineCode(), RequiredField);
    EXPECT_EQ(columnCut(required.serverMessage()), "NEV") << required.serverMessage();
    EXPECT_EQ(required.tableName(), "SZ_RAKTAR");

    auto missingMaster =
        errorOf(*c, "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY) VALUES ('9', 'x', '77')");
    EXPECT_EQ(missingMaster.engineCode(), MasterRecord);
    EXPECT_EQ(tableCut(missingMaster.serverMessage()).substr(0, 9), "SZ_RAKTAR")
        << missingMaster.serverMessage();

    auto referenced = errorOf(*c, "DELETE FROM SZ_THELY WHERE KOD = '01'");
    EXPECT_EQ(referenced.engineCode(), MasterRecord);
    EXPECT_EQ(referenced.tableName(), "SZ_RAKTAR");  // the table that still refers to the row
    EXPECT_EQ(tableCut(referenced.serverMessage()).substr(0, 9), "SZ_RAKTAR");
}

TEST(EngineErrors, OtherServerErrorsAndCheckConstraints) {
    TestDatabase db;
    auto c = db.connect();
    auto unknown = errorOf(*c, "SELECT NINCS FROM SZ_THELY");
    EXPECT_EQ(unknown.engineCode(), ServerSqlError);
    EXPECT_EQ(unknown.sqlCode(), -206);
    // The second line is what the translation of an unknown column shows.
    auto eol = unknown.serverMessage().find('\n');
    ASSERT_NE(eol, std::string::npos);
    EXPECT_NE(unknown.serverMessage().find("NINCS"), std::string::npos);
    EXPECT_FALSE(unknown.isConnectionLost());

    c->executeImmediate("CREATE TABLE ELLENOR (A INTEGER CHECK (A > 0))");
    auto check = errorOf(*c, "INSERT INTO ELLENOR VALUES (-1)");
    EXPECT_EQ(check.engineCode(), ServerSqlError);
    EXPECT_NE(check.serverMessage().find("CHECK"), std::string::npos) << check.serverMessage();
}

}  // namespace
