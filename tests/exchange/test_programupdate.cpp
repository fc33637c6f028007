// The program update against a local FTP server: the worked example applied and its statement
// run by the next start's patch step, the information file's reading rules, the checks of
// digests and signatures, the stops before anything changes, the swap beside a running process
// and the FTP operations' error numbers.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <regex>
#include <system_error>
#include <thread>

#include "core/apphooks.h"
#include "core/schemapatch.h"
#include "platform/db/errors.h"
#include "programupdatefixture.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Compared whole with what the user is shown, so the \r separators count as part of the expected
// text.
constexpr const char* kSwapped =
    "Letöltöttük a friss programot.\rverzió=5.7.12.1\rKérem indítsa újra a programot!";
// CRLF line ends and an empty line between the statements, as the offered file may have them.
// kCollected is the same text as it has to stand in UPDATES.SQL: LF ends and the empty line gone.
constexpr const char* kStatements =
    "CREATE TABLE FRISSITES_PROBA (N INTEGER)\r\n\r\nINSERT INTO FRISSITES_PROBA VALUES (7)\r\n";
constexpr const char* kCollected =
    "CREATE TABLE FRISSITES_PROBA (N INTEGER)\nINSERT INTO FRISSITES_PROBA VALUES (7)\n";

class ProgramUpdateTest : public ProgramUpdateFixture {
  protected:
    // The statements file is written before the list is built, so it is in place when its digest
    // line is made. The order of the lines matters too: one case below erases index 4, which is
    // the digest line of UPD57121.SQL.
    Strings workedExample() {
        writeText(offered / "UPD57121.SQL", kStatements);
        return {"* 5.7.12.1: új kapcsoló", "VERSION=5.7.12.1",         "ADDTOINI=NEWSWITCH=I",
                "UPDATES=UPD57121.SQL",    digestLine("UPD57121.SQL"), digestLine("ZERIB")};
    }
    // An Ed25519 key made by openssl into the file; its public key's 64 hexadecimal digits.
    std::string makeKey(const std::string& name) {
        // The private key stays in the fixture's folder under this name, where sign() looks for
        // it. An Ed25519 public key in DER form ends with its 32 raw bytes, so tail cuts them out,
        // od prints two digits a byte, and tr drops the spaces and line ends od puts between them:
        // 32 bytes give 64 digits.
        const std::string key = (dir / name).string();
        output("openssl genpkey -algorithm ed25519 -out " + key);
        return output("openssl pkey -in " + key +
                      " -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \\n'");
    }
    // Signs the bytes ZERIB.INF has at this moment, so it has to come after offer(), and a later
    // change to that file makes the signature wrong. Ed25519 signs the message itself and not a
    // digest made beforehand, hence -rawin.
    void sign(const std::string& keyName) {
        output("openssl pkeyutl -sign -rawin -inkey " + (dir / keyName).string() + " -in " +
               (offered / "ZERIB.INF").string() + " -out " + (offered / "ZERIB.INF.SIG").string());
    }
    // Replaces the whole configuration file, so call it after installLocally() and before the
    // snapshot that localState() takes; otherwise the new key would itself count as a change.
    void useKey(const std::string& key) {
        writeText(start / "Zerib.ini", iniText("FRISSITESKULCS=" + key + "\r\n"));
    }
    // rfind with position 0 can match only at the start of the name, so 0 means the name begins
    // with the prefix. The folder is the system's shared one: a download left there by another run
    // fails this as well.
    void expectNoDownloadsLeft() {
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            EXPECT_NE(entry.path().filename().string().rfind("zerib_frissites_", 0), 0u)
                << entry.path();
    }
};

TEST_F(ProgramUpdateTest, TheWorkedExampleIsAppliedOverTlsAndRunByTheNextStart) {
    // The configuration as it comes: TLS required.
    acceptPlain = false;
    // acceptPlain has to be set by now, because the configuration is put in place here.
    installLocally();
    ASSERT_TRUE(serve(true)) << server->errors();
    offer(workedExample());
    // Read before the update, since afterwards these bytes are expected under the kept copy's name
    // only.
    const std::string oldProgram = readText(program);
    // A process started from the old file keeps running through the swap.
    const pid_t running = fork();
    // The installed program is a copy of /bin/sleep, so the argument keeps the child alive for 30
    // seconds. If execl fails, _exit ends the child without running the test program's exit
    // handlers or flushing its copied output buffers a second time.
    if (running == 0) {
        execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(running, 0);
    // Gives the child time to reach execl. Without the wait the swap could come first, and the
    // child would start the new program instead of the old one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const exchange::ProgramUpdateResult result = run();
    EXPECT_EQ(result.NewVersion, "5.7.12.1");
    EXPECT_TRUE(result.Swapped);
    // The configuration names no signing key here, so the one question about an unsigned update is
    // expected; the signed run further down expects none.
    EXPECT_EQ(questions, Strings{exchange::UpdateUnsignedQuestion("5.7.12.1")});
    EXPECT_EQ(messages, Strings{kSwapped});
    EXPECT_EQ(readText(start / "Zerib.ini"), iniAppended({"NEWSWITCH=I"}));
    EXPECT_EQ(readText(start / "UPDATES.SQL"), kCollected);
    EXPECT_EQ(readText(program), kNewProgram);
    // Running the file shows what comparing its text can't: the swapped-in program has its execute
    // permission.
    EXPECT_EQ(output(program.string()), "5.7.12.1\n");
    // The kept copy's name is the program's name followed by the version that was running: zerib
    // and 5.7.11.7.
    EXPECT_EQ(readText(programFolder / "zerib5.7.11.7"), oldProgram);
    EXPECT_EQ(localState().size(), 4u) << "nothing but the program, the kept one and two files";
    expectNoDownloadsLeft();

    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs and its process number once it has
    // ended. A child whose execl failed would have ended with 127 and be noticed here too.
    EXPECT_EQ(waitpid(running, &status, WNOHANG), 0) << "the old process ended";
    kill(running, SIGTERM);
    // This wait blocks until the signal has taken effect and also reaps the child. WIFSIGNALED
    // then tells that SIGTERM ended it and not an exit of its own.
    ASSERT_EQ(waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFSIGNALED(status));

    // The server's log is read in order, so this also fixes the order of the downloads:
    // information file, statements, program.
    for (const char* file : {"ZERIB.INF", "UPD57121.SQL", "ZERIB"})
        EXPECT_EQ(server->nextLine("SENT "),
                  "frissites/" + std::string(file) + " control=1 data=1");
    const std::string logName = "download_ZERIB_" + td.CegValue("KOD") + "5.7.12.1.txt";
    EXPECT_EQ(server->nextLine("RECEIVED "), "frissites/" + logName + " control=1 data=1");
    // The dots of the two versions are escaped to match only dots. The company's code and name go
    // into the pattern as they stand, so the fixture's values must hold no regex characters.
    // regex_match needs the whole text to fit, so the log file has to be exactly one line with its
    // line end.
    const std::regex logLine("ZERIB downloaded by " + td.CegValue("KOD") + ", " +
                             td.CegValue("NEV") +
                             " from 5\\.7\\.11\\.7 to 5\\.7\\.12\\.1 at "
                             "\\d{4}\\.\\d{2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2}\n");
    EXPECT_TRUE(std::regex_match(readText(offered / logName), logLine))
        << readText(offered / logName);

    // The patch step takes the UPDATES.SQL that the update left in the start folder. A single row
    // with 7 shows that both statements ran, in their order and once.
    core::RunSchemaPatches(td, start);
    EXPECT_EQ(column("SELECT N FROM FRISSITES_PROBA"), Strings{"7"});
}

TEST_F(ProgramUpdateTest, TheInformationFileIsReadAsWritten) {
    ASSERT_TRUE(serve(false)) << server->errors();
    struct Case {
        const char* name;
        const char* databaseVersion;
        Strings lines;  // the program's digest line follows them
        // A run that read the information gives a version even if nothing is installed, and "0" if
        // no VERSION line was found. An empty optional is kept for runs that were stopped.
        std::optional<std::string> version;
        bool swapped;
        std::string ini;  // the configuration file afterwards
    };
    const std::string kIni = iniText();
    const std::string swappedIni = iniAppended({"NEWSWITCH=I"});
    const Case cases[] = {
        {"the running version",
         "5.7.11.7",
         {"VERSION=5.7.11.7", "ADDTOINI=NEWSWITCH=I", "UPDATES=NINCS.SQL"},
         "5.7.11.7",
         false,
         kIni},
        {"an older version",
         "5.7.11.7",
         {"VERSION=5.7.9.0", "ADDTOINI=NEWSWITCH=I"},
         "5.7.9.0",
         false,
         kIni},
        {"no version", "5.7.11.7", {"ADDTOINI=NEWSWITCH=I"}, "0", false, kIni},
        {"a database as new",
         "5.7.12.1",
         {"VERSION=5.7.12.1", "ADDTOINI=NEWSWITCH=I", "UPDATES=NINCS.SQL"},
         "5.7.12.1",
         true,
         swappedIni},
        {"no statements",
         "5.7.11.7",
         {" version = 5.7.12.1 ", "UPDATES=NONE"},
         "5.7.12.1",
         true,
         kIni},
        {"an empty line",
         "5.7.11.7",
         {"VERSION=5.7.12.1", digestLine("ZERIB"), "", "ADDTOINI=LATER=I", "UPDATES=NINCS.SQL"},
         "5.7.12.1",
         true,
         kIni},
        {"comments",
         "5.7.11.7",
         {"VERSION=5.7.12.1", "*ADDTOINI=COMMENT=I", "* UPDATES=NINCS.SQL", "NEWSWITCH=I"},
         "5.7.12.1",
         true,
         kIni},
        {"keys before the version",
         "5.7.11.7",
         {"ADDTOINI=EARLY=I", "UPDATES=NINCS.SQL", "VERSION=5.7.12.1", "ADDTOINI=NEWSWITCH=I"},
         "5.7.12.1",
         true,
         swappedIni},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installLocally();
        // The company row's dataset may still hold the previous case's version, so it is reopened
        // after the update.
        exec(std::string("UPDATE CEG SET VERSION = '") + c.databaseVersion + "'");
        core::Td::ReopenQuery(td.q_ceg);
        Strings lines = c.lines;
        // In the case with an empty line this digest comes after that line, where reading has
        // already stopped. That is why the case lists the program's digest itself, ahead of the
        // empty line.
        lines.push_back(digestLine("ZERIB"));
        offer(lines);
        messages.clear();
        const exchange::ProgramUpdateResult result = run();
        EXPECT_EQ(result.NewVersion, c.version);
        EXPECT_EQ(result.Swapped, c.swapped);
        EXPECT_EQ(messages, Strings{c.swapped ? kSwapped : "Nincs újabb frissítés."});
        EXPECT_EQ(readText(program) == kNewProgram, c.swapped);
        EXPECT_EQ(readText(start / "Zerib.ini"), c.ini);
        // Holds for the swapped cases too, since none of them has statements to collect.
        EXPECT_FALSE(fs::exists(start / "UPDATES.SQL"));
    }
}

// The statements wait in the patch file until the next start; a second run before that adds
// them again, and the kept previous program is the one then running.
TEST_F(ProgramUpdateTest, TwoRunsCollectTheStatementsTwice) {
    ASSERT_TRUE(serve(false)) << server->errors();
    offer(workedExample());
    ASSERT_TRUE(run().Swapped);
    ASSERT_TRUE(run().Swapped);
    EXPECT_EQ(readText(start / "UPDATES.SQL"), std::string(kCollected) + kCollected);
    EXPECT_EQ(readText(programFolder / "zerib5.7.11.7"), kNewProgram);
    EXPECT_EQ(readText(start / "Zerib.ini"), iniAppended({"NEWSWITCH=I", "NEWSWITCH=I"}));
}

// A file that fails its check is refused and the update stops before anything changes.
TEST_F(ProgramUpdateTest, AFileThatFailsItsCheckChangesNothing) {
    ASSERT_TRUE(serve(false)) << server->errors();
    const std::string key = makeKey("kulcs.pem");
    const std::string otherKey = makeKey("masik.pem");
    // If openssl failed, the key would be empty or short, and the signature cases below would be
    // refused for the wrong reason.
    ASSERT_EQ(key.size(), 64u);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* refused;
    };
    const Case cases[] = {
        {"another program",
         [&] {
             offer(workedExample());
             // Written after offer(), so the information file still carries the digest of the
             // program that was there before.
             writeText(offered / "ZERIB", "#!/bin/sh\necho rossz\n");
         },
         "ZERIB"},
        {"statements without digest",
         [&] {
             Strings lines = workedExample();
             // Index 4 of the worked example is the digest line of UPD57121.SQL. The UPDATES line
             // stays, so the file is still asked for but has nothing to be checked against.
             lines.erase(lines.begin() + 4);
             offer(lines);
         },
         "UPD57121.SQL"},
        {"no signature",
         [&] {
             useKey(key);
             offer(workedExample());
         },
         "ZERIB.INF"},
        {"another signer",
         [&] {
             useKey(key);
             offer(workedExample());
             // A sound signature, but made with a key other than the one in the configuration.
             sign("masik.pem");
         },
         "ZERIB.INF"},
        {"a changed information file",
         [&] {
             useKey(key);
             offer(workedExample());
             sign("kulcs.pem");
             // Appended after signing. The digests in the file are still right, so the signature
             // alone can show the change.
             std::ofstream(offered / "ZERIB.INF", std::ios::app) << "ADDTOINI=MORE=I\r\n";
         },
         "ZERIB.INF"},
        {"a key that is no key",
         [&] {
             // The information file is properly signed here, and still it is refused: a key that
             // can't be read does not count as having no key, which would lead to the question
             // instead.
             useKey("nem kulcs");
             offer(workedExample());
             sign("kulcs.pem");
         },
         "ZERIB.INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installLocally();
        // A patch file already waiting for the next start has to survive a refused update
        // unchanged.
        writeText(start / "UPDATES.SQL", "SELECT 1 FROM RDB$DATABASE\n");
        // The first case replaces the offered program and some cases leave a signature behind.
        // Both are reset before prepare(), so that each case fails for its own reason. Removing a
        // signature that isn't there is no error.
        writeText(offered / "ZERIB", kNewProgram);
        fs::remove(offered / "ZERIB.INF.SIG");
        c.prepare();
        // Taken after prepare(), because useKey() rewrites the configuration, which is part of the
        // state compared.
        const Strings before = localState();
        messages.clear();
        const exchange::ProgramUpdateResult result = run();
        EXPECT_EQ(result.NewVersion, std::nullopt);
        EXPECT_FALSE(result.Swapped);
        EXPECT_EQ(messages,
                  Strings{"A letöltött fájl ellenőrzése nem sikerült: " + std::string(c.refused)});
        EXPECT_EQ(localState(), before);
    }
    expectNoDownloadsLeft();

    // Signed by the key the configuration names, the same update is applied unasked.
    installLocally("FRISSITESKULCS=" + key + "\r\n");
    offer(workedExample());
    // The signature must be made anew after offer(), for the one left by the last case belongs to
    // that case's information file.
    sign("kulcs.pem");
    messages.clear();
    questions.clear();
    EXPECT_TRUE(run().Swapped);
    EXPECT_EQ(messages, Strings{kSwapped});
    EXPECT_EQ(questions, Strings{});
}

// Every stop before the swap leaves the files as they were and gives no version.
TEST_F(ProgramUpdateTest, AStopOnTheServerChangesNothing) {
    ASSERT_TRUE(serve(false)) << server->errors();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string message;
    };
    // The cases follow the order of the run: folder, information file, statements, program. Each
    // one takes away a single thing, and the message tells which step met the server's 550, the
    // FTP reply for a file or folder that isn't available.
    const Case cases[] = {
        {"no folder", [&] { exec("UPDATE CEG SET FTP_DFOLDER = 'nincs'"); },
         "Nem találom a mappát: nincs\rHibakód=550"},
        {"no information", [&] { fs::remove(offered / "ZERIB.INF"); },
         "Nem tudom letölteni a frissítési információkat: frissites/ZERIB.INF.\rHibakód=550"},
        {"no statements",
         [&] {
             offer({"VERSION=5.7.12.1", "ADDTOINI=NEWSWITCH=I", "UPDATES=NINCS.SQL",
                    digestLine("ZERIB")});
         },
         "Hiba a feldolgozás közben: NINCS.SQL\rHibakód=550"},
        {"no program", [&] { fs::remove(offered / "ZERIB"); },
         "nem tudom letölteni a frissítést.\rhibakód=550"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installLocally();
        // Undoes what an earlier case may have removed or changed: the program first, then the
        // information file with its digest lines, then the folder in the company row.
        writeText(offered / "ZERIB", kNewProgram);
        offer(workedExample());
        exec("UPDATE CEG SET FTP_DFOLDER = 'frissites'");
        c.prepare();
        // Has to follow prepare(), as the first case changes the folder in the row.
        core::Td::ReopenQuery(td.q_ceg);
        const Strings before = localState();
        messages.clear();
        EXPECT_EQ(run().NewVersion, std::nullopt);
        EXPECT_EQ(messages, Strings{c.message});
        EXPECT_EQ(localState(), before);
    }
}

// A program folder that cannot take the new file stops at the failing step of the swap with
// the system's error number, and the program, the configuration and the patch file stay.
TEST_F(ProgramUpdateTest, AProgramFolderThatCannotBeWrittenChangesNothing) {
    ASSERT_TRUE(serve(false)) << server->errors();
    offer(workedExample());
    const std::string copyFailed =
        "Nem sikerült átmásolni a letöltött programot a helyére. Hibakód:";
    struct Case {
        const char* name;
        std::function<bool()> block;  // false: this system cannot make the folder so
        std::string message;
    };
    // Puts a folder with something in it where the swap needs a file. It can't be written as a
    // file, and a plain remove fails on a folder that isn't empty.
    const auto blockedBy = [&](const char* name) {
        fs::create_directories(programFolder / name / "tartalom");
        return true;
    };
    // Set by the last case and cleared by the loop, so that the loop knows when the immutable flag
    // has to be taken off again.
    bool immutable = false;
    const Case cases[] = {
        {"the new file's name taken", [&] { return blockedBy("zerib.NEW"); }, copyFailed},
        {"the kept file's name taken", [&] { return blockedBy("zerib5.7.11.7"); },
         "Nem sikerült törölni a program előző verziójú példányát. Hibakód:"},
        {"a read-only folder",
         [&] {
             fs::permissions(programFolder, fs::perms::owner_read | fs::perms::owner_exec);
             // The administrator writes anywhere but into an immutable folder.
             if (access(programFolder.c_str(), W_OK) == 0)
                 immutable = output("chattr +i " + programFolder.string() + " 2>&1").empty();
             // Asked again after chattr, which needs privileges and a file system that knows the
             // flag. Its error text comes back through 2>&1, so empty output means success. If the
             // folder can still be written, the case gives false and is skipped.
             return access(programFolder.c_str(), W_OK) != 0;
         },
         copyFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pass that was skipped leaves before the unlocking further down, so the lock is taken
        // off here too, before installLocally() has to write into the folder.
        if (immutable) output("chattr -i " + programFolder.string());
        immutable = false;
        fs::permissions(programFolder, fs::perms::owner_all);
        installLocally();
        writeText(start / "UPDATES.SQL", "SELECT 1 FROM RDB$DATABASE\n");
        if (!c.block()) continue;
        // Taken after block(), so the blocking folder belongs to the expected state.
        const Strings before = localState();
        messages.clear();
        const exchange::ProgramUpdateResult result = run();
        // Unlocked before the checks: an ASSERT that fails leaves the test at once, and a locked
        // folder could then not be cleaned up.
        if (immutable) output("chattr -i " + programFolder.string());
        immutable = false;
        fs::permissions(programFolder, fs::perms::owner_all);
        EXPECT_EQ(result.NewVersion, std::nullopt);
        ASSERT_EQ(messages.size(), 1u);
        // The rest of the message after the expected text, which should be the error number. The
        // min keeps substr from throwing when the message is shorter than expected. The number
        // must consist of digits but is not fixed, as it depends on how the folder is blocked.
        const std::string code = messages[0].substr(std::min(c.message.size(), messages[0].size()));
        EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message);
        EXPECT_TRUE(!code.empty() && code.find_first_not_of("0123456789") == std::string::npos)
            << messages[0];
        EXPECT_EQ(localState(), before);
    }
}

// A server without TLS gets neither the password nor the chance to serve a program unless the
// configuration accepts such a server.
TEST_F(ProgramUpdateTest, AServerWithoutTlsIsRefusedUnlessTheConfigurationAcceptsIt) {
    ASSERT_TRUE(serve(false)) << server->errors();
    offer(workedExample());
    const std::string host = "127.0.0.1:" + std::to_string(server->port());
    // Both passes use the same server and the same offer, so the setting in the configuration
    // alone decides the result.
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        acceptPlain = accepted;
        installLocally();
        const Strings before = localState();
        messages.clear();
        const exchange::ProgramUpdateResult result = run();
        EXPECT_EQ(result.Swapped, accepted);
        if (accepted) {
            EXPECT_EQ(messages, Strings{kSwapped});
            continue;
        }
        EXPECT_EQ(result.NewVersion, std::nullopt);
        ASSERT_EQ(messages.size(), 1u);
        // Only the beginning is compared, since the number after Hibakód= is left open.
        EXPECT_EQ(messages[0].rfind(exchange::FtpNoTlsText(host) + "\rHibakód=", 0), 0u)
            << messages[0];
        EXPECT_TRUE(localState() == before) << "the files changed";
    }
}

// Without a signing key nothing vouches for the download but the server: the user is asked
// before anything changes, and "Nem", or a run where nobody answers, installs nothing.
TEST_F(ProgramUpdateTest, AnUpdateWithoutASigningKeyIsInstalledOnlyWhenTheUserSaysSo) {
    ASSERT_TRUE(serve(false)) << server->errors();
    offer(workedExample());
    struct Case {
        const char* name;
        // The number is the index of the chosen button in the order checked below: 0 for "Nem", 1
        // for "Igen".
        std::function<int()> answer;  // throws as an unattended run's question does
        bool swapped;
    };
    const Case cases[] = {
        {"Nem", [] { return 0; }, false},
        {"nobody there", []() -> int { throw SilentAbort(); }, false},
        {"Igen", [] { return 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installLocally();
        writeText(start / "UPDATES.SQL", "SELECT 1 FROM RDB$DATABASE\n");
        const Strings before = localState();
        messages.clear();
        Strings asked;
        // Takes the question in place of the fixture's prepared answers, so a case can also throw
        // from inside it. The SilentAbort must not come out of RunProgramUpdate: the run has to
        // return as it does after "Nem".
        core::ChoiceAskerInstallation asker(
            [&](const std::string& message, int, const core::TmsgButtons& buttons) {
                asked.push_back(message);
                EXPECT_EQ(buttons, (core::TmsgButtons{"Nem", "Igen"}));
                return c.answer();
            });
        const exchange::ProgramUpdateResult result =
            exchange::RunProgramUpdate(td, exchange::UpdatePathsFor(program, start), "5.7.11.7");
        EXPECT_EQ(asked, Strings{exchange::UpdateUnsignedQuestion("5.7.12.1")});
        EXPECT_EQ(result.Swapped, c.swapped);
        if (c.swapped) {
            EXPECT_EQ(readText(program), kNewProgram);
            continue;
        }
        EXPECT_EQ(result.NewVersion, std::nullopt);
        // Declining is no failure, so nothing is reported to the user.
        EXPECT_EQ(messages, Strings{});
        EXPECT_TRUE(localState() == before) << "the files changed";
    }
    expectNoDownloadsLeft();
}

// The program, its kept previous copy, the configuration and the patch file change together: a
// failure at any step of the swap leaves every one of them as it was, with nothing beside them.
TEST_F(ProgramUpdateTest, AFailureAtAnyStepOfTheSwapLeavesEveryFileAsItWas) {
    ASSERT_TRUE(serve(false)) << server->errors();
    offer(workedExample());
    struct Case {
        const char* name;
        bool patchFileThere;
        int steps;  // each new file written, then each file kept and replaced
    };
    // Four files change together. With a patch file there, 4 are written, 4 kept and 4 replaced,
    // which makes 12 steps. Without one there is nothing of it to keep, so 11 remain.
    for (const Case& c : {Case{"a patch file there", true, 12}, Case{"no patch file", false, 11}}) {
        SCOPED_TRACE(c.name);
        int step = 0;
        // Each pass makes one step fail, counted from 0, on a fresh installation. With 12 steps,
        // passes 0 to 11 fail and pass 12 names a step that is never reached, so it runs through
        // and ends the loop with step equal to the number of steps.
        for (;; ++step) {
            SCOPED_TRACE("failing step " + std::to_string(step));
            installLocally();
            // An earlier kept copy is there from the start, so a failure after it was replaced has
            // to bring it back.
            writeText(programFolder / "zerib5.7.11.7", "an older kept program");
            if (c.patchFileThere) writeText(start / "UPDATES.SQL", "SELECT 1 FROM RDB$DATABASE\n");
            const Strings before = localState();
            messages.clear();
            bool failed = false;
            // The function is called with the number of each step, and an error it returns makes
            // that step fail. The failed flag records whether the chosen step was reached at all.
            const exchange::ProgramUpdateResult result = run("5.7.11.7", [&](int at) {
                failed = failed || at == step;
                return at == step ? std::make_error_code(std::errc::io_error) : std::error_code();
            });
            if (!failed) {
                EXPECT_TRUE(result.Swapped);
                EXPECT_EQ(readText(program), kNewProgram);
                // The copy kept now is the program that was running, a copy of /bin/sleep, and no
                // longer the older text written above.
                EXPECT_TRUE(readText(programFolder / "zerib5.7.11.7") == readText("/bin/sleep"));
                EXPECT_EQ(localState().size(), 4u);
                break;
            }
            EXPECT_FALSE(result.Swapped);
            EXPECT_EQ(result.NewVersion, std::nullopt);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("Hibakód:" + std::to_string(EIO)), std::string::npos)
                << messages[0];
            EXPECT_TRUE(localState() == before) << "the files changed";
            // Ends the loop if the swap has more steps than expected. With 12 expected, a failure
            // at step 13 breaks here, and the comparison below reports 13 against 12.
            if (step > c.steps) break;
        }
        EXPECT_EQ(step, c.steps);
    }
    expectNoDownloadsLeft();
}

TEST_F(ProgramUpdateTest, ServerSettingsComeFromTheCompanyRowElseTheConfiguration) {
    const auto scrambled = [](const char* text) { return core::ScrambleText(text); };
    // Host, user and password are stored scrambled, here as in the company row, while the signing
    // key stands as plain text.
    installLocally("FRISSITESHOST=" + scrambled("frissito.pelda.hu") + "\r\nFRISSITESUSER=" +
                   scrambled("alap") + "\r\nFRISSITESJELSZO=" + scrambled("alapjelszo") +
                   "\r\nFRISSITESKULCS=ab12\r\n");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> columns;  // stored as given
        Strings settings;                                          // host, user, password, folder
    };
    // The cases build on each other, because the row is not reset between them. The third sets no
    // folder and still expects mappa/x from the second; the fourth blanks the first columns and so
    // falls back to the second columns filled earlier. Don't reorder them or run one alone.
    const Case cases[] = {
        {"nothing in the row",
         {},
         {"frissito.pelda.hu", "alap", "alapjelszo", "public_html/exefiles"}},
        {"the second columns",
         {{"FTP_SERVER", scrambled("masodik.hu")},
          {"FTP_USER", scrambled("m")},
          {"FTP_PASSWORD", scrambled("mj")},
          {"FTP_DFOLDER", "mappa/x"}},
         {"masodik.hu", "m", "mj", "mappa/x"}},
        {"the first columns over the second",
         {{"FTPHOST", scrambled("elso.hu")},
          {"FTPUSERID", scrambled("e")},
          {"FTPPWDID", scrambled("ej")}},
         {"elso.hu", "e", "ej", "mappa/x"}},
        {"blank first columns",
         {{"FTPHOST", " "}, {"FTPUSERID", ""}, {"FTPPWDID", " "}},
         {"masodik.hu", "m", "mj", "mappa/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, value] : c.columns) {
            // A column name can't be a statement parameter, so it is joined into the text; the
            // value goes in as one.
            db::Statement store(td.db1, std::string("UPDATE CEG SET ") + name + " = :v");
            store.setParam("v", value);
            store.execute();
        }
        // Closed on purpose: LoadServerParams has to open the dataset itself, and in doing so it
        // reads the values just stored.
        td.q_ceg.Close();
        exchange::FtpProc ftp;
        ftp.LoadServerParams(td, start);
        EXPECT_TRUE(td.q_ceg.Active());
        EXPECT_EQ((Strings{ftp.Host, ftp.User, ftp.Password, ftp.Folder}), c.settings);
        EXPECT_EQ(ftp.CaFile, cert);
        // Loading takes the key as it stands, although four digits are no usable key; such a key
        // is refused only when a signature is checked.
        EXPECT_EQ(ftp.SigningKey, "ab12");
        EXPECT_TRUE(ftp.PlainAccepted);
    }
}

TEST_F(ProgramUpdateTest, FtpFailuresComeBackAsNumbersWithTheOperation) {
    ASSERT_TRUE(serve(false)) << server->errors();
    exchange::FtpProc ftp;
    ftp.LoadServerParams(td, start);
    // Without a connection both operations give -1, which sets this apart from the server's own
    // reply numbers. They show no message either, since the check below finds only the one from
    // ConnectServer.
    EXPECT_EQ(ftp.DownloadFile("ZERIB", dir / "x"), -1);
    EXPECT_EQ(ftp.UploadFile(dir / "x", "x"), -1);

    const std::string password = ftp.Password;
    ftp.Password = "rossz";
    const int refused = ftp.ConnectServer();
    EXPECT_NE(refused, 0);
    // The number itself is left open, but the message must carry the same one that was returned.
    EXPECT_EQ(messages, Strings{"Nem tudok kapcsolódni a tárhelyhez: " + ftp.Host +
                                "\rHibakód=" + std::to_string(refused)});

    ftp.Password = password;
    ASSERT_EQ(ftp.ConnectServer(), 0);
    EXPECT_EQ(ftp.ChangeServerDir("nincs"), 550);
    EXPECT_EQ(ftp.FailedOperation, "ChangeDir");
    // The connection is still usable after a failed operation, and the next success sets LastError
    // back to 0.
    ASSERT_EQ(ftp.ChangeServerDir("frissites"), 0);
    EXPECT_EQ(ftp.LastError, 0);
    EXPECT_EQ(ftp.DownloadFile("NINCS", dir / "x"), 550);
    EXPECT_EQ(ftp.FailedOperation, "Download");
    // The local file has to exist, so that the upload can fail only because of the missing folder
    // on the server.
    writeText(dir / "x", "x");
    EXPECT_NE(ftp.UploadFile(dir / "x", "nincs/x"), 0);
    EXPECT_EQ(ftp.FailedOperation, "Upload");
    EXPECT_EQ(ftp.DownloadFile("ZERIB", dir / "x"), 0);
    EXPECT_EQ(ftp.LastError, 0);
    // The download replaced the "x" written to the same path above.
    EXPECT_EQ(readText(dir / "x"), kNewProgram);
    ftp.DisconnectServer();
    EXPECT_EQ(ftp.DownloadFile("ZERIB", dir / "x"), -1);
}

}  // namespace
}  // namespace zerib::test
