/*
 * Runs a whole year-end closing against a demo database on a Firebird server, where the database
 * file is out of the workstation's reach. The closing gets scripted answers, and its outcome, the
 * question asked and the new working year are compared with what is expected. Questions and
 * reported exceptions go into local vectors through installed handlers, so these have to be in
 * place before the closing starts.
 */
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/evzaras.h"
#include "core/stockservices.h"
#include "platform/db/connection.h"
#include "stock/keszgen.h"
#include "testdb.h"

using namespace zerib;
using namespace zerib::core;

namespace {

StockServices serverStockServices() {
    StockServices services;
    services.RecountQuantityCounters = stock::RecountQuantityCounters;
    services.RecomputeArticleStock = [](Td& td, std::string_view article, std::string_view kind,
                                        std::string_view warehouse) {
        stock::RecomputeArticleStock(td, article, kind, warehouse);
    };
    return services;
}

// The server's database file cannot be copied from the workstation: the user is asked, and
// the second answer closes the year without the copy.
TEST(YearEndOnServer, WithoutACopyTheSecondAnswerClosesTheYear) {
    // Without a configured server the test is skipped, not failed.
    if (!test::TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    const test::TestServer server = test::TestServer::fromEnvironment();
    const db::ConnectionSettings settings = server.createDemoDatabase("yearend");
    {
        Td td;
        td.db1.setSettings(settings);
        td.db1.connect();
        td.SettleWorkingYear();
        const std::string year = td.WorkingYear;
        std::vector<std::string> questions;
        // Answers count from zero, so 1 is the second answer, to carry on without a copy. A
        // further question would also get 1, but the comparison of the whole list below would then
        // fail.
        ChoiceAskerInstallation asker([&questions](const std::string& m, int, const TmsgButtons&) {
            questions.push_back(m);
            return 1;
        });
        std::vector<std::exception_ptr> errors;
        ExceptionReporterInstallation reporter(
            [&errors](const db::Dataset*, std::exception_ptr e) { errors.push_back(e); });
        StockServicesInstallation stock(serverStockServices());

        EXPECT_EQ(YearEndBlocker(td), "");
        YearEndOptions options;
        options.ClosedYearFolder = DefaultClosedYearFolder(td);
        const YearEndResult result =
            RunYearEndClosing(td, options, {[](const std::string&) {}, [](int, int) {}});

        EXPECT_EQ(result.outcome, YearEndOutcome::Finished);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(questions, std::vector<std::string>{
                                 "Nem sikerült menteni az adatbázist.\nFélbeszakítsuk a zárást, "
                                 "hogy elvégezhessen egy mentést?"});
        // A working year of 2024, for example, has to become 2025.
        EXPECT_EQ(td.WorkingYear, std::to_string(std::stoi(year) + 1));
        EXPECT_FALSE(std::filesystem::exists(server.folder / year / "ZERIB.GDB"));
        td.db1.disconnect();
    }
    // Firebird refuses to drop a database that others still use, so the connection is closed and
    // Td is gone by now.
    db::Connection::dropDatabase(settings);
}

}  // namespace
