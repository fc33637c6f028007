#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words of a statement read the way the engine reads them: quoted texts and quoted names
// are single tokens, comments are no tokens at all. Checks that look for a word or a table
// name never mistake a text or a comment for one.
namespace zerib::db {

struct SqlToken {
    enum Kind { Word, QuotedName, Text, Number, Punct } kind;
    std::string text;  // words upper case, quoted names without their quotes, texts as written
};

std::vector<SqlToken> SqlTokens(std::string_view sql);

// Whether token i is the word (upper case) or the punctuation character.
bool SqlTokenIs(const std::vector<SqlToken>& t, std::size_t i, std::string_view word);
// The name at token i: a word or a quoted name.
std::optional<std::string> SqlNameAt(const std::vector<SqlToken>& t, std::size_t i);

// A table, view or procedure named in a FROM list, after JOIN, or in a sub-select at any
// depth, from token `start` on; `called` when the name is followed by "(" (a procedure).
struct SqlSourceName {
    std::string name;
    bool called = false;
};
std::vector<SqlSourceName> SqlSourcesNamed(const std::vector<SqlToken>& t, std::size_t start = 0);

// Every name followed by "(": the functions and procedures a statement may call (also the
// built-in functions and the column lists of INSERT and CREATE, which callers look up).
std::vector<std::string> SqlNamesCalled(const std::vector<SqlToken>& t);

class Connection;

// Code a statement runs besides reading and writing rows: a counter stepped (GEN_ID, NEXT
// VALUE FOR), a block (EXECUTE BLOCK), a procedure or a function the database holds.
struct SqlCodeCall {
    enum Kind { Counter, Block, Procedure, Function } kind;
    std::string name;  // the word or the routine's name
};
// The first such call in the words, by the engine's procedures and functions; a function named
// in `harmless` does not count. A name the database holds as a table or view is a column list.
std::optional<SqlCodeCall> SqlCodeCalled(Connection& c, const std::vector<SqlToken>& t,
                                         const std::vector<std::string>& harmless = {});

// Whether a condition typed or loaded stays one condition where it is glued into a statement
// in brackets ("(" + condition + ")"): no comment, no ";", no ")" closing a "(" it did not
// open, every "(" closed, and no code run (SqlCodeCalled with `harmless`).
bool SqlConditionContained(Connection& c, std::string_view condition,
                           const std::vector<std::string>& harmless = {});

}  // namespace zerib::db
