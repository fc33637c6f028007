/*
 * Two tables of texts drive two pure text functions, with no database involved.
 * parseNamedParameters turns :name into ? and tells which name each marker stands for;
 * splitSqlScript cuts a script at its terminators and keeps the line each statement starts on.
 * Both have to step over quoted texts, comments and Q literals, so most rows place a colon or a
 * terminator inside one of these. A row's label becomes the name of its test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/db/script.h"
#include "platform/db/sqlparams.h"

using zerib::db::parseNamedParameters;
using zerib::db::splitSqlScript;

namespace {

struct Case {
    const char* label;
    const char* text;
    const char* sql;
    // Upper case, without repeats, in the order of first appearance.
    std::vector<std::string> names;
    // One entry per marker, an index into names. For ":Kod, :b ... :KOD" the names are KOD and B,
    // and the markers read {0, 1, 0}.
    std::vector<std::size_t> positions;
};

class NamedParameters : public ::testing::TestWithParam<Case> {};

TEST_P(NamedParameters, AreTurnedIntoMarkers) {
    const Case& c = GetParam();
    auto p = parseNamedParameters(c.text);
    EXPECT_EQ(p.sql, c.sql);
    EXPECT_EQ(p.names, c.names);
    EXPECT_EQ(p.positions, c.positions);
}

// Labels must be unique and made of letters, digits and underscores, as gtest builds test names
// from them. A text that never closes its quote runs to the end, so the :x in it stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, NamedParameters,
    ::testing::Values(
        Case{"plain",
             "SELECT * FROM CEG WHERE MIKORTOL <= :mikortol",
             "SELECT * FROM CEG WHERE MIKORTOL <= ?",
             {"MIKORTOL"},
             {0}},
        Case{"repeat_any_case",
             "select :Kod, :b from x where a = :KOD",
             "select ?, ? from x where a = ?",
             {"KOD", "B"},
             {0, 1, 0}},
        Case{"colon_in_single_quotes",
             "select ':nem' , :igen from x",
             "select ':nem' , ? from x",
             {"IGEN"},
             {0}},
        Case{"colon_in_double_quotes",
             "where A=\"12:30\" and B=:b",
             "where A=\"12:30\" and B=?",
             {"B"},
             {0}},
        Case{"doubled_quote_inside_text",
             "where A='it''s :x' and B=:b",
             "where A='it''s :x' and B=?",
             {"B"},
             {0}},
        Case{"line_comment", "select :a -- :b\nfrom x", "select ? -- :b\nfrom x", {"A"}, {0}},
        Case{"block_comment", "select /* :b */ :a from x", "select /* :b */ ? from x", {"A"}, {0}},
        Case{"q_literal", "select Q'{:b}' , :a from x", "select Q'{:b}' , ? from x", {"A"}, {0}},
        Case{"union_parts",
             "select a from x where d=:d union select a from y where d=:D",
             "select a from x where d=? union select a from y where d=?",
             {"D"},
             {0, 0}},
        Case{"time_literal_and_rdb_names",
             "select RDB$RELATION_NAME from RDB$RELATIONS",
             "select RDB$RELATION_NAME from RDB$RELATIONS",
             {},
             {}},
        Case{"unterminated_text", "select 'abc :x", "select 'abc :x", {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- scripts

struct ScriptCase {
    const char* label;
    const char* text;
    std::vector<std::pair<int, std::string>> statements;  // starting line and text
};

class SqlScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SqlScripts, SplitIntoStatementsWithTheirLines) {
    const ScriptCase& c = GetParam();
    std::vector<std::pair<int, std::string>> got;
    for (const auto& s : splitSqlScript(c.text)) got.emplace_back(s.line, s.sql);
    EXPECT_EQ(got, c.statements);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SqlScripts,
    ::testing::Values(
        ScriptCase{
            "quotes_and_comments_keep_their_terminators",
            "/* a;\n b */\nINSERT INTO T VALUES ('it''s; ok', \"x;\"); -- c;\n"
            "SELECT 1 FROM A /* d; */;",
            {{3, "INSERT INTO T VALUES ('it''s; ok', \"x;\")"}, {4, "SELECT 1 FROM A /* d; */"}}},
        ScriptCase{"q_literal_keeps_its_quote_and_terminator",
                   "INSERT INTO T VALUES (Q'{it's;}');\nSELECT 1 FROM A;",
                   {{1, "INSERT INTO T VALUES (Q'{it's;}')"}, {2, "SELECT 1 FROM A"}}},
        ScriptCase{"terminator_longer_than_one_character",
                   "SET TERM !! ;\nCREATE PROCEDURE P AS BEGIN X = 1; END!!\nSET TERM ; !!\n"
                   "SELECT 2 FROM B;",
                   {{2, "CREATE PROCEDURE P AS BEGIN X = 1; END"}, {4, "SELECT 2 FROM B"}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
