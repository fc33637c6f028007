// The size and depth of a text from outside, measured before the engine sees it.

#include "sqlbounds.h"

#include <algorithm>
#include <vector>

#include "sqlwords.h"

namespace zerib::db {

namespace {

// Punctuation tokens hold one character each, so "||" or "<=" adds two to the chain, not one.
bool chainsOperator(const SqlToken& t) {
    if (t.kind == SqlToken::Punct) return t.text.find_first_of("+-*/|=<>!^~") != std::string::npos;
    if (t.kind != SqlToken::Word) return false;
    static const char* const words[] = {"AND",     "OR",   "NOT",        "IS",       "LIKE",
                                        "BETWEEN", "IN",   "CONTAINING", "STARTING", "SIMILAR",
                                        "UNION",   "JOIN", "COLLATE",    "EXISTS",   "SINGULAR"};
    return std::ranges::any_of(words, [&](const char* w) { return t.text == w; });
}

bool opens(const SqlToken& t) {
    return (t.kind == SqlToken::Punct && t.text == "(") ||
           (t.kind == SqlToken::Word && (t.text == "CASE" || t.text == "BEGIN"));
}

bool closes(const SqlToken& t) {
    return (t.kind == SqlToken::Punct && t.text == ")") ||
           (t.kind == SqlToken::Word && t.text == "END");
}

bool separates(const SqlToken& t) {
    return t.kind == SqlToken::Punct && (t.text == "," || t.text == ";");
}

// Rounds up, so a text one byte over 256 KB is reported as 257 KB and not as the limit itself.
std::string kilobytes(std::size_t bytes) {
    return std::to_string((bytes + 1023) / 1024) + " KB";
}

}  // namespace

// For "a = 1 and (b + c)" the depth starts at 1, "=" and AND raise it to 3, the bracket to 4 and
// "+" to 5; the ")" takes off 2 again. The result is nesting 1 and depth 5.
SqlTextSize MeasureSqlText(std::string_view sql) {
    SqlTextSize size;
    size.bytes = sql.size();
    // The chain of each open level; the depth is the sum of the levels and their chains.
    std::vector<int> chain{0};
    int depth = 1;
    for (const SqlToken& t : SqlTokens(sql)) {
        if (opens(t)) {
            chain.push_back(0);
            ++depth;
        } else if (closes(t)) {
            // A closing token with nothing open is ignored: the bottom level is never popped, so
            // chain.back() stays valid.
            if (chain.size() > 1) {
                depth -= chain.back() + 1;
                chain.pop_back();
            }
        } else if (separates(t)) {
            // Only this level's chain is taken off; the chains of the levels around it still
            // count.
            depth -= chain.back();
            chain.back() = 0;
        } else if (chainsOperator(t)) {
            ++chain.back();
            ++depth;
        }
        // The maxima are taken after every token, since a later closing token or separator lowers
        // the running values.
        size.nesting = std::max(size.nesting, static_cast<int>(chain.size()) - 1);
        size.depth = std::max(size.depth, depth);
    }
    return size;
}

std::string SqlTextBoundRefusal(std::string_view sql) {
    // The length is tested first, so an oversized text is refused without being split into tokens.
    if (sql.size() > kSqlTextMaxBytes)
        return "Az utasítás túl hosszú (" + kilobytes(sql.size()) + "); legfeljebb " +
               kilobytes(kSqlTextMaxBytes) + " lehet.";
    const SqlTextSize size = MeasureSqlText(sql);
    if (size.nesting > kSqlTextMaxNesting)
        return "Az utasításban túl sok zárójel (vagy CASE, BEGIN) van egymásba ágyazva (" +
               std::to_string(size.nesting) + " szint); legfeljebb " +
               std::to_string(kSqlTextMaxNesting) + " lehet.";
    if (size.depth > kSqlTextMaxDepth)
        return std::string(
                   "Az utasításban túl sok művelet (AND, OR, +, = ...) van egymáshoz "
                   "fűzve (") +
               std::to_string(size.depth) + " szint); legfeljebb " +
               std::to_string(kSqlTextMaxDepth) + " lehet. Bontsa több utasításra.";
    return {};
}

}  // namespace zerib::db
