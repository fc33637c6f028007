#pragma once
// The rows of two sites' databases read side by side: what one site sent and the other
// received must be the same there, column for column.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/statement.h"

namespace zerib::test {

using SiteRows = std::vector<std::vector<db::Value>>;

inline SiteRows SiteRowsOf(db::Connection& c, const std::string& sql,
                           std::vector<std::string>* names = nullptr) {
    db::Statement s(c, sql);
    s.open();
    if (names)
        for (const db::FieldInfo& field : s.fields()) names->push_back(field.name);
    SiteRows rows;
    while (s.fetch()) rows.push_back(s.row());
    return rows;
}

// A value as text, a floating number with every digit it holds.
inline std::string ShownSiteValue(const db::Value& value) {
    if (value.isNull()) return "NULL";
    if (value.kind() == db::Value::Kind::Double) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", value.asDouble());
        return buffer;
    }
    return value.asString();
}

// Every row the query reads is the same at both sites.
inline void ExpectSameAtBothSites(db::Connection& here, db::Connection& there,
                                  const std::string& sql) {
    SCOPED_TRACE(sql);
    std::vector<std::string> names;
    const SiteRows sent = SiteRowsOf(here, sql, &names);
    EXPECT_FALSE(sent.empty());
    const SiteRows received = SiteRowsOf(there, sql);
    ASSERT_EQ(received.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        for (std::size_t c = 0; c < names.size(); ++c)
            // Each database numbers the headers it writes in its own order.
            if (names[c] != "IRASREND")
                EXPECT_EQ(ShownSiteValue(received[i][c]), ShownSiteValue(sent[i][c]))
                    << "row " << i << " " << names[c];
}

}  // namespace zerib::test
