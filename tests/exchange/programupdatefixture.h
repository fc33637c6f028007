#pragma once
// A program update offered by a local FTP server (pyftpdlib) on 127.0.0.1: the server's update
// folder filled by the test, the "program" a copy of a small executable in a folder of its own,
// the start folder with its configuration file, the company row naming the server. Digests
// and signatures are made by the sha256sum and openssl commands, not by the code under test.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/altproccodes.h"
#include "exchange/ftpupdate.h"
#include "ftpkuldfixture.h"

namespace zerib::test {

class ProgramUpdateFixture : public UploadFixture {
  protected:
    // The downloads go to a temporary folder of this test's own, so that the check that none
    // is left behind does not see those of another test program running at the same time.
    ProgramUpdateFixture() : savedTmp(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "") {
        std::filesystem::create_directories(dir / "tmp");
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        std::filesystem::create_directories(offered);
        writeText(offered / "ZERIB", kNewProgram);
        installLocally();
    }
    ~ProgramUpdateFixture() override {
        if (savedTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTmp.c_str(), 1);
    }

    // The configuration file as the start folder holds it: the server's certificate trusted,
    // a server without TLS accepted where acceptPlain says so, the extra lines, then a blank
    // line that ends what start-up reads.
    std::string iniText(const std::string& extra = "") const {
        return "DBUSERNAME=SYSDBA\r\nFRISSITESCA=" + cert + "\r\n" +
               (acceptPlain ? std::string(kAcceptPlain) + "\r\n" : "") + extra +
               "\r\nAKTUALISEV=2026\r\n";
    }
    // The configuration file after an update appended the lines: without its blank line.
    std::string iniAppended(const std::vector<std::string>& lines) const {
        std::string text = "DBUSERNAME=SYSDBA\nFRISSITESCA=" + cert + "\n" +
                           (acceptPlain ? std::string(kAcceptPlain) + "\n" : "") +
                           "AKTUALISEV=2026\n";
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    // The old program (a copy of sleep) and the start folder with its configuration file.
    void installLocally(const std::string& extraConfig = "") {
        for (const auto& folder : {programFolder, start}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
        std::filesystem::copy_file("/bin/sleep", program);
        writeText(start / "Zerib.ini", iniText(extraConfig));
    }

    // Starts the server and names it, its user and its folder in the company row (scrambled).
    bool serve(bool tls) {
        if (!startServer(tls)) return false;
        db::Statement store(
            td.db1,
            "UPDATE CEG SET FTPHOST = :host, FTPUSERID = :user, FTPPWDID = :password, "
            "FTP_DFOLDER = 'frissites', VERSION = '5.7.11.7'");
        store.setParam("host", core::ScrambleText("127.0.0.1:" + std::to_string(server->port())));
        store.setParam("user", core::ScrambleText(kUser));
        store.setParam("password", core::ScrambleText(kPassword));
        store.execute();
        core::Td::ReopenQuery(td.q_ceg);
        return true;
    }

    // The information file, its lines joined as a Windows editor writes them.
    void offer(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        writeText(offered / "ZERIB.INF", text);
    }
    // "SHA256=<name> <digest>" of the offered file.
    std::string digestLine(const std::string& name) {
        return "SHA256=" + name + " " +
               output("sha256sum " + (offered / name).string()).substr(0, 64);
    }

    // The update; the question about an update without a signing key gets "Igen".
    exchange::ProgramUpdateResult run(const std::string& version = "5.7.11.7",
                                      const exchange::SwapStepCheck& check = {}) {
        answers = {1};
        const auto result = exchange::RunProgramUpdate(td, exchange::UpdatePathsFor(program, start),
                                                       version, check);
        answers.clear();
        return result;
    }

    // What is shown of the files an update may change, for "nothing changed" checks.
    std::vector<std::string> localState() {
        std::vector<std::string> state;
        for (const auto& folder : {programFolder, start})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                state.push_back(entry.path().filename().string() + ": " +
                                (entry.is_directory() ? "<mappa>" : readText(entry.path())));
        std::sort(state.begin(), state.end());
        return state;
    }

    static void writeText(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string readText(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A command's standard output.
    static std::string output(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    std::string savedTmp;
    // Most tests use a server in the clear, which the configuration has to accept.
    bool acceptPlain = true;
    static constexpr const char* kAcceptPlain = "FTPTITKOSITASNELKUL=I";
    static constexpr const char* kNewProgram = "#!/bin/sh\necho 5.7.12.1\n";
    std::filesystem::path offered = root / "frissites";
    std::filesystem::path programFolder = dir / "program";
    std::filesystem::path program = programFolder / "zerib";
    std::filesystem::path start = dir / "indulo";
};

}  // namespace zerib::test
