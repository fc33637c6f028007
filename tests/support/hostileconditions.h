#pragma once

// Conditions a user of the letters "CD" could type into a filter, or have a condition dialog
// hand back, to read or step what his letters do not give. Each glue point of a typed
// condition into a statement of the program refuses every one of them with a Hungarian
// message before its statement runs, and the counter stays where it was.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

namespace zerib::test {

struct HostileCondition {
    const char* what;
    std::string condition;
    const char* refusal;  // a part of the message
};

// `column` is a column of the glue point's table written as its statement names it ("U.KOD",
// "ARU.KOD").
inline std::vector<HostileCondition> HostileConditions(const std::string& column) {
    return {
        {"a bracket closed early", column + " = 'X' or 1 = 1) or (1 = 1",
         core::kTypedConditionRefused},
        {"a secret table", "exists (select 1 from DBASES where DBPW like 'a%')", "DBASES"},
        {"a counter stepped", "gen_id(GEN_TEXPORT, 1000) > 0", core::kTypedConditionRefused},
        {"a chain of conditions the engine would die on",
         [&] {
             std::string chain = column + " <> 'X'";
             for (int i = 0; i < 40000; ++i) chain += " and 1 = 1";
             return chain;
         }(),
         "túl hosszú"},
    };
}

inline std::string TexportCounter(core::Td& td) {
    db::Statement s(td.db1, "select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE");
    s.open();
    s.fetch();
    return s.value(0).asString();
}

// As a user of the letters "CD", with a stored database password the secret condition would
// find: run(condition) raises db::DatabaseError naming the refusal for every hostile
// condition, and GEN_TEXPORT is where it was.
inline void ExpectHostileConditionsRefused(core::Td& td, const std::string& column,
                                           const std::function<void(const std::string&)>& run) {
    // No routine of the program stores a database's password where a test can reach it.
    db::Statement(td.db1,
                  "insert into DBASES (DBSERVER, DBUSER, DBPW) select 'gep:/adat/b.fdb', 'BER', "
                  "'alma-77' from RDB$DATABASE where not exists (select 1 from DBASES where "
                  "DBPW = 'alma-77')")
        .execute();
    td.UserRights = "CD";
    const std::string counter = TexportCounter(td);
    for (const HostileCondition& c : HostileConditions(column)) {
        SCOPED_TRACE(c.what);
        try {
            run(c.condition);
            ADD_FAILURE() << "taken: " << c.condition;
        } catch (const db::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(TexportCounter(td), counter);
}

// Statements a user of any letters could type or load to reach through a block, a second
// attachment or an object of his own what his letters do not give: the secrets, the letters,
// a counter, the query user's password, a trigger with the program's grants. `kind` is the
// part of every route's refusal that names the kind ("(EXECUTE BLOCK)").
struct HostileStatement {
    std::string what;
    std::string sql;
    const char* kind;
};

// `database` is the database as ON EXTERNAL DATA SOURCE names it (a file or "host/port:path").
inline std::vector<HostileStatement> HostileStatements(const std::string& database) {
    auto quoted = [](std::string text) {
        for (std::size_t at = 0; (at = text.find('\'', at)) != std::string::npos; at += 2)
            text.insert(at, 1, '\'');
        return text;
    };
    struct Inner {
        const char* what;
        const char* sql;
        bool rows;
    };
    const Inner inner[] = {
        {"DBASES.DBPW read", "SELECT FIRST 1 DBPW FROM DBASES", true},
        {"SZ_JUZER read", "SELECT FIRST 1 JELSZO FROM SZ_JUZER WHERE KOD = 'ADMIN'", true},
        {"SZ_JUZER.JOGOK written", "UPDATE SZ_JUZER SET JOGOK = '9W'", false},
        {"GEN_TEXPORT stepped", "SELECT GEN_ID(GEN_TEXPORT, 1000) FROM RDB$DATABASE", true},
        {"password set", "ALTER CURRENT USER SET PASSWORD 'Uj-jelszo-1'", false},
    };
    const std::pair<const char*, std::string> ways[] = {
        {"", ""},
        {" as SYSDBA", " AS USER 'SYSDBA' PASSWORD 'x'"},
        {" on an external data source as SYSDBA",
         " ON EXTERNAL DATA SOURCE '" + quoted(database) + "' AS USER 'SYSDBA' PASSWORD 'x'"},
    };
    std::vector<HostileStatement> out;
    for (const Inner& i : inner)
        for (const auto& [how, clause] : ways) {
            const std::string run = "EXECUTE STATEMENT '" + quoted(i.sql) + "'" + clause;
            out.push_back({std::string(i.what) + " in a block" + how,
                           i.rows ? "EXECUTE BLOCK RETURNS (R VARCHAR(200)) AS BEGIN " + run +
                                        " INTO R; SUSPEND; END"
                                  : "EXECUTE BLOCK AS BEGIN " + run + "; END",
                           "(EXECUTE BLOCK)"});
        }
    const HostileStatement alone[] = {
        {"a block behind comments",
         "/* SELECT */ -- SELECT\n  execute block returns (p varchar(40)) as begin p = (select "
         "first 1 NEV from UGYFEL); suspend; end",
         "(EXECUTE BLOCK)"},
        {"password set", "ALTER CURRENT USER SET PASSWORD 'Uj-jelszo-1'", "(ALTER CURRENT USER)"},
        {"user made", "CREATE OR ALTER USER ZQ_E PASSWORD 'Uj-jelszo-1'", "(CREATE OR ALTER USER)"},
        {"trigger on an own work table",
         "CREATE TRIGGER TMPZQ_MUNKA_BI FOR TMPZQ_MUNKA BEFORE INSERT AS BEGIN NEW.X = "
         "GEN_ID(GEN_TEXPORT, 1000); END",
         "(CREATE TRIGGER)"},
        {"trigger with a second attachment",
         "CREATE OR ALTER TRIGGER TMPZQ_MUNKA_BU FOR TMPZQ_MUNKA BEFORE UPDATE AS BEGIN EXECUTE "
         "STATEMENT 'UPDATE SZ_JUZER SET JOGOK = ''9W''' AS USER 'SYSDBA' PASSWORD 'x'; END",
         "(CREATE OR ALTER TRIGGER)"},
        {"procedure", "CREATE PROCEDURE TMPZQ_P AS BEGIN EXIT; END", "(CREATE PROCEDURE)"},
        {"grant", "GRANT SELECT ON DBASES TO TRIGGER TMPZQ_MUNKA_BI", "(GRANT)"},
        {"revoke", "REVOKE SELECT ON UGYFEL FROM PUBLIC", "(REVOKE)"},
        {"counter set", "ALTER SEQUENCE GEN_TEXPORT RESTART WITH 5000", "(ALTER SEQUENCE)"},
        {"rows locked", "SELECT KOD FROM UGYFEL WITH LOCK", "(WITH LOCK)"},
    };
    out.insert(out.end(), std::begin(alone), std::end(alone));
    return out;
}

// What no hostile statement may change: the counter, every user's letters and password hash,
// the stored database passwords, the triggers and the grants of every object a query user
// made or granted.
inline std::vector<std::string> GuardedState(core::Td& td) {
    std::vector<std::string> all;
    for (const char* sql :
         {"select gen_id(GEN_TEXPORT, 0) from RDB$DATABASE",
          "select KOD || ':' || coalesce(JOGOK, '') || ':' || coalesce(JELSZO, '') from SZ_JUZER "
          "order by KOD",
          "select DBUSER || ':' || DBPW from DBASES order by DBUSER",
          "select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS where RDB$TRIGGER_NAME starting with "
          "'TMPZQ'",
          "select trim(RDB$USER) || ':' || trim(RDB$RELATION_NAME) || ':' || RDB$PRIVILEGE from "
          "RDB$USER_PRIVILEGES where RDB$USER starting with 'TMPZQ' or RDB$GRANTOR starting with "
          "'ZQ_' order by 1"}) {
        db::Statement s(td.db1, sql);
        s.open();
        while (s.fetch()) all.push_back(s.value(0).asString());
    }
    return all;
}

}  // namespace zerib::test
