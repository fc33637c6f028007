#pragma once

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::test {

// The first column of every row of a query, as texts.
inline std::vector<std::string> column(db::Connection& c, const std::string& sql) {
    db::Statement q(c, sql);
    q.open();
    std::vector<std::string> out;
    while (q.fetch()) out.push_back(q.value(0).asString());
    return out;
}

// The first value of a query's first row.
inline db::Value scalar(db::Connection& c, const std::string& sql) {
    db::Statement q(c, sql);
    q.open();
    db::Value v;
    if (q.fetch()) v = q.value(0);
    q.close();
    return v;
}

inline void exec(db::Connection& c, const std::string& sql) {
    db::Statement(c, sql).execute();
}

}  // namespace zerib::test
