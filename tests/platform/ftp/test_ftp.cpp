// Files moved both ways through a local FTP server in the clear and with explicit TLS (the
// server tells whether the control and the data connection were encrypted); failed folder
// changes and transfers come back as an error number with the operation's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "localserver.h"
#include "platform/ftp/ftpclient.h"
#include "tempdir.h"

using namespace zerib;
using namespace zerib::ftp;
namespace fs = std::filesystem;

namespace {

using zerib::test::readFile;

// Both the server's command line and the client's settings take these two values, so a login
// succeeds unless a test alters one side.
const std::string kUser = "frissito";
const std::string kPassword = "Ftp-jelszo-5521";

std::string script() {
    return std::string(ZERIB_FTP_TESTS) + "/ftp_server.py";
}

// Every byte value, long enough to take several network reads.
std::string fileBytes(char seed) {
    // Since 7 is odd, i * 7 modulo 256 passes through all 256 values before repeating: with seed 1
    // the bytes start 1, 8, 15, and i = 37 gives 260, stored as 4. Two different small seeds
    // differ at every position while the length stays 300000, so a mixed-up file shows in its
    // bytes though not in its size.
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7 + seed) & 0xFF);
    return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the function returns and a server or client can read it at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets a new fixture, hence its own empty folder tree with a server side and a local
// side. The members after dir are initialised from it in declaration order, so dir has to stay
// first.
class Ftp : public ::testing::Test {
  protected:
    test::TempDir dir;
    fs::path root = dir / "szerver";
    fs::path local = dir / "helyi";
    // Only paths are set here; the TLS test has the certificate and key made before it starts a
    // server with them.
    std::string cert = (dir / "cert.pem").string();
    std::string key = (dir / "key.pem").string();

    void SetUp() override {
        fs::create_directories(root / "public_html" / "exefiles");
        fs::create_directories(local);
    }

    // The port is read from the running server, so call this once the server is ready. The
    // security mode keeps the default of FtpSettings, and a test that needs another one sets it on
    // the returned copy.
    FtpSettings settingsFor(const test::LocalServer& server) const {
        FtpSettings s;
        s.host = "127.0.0.1";
        s.port = server.port();
        s.user = kUser;
        s.password = kPassword;
        s.caFile = cert;
        s.connectTimeoutSeconds = 10;
        return s;
    }

    // The order matters: root folder, user, password, then certificate and key as a pair. Without
    // that pair the server is expected to report unencrypted connections.
    std::vector<std::string> serverArguments(bool tls) const {
        std::vector<std::string> arguments{root.string(), kUser, kPassword};
        if (tls) arguments.insert(arguments.end(), {cert, key});
        return arguments;
    }
};

TEST_F(Ftp, FilesMoveBothWaysWithEqualBytesEncryptedWhereTheServerOffersTls) {
    ASSERT_TRUE(test::makeTestCertificate(cert, key));
    struct Case {
        const char* name;
        bool tls;
        const char* encrypted;
    };
    // The folders are not emptied between the passes, so the second one overwrites the files of
    // the first with equal bytes. Each pass has its own server, whose SENT and RECEIVED lines tie
    // a transfer to that pass.
    for (const Case& c :
         {Case{"plain", false, "control=0 data=0"}, Case{"tls", true, "control=1 data=1"}}) {
        SCOPED_TRACE(c.name);
        test::LocalServer server(script(), serverArguments(c.tls));
        ASSERT_TRUE(server.ready()) << server.errors();
        const std::string offered = fileBytes(1);
        writeFile(root / "public_html" / "exefiles" / "ZERIB.NEW", offered);
        const std::string kept = fileBytes(2);
        writeFile(local / "zerib.fdb", kept);

        FtpClient client(settingsFor(server));
        ASSERT_TRUE(client.connect()) << client.lastErrorText();
        EXPECT_TRUE(client.connected());
        ASSERT_EQ(client.changeDir("public_html/exefiles"), 0) << client.lastErrorText();
        EXPECT_EQ(client.currentDir(), "public_html/exefiles");

        // Starting at -1, a value no finished transfer reports, makes the size checks after the
        // download fail if progress was not called.
        std::int64_t lastDone = -1, lastTotal = -1;
        const auto caller = std::this_thread::get_id();
        bool onCaller = true;
        auto progress = [&](std::int64_t done, std::int64_t total) {
            lastDone = done;
            lastTotal = total;
            // Once false, onCaller stays false, so a single call from another thread is enough to
            // fail the check, even if later calls come from the right one.
            onCaller = onCaller && std::this_thread::get_id() == caller;
        };
        ASSERT_EQ(client.download("ZERIB.NEW", local / "ZERIB.NEW", progress), 0)
            << client.lastErrorText();
        EXPECT_TRUE(readFile(local / "ZERIB.NEW") == offered);
        EXPECT_EQ(lastDone, static_cast<std::int64_t>(offered.size()));
        EXPECT_EQ(lastTotal, static_cast<std::int64_t>(offered.size()));
        EXPECT_TRUE(onCaller);
        // The encryption flags come from the server's side of the connection, so the client's own
        // view of whether TLS was used plays no part.
        EXPECT_EQ(server.nextLine("SENT "),
                  "public_html/exefiles/ZERIB.NEW " + std::string(c.encrypted));

        ASSERT_EQ(client.upload(local / "zerib.fdb", "ZERIB.FDB", progress), 0)
            << client.lastErrorText();
        EXPECT_EQ(server.nextLine("RECEIVED "),
                  "public_html/exefiles/ZERIB.FDB " + std::string(c.encrypted));
        const std::string arrived = readFile(root / "public_html" / "exefiles" / "ZERIB.FDB");
        // Sizes are compared first because a mismatch then prints two numbers; the bytes are
        // compared inside EXPECT_TRUE, which keeps 300000 bytes of binary out of the failure
        // message.
        EXPECT_EQ(arrived.size(), kept.size());
        EXPECT_TRUE(arrived == kept);
        EXPECT_EQ(lastDone, static_cast<std::int64_t>(kept.size()));
        EXPECT_EQ(client.lastError(), 0);
        EXPECT_EQ(client.failedOperation(), "");
        client.disconnect();
        EXPECT_FALSE(client.connected());
    }
}

// A replacing upload puts the new file in place only whole; a transfer broken off, or one the
// server calls complete while it kept only part of the file, leaves the earlier file byte for
// byte and deletes what went up.
TEST_F(Ftp, AReplacingUploadLeavesTheEarlierFileUntilAllOfTheNewOneIsThere) {
    // Both files are 300000 bytes long, so only their content can tell which one ended up on the
    // server. The 200000 in the options below falls inside that length, leaving a real part of the
    // file missing.
    const std::string earlier = fileBytes(3);
    const std::string sent = fileBytes(4);
    writeFile(local / "mentes.fdb", sent);
    struct Case {
        const char* name;
        std::vector<std::string> options;  // how ftp_server.py breaks uploads
        std::string remoteName;
        bool replaced;
        const char* operation;
    };
    const Case cases[] = {
        {"whole", {}, "MENTES.FDB", true, ""},
        {"broken off", {"--cut=200000"}, "MENTES.FDB", false, kOpUpload},
        {"told complete, kept short", {"--drop=200000"}, "MENTES.FDB", false, kOpUpload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the folder removes what the previous case left and also the exefiles folder
        // from SetUp, so the earlier file is the only entry when the upload starts.
        fs::remove_all(root / "public_html");
        writeFile(root / "public_html" / "MENTES.FDB", earlier);
        // The options that break uploads go in front of the root folder, user and password.
        std::vector<std::string> arguments = c.options;
        for (const std::string& a : serverArguments(false)) arguments.push_back(a);
        test::LocalServer server(script(), arguments);
        ASSERT_TRUE(server.ready()) << server.errors();
        FtpClient client(settingsFor(server));
        ASSERT_TRUE(client.connect()) << client.lastErrorText();
        ASSERT_EQ(client.changeDir("public_html"), 0);
        // Only zero or non-zero is checked, because the two failing cases differ in how the fault
        // shows: one transfer breaks, the other is reported as complete.
        const int error = client.uploadReplacing(local / "mentes.fdb", c.remoteName);
        EXPECT_EQ(error == 0, c.replaced) << client.lastErrorText();
        EXPECT_EQ(client.failedOperation(), c.operation);
        client.disconnect();
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root / "public_html"))
            names.push_back(entry.path().filename().string());
        // Exactly one name may remain, which catches both a temporary upload left behind and an
        // earlier file deleted without a replacement.
        EXPECT_EQ(names, std::vector<std::string>{"MENTES.FDB"});
        EXPECT_TRUE(readFile(root / "public_html" / "MENTES.FDB") == (c.replaced ? sent : earlier));
    }
}

// TLS required: a server that offers none is refused before the password goes out.
TEST_F(Ftp, ARequiredTlsRefusesAServerWithoutIt) {
    test::LocalServer server(script(), serverArguments(false));
    ASSERT_TRUE(server.ready()) << server.errors();
    // One server without TLS serves both clients in turn and the settings differ only in the
    // security mode, so that mode alone decides the outcome.
    for (const FtpSecurity security : {FtpSecurity::TlsRequired, FtpSecurity::TlsIfOffered}) {
        FtpSettings settings = settingsFor(server);
        settings.security = security;
        FtpClient client(settings);
        const bool required = security == FtpSecurity::TlsRequired;
        SCOPED_TRACE(required ? "required" : "if offered");
        EXPECT_EQ(client.connect(), !required);
        // This tells a refusal over missing TLS from any other failed connection, which connect()
        // would also report as false.
        EXPECT_EQ(client.refusedWithoutTls(), required);
    }
}

// Folders below the current one, one up, from the root, and names that need escaping.
TEST_F(Ftp, ChangeDirFollowsRelativeAndAbsoluteFolders) {
    test::LocalServer server(script(), serverArguments(false));
    ASSERT_TRUE(server.ready()) << server.errors();
    writeFile(root / "Új mappa" / "ár lista.txt", "árak");
    writeFile(root / "public_html" / "olvass.txt", "public");
    FtpClient client(settingsFor(server));
    ASSERT_TRUE(client.connect()) << client.lastErrorText();

    struct Step {
        const char* folder;
        const char* expectedDir;
    };
    // The steps depend on their order, each starting where the last one ended. From
    // "public_html/exefiles", ".." gives "public_html"; from "/Új mappa", "../public_html/." gives
    // "/public_html". A path entered from the root keeps its leading slash, while one entered
    // relatively has none.
    const Step steps[] = {
        {"public_html/exefiles", "public_html/exefiles"},
        {"..", "public_html"},
        {"/Új mappa", "/Új mappa"},
        {"../public_html/.", "/public_html"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.folder);
        ASSERT_EQ(client.changeDir(s.folder), 0) << client.lastErrorText();
        EXPECT_EQ(client.currentDir(), s.expectedDir);
    }
    // currentDir() is the client's own account; fetching a file that exists only in this folder
    // shows that the transfer really uses it.
    ASSERT_EQ(client.download("olvass.txt", local / "olvass.txt"), 0) << client.lastErrorText();
    EXPECT_EQ(readFile(local / "olvass.txt"), "public");
    ASSERT_EQ(client.changeDir("/Új mappa"), 0);
    // The space and the accented letters are in both the folder and the file name, so both have to
    // reach the server intact.
    ASSERT_EQ(client.download("ár lista.txt", local / "lista.txt"), 0) << client.lastErrorText();
    EXPECT_EQ(readFile(local / "lista.txt"), "árak");
}

TEST_F(Ftp, FailuresComeBackAsAnErrorNumberWithTheOperationsName) {
    test::LocalServer server(script(), serverArguments(false));
    ASSERT_TRUE(server.ready()) << server.errors();
    writeFile(local / "ZERIB.NEW", "a previous download stays");

    FtpClient notConnected(settingsFor(server));
    EXPECT_EQ(notConnected.download("x", local / "x"), -1);
    // The local file exists, so the -1 can only come from the missing connection.
    EXPECT_EQ(notConnected.upload(local / "ZERIB.NEW", "x"), -1);

    FtpClient client(settingsFor(server));
    ASSERT_TRUE(client.connect()) << client.lastErrorText();
    ASSERT_EQ(client.changeDir("public_html"), 0);

    struct Case {
        const char* name;
        // The calls are stored and run later in the loop, all on the same connected client, so
        // each failure must leave it usable for the next case.
        std::function<int()> run;
        const char* operation;
        int error;  // 0: any number but 0
    };
    // 550 is the FTP reply for a file or folder that is unavailable, passed on as the error
    // number. The cases with 0 do not fix a number. CR LF ends an FTP command, so the new name
    // containing it would, if sent as it stands, turn into a second command that deletes
    // index.html.
    const Case cases[] = {
        {"missing folder", [&] { return client.changeDir("nincs/ilyen"); }, kOpChangeDir, 550},
        {"missing file", [&] { return client.download("NINCS.INF", local / "ZERIB.NEW"); },
         kOpDownload, 550},
        {"missing local file", [&] { return client.upload(local / "nincs.fdb", "nincs.fdb"); },
         kOpUpload, 0},
        {"missing file to rename", [&] { return client.rename("NINCS.INF", "MAS.INF"); }, kOpRename,
         550},
        {"a name that would end the command",
         [&] { return client.rename("NINCS.INF", "MAS.INF\r\nDELE index.html"); }, kOpRename, 0},
        {"missing file to delete", [&] { return client.remove("NINCS.INF"); }, kOpDelete, 550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int error = c.run();
        EXPECT_NE(error, 0);
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(client.lastError(), error);
        EXPECT_EQ(client.failedOperation(), c.operation);
        EXPECT_EQ(client.lastErrorText().find(kPassword), std::string::npos);
        // The failed folder change is held to this as well: "nincs/ilyen" must not become the
        // current folder.
        EXPECT_EQ(client.currentDir(), "public_html");
    }
    // A failed download leaves the earlier file as it was and no partial file beside it.
    EXPECT_EQ(readFile(local / "ZERIB.NEW"), "a previous download stays");
    EXPECT_FALSE(fs::exists(local / "ZERIB.NEW.part"));
    // The next success clears the recorded failure.
    EXPECT_EQ(client.changeDir("."), 0);
    EXPECT_EQ(client.lastError(), 0);
    EXPECT_EQ(client.failedOperation(), "");

    FtpSettings wrong = settingsFor(server);
    // The wrong password contains the right one, so the search in the error text below finds
    // either of them if it was echoed.
    wrong.password = "rossz-" + kPassword;
    FtpClient refused(wrong);
    EXPECT_FALSE(refused.connect());
    EXPECT_FALSE(refused.connected());
    // 530 is the FTP reply for a login that was not accepted, which shows that the connection got
    // as far as the password.
    EXPECT_EQ(refused.lastError(), 530);
    EXPECT_EQ(refused.lastErrorText().find(kPassword), std::string::npos);
}

}  // namespace
