#include "transactiontext.h"

#include <cctype>

#include "errors.h"
#include "sqlparams.h"

namespace zerib::db {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Moves past blanks and comments.
std::size_t skipBlanksAndComments(std::string_view sql, std::size_t i) {
    while (i < sql.size()) {
        if (isBlank(sql[i])) {
            ++i;
            continue;
        }
        if (!sql.substr(i).starts_with("--") && !sql.substr(i).starts_with("/*")) break;
        i = endOfQuotedOrComment(sql, i);
    }
    return i;
}

// The next word (letters, digits, underscores) in upper case; empty at anything else.
std::string nextWord(std::string_view sql, std::size_t& i) {
    i = skipBlanksAndComments(sql, i);
    std::size_t start = i;
    while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
        ++i;
    return upperAscii(sql.substr(start, i - start));
}

}  // namespace

std::optional<TransactionControl> transactionControlOf(std::string_view sql) {
    std::size_t i = 0;
    const std::string first = nextWord(sql, i);
    if (first == "COMMIT") return TransactionControl{first, true};
    if (first == "ROLLBACK" || first == "SAVEPOINT") return TransactionControl{first, false};
    if (first == "RELEASE" && nextWord(sql, i) == "SAVEPOINT")
        return TransactionControl{"RELEASE SAVEPOINT", false};
    if (first == "SET" && nextWord(sql, i) == "TRANSACTION")
        return TransactionControl{"SET TRANSACTION", false};
    return std::nullopt;
}

void refuseTransactionControl(std::string_view sql) {
    if (auto control = transactionControlOf(sql))
        throw TransactionControlRefused(control->statement);
}

}  // namespace zerib::db
