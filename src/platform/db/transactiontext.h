#pragma once
// Recognises SQL texts that would start, end or split a transaction by themselves. Such texts
// are refused: a COMMIT issued as a statement would end the transaction behind the
// Transaction object, whose later commit or rollback would then act on nothing.

#include <optional>
#include <string>
#include <string_view>

namespace zerib::db {

struct TransactionControl {
    std::string statement;  // "COMMIT", "ROLLBACK", "SET TRANSACTION", "SAVEPOINT", ...
    bool isCommit = false;
};

// The transaction statement the text starts with (after blanks and comments, in any letter
// case); nothing for every other text.
std::optional<TransactionControl> transactionControlOf(std::string_view sql);

// Throws TransactionControlRefused when the text is a transaction statement.
void refuseTransactionControl(std::string_view sql);

}  // namespace zerib::db
