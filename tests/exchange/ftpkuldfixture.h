#pragma once
// The demo database of the data module and a local FTP server (pyftpdlib) on 127.0.0.1, in the
// clear or offering explicit TLS with a certificate made for the test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datfixture.h"
#include "exchange/ftpkuld.h"
#include "localserver.h"
#include "platform/db/statement.h"
#include "tempdir.h"

namespace zerib::test {

class UploadFixture : public TdFixture {
  protected:
    UploadFixture() {
        std::filesystem::create_directories(root);
        td.DatabaseUser = "SYSDBA";
        td.DatabasePath = database.file().string();
        td.StartFolder = dir.path().string() + "/";
    }

    // Starts the server (with the options of ftp_server.py that break its uploads); false (and
    // the test fails) when it does not come up.
    bool startServer(bool tls, const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {root.string(), kUser, kPassword});
        if (tls) {
            if (!makeTestCertificate(cert, key)) return false;
            arguments.insert(arguments.end(), {cert, key});
        }
        server = std::make_unique<LocalServer>(std::string(ZERIB_FTP_TESTS) + "/ftp_server.py",
                                               arguments);
        return server->ready();
    }
    exchange::UploadSettings settings(const std::string& folder = "") const {
        exchange::UploadSettings s{"127.0.0.1:" + std::to_string(server->port()), kUser, kPassword,
                                   folder};
        s.CaFile = cert;
        return s;
    }
    // The configuration file of the start folder, holding the lines.
    void configure(const std::string& lines) {
        std::ofstream(dir / "ZERIB.INI", std::ios::binary) << lines << "\r\n";
    }
    // The live database's backup state: 0 normal, otherwise still frozen or merging.
    std::int64_t backupState() {
        db::Statement s(td.db1, "SELECT MON$BACKUP_STATE FROM MON$DATABASE");
        s.open();
        s.fetch();
        return s.value(0).asInteger();
    }
    // A command's exit status, its output kept in a file beside the databases.
    int run(const std::string& command) {
        return std::system((command + " > " + (dir / "command.log").string() + " 2>&1").c_str());
    }

    static constexpr const char* kUser = "mentes";
    static constexpr const char* kPassword = "Tarhely-Jelszo-7731";
    TempDir dir;
    std::filesystem::path root = dir / "szerver";
    std::string cert = (dir / "cert.pem").string();
    std::string key = (dir / "key.pem").string();
    std::unique_ptr<LocalServer> server;
};

}  // namespace zerib::test
