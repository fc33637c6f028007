#include "sqlname.h"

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
    if (std::string refused = db::SqlTextBoundRefusal(condition); !refused.empty())
        throw db::DatabaseError(refused);
    if (!db::SqlConditionContained(connection, condition))
        throw db::DatabaseError(kTypedConditionRefused);
    return "(" + std::string(condition) + ")";
}

}  // namespace zerib::core
