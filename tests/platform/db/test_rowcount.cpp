// The rows a statement changed are asked of the engine only when someone reads them; these
// cases pin down that reading them later still gives the run's own count.

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;

namespace {

TEST(RowCount, ReadLaterBelongsToItsOwnRun) {
    TestDatabase db(TestDatabase::Content::Demo);
    auto c = db.connect();
    Statement upd(*c, "UPDATE SZ_THELY SET NEV = NEV WHERE KOD >= :k");
    upd.setParam("k", "01");
    ExecResult both = upd.execute();
    EXPECT_EQ(upd.rowsAffected(), 2);
    EXPECT_EQ(both.rowsAffected(), 2);
    upd.setParam("k", "99");
    ExecResult none = upd.execute();
    EXPECT_EQ(none, 0);
    EXPECT_THROW(both.rowsAffected(), DatabaseError);  // that run is no longer the last

    std::unique_ptr<Statement> gone = std::make_unique<Statement>(*c, "DELETE FROM SZ_RAKTAR");
    ExecResult orphan = gone->execute();
    gone.reset();
    EXPECT_THROW(orphan.rowsAffected(), DatabaseError);

    Statement fresh(*c, "SELECT 1 FROM RDB$DATABASE");
    EXPECT_THROW(fresh.rowsAffected(), DatabaseError);  // nothing has run
}

// A query keeps its last statement for RowsAffected, but DDL meanwhile must not find the
// table in use, and the query may outlive its connection.
TEST(RowCount, QueryCountSurvivesDdlAndTheConnection) {
    TestDatabase db;
    auto c = db.connect();
    c->executeImmediate("CREATE TABLE MUNKA (A INTEGER)");
    c->executeImmediate("INSERT INTO MUNKA VALUES (1)");
    c->executeImmediate("INSERT INTO MUNKA VALUES (2)");
    Query q(*c);
    q.SQL().Add("DELETE FROM MUNKA");
    q.ExecSQL();
    c->executeImmediate("DROP TABLE MUNKA");
    EXPECT_EQ(q.RowsAffected(), 2);

    Query later(*c);
    later.SQL().Add("UPDATE SZ_THELY SET NEV = NEV");
    later.ExecSQL();
    c.reset();
    EXPECT_THROW(later.RowsAffected(), DatabaseError);
}

}  // namespace
