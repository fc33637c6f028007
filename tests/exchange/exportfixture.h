#pragma once

// A scratch database with a table of mixed columns, and the readers no one here wrote that the
// export tests check the files with: openpyxl, xlrd, dbfread and Firebird itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/dbf/dbf.h"
#include "tempdir.h"
#include "testdb.h"

namespace zerib::test {

// What a reader script prints of a file, a fact a line.
std::vector<std::string> describeFile(const std::string& script, const std::string& path);
std::set<std::string> describeXlsx(const std::string& path);
std::set<std::string> describeXls(const std::string& path);
std::vector<std::string> describeDbf(const std::string& path);
// Several tables read at once, each one's facts after a line "table|<path>".
std::vector<std::string> describeDbfs(const std::vector<std::string>& paths);
// The sheets of a workbook as openpyxl reads them: per sheet its rows, each row its cells
// joined by ";" ("" for an empty cell), the cell type letter in front of texts ("s:").
std::map<std::string, std::vector<std::string>> sheetsOf(const std::string& path);
std::string readBytes(const std::filesystem::path& path);
// The bookkeeping program's empty template of the RLB hand-over ("minta.dbf"), with its
// columns' types and widths; its payment method's column of the type given.
void makeRlbTemplate(const std::filesystem::path& file, dbf::Type paymentType = dbf::Type::Numeric);

class ExportFixture : public ::testing::Test {
  protected:
    ExportFixture();

    // The rows of a query as texts, a line a row, the columns joined by "|" (NULL as "<null>").
    std::vector<std::string> rowsOf(const std::string& sql);
    // An open query named name.
    std::unique_ptr<db::Query> open(const std::string& sql, const std::string& name);
    // Runs each statement of an SQL insert script (Windows-1250, CR LF) on the database.
    void runScript(const std::filesystem::path& path);

    TestDatabase database;
    std::unique_ptr<db::Connection> connection;
    TempDir dir;
};

}  // namespace zerib::test
