#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How large and how deep a text from outside the program (typed, loaded from a query file, a
// line of a patch file) may be before the engine prepares it. The engine parses and compiles
// a statement recursively on its own stack: a condition of some ten thousand chained ANDs or
// "+" ends the embedded program, and on a server the server process with every workstation's
// attachment, and deeply bracketed text costs it time and memory far beyond its length. So
// such a text is measured here first and refused with a Hungarian message.
//
// The bounds sit far above the program's own statements (its generated query scripts and
// conditions stay below a tenth of each) and far below what the engine survives, embedded
// and on a server alike: it dies at some 7 000 chained "||", 8 000 nested function calls,
// 11 000 "+" or 24 000 ANDs, and brackets or CASEs 3 000 deep cost it 15 seconds and 370 MB.
namespace zerib::db {

inline constexpr std::size_t kSqlTextMaxBytes = 256 * 1024;
// Brackets, CASE ... END and BEGIN ... END inside one another.
inline constexpr int kSqlTextMaxNesting = 100;
// The depth of the expression tree the engine builds, as counted from the words: every
// operator chained at one level (AND, OR, NOT, comparison and arithmetic signs, IS, LIKE,
// BETWEEN, IN, UNION, JOIN, ...) adds one, every bracket one more; a comma or ";" starts
// its level's chain anew.
inline constexpr int kSqlTextMaxDepth = 1000;

struct SqlTextSize {
    std::size_t bytes = 0;
    int nesting = 0;
    int depth = 0;
};

SqlTextSize MeasureSqlText(std::string_view sql);

// Why the text may not go to the engine, in Hungarian ("Az utasítás túl hosszú: ..."), empty
// when it is within the bounds.
std::string SqlTextBoundRefusal(std::string_view sql);

}  // namespace zerib::db
