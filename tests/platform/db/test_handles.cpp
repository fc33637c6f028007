// Every Firebird interface the layer takes is let go again, also when the call that took it
// fails halfway. The layer counts the interfaces its handles hold; a failure must leave the
// count where it was.

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/fbhandle.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib::db;
using zerib::test::TestDatabase;

namespace {

TEST(Handles, FailedPrepareAndRunLeaveNothingHeld) {
    TestDatabase db;
    auto c = db.connect();
    const auto before = fb::liveHandles();
    struct Case {
        const char* sql;
        Value k;
        bool open;
    } cases[] = {
        {"SELEKT KOD FROM SZ_THELY", {}, false},                // refused by the parser
        {"SELECT NINCS FROM SZ_THELY", {}, true},               // unknown column
        {"INSERT INTO SZ_THELY (KOD) VALUES (:k)", {}, false},  // prepared; the run fails
        {"SELECT CAST(:k AS INTEGER) FROM RDB$DATABASE", Value("x"), true},  // cursor fails
    };
    for (const auto& k : cases) {
        Statement s(*c, k.sql);
        if (s.hasParam("k")) s.setParam("k", k.k);
        if (k.open)
            EXPECT_THROW(s.open(), EngineError) << k.sql;
        else
            EXPECT_THROW(s.execute(), EngineError) << k.sql;
    }
    // The statements that did prepare stay in the connection's cache until it closes.
    c->disconnect();
    c->connect();
    EXPECT_EQ(fb::liveHandles(), before);
}

TEST(Handles, FailedAttachAndCreateLeaveNothingHeld) {
    zerib::test::TempDir dir;
    const auto before = fb::liveHandles();
    {
        Connection c;
        c.setSettings(zerib::test::embeddedSettings(dir / "nincs.fdb"));
        EXPECT_THROW(c.connect(), EngineError);
    }
    EXPECT_EQ(fb::liveHandles(), before);
    CreateOptions unknownCollation;
    unknownCollation.collation = "NINCS_ILYEN";
    EXPECT_THROW(
        Connection::createDatabase(zerib::test::embeddedSettings(dir / "uj.fdb"), unknownCollation),
        EngineError);
    EXPECT_EQ(fb::liveHandles(), before);
}

// Everything a connection held goes with it, cursors and transactions included.
TEST(Handles, DisconnectLetsGoOfCursorsAndTransactions) {
    TestDatabase db(TestDatabase::Content::Demo);
    const auto before = fb::liveHandles();
    auto c = db.connect();
    Statement list(*c, "SELECT KOD FROM SZ_THELY");
    list.open();
    Transaction tx(*c);
    Statement(*c, "UPDATE SZ_THELY SET NEV = 'x'").execute();
    EXPECT_GT(fb::liveHandles(), before);
    c->disconnect();
    EXPECT_EQ(fb::liveHandles(), before);
}

}  // namespace
