#include <gtest/gtest.h>

#include "platform/db/sqlparams.h"

using zerib::db::parseNamedParameters;

namespace {

struct Case {
    const char* label;
    const char* text;
    const char* sql;
    std::vector<std::string> names;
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

}  // namespace
