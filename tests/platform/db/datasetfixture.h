#pragma once
// A small document database for the dataset tests: headers DS_FEJ and their lines DS_SOR,
// whose key follows the header's through ON UPDATE CASCADE.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "testdb.h"

namespace zerib::test {

class DocumentsFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    // The values of one column, in the order the statement gives them.
    std::vector<std::string> column(const std::string& sql);
    std::int64_t count(const std::string& sql);
    // The DB column of every visible row of a dataset, in order (it identifies a header).
    static std::vector<int> keys(db::Dataset& ds, const std::string& field = "DB");

    TestDatabase database;
    std::unique_ptr<db::Connection> conn;
};

}  // namespace zerib::test
