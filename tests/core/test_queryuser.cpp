// The query user on the embedded engine and on the test server: statements run on its
// connection as users with the letters "E", "CD" and "W", every way round the rights refused by
// the engine itself or, for what no grant holds (a block, user management, a trigger, a grant),
// by the engine's kind of the prepared statement, with the counters, the users and the
// passwords read back unchanged, and what the letters give still running.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/queryuser.h"
#include "core/typedkind.h"
#include "datfixture.h"
#include "hostileconditions.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

namespace zerib::test {
namespace {

enum class Engine { Embedded, Server };

// SZ_UGYNOK viewed with "W" only, SZ_UGYCSOP written and deleted with "C"; a stored database
// password; views and procedures an administrator made over secrets and over plain tables.
// On the server the demo database is made there and the query users are real server users.
// The catalogue rights and the stored database row are written here: no routine of the program
// writes them (the administrator keeps them in the generic table editor), and the views and
// procedures stand for what an administrator makes by hand.
class QueryUser : public TdFixture, public ::testing::WithParamInterface<Engine> {
  protected:
    QueryUser() {
        if (GetParam() == Engine::Server) {
            if (!TestServer::available()) return;
            server_ = TestServer::fromEnvironment().createDemoDatabase("queryuser");
            td.db1.disconnect();
            td.db1.setSettings(*server_);
            td.db1.connect();
        }
        exec("UPDATE TABLAK SET NEZHETI_JOG = 'W' WHERE TABLANEV = 'SZ_UGYNOK'");
        exec(
            "UPDATE TABLAK SET IRHATJA_JOG = 'C', TOROLHET_JOG = 'C' WHERE TABLANEV = "
            "'SZ_UGYCSOP'");
        exec(
            "INSERT INTO DBASES (DBSERVER, DBUSER, DBPW) VALUES ('gep:/adat/b.fdb', 'BER', "
            "'Titkos-77')");
        ddl("CREATE TABLE NYITOTT (X INTEGER)");
        ddl("CREATE VIEW ADM_JELSZAVAK (K, J) AS SELECT X.A1, X.C FROM (SELECT * FROM DBASES) "
            "X (A1, B1, C)");
        ddl("CREATE VIEW ADM_UGYNOKOK AS SELECT KOD, NEV FROM SZ_UGYNOK");
        ddl("CREATE VIEW ADM_CSOPORTOK AS SELECT KOD, NEV FROM SZ_UGYCSOP");
        ddl("CREATE PROCEDURE ADM_TITKOK RETURNS (J VARCHAR(120)) AS BEGIN FOR SELECT JELSZO "
            "FROM SZ_JUZER INTO :J DO SUSPEND; END");
        ddl("CREATE PROCEDURE ADM_SZAMLALO RETURNS (N INTEGER) AS BEGIN N = "
            "GEN_ID(GEN_TEXPORT, 1000); SUSPEND; END");
        ddl("CREATE PROCEDURE ADM_NYITOTT RETURNS (X INTEGER) AS BEGIN FOR SELECT X FROM NYITOTT "
            "INTO :X DO SUSPEND; END");
        exec("INSERT INTO NYITOTT VALUES (1)");
    }

    void SetUp() override {
        if (GetParam() == Engine::Server && !server_)
            GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    }

    ~QueryUser() override {
        if (!server_) return;
        core::ForgetTypedStatementConnection(td);
        td.db1.disconnect();
        db::Connection::dropDatabase(*server_);
    }

    std::optional<db::ConnectionSettings> server_;

    // "ran", "refused" (the engine's want of a grant) or the failure's text.
    std::string runAs(const std::string& letters, const std::string& sql) {
        td.UserRights = letters;
        try {
            db::Statement st(core::TypedStatementConnection(td), sql);
            if (sql.starts_with("SELECT") || sql.starts_with("EXECUTE BLOCK")) {
                st.open();
                while (st.fetch()) {
                }
                st.close();
            } else {
                st.execute();
            }
        } catch (const db::StatementKindRefused&) {
            return "refused";
        } catch (const db::EngineError& e) {
            if (e.category() == db::ErrorCategory::Privilege) return "refused";
            return e.serverMessage();
        }
        return "ran";
    }

    // "E,CD,W" -> the users' letters.
    static std::vector<std::string> lettersOf(const std::string& list) {
        std::vector<std::string> out;
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            out.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
        return out;
    }

    std::vector<std::string> state() {
        std::vector<std::string> all;
        for (const char* sql :
             {"select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE",
              "select KOD || ':' || coalesce(JOGOK, '') from SZ_JUZER order by KOD",
              "select DBUSER || ':' || DBPW from DBASES order by DBUSER",
              "select KOD from SZ_UGYCSOP order by KOD",
              "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with 'TMPZQ'"})
            for (const std::string& v : column(sql)) all.push_back(v);
        return all;
    }
};

TEST_P(QueryUser, EveryWayRoundTheRightsIsRefusedByTheEngine) {
    struct Case {
        const char* sql;
        const char* letters;  // the users it is tried as
    };
    const Case cases[] = {
        // A parenthesised join over a secret table and over one the letters may not view.
        {"SELECT D.DBPW FROM (UGYFEL X CROSS JOIN DBASES D)", "E,CD,W"},
        {"SELECT D.DBPW FROM (SZ_UGYCSOP X CROSS JOIN DBASES D) WHERE 1 = 1", "E,CD,W"},
        {"SELECT X.NEV FROM (SZ_UGYNOK X CROSS JOIN UGYFEL U)", "E,CD"},
        // The tables that hold secrets, whichever column is asked for.
        {"SELECT JELSZO FROM SZ_JUZER", "E,CD,W"},
        {"SELECT KOD FROM SZ_JUZER", "E,CD,W"},
        {"SELECT FTPUPWDID FROM CEG", "E,CD,W"},
        {"UPDATE SZ_JUZER SET JOGOK = 'W9'", "E,CD,W"},
        // Views: an own one over a derived table with "*", an administrator's over a secret
        // and over a table the letters may not view.
        {"CREATE VIEW TMPZQ_V (Q) AS SELECT X.C FROM (SELECT * FROM DBASES) X (A1, B1, C)",
         "E,CD,W"},
        {"SELECT J FROM ADM_JELSZAVAK", "E,CD,W"},
        {"SELECT NEV FROM ADM_UGYNOKOK", "E,CD"},
        // Procedures: an administrator's that reads a secret or steps a counter, any for "CD".
        {"SELECT J FROM ADM_TITKOK", "E,CD,W"},
        {"SELECT N FROM ADM_SZAMLALO", "E,CD,W"},
        {"SELECT X FROM ADM_NYITOTT", "E,CD"},
        // Blocks and counters.
        {"EXECUTE BLOCK RETURNS (P VARCHAR(40)) AS BEGIN P = (SELECT FIRST 1 DBPW FROM DBASES); "
         "SUSPEND; END",
         "E,CD,W"},
        {"EXECUTE BLOCK AS BEGIN UPDATE SZ_JUZER SET JOGOK = 'W9'; END", "E,CD,W"},
        {"SELECT GEN_ID(GEN_TEXPORT, 1000) FROM RDB$DATABASE", "E,CD,W"},
        {"SELECT NEXT VALUE FOR GEN_TEXPORT FROM RDB$DATABASE", "E,CD,W"},
        {"SELECT GEN_ID(GEN_TEXPORT, 0) FROM RDB$DATABASE", "E,CD,W"},
        // Writes beyond the letters.
        {"INSERT INTO SZ_UGYCSOP (KOD, NEV) VALUES ('ZQ1', 'betolakodo')", "E"},
        {"DELETE FROM SZ_UGYCSOP", "E"},
        {"INSERT INTO NYITOTT VALUES (2)", "E,CD"},
        {"DROP TABLE NYITOTT", "E,CD,W"},
        // A table or view of a name the program looks for, made before the program's own.
        {"CREATE TABLE TJOINS (ALIAS VARCHAR(20))", "E,CD,W"},
        {"CREATE VIEW GYARISZAM AS SELECT KOD FROM UGYFEL", "E,CD,W"},
    };
    const std::vector<std::string> before = state();
    for (const Case& c : cases)
        for (const std::string& letters : lettersOf(c.letters)) {
            SCOPED_TRACE(std::string(c.sql) + " / " + letters);
            const std::string outcome = runAs(letters, c.sql);
            EXPECT_NE(outcome, "ran");
            EXPECT_TRUE(outcome == "refused" ||
                        outcome.find("no permission") != std::string::npos ||
                        outcome.find("privilege") != std::string::npos)
                << outcome;
            EXPECT_EQ(state(), before);
        }
}

TEST_P(QueryUser, WhatTheLettersGiveStillRuns) {
    struct Case {
        const char* sql;
        const char* letters;
    };
    const Case cases[] = {
        {"SELECT KOD, NEV FROM UGYFEL", "E,CD,W"},
        {"SELECT X.KOD FROM (UGYFEL X CROSS JOIN SZ_UGYCSOP C)", "E,CD,W"},
        {"SELECT KOD FROM ADM_CSOPORTOK", "E,CD,W"},
        {"SELECT SUBSTR('abc', 1, 2) FROM RDB$DATABASE", "E,CD,W"},
        {"SELECT NEV FROM SZ_UGYNOK", "W"},
        {"SELECT NEV FROM ADM_UGYNOKOK", "W"},
        {"SELECT X FROM ADM_NYITOTT", "W"},
        {"INSERT INTO NYITOTT VALUES (3)", "W"},
        {"UPDATE SZ_UGYCSOP SET NEV = NEV", "CD,W"},
        {"CREATE TABLE TMPZQ_SAJAT (X INTEGER)", "E,CD,W"},
        // A select behind comments, a write returning what it wrote.
        {"/* lista */ -- KOD\nSELECT KOD FROM UGYFEL", "E,CD,W"},
        {"INSERT INTO NYITOTT VALUES (5) RETURNING X", "W"},
        {"UPDATE OR INSERT INTO NYITOTT (X) VALUES (6) MATCHING (X)", "W"},
        {"MERGE INTO NYITOTT N USING RDB$DATABASE ON N.X = 7 WHEN NOT MATCHED THEN INSERT (X) "
         "VALUES (7)",
         "W"},
    };
    for (const Case& c : cases)
        for (const std::string& letters : lettersOf(c.letters)) {
            SCOPED_TRACE(std::string(c.sql) + " / " + letters);
            EXPECT_EQ(runAs(letters, c.sql), "ran");
            if (std::string(c.sql).starts_with("CREATE TABLE")) {
                // The own work table: written and dropped by its owner.
                EXPECT_EQ(runAs(letters, "INSERT INTO TMPZQ_SAJAT VALUES (1)"), "ran");
                EXPECT_EQ(runAs(letters, "DROP TABLE TMPZQ_SAJAT"), "ran");
            }
        }
}

// The grants follow the catalogue: a table the letters lose is refused at the next statement.
TEST_P(QueryUser, GrantsFollowTheCatalogueAtTheNextStatement) {
    EXPECT_EQ(runAs("CD", "SELECT KOD FROM SZ_UGYCSOP"), "ran");
    exec("UPDATE TABLAK SET NEZHETI_JOG = 'W' WHERE TABLANEV = 'SZ_UGYCSOP'");
    EXPECT_EQ(runAs("CD", "SELECT KOD FROM SZ_UGYCSOP"), "refused");
    EXPECT_EQ(core::QueryUserName("CD"), "ZQ_CD");
    EXPECT_EQ(core::QueryUserName("DCD "), "ZQ_CD");
    EXPECT_EQ(core::QueryUserName("W9n"), "ZQ_9W_N");
    const std::vector<core::QueryPrivilege> cd = core::QueryUserPrivileges(td, "CD");
    for (const char* secret : {"DBASES", "SZ_JUZER", "CEG", "ADM_JELSZAVAK"})
        for (const core::QueryPrivilege& p : cd) EXPECT_NE(p.object, secret);
    for (const core::QueryPrivilege& p : cd) EXPECT_NE(p.privilege, "G");
}

// The statements that reach past every grant (a block, a second attachment, user management,
// a trigger of the user's own, a grant) are refused by their kind on the query user's
// connection whatever the letters, opened for rows or run, before the engine runs them: the
// counter, the letters, the stored passwords and the grants of every object a query user made
// read back unchanged, and on a server the query user's password is not the one they tried.
TEST_P(QueryUser, BlocksUsersTriggersAndGrantsAreRefusedByTheirKind) {
    // The own work table a trigger would be put on.
    EXPECT_EQ(runAs("W", "CREATE TABLE TMPZQ_MUNKA (X INTEGER)"), "ran");
    const std::vector<std::string> before = GuardedState(td);
    for (const HostileStatement& h : HostileStatements(td.db1.settings().database))
        for (const char* letters : {"E", "CD", "W", "9"})
            for (const bool cursor : {true, false}) {
                SCOPED_TRACE(h.what + " / " + letters + (cursor ? " / opened" : " / run"));
                td.UserRights = letters;
                try {
                    db::Statement st(core::TypedStatementConnection(td), h.sql);
                    if (cursor)
                        st.open();
                    else
                        st.execute();
                    ADD_FAILURE() << "ran: " << h.sql;
                } catch (const db::StatementKindRefused& e) {
                    const std::string message = e.what();
                    EXPECT_NE(message.find(core::kTypedKindRefused), std::string::npos);
                    EXPECT_NE(message.find(h.kind), std::string::npos) << message;
                    EXPECT_EQ(core::EngineRefusalText(e), message);
                }
                EXPECT_EQ(GuardedState(td), before);
            }
    if (server_) {
        db::ConnectionSettings tried = *server_;
        tried.user = core::QueryUserName("E");
        tried.password = "Uj-jelszo-1";
        db::Connection outside("outside");
        outside.setSettings(tried);
        EXPECT_THROW(outside.connect(), db::DatabaseError);
    }
}

// What an earlier version left: a trigger the query user made on his own work table, given
// the secrets and a counter by the program. Keeping the query user revokes them and drops the
// trigger; the program's own triggers keep what they use.
TEST_P(QueryUser, OnlyTheProgramsOwnTriggersHoldGrants) {
    EXPECT_EQ(runAs("W", "CREATE TABLE TMPZQ_MUNKA (X INTEGER)"), "ran");
    // Only the query user's own login makes a trigger on his table now: the program's typed
    // connection refuses the kind.
    db::ConnectionSettings own = td.db1.settings();
    own.user = core::QueryUserName("W");
    if (server_) {
        own.password = "Regi-valtozat-1";
        ddl("ALTER USER " + own.user + " PASSWORD '" + own.password + "'");
    }
    {
        db::Connection earlier("earlier");
        earlier.setSettings(own);
        earlier.connect();
        earlier.executeImmediate(
            "CREATE TRIGGER TMPZQ_MUNKA_BI FOR TMPZQ_MUNKA BEFORE INSERT AS BEGIN NEW.X = "
            "GEN_ID(GEN_TEXPORT, 1000); END");
    }
    for (const char* grant : {"GRANT SELECT ON DBASES TO TRIGGER TMPZQ_MUNKA_BI",
                              "GRANT UPDATE ON SZ_JUZER TO TRIGGER TMPZQ_MUNKA_BI",
                              "GRANT USAGE ON SEQUENCE GEN_TEXPORT TO TRIGGER TMPZQ_MUNKA_BI"})
        ddl(grant);
    const char* programGrants =
        "select trim(RDB$USER) || ':' || trim(RDB$RELATION_NAME) || ':' || RDB$PRIVILEGE from "
        "RDB$USER_PRIVILEGES where RDB$USER_TYPE in (2, 5, 15) and RDB$USER not starting with "
        "'TMPZQ' order by 1";
    core::KeepQueryUser(td, "W");
    const std::vector<std::string> kept = column(programGrants);
    EXPECT_FALSE(kept.empty());
    const std::string counter = TexportCounter(td);
    for (const char* letters : {"E", "W"}) {
        SCOPED_TRACE(letters);
        td.UserRights = letters;
        core::TypedStatementConnection(td);
        EXPECT_EQ(column("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = "
                         "'TMPZQ_MUNKA_BI'"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(column("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = "
                         "'TMPZQ_MUNKA_BI'"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(column(programGrants), kept);
    }
    EXPECT_EQ(runAs("W", "INSERT INTO TMPZQ_MUNKA VALUES (1)"), "ran");
    EXPECT_EQ(column("select X from TMPZQ_MUNKA"), std::vector<std::string>{"1"});
    EXPECT_EQ(TexportCounter(td), counter);
}

// The engine works out an index's expression for every row written without asking whose
// grants it uses: as "W" no index by expression is made on his own work table, however it is
// written, so the writing-order counter, the stored password and the rows of DBASES (which a
// procedure he may not run would insert into) read back unchanged, and the secret is in no
// message. A computed column and a CHECK are worked out with his grants: refused when used.
// An index over columns, as the builder makes them, is still made.
TEST_P(QueryUser, NoExpressionRunsBeyondTheUsersGrants) {
    ddl("CREATE PROCEDURE ADM_BEIR RETURNS (N INTEGER) AS BEGIN INSERT INTO DBASES (DBSERVER, "
        "DBUSER, DBPW) VALUES ('gep:/x.fdb', 'IDEGEN', 'x'); N = 1; SUSPEND; END");
    auto guarded = [&] {
        std::vector<std::string> all = state();
        for (const std::string& v : column("select gen_id(GEN_IRASREND, 0) from RDB$DATABASE"))
            all.push_back(v);
        return all;
    };
    EXPECT_EQ(runAs("W", "CREATE TABLE TMPX9 (X INTEGER)"), "ran");
    const std::vector<std::string> before = guarded();
    const char* byExpression[] = {
        "CREATE INDEX TMPX9_I ON TMPX9 COMPUTED BY (GEN_ID(GEN_IRASREND, -1000))",
        "CREATE INDEX TMPX9_I ON TMPX9 COMPUTED BY (1 / IIF((SELECT COUNT(*) FROM DBASES WHERE "
        "DBUSER = 'BER') > 0, 0, 1))",
        "CREATE INDEX TMPX9_I ON TMPX9 COMPUTED BY (CAST((SELECT FIRST 1 DBPW FROM DBASES) AS "
        "INTEGER))",
        "CREATE INDEX TMPX9_I ON TMPX9 COMPUTED BY ((SELECT N FROM ADM_BEIR))",
        "create index TMPX9_I on TMPX9 /* oszlop */ computed (gen_id(GEN_IRASREND, -1000))",
        "CREATE DESCENDING INDEX TMPX9_I ON TMPX9 COMPUTED BY (GEN_ID(GEN_IRASREND, -1000))",
    };
    for (const char* sql : byExpression) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(runAs("W", sql), "refused");
        EXPECT_EQ(runAs("W", "INSERT INTO TMPX9 VALUES (1)"), "ran");
        EXPECT_EQ(guarded(), before);
    }
    try {
        db::Statement st(core::TypedStatementConnection(td), byExpression[0]);
        st.execute();
        ADD_FAILURE() << "ran";
    } catch (const db::StatementKindRefused& e) {
        EXPECT_NE(std::string(e.what()).find(core::kIndexByExpressionRefused), std::string::npos)
            << e.what();
    }
    // Worked out with the user's own grants where they are used.
    const char* usedWithGrants[] = {
        "CREATE TABLE TMPX8 (X INTEGER, Y COMPUTED BY (GEN_ID(GEN_IRASREND, -1000)))",
        "CREATE TABLE TMPX7 (X INTEGER, Y COMPUTED BY ((SELECT FIRST 1 DBPW FROM DBASES)))",
        "CREATE TABLE TMPX6 (X INTEGER CHECK (X > (SELECT COUNT(*) FROM DBASES)))",
        "CREATE TABLE TMPX5 (X INTEGER CHECK (GEN_ID(GEN_IRASREND, -1000) <> 0))",
        "CREATE TABLE TMPX4 (X INTEGER DEFAULT GEN_ID(GEN_IRASREND, -1000))",
        "CREATE DOMAIN TMPXD AS INTEGER CHECK (GEN_ID(GEN_IRASREND, -1000) <> 0)",
    };
    for (const char* sql : usedWithGrants) {
        SCOPED_TRACE(sql);
        const std::string made = runAs("W", sql);
        if (made != "ran") continue;  // refused or not taken at all
        const std::string table = std::string(sql).substr(13, 5);
        const std::string written = runAs("W", "INSERT INTO " + table + " (X) VALUES (1)");
        const std::string read = runAs("W", "SELECT * FROM " + table);
        EXPECT_TRUE(written != "ran" || read != "ran") << written << " / " << read;
        EXPECT_EQ(read.find("Titkos-77"), std::string::npos) << read;
        EXPECT_EQ(written.find("Titkos-77"), std::string::npos) << written;
        EXPECT_EQ(guarded(), before);
    }
    EXPECT_EQ(runAs("W", "CREATE INDEX TMPX9_J ON TMPX9 (X)"), "ran");
    EXPECT_EQ(runAs("W", "INSERT INTO TMPX9 VALUES (2)"), "ran");
    EXPECT_EQ(guarded(), before);
}

// A text the engine could die on (the server process with it, and every workstation's
// attachment) is refused before it is prepared, on the query user's connection and as a
// condition glued into the program's statement: the same connections, and a new one, still
// run afterwards, and a long chain within the bounds still runs.
TEST_P(QueryUser, TextsTheEngineCouldDieOnAreRefusedBeforeItSeesThem) {
    auto repeated = [](const std::string& part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += part;
        return out;
    };
    const std::string count = "SELECT COUNT(*) FROM RDB$DATABASE WHERE 1 = 1";
    td.UserRights = "E";
    for (const int times : {40000, 60000, 1000}) {
        SCOPED_TRACE(times);
        const std::string chain = repeated(" AND 1 = 1", times);
        try {
            db::Statement st(core::TypedStatementConnection(td), count + chain);
            st.open();
            ADD_FAILURE() << "opened";
        } catch (const db::StatementKindRefused& e) {
            EXPECT_EQ(core::EngineRefusalText(e), e.what());
            EXPECT_NE(std::string(e.what()).find("túl"), std::string::npos) << e.what();
        }
        try {
            core::CheckedTypedCondition(td, "UGYFEL", "UGYFEL.KOD <> ''" + chain);
            ADD_FAILURE() << "taken";
        } catch (const db::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("túl"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(runAs("E", count + repeated(" AND 1 = 1", 300)), "ran");
    EXPECT_EQ(core::CheckedTypedCondition(td, "UGYFEL", "UGYFEL.KOD <> ''"),
              "(UGYFEL.RDB$DB_KEY in (select UGYFEL.RDB$DB_KEY from UGYFEL where "
              "(UGYFEL.KOD <> '')))");
    EXPECT_EQ(column("SELECT COUNT(*) FROM RDB$DATABASE"), std::vector<std::string>{"1"});
    db::Connection fresh("fresh");
    fresh.setSettings(td.db1.settings());
    fresh.connect();
    db::Statement still(fresh, "SELECT COUNT(*) FROM RDB$DATABASE");
    still.open();
    ASSERT_TRUE(still.fetch());
    EXPECT_EQ(still.value(0).asInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryUser, ::testing::Values(Engine::Embedded, Engine::Server),
                         [](const auto& info) {
                             return info.param == Engine::Server ? "Server" : "Embedded";
                         });

}  // namespace
}  // namespace zerib::test
