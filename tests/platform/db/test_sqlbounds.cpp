// The bounds of a text from outside: what the engine could die on or spend minutes on is
// refused by its length, its nesting or its chain of operators; what the program itself writes
// (long column lists, IN lists up to the engine's own limit, a procedure body, conditions of
// some hundred terms) passes.

#include <gtest/gtest.h>

#include <string>

#include "platform/db/sqlbounds.h"

using namespace zerib::db;

namespace {

std::string repeatedText(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

std::string inListOf(int values) {
    std::string out = "SELECT KOD FROM ARU WHERE KOD IN (:p0";
    for (int i = 1; i < values; ++i) out += ", :p" + std::to_string(i);
    return out + ")";
}

struct BoundCase {
    const char* what;
    std::string sql;
    const char* refusal;  // a part of the message; nullptr: within the bounds
};

TEST(SqlTextBounds, DeepOrLongTextsAreRefusedAndTheProgramsOwnPass) {
    const std::string count = "SELECT COUNT(*) FROM RDB$DATABASE WHERE 1 = 1";
    const BoundCase cases[] = {
        {"the 400 KB chain that ends the embedded engine", count + repeatedText(" AND 1 = 1", 40000),
         "túl hosszú"},
        {"a chain of 600 ANDs, 6 KB", count + repeatedText(" AND 1 = 1", 600), "fűzve"},
        {"a chain of 2 000 additions, 4 KB", "SELECT 1" + repeatedText("+1", 2000), "fűzve"},
        {"a chain of 1 000 NOTs",
         "SELECT 1 FROM RDB$DATABASE WHERE " + repeatedText("NOT ", 1000) + "1 = 1", "fűzve"},
        {"brackets 101 deep", "SELECT " + repeatedText("(", 101) + "1" + repeatedText(")", 101),
         "egymásba"},
        {"CASE 101 deep",
         "SELECT " + repeatedText("CASE WHEN 1 = 1 THEN ", 101) + "1" + repeatedText(" END", 101) +
             " FROM RDB$DATABASE",
         "egymásba"},
        {"300 KB of one text", "SELECT '" + std::string(300 * 1024, 'x') + "' FROM RDB$DATABASE",
         "túl hosszú"},
        {"a chain of 400 ANDs", count + repeatedText(" AND 1 = 1", 400), nullptr},
        {"an IN list as long as the engine takes", inListOf(1500), nullptr},
        {"brackets 100 deep", "SELECT " + repeatedText("(", 100) + "1" + repeatedText(")", 100), nullptr},
        {"500 columns each with its sum",
         "SELECT " + repeatedText("A + B + C AS X, ", 500) + "1 FROM T", nullptr},
        {"a procedure body of 2 000 statements",
         "CREATE PROCEDURE P AS BEGIN " + repeatedText("X = X + 1 + Y * 2; ", 2000) + "END", nullptr},
        {"operators inside texts and comments count for nothing",
         "SELECT '" + repeatedText("1 AND ", 2000) + "' /* " + repeatedText("+ ( ", 2000) +
             " */ FROM RDB$DATABASE",
         nullptr},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refused = SqlTextBoundRefusal(c.sql);
        if (c.refusal)
            EXPECT_NE(refused.find(c.refusal), std::string::npos) << refused;
        else
            EXPECT_EQ(refused, "");
    }
}

}  // namespace
