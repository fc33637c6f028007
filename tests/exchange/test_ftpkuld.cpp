// The database file uploaded to a local FTP server: the copy taken in backup mode opens with
// Firebird and passes its full validation even while another connection kept writing; the
// database leaves backup mode and the program's connection is open again on every path; the
// settings stored scrambled into every company row.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "core/altproccodes.h"
#include "core/dat.h"
#include "ftpkuldfixture.h"
#include "platform/db/connection.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using exchange::UploadOutcome;

class FtpkuldTest : public UploadFixture {};

TEST(FtpkuldNames, RemoteNameIsTheTextAfterTheLastSeparator) {
    const std::string longName(120, 'x');
    struct Case {
        std::string path;
        std::string remote;
    };
    for (const Case& c : {Case{"C:\\ZERIB\\ADAT\\ZERIB.GDB", "ZERIB.GDB"},
                          Case{"/srv/zerib/zerib.fdb", "zerib.fdb"}, Case{"ZERIB.GDB", "ZERIB.GDB"},
                          Case{"D:\\" + longName, std::string(100, 'x')}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(exchange::UploadRemoteName(c.path), c.remote);
    }
}

// The stored password goes only with the host and the user it was stored with.
TEST(FtpkuldNames, TheStoredPasswordIsTakenOnlyForItsOwnHostAndUser) {
    const exchange::UploadSettings stored{"ftp.ceg.hu:2121", "mentes", "Tarolt-7", "/ment"};
    struct Case {
        const char* host;
        const char* user;
        const char* typed;
        std::optional<std::string> password;  // nothing: to be typed again
    };
    const Case cases[] = {
        {"ftp.ceg.hu:2121", "mentes", "", "Tarolt-7"},
        {" FTP.CEG.HU:2121 ", "mentes ", "", "Tarolt-7"},
        {"ftp.ceg.hu:2121", "mentes", "Gepelt", "Gepelt"},
        {"ftp.sajat.hu", "mentes", "", std::nullopt},
        {"ftp.ceg.hu:21", "mentes", "", std::nullopt},
        {"ftp.ceg.hu:2121", "Mentes", "", std::nullopt},
        {"ftp.sajat.hu", "valaki", "Gepelt", "Gepelt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " / " + c.user);
        const std::optional<exchange::UploadSettings> taken =
            exchange::SettingsToUse({c.host, c.user, c.typed, "/masik"}, stored);
        ASSERT_EQ(taken.has_value(), c.password.has_value());
        if (!taken) continue;
        EXPECT_EQ(taken->Password, *c.password);
        EXPECT_EQ(taken->Host, c.host);
        EXPECT_EQ(taken->Folder, "/masik");
    }
    // Nothing stored, nothing typed: no password goes anywhere.
    EXPECT_EQ(exchange::SettingsToUse({"ftp.sajat.hu", "u", "", ""}, {})->Password, "");
}

TEST_F(FtpkuldTest, TheUploadedCopyOpensAndPassesValidationWhileOthersWrite) {
    ASSERT_TRUE(startServer(true)) << server->errors();
    fs::create_directories(root / "mentes");
    exec("CREATE TABLE NAPLO (N INTEGER, SZOVEG VARCHAR(200))");

    // Another workstation writes all through the upload.
    std::atomic<bool> done{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        db::Connection other("masik");
        other.setSettings(td.db1.settings());
        other.connect();
        db::Statement ins(other, "INSERT INTO NAPLO VALUES (:n, :s)");
        while (!done) {
            ins.setParam("n", written.load());
            ins.setParam("s", std::string(150, 'a' + written % 26));
            ins.execute();
            ++written;
        }
    });
    std::vector<std::string> statuses;
    exchange::UploadSteps steps;
    steps.status = [&](const std::string& s) { statuses.push_back(s); };
    const auto outcome = exchange::UploadDatabase(td, settings("mentes"), td.DatabasePath, steps);
    done = true;
    writer.join();

    ASSERT_EQ(outcome, UploadOutcome::Uploaded);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Kapcsolódás...", "Kapcsolódva.",
                                                  "Kapcsolódva. Feltöltés folyamatban...",
                                                  "Kapcsolódva. Feltöltés kész"}));
    EXPECT_EQ(server->nextLine("RECEIVED "), "mentes/test.fdb.feltoltes control=1 data=1");
    EXPECT_TRUE(td.db1.isConnected());
    EXPECT_EQ(backupState(), 0);
    EXPECT_FALSE(fs::exists(td.DatabasePath + ".delta"));

    // The copy carries the backup mark until nbackup clears it; then Firebird opens it and
    // its full validation finds no error. A page the writers had the engine allocate just as
    // the database was frozen may stand in the copy allocated but unused: the validation counts
    // it as a page warning (an orphan page, which a mend frees), not as damage.
    const fs::path copy = dir / "visszatoltott.fdb";
    fs::copy_file(root / "mentes" / "test.fdb", copy);
    ASSERT_EQ(run("nbackup -U SYSDBA -F " + copy.string()), 0);
    ASSERT_EQ(run("gfix -user SYSDBA -v -full " + copy.string()), 0);
    std::string validation;
    {
        std::ifstream in(dir / "command.log");
        validation.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::istringstream reported(validation);
    std::string problems;
    for (std::string line; std::getline(reported, line);)
        if (line != "Summary of validation errors" &&
            line.find("Number of database page warnings") == std::string::npos)
            problems += line + "\n";
    EXPECT_EQ(problems, "") << validation;
    db::Connection restored("visszatoltott");
    restored.setSettings(embeddedSettings(copy));
    restored.connect();
    db::Statement ceg(restored, "SELECT NEV FROM CEG");
    ceg.open();
    ASSERT_TRUE(ceg.fetch());
    EXPECT_EQ(ceg.value(0).asString(), "Minta Kereskedelmi Kft.");
}

// However the upload ends, the database is out of backup mode, the program's connection is
// open again and the temporary copy is gone; on the storage the previous backup stays byte for
// byte, and no part of the new file is left beside it, even when the transfer broke off.
TEST_F(FtpkuldTest, EveryPathLeavesTheDatabaseAndThePreviousBackupAsTheyWere) {
    // The copies go into a temporary folder of this test's own, so the leftover check below does
    // not see the copies another test program makes meanwhile.
    const fs::path ownTemp = fs::temp_directory_path() / ("ftpkuld_" + std::to_string(::getpid()));
    fs::create_directories(ownTemp);
    const char* previousTemp = std::getenv("TMPDIR");
    const std::string keptTemp = previousTemp ? previousTemp : "";
    ::setenv("TMPDIR", ownTemp.c_str(), 1);
    struct RestoreTemp {
        std::string kept;
        bool had;
        fs::path own;
        ~RestoreTemp() {
            if (had)
                ::setenv("TMPDIR", kept.c_str(), 1);
            else
                ::unsetenv("TMPDIR");
            std::error_code ignored;
            fs::remove_all(own, ignored);
        }
    } restoreTemp{keptTemp, previousTemp != nullptr, ownTemp};
    std::string previous;
    for (int i = 0; i < 300000; ++i) previous += static_cast<char>((i * 13 + 5) & 0xFF);
    ASSERT_GT(fs::file_size(td.DatabasePath), 200000u);
    struct Case {
        const char* name;
        std::vector<std::string> serverOptions;  // how ftp_server.py breaks uploads
        std::function<exchange::UploadSettings()> settings;
        std::string path;
        UploadOutcome outcome;
    };
    const auto wrongPassword = [&] {
        auto s = settings("mentes");
        s.Password = "rossz";
        return s;
    };
    const auto into = [&](const char* folder) {
        return [this, folder] { return settings(folder); };
    };
    const std::vector<Case> cases = {
        {"wrong password", {}, wrongPassword, td.DatabasePath, UploadOutcome::NoConnection},
        {"missing folder", {}, into("nincs"), td.DatabasePath, UploadOutcome::Failed},
        {"a folder where the file would go",
         {},
         into("tiltott"),
         td.DatabasePath,
         UploadOutcome::Failed},
        {"server path",
         {},
         into("mentes"),
         "127.0.0.1/3050:" + td.DatabasePath,
         UploadOutcome::Failed},
        {"transfer broken off",
         {"--cut=200000"},
         into("mentes"),
         td.DatabasePath,
         UploadOutcome::Failed},
        {"transfer told complete with its end lost",
         {"--drop=200000"},
         into("mentes"),
         td.DatabasePath,
         UploadOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root / "tiltott" / "test.fdb");
        fs::create_directories(root / "mentes");
        std::ofstream(root / "mentes" / "test.fdb", std::ios::binary) << previous;
        ASSERT_TRUE(startServer(true, c.serverOptions)) << server->errors();
        EXPECT_EQ(exchange::UploadDatabase(td, c.settings(), c.path), c.outcome);
        server.reset();
        EXPECT_TRUE(td.db1.isConnected());
        EXPECT_EQ(backupState(), 0);
        std::vector<std::string> stored;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            stored.push_back(fs::relative(entry.path(), root).string());
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, (std::vector<std::string>{"mentes", "mentes/test.fdb", "tiltott",
                                                    "tiltott/test.fdb"}));
        std::ifstream in(root / "mentes" / "test.fdb", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == previous)
            << "the previous backup changed";
    }
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_NE(entry.path().filename().string().rfind("zerib_feltoltes_", 0), 0u)
            << entry.path();
}

// A storage without TLS gets neither the database nor the password unless the configuration
// accepts such a server.
TEST_F(FtpkuldTest, AServerWithoutTlsIsRefusedUnlessTheConfigurationAcceptsIt) {
    ASSERT_TRUE(startServer(false)) << server->errors();
    fs::create_directories(root / "mentes");
    struct Case {
        const char* line;
        UploadOutcome outcome;
    };
    for (const Case& c : {Case{"", UploadOutcome::Unencrypted},
                          Case{"FTPTITKOSITASNELKUL=N", UploadOutcome::Unencrypted},
                          Case{"\r\nFTPTITKOSITASNELKUL=I", UploadOutcome::Unencrypted},
                          Case{"FTPTITKOSITASNELKUL=I", UploadOutcome::Uploaded}}) {
        SCOPED_TRACE(c.line);
        configure(c.line);
        EXPECT_EQ(exchange::UploadDatabase(td, settings("mentes"), td.DatabasePath), c.outcome);
        EXPECT_EQ(fs::exists(root / "mentes" / "test.fdb"), c.outcome == UploadOutcome::Uploaded);
        EXPECT_TRUE(td.db1.isConnected());
    }
    EXPECT_EQ(server->nextLine("RECEIVED "), "mentes/test.fdb.feltoltes control=0 data=0");
}

TEST_F(FtpkuldTest, SettingsGoScrambledIntoEveryCompanyRow) {
    exec("INSERT INTO CEG (MIKORTOL, KOD, NEV) VALUES ('2030.01.01', 'JOVO', 'Jövő Kft.')");
    exchange::StoreUploadSettings(td, {"ftp.pelda.hu", "mentes'o", "Titok 42!", "/mentes/2026"});
    const auto rows = column(
        "SELECT FTPUHOST || '|' || FTPUUSERID || '|' || FTPUPWDID || '|' || FTPUFOLDER FROM CEG");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], rows[1]);
    const std::string expected =
        core::ScrambleText("ftp.pelda.hu") + "|" + core::ScrambleText("mentes'o") + "|" +
        core::ScrambleText("Titok 42!") + "|" + core::ScrambleText("/mentes/2026");
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(core::UnscrambleText(column("SELECT FTPUPWDID FROM CEG").front()), "Titok 42!");
}

// The upload and its settings are the administrator's ("9", or "W"), checked where the work is
// done; and only the session's own database is sent, whatever path is typed (another file, or
// a host that would receive the program's login).
TEST_F(FtpkuldTest, OnlyTheAdministratorSendsAndOnlyTheSessionsDatabase) {
    const std::vector<std::string> before = column("SELECT FTPUHOST FROM CEG");
    // No storage listens on this port.
    const exchange::UploadSettings closed{"127.0.0.1:1", "x", "y", "mentes"};
    td.UserRights = "EK";
    EXPECT_THROW(exchange::StoreUploadSettings(td, {"ftp.rossz.hu", "x", "y", "/"}),
                 std::runtime_error);
    EXPECT_EQ(column("SELECT FTPUHOST FROM CEG"), before);
    EXPECT_THROW(exchange::UploadDatabase(td, closed, td.DatabasePath),
                 std::runtime_error);
    // A path that got past the check would end NoConnection.
    for (const char* rights : {"9", "W"}) {
        td.UserRights = rights;
        for (const std::string& path :
             {std::string("a:") + td.DatabasePath, "rogue.example:" + td.DatabasePath,
              (root / "masik.fdb").string(), std::string()}) {
            SCOPED_TRACE(std::string(rights) + " " + path);
            EXPECT_EQ(exchange::UploadDatabase(td, closed, path),
                      UploadOutcome::Failed);
            EXPECT_TRUE(td.db1.isConnected());
        }
        EXPECT_EQ(exchange::UploadDatabase(td, closed, td.DatabasePath),
                  UploadOutcome::NoConnection);
    }
}

}  // namespace
}  // namespace zerib::test
