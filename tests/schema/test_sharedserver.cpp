// The README's steps for many workstations on one server database, run against the private
// server of scripts/firebird-server in place of the office's server.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/inifile.h"
#include "environmentvalue.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "readmesection.h"
#include "tempdir.h"
#include "testdb.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Many workstations";
constexpr const char* kCounter = "VNAGYKER";

struct ShellRun {
    int status = -1;
    std::string output;
};

// A line of the README as the shell runs it in the given folder, its errors with its output.
ShellRun runShell(const std::string& line, const fs::path& folder) {
    const std::string command = "cd '" + folder.string() + "' && { " + line + "\n} 2>&1";
    ShellRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Where the example office's server, folders, tool and password lie for the test: the
// server's folders are a folder of the test's own on the private server.
test::ReadmeSteps testServerSteps(const test::TestServer& server, const fs::path& serverFolder) {
    return test::ReadmeSteps(test::readmeBlocks(ZERIB_README, kSection),
                             {{"192.168.1.10/3050", server.address},
                              {"/var/lib/firebird/3.0/", serverFolder.string() + "/"},
                              {"build-run/app/zerib-newdb", ZERIB_NEWDB},
                              {"SECRET", server.password}});
}

// The folders of the test on the server, removed afterwards with the databases in them.
struct ServerFolder {
    fs::path path;
    explicit ServerFolder(const test::TestServer& server)
        : path(server.folder / ("workstations-" + std::to_string(::getpid()))) {
        fs::create_directories(path / "data");
        fs::create_directories(path / "backup");
    }
    ~ServerFolder() { fs::remove_all(path); }
};

// A workstation: a folder standing for its copy of the repository, where the README's lines
// run, and the program's data module started from its data/ folder.
struct Workstation {
    test::TempDir folder;
    core::Td td;
};

// The start-up's configuration and connection, as scripts/run leaves them: ZERIB.INI with the
// database and the work folder, including the HELYI.INI of the README.
void startWorkstation(Workstation& w, test::ReadmeSteps& steps) {
    const ShellRun mkdir = runShell(steps.take("mkdir "), w.folder.path());
    ASSERT_EQ(mkdir.status, 0) << mkdir.output;
    std::ofstream helyi(w.folder / "data/HELYI.INI");
    for (const std::string& line : steps.block("ini")) helyi << line << "\n";
    helyi.close();
    const ShellRun chmod = runShell(steps.take("chmod "), w.folder.path());
    ASSERT_EQ(chmod.status, 0) << chmod.output;
    EXPECT_EQ(fs::status(w.folder / "data/HELYI.INI").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);

    const std::string start = steps.take("ZERIB_DATABASE=");
    const std::string database =
        start.substr(start.find('=') + 1, start.find(' ') - start.find('=') - 1);
    std::ofstream(w.folder / "data/ZERIB.INI")
        << "DBSERVER=" << database << "\nWORK_PATH=" << (w.folder / "data").string()
        << "\n@HELYI.INI\n";
    core::readConfiguration(w.td, w.folder / "data");
    w.td.PrepareConnections();
    w.td.db1.connect();
    w.td.WorkingYear = "2026";
}

// A store of a workstation: the next number of the counter and a row with it, committed.
int storeWithNumber(core::Td& td, const std::string& who) {
    db::Transaction store(td.db1);
    int number = 0;
    EXPECT_NE(core::NextDocNumber(td, kCounter, "", number, false, true, false, 7),
              core::NoDocNumber);
    db::Statement row(td.db1, "INSERT INTO MUNKAHELY (NUM, WHO) VALUES (:num, :who)");
    row.setParam("num", number);
    row.setParam("who", who);
    row.execute();
    store.commit();
    return number;
}

std::vector<int> storedNumbers(db::Connection& c) {
    db::Statement rows(c, "SELECT NUM FROM MUNKAHELY ORDER BY NUM");
    rows.open();
    std::vector<int> out;
    while (rows.fetch()) out.push_back(rows.value(0).asInteger());
    return out;
}

// The words of the first line of isql's output that starts with first.
std::vector<std::string> wordsOfRow(const std::string& output, const std::string& first) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(first)) {
            std::istringstream words(line);
            return {std::istream_iterator<std::string>(words), {}};
        }
    return {};
}

std::vector<int> oneTo(int last) {
    std::vector<int> out(static_cast<std::size_t>(last));
    std::iota(out.begin(), out.end(), 1);
    return out;
}

db::ConnectionSettings sysdbaSettings(const test::TestServer& server, const fs::path& file) {
    db::ConnectionSettings s;
    s.database = server.address + ":" + file.string();
    s.user = "SYSDBA";
    s.password = server.password;
    return s;
}

std::vector<int> storedNumbers(const db::ConnectionSettings& settings) {
    db::Connection c("check");
    c.setSettings(settings);
    c.connect();
    return storedNumbers(c);
}

TEST(ManyWorkstations, TheReadmeStepsWorkOnTheTestServer) {
    if (!test::TestServer::available())
        GTEST_SKIP() << "ZERIB_TEST_SERVER is not set (scripts/firebird-server start)";
    const test::TestServer server = test::TestServer::fromEnvironment();
    const ServerFolder serverFolder(server);
    test::ReadmeSteps steps = testServerSteps(server, serverFolder.path);
    // The login comes from HELYI.INI, as on a workstation that sets nothing else.
    test::EnvironmentValue noUser("ZERIB_DB_USER", std::nullopt);
    test::EnvironmentValue noPassword("ZERIB_DB_PASSWORD", std::nullopt);
    const fs::path& root = serverFolder.path;
    const db::ConnectionSettings live = sysdbaSettings(server, root / "data/ZERIB.FDB");

    test::TempDir firstWorkstation;
    const ShellRun created = runShell(steps.take("ZERIB_DB_PASSWORD="), firstWorkstation.path());
    ASSERT_EQ(created.status, 0) << created.output;
    {
        db::Connection c("setup");
        c.setSettings(live);
        c.connect();
        c.executeImmediate("CREATE TABLE MUNKAHELY (NUM INTEGER, WHO VARCHAR(20))");
    }

    {
        Workstation first, second;
        ASSERT_NO_FATAL_FAILURE(startWorkstation(first, steps));
        ASSERT_NO_FATAL_FAILURE(startWorkstation(second, steps));
        ASSERT_TRUE(first.td.db1.isConnected() && second.td.db1.isConnected());

        // Turn by turn, each store takes the next number and the other workstation sees it.
        for (int turn = 1; turn <= 10; ++turn) {
            Workstation& storing = turn % 2 ? first : second;
            Workstation& other = turn % 2 ? second : first;
            EXPECT_EQ(storeWithNumber(storing.td, turn % 2 ? "ELSO" : "MASODIK"), turn);
            EXPECT_EQ(storedNumbers(other.td.db1), oneTo(turn));
        }

        // The backup is taken while both are connected; what is stored after it is not in it.
        const ShellRun backup = runShell(steps.take("gbak -b "), root);
        ASSERT_EQ(backup.status, 0) << backup.output;
        EXPECT_EQ(storeWithNumber(second.td, "MASODIK"), 11);

        const ShellRun restored = runShell(steps.take("gbak -c "), root);
        ASSERT_EQ(restored.status, 0) << restored.output;
        EXPECT_EQ(storedNumbers(sysdbaSettings(server, root / "backup/ZERIB-proba.fdb")),
                  oneTo(10));
        const ShellRun counters = runShell(steps.take("echo \"SELECT "), root);
        EXPECT_EQ(counters.status, 0) << counters.output;
        EXPECT_EQ(wordsOfRow(counters.output, kCounter),
                  (std::vector<std::string>{kCounter, "2026", "10"}))
            << counters.output;
        const ShellRun dropped = runShell(steps.take("echo \"DROP DATABASE"), root);
        EXPECT_EQ(dropped.status, 0) << dropped.output;
        EXPECT_FALSE(fs::exists(root / "backup/ZERIB-proba.fdb"));

        // While a workstation works the server refuses to replace the database.
        const ShellRun refused = runShell(steps.take("gbak -rep "), root);
        EXPECT_NE(refused.status, 0) << refused.output;
        EXPECT_NE(refused.output.find("in use"), std::string::npos) << refused.output;
        EXPECT_EQ(storedNumbers(first.td.db1), oneTo(11));
    }

    const ShellRun replaced = runShell(steps.take("gbak -rep "), root);
    ASSERT_EQ(replaced.status, 0) << replaced.output;
    EXPECT_EQ(storedNumbers(live), oneTo(10));

    // What the test did not run needs root on the office's server, or builds the program.
    for (const std::string& line : steps.untaken())
        EXPECT_TRUE(line.starts_with("sudo ") || line == "scripts/setup" ||
                    line.starts_with("cmake "))
            << "a line of the README that no test runs: " << line;
}

// The root steps name what Debian's package installs: the sed line changes exactly the bind
// address of its firebird.conf, and the service, the password file and the folders exist.
TEST(ManyWorkstations, TheServerStepsFitDebiansPackage) {
    const fs::path conf = "/etc/firebird/3.0/firebird.conf";
    if (!fs::exists(conf)) GTEST_SKIP() << "Debian's firebird3.0-server is not installed";
    test::TempDir folder;
    fs::copy_file(conf, folder / "firebird.conf");
    test::ReadmeSteps steps(test::readmeBlocks(ZERIB_README, kSection),
                            {{"sudo ", ""}, {conf.string(), (folder / "firebird.conf").string()}});

    const ShellRun edited = runShell(steps.take("sudo sed -i "), folder.path());
    ASSERT_EQ(edited.status, 0) << edited.output;
    std::ifstream before(conf);
    std::ifstream after(folder / "firebird.conf");
    std::vector<std::string> changed;
    for (std::string a, b; std::getline(before, a) && std::getline(after, b);)
        if (a != b) changed.push_back(a + " -> " + b);
    EXPECT_EQ(changed, std::vector<std::string>{
                           "RemoteBindAddress = localhost -> RemoteBindAddress = 192.168.1.10"});

    EXPECT_FALSE(steps.take("sudo systemctl restart firebird3.0").empty());
    EXPECT_TRUE(fs::exists("/lib/systemd/system/firebird3.0.service"));
    EXPECT_FALSE(steps.take("sudo cat /etc/firebird/3.0/SYSDBA.password").empty());
    EXPECT_TRUE(fs::exists("/etc/firebird/3.0/SYSDBA.password"));
    EXPECT_TRUE(fs::is_directory("/var/lib/firebird/3.0/data"));
    EXPECT_TRUE(fs::is_directory("/var/lib/firebird/3.0/backup"));
}

}  // namespace
