// Statement words: the tokens, the sources of a FROM list and the names called.

#include "sqlwords.h"

#include <algorithm>
#include <map>

#include "sqlparams.h"
#include "statement.h"

namespace zerib::db {

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name with accents stays one word; upperAscii
// leaves those bytes unchanged.
bool wordChar(unsigned char c, bool first) {
    if (c >= 0x80 || c == '_' || c == '$' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    return !first && c >= '0' && c <= '9';
}

// Words that end a FROM list at its own depth.
bool endsFromList(std::string_view w) {
    static const char* const words[] = {"WHERE", "GROUP",    "HAVING", "ORDER",  "UNION",
                                        "PLAN",  "ROWS",     "FOR",    "WINDOW", "RETURNING",
                                        "SET",   "VALUES",   "SELECT", "FIRST",  "SKIP",
                                        "INTO",  "MATCHING", "USING",  "FETCH",  "OFFSET"};
    return std::ranges::any_of(words, [&](const char* x) { return w == x; });
}

}  // namespace

std::vector<SqlToken> SqlTokens(std::string_view sql) {
    std::vector<SqlToken> out;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        const unsigned char c = sql[pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        // Asked before the word test, so the q of a q'..' literal is not taken for a word of its
        // own.
        const std::size_t end = endOfQuotedOrComment(sql, pos);
        if (end != pos) {
            // The first character tells what was skipped: a double quote is a name, "/" or "-" a
            // comment that yields no token, and what remains (a single quote or q) a text.
            if (c == '"')
                out.push_back(
                    {SqlToken::QuotedName, std::string(sql.substr(pos + 1, end - pos - 2))});
            else if (c != '/' && c != '-')
                out.push_back({SqlToken::Text, std::string(sql.substr(pos, end - pos))});
            pos = end;
            continue;
        }
        if (wordChar(c, true)) {
            std::size_t e = pos;
            while (e < sql.size() && wordChar(sql[e], false)) ++e;
            out.push_back({SqlToken::Word, upperAscii(sql.substr(pos, e - pos))});
            pos = e;
        } else if (c >= '0' && c <= '9') {
            std::size_t e = pos;
            while (e < sql.size() && ((sql[e] >= '0' && sql[e] <= '9') || sql[e] == '.')) ++e;
            out.push_back({SqlToken::Number, std::string(sql.substr(pos, e - pos))});
            pos = e;
        } else {
            // One character per token: "<=" becomes "<" and "=", and callers that count or compare
            // punctuation rely on this.
            out.push_back({SqlToken::Punct, std::string(1, static_cast<char>(c))});
            ++pos;
        }
    }
    return out;
}

// An index past the end gives false, so callers look ahead with i + 1 or i + 2 unchecked. Quoted
// names and texts never match, so a column named "FROM" is not taken for the keyword.
bool SqlTokenIs(const std::vector<SqlToken>& t, std::size_t i, std::string_view word) {
    return i < t.size() && (t[i].kind == SqlToken::Word || t[i].kind == SqlToken::Punct) &&
           t[i].text == word;
}

std::optional<std::string> SqlNameAt(const std::vector<SqlToken>& t, std::size_t i) {
    if (i < t.size() && (t[i].kind == SqlToken::Word || t[i].kind == SqlToken::QuotedName))
        return t[i].text;
    return std::nullopt;
}

// Walks the tokens once and remembers for each bracket depth whether a FROM list is open there. In
// "from T, P(1, 2) join V" it finds T, P (called) and V; the comma between 1 and 2 is one level
// deeper, where no list is open, so it names no source.
std::vector<SqlSourceName> SqlSourcesNamed(const std::vector<SqlToken>& t, std::size_t start) {
    std::vector<SqlSourceName> out;
    // A map rather than a vector, because a start inside brackets can take the depth below zero; a
    // depth not seen yet reads as false.
    std::map<int, bool> inFrom;
    int depth = 0;
    auto source = [&](std::size_t k) {
        if (const std::optional<std::string> name = SqlNameAt(t, k))
            out.push_back({*name, SqlTokenIs(t, k + 1, "(")});
    };
    // A "(" where a source is due opens a derived table or a parenthesised join; the join's
    // first source follows it, its others follow JOIN or "," at the deeper level.
    bool sourceDue = false;
    for (std::size_t i = start; i < t.size(); ++i) {
        // The mark holds for the one token after FROM, JOIN or a comma, so only a "(" standing
        // directly there can open a join.
        const bool due = sourceDue;
        sourceDue = false;
        if (SqlTokenIs(t, i, "(")) {
            ++depth;
            // A bracket starting with SELECT or WITH is a derived table: its list opens at its own
            // FROM, not here.
            inFrom[depth] = due && !SqlTokenIs(t, i + 1, "SELECT") && !SqlTokenIs(t, i + 1, "WITH");
            if (inFrom[depth]) {
                // If another "(" follows, no name is recorded, but sourceDue carries the search
                // into it, as in "from ((A join B ...".
                source(i + 1);
                sourceDue = true;
            }
        } else if (SqlTokenIs(t, i, ")")) {
            inFrom[depth] = false;
            --depth;
        } else if (SqlTokenIs(t, i, "FROM") || SqlTokenIs(t, i, "JOIN")) {
            inFrom[depth] = true;
            source(i + 1);
            sourceDue = true;
        } else if (SqlTokenIs(t, i, ",") && inFrom[depth]) {
            source(i + 1);
            sourceDue = true;
        } else if (t[i].kind == SqlToken::Word && endsFromList(t[i].text)) {
            // Ends the list at this depth only; the WHERE of a sub-select leaves the outer list
            // open.
            inFrom[depth] = false;
        }
    }
    return out;
}

// Gives each name once, in order of first appearance. Keywords before a bracket, such as IN or
// VALUES, come back too, so the caller has to look the names up.
std::vector<std::string> SqlNamesCalled(const std::vector<SqlToken>& t) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (const std::optional<std::string> name = SqlNameAt(t, i);
            name && SqlTokenIs(t, i + 1, "(") && std::ranges::find(out, *name) == out.end())
            out.push_back(*name);
    return out;
}

namespace {

// One row with three counts, for relations, procedures and functions; the repeated :NEV is a
// single parameter, set once.
inline constexpr const char* kqSqlWordsRoutine =
    "select (select count(*) from RDB$RELATIONS where RDB$RELATION_NAME=:NEV), "
    "(select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME=:NEV), "
    "(select count(*) from RDB$FUNCTIONS where RDB$FUNCTION_NAME=:NEV) from RDB$DATABASE";

}  // namespace

// The fixed words are searched over the whole statement first, which needs no query. Only then is
// each called name looked up in the system tables, one query per name.
std::optional<SqlCodeCall> SqlCodeCalled(Connection& c, const std::vector<SqlToken>& t,
                                         const std::vector<std::string>& harmless) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (SqlTokenIs(t, i, "GEN_ID") && SqlTokenIs(t, i + 1, "("))
            return SqlCodeCall{SqlCodeCall::Counter, "GEN_ID"};
        if (SqlTokenIs(t, i, "NEXT") && SqlTokenIs(t, i + 1, "VALUE") &&
            SqlTokenIs(t, i + 2, "FOR"))
            return SqlCodeCall{SqlCodeCall::Counter, "NEXT VALUE FOR"};
        if (SqlTokenIs(t, i, "EXECUTE") && SqlTokenIs(t, i + 1, "BLOCK"))
            return SqlCodeCall{SqlCodeCall::Block, "EXECUTE BLOCK"};
    }
    for (const std::string& name : SqlNamesCalled(t)) {
        if (name.size() > 31) continue;  // longer than any name the engine holds
        Statement q(c, kqSqlWordsRoutine);
        q.setParam("NEV", Value(name));
        q.open();
        q.fetch();
        const bool table = q.value(0).asInteger() > 0;
        const bool procedure = q.value(1).asInteger() > 0;
        const bool function = q.value(2).asInteger() > 0;
        q.close();
        // The order decides for a name found in more than one system table: a relation ends the
        // test, and a procedure is reported before harmless is looked at.
        if (table) continue;
        if (procedure) return SqlCodeCall{SqlCodeCall::Procedure, name};
        if (function && std::ranges::find(harmless, name) == harmless.end())
            return SqlCodeCall{SqlCodeCall::Function, name};
    }
    return std::nullopt;
}

bool SqlConditionContained(Connection& c, std::string_view condition,
                           const std::vector<std::string>& harmless) {
    // This walk reads the raw text because SqlTokens drops comments and could not report them.
    // Quoted texts are jumped over whole, so "--" inside one is no comment, and a lone "-" or "/"
    // passes as an operator.
    for (std::size_t pos = 0; pos < condition.size();) {
        const std::size_t end = endOfQuotedOrComment(condition, pos);
        if (end != pos && (condition[pos] == '/' || condition[pos] == '-')) return false;
        pos = end == pos ? pos + 1 : end;
    }
    // A text left open would take in what follows the condition.
    std::vector<SqlToken> t = SqlTokens(std::string(condition) + " )");
    // For "NAME = 'x" the open text swallows the added bracket, so the last token is a text and
    // the condition is refused. Otherwise the last token is the added ")", which is taken off
    // again.
    if (t.empty() || t.back().kind != SqlToken::Punct || t.back().text != ")") return false;
    t.pop_back();
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (SqlTokenIs(t, i, ";")) return false;
        if (SqlTokenIs(t, i, "(")) ++depth;
        // Checked at each bracket and not only in the sum: "1=1) or (1=1" balances to zero but
        // would close the bracket put around it.
        if (SqlTokenIs(t, i, ")") && --depth < 0) return false;
    }
    // The database is asked last, only for a condition whose brackets are in order. An empty
    // condition passes.
    return depth == 0 && !SqlCodeCalled(c, t, harmless);
}

}  // namespace zerib::db
