#pragma once

// Conditions a user of the letters "CD" could type into a filter, or have a condition dialog
// hand back, to read or step what his letters do not give. Each glue point of a typed
// condition into a statement of the program refuses every one of them with a Hungarian
// message before its statement runs, and the counter stays where it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>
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

}  // namespace zerib::test
