/*
 * Runs several number-drawing processes against one database at once and checks the numbers they
 * report against the counter row and the NUMTEST table. The processes report through pipes and are
 * held back by a file that appears only when all of them have answered. Each round prepares a
 * fresh database, creates the table, lets the peers draw, then compares the results.
 */
#include "numberingpeers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>

#include "platform/db/statement.h"
#include "tempdir.h"

namespace zerib::test {

namespace {

// The end of the output gives an empty text, which the callers take as a peer that has stopped.
std::string readLine(FILE* f) {
    char buffer[64];
    if (!std::fgets(buffer, sizeof buffer, f)) return {};
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

std::vector<int> column(db::Connection& c, const std::string& sql) {
    db::Statement s(c, sql);
    s.open();
    std::vector<int> out;
    while (s.fetch()) out.push_back(static_cast<int>(s.value(0).asInteger()));
    return out;
}

}  // namespace

void createNumberTable(db::Connection& c) {
    c.executeImmediate("CREATE TABLE NUMTEST (NUM INTEGER, WHO VARCHAR(20))");
}

std::vector<int> drawConcurrently(const std::string& database, const std::string& kind, int peers,
                                  int drawsEach) {
    TempDir dir;
    const auto go = dir / "go";
    std::vector<FILE*> pipes;
    for (int i = 0; i < peers; ++i) {
        // The single quotes let paths contain blanks; a name with a single quote in it would break
        // the command.
        const std::string cmd = std::string(ZERIB_NUMBERING_PEER) + " '" + database + "' '" + kind +
                                "' " + std::to_string(drawsEach) + " PEER" + std::to_string(i) +
                                " '" + go.string() + "'";
        FILE* p = popen(cmd.c_str(), "r");
        EXPECT_NE(p, nullptr) << cmd;
        if (p) pipes.push_back(p);
    }
    // Each peer reports once it is connected, so the go file releases them together. A failed peer
    // only marks the test as failed here, and the others still get their signal instead of waiting
    // forever.
    for (FILE* p : pipes) EXPECT_EQ(readLine(p), "ready");
    std::ofstream(go).put('\n');

    std::vector<int> numbers;
    for (FILE* p : pipes) {
        for (std::string line = readLine(p); !line.empty() && line != "done"; line = readLine(p))
            numbers.push_back(std::stoi(line));
        // Closing the pipe waits for the peer to exit and gives its status, so one that broke off
        // after printing some numbers still fails the test.
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    return numbers;
}

// Taken by value because it is sorted here. The counter must have been unused before the round, as
// the numbers are expected to start at 1.
void expectNoRepeatAndNoGap(db::Connection& c, const std::string& kind, std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> expected(numbers.size());
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(column(c, "SELECT UTOLSO FROM SORSZAM WHERE FAJTA = '" + kind + "'"),
              std::vector<int>{static_cast<int>(numbers.size())});
    std::vector<int> stored = column(c, "SELECT NUM FROM NUMTEST ORDER BY NUM");
    EXPECT_TRUE(std::adjacent_find(stored.begin(), stored.end()) == stored.end());
    // The table holds just part of the numbers, since draws in the program's own transaction are
    // not stored there. std::includes needs both lists sorted.
    EXPECT_TRUE(std::includes(numbers.begin(), numbers.end(), stored.begin(), stored.end()));
}

void expectFileRoundNeitherRepeatsNorSkips() {
    TestDatabase database(TestDatabase::Content::Demo);
    auto c = database.connect();
    createNumberTable(*c);
    auto numbers = drawConcurrently(database.file().string(), "VNAGYKER", 4, 40);
    // Each peer keeps 30 of its 40 draws: every fourth store is rolled back.
    EXPECT_EQ(numbers.size(), 120u);
    expectNoRepeatAndNoGap(*c, "VNAGYKER", numbers);
}

void expectServerRoundNeitherRepeatsNorSkips(const TestServer& server) {
    const db::ConnectionSettings s = server.createDemoDatabase("numbering");
    {
        // The inner block ends this connection before the database is dropped.
        db::Connection c("check");
        c.setSettings(s);
        c.connect();
        createNumberTable(c);
        auto numbers = drawConcurrently(s.database, "VNAGYKER", 8, 40);
        EXPECT_EQ(numbers.size(), 240u);
        expectNoRepeatAndNoGap(c, "VNAGYKER", numbers);
    }
    db::Connection::dropDatabase(s);
}

}  // namespace zerib::test
