/*
 * Guards the text that has to be spliced into statements: names pass a character test, conditions
 * pass the bounds and containment checks and come back bracketed. ConfinedCondition then takes
 * such a bracketed condition and ties it to the first table of a FROM text. Refusals are raised as
 * db::DatabaseError.
 */
#include "sqlname.h"

#include <vector>

#include "platform/db/errors.h"
#include "platform/db/sqlbounds.h"
#include "platform/db/sqlwords.h"

namespace zerib::core {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool isPlainSqlName(std::string_view name) {
    if (name.empty() || name.size() > 31 || !isAsciiLetter(name.front())) return false;
    for (char c : name)
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
    return true;
}

std::string checkedSqlName(std::string_view name) {
    if (!isPlainSqlName(name))
        throw db::DatabaseError("Érvénytelen tábla- vagy mezőnév: \"" + std::string(name) + "\"");
    return std::string(name);
}

std::string checkedSqlCondition(db::Connection& connection, std::string_view condition) {
    // The bounds come first, since the containment check already has to read the text.
    if (std::string refused = db::SqlTextBoundRefusal(condition); !refused.empty())
        throw db::DatabaseError(refused);
    if (!db::SqlConditionContained(connection, condition))
        throw db::DatabaseError(kTypedConditionRefused);
    return "(" + std::string(condition) + ")";
}

std::string ConfinedCondition(std::string_view from, std::string_view bracketed) {
    const std::vector<db::SqlToken> words = db::SqlTokens(from);
    if (words.empty() || words[0].kind != db::SqlToken::Word)
        throw db::DatabaseError("Érvénytelen táblanév: \"" + std::string(from) + "\"");
    // The first table's alias, when a plain name that is no keyword of a join follows it.
    std::string row = words[0].text;
    // The word after the table name is its alias unless it starts a join or a WHERE.
    if (words.size() > 1 && words[1].kind == db::SqlToken::Word &&
        !db::SqlTokenIs(words, 1, "LEFT") && !db::SqlTokenIs(words, 1, "RIGHT") &&
        !db::SqlTokenIs(words, 1, "FULL") && !db::SqlTokenIs(words, 1, "INNER") &&
        !db::SqlTokenIs(words, 1, "CROSS") && !db::SqlTokenIs(words, 1, "NATURAL") &&
        !db::SqlTokenIs(words, 1, "JOIN") && !db::SqlTokenIs(words, 1, "WHERE"))
        row = words[1].text;
    // "ARU A" with "(X = 1)" becomes "(A.RDB$DB_KEY in (select A.RDB$DB_KEY from ARU A where (X =
    // 1)))"; the inner select resolves bare column names over its own tables first.
    return "(" + row + ".RDB$DB_KEY in (select " + row + ".RDB$DB_KEY from " + std::string(from) +
           " where " + std::string(bracketed) + "))";
}

}  // namespace zerib::core
