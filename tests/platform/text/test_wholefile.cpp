// Files written whole or not at all: a disk that fills up midway (a file-size limit in a child
// process, where the limit stops the write as a full disk would) or at once (/dev/full), a
// missing folder; each time the earlier file of the name is left whole, nothing else is left,
// and the message says why.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/wholefile.h"
#include "tempdir.h"

using namespace zerib;
namespace fs = std::filesystem;
using test::readFile;

namespace {

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    return out;
}

// The routine's message, written by a child process whose files may grow to `limit` bytes.
std::string writtenUnderLimit(const fs::path& target, const std::string& bytes, rlim_t limit) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string message = "written";
        try {
            text::WriteWholeFile(target, bytes);
        } catch (const text::WholeFileError& e) {
            message = e.what();
        }
        (void)!::write(pipeEnds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return message;
}

TEST(WholeFile, ADiskFillingUpMidwayLeavesTheEarlierFileWhole) {
    test::TempDir dir;
    const std::string earlier = "<?xml version=\"1.0\"?><szamla>korábbi</szamla>\r\n";
    const std::string next(25530, 'x');
    for (const bool hadEarlier : {true, false}) {
        SCOPED_TRACE(hadEarlier);
        const fs::path target = dir / (hadEarlier ? "SZ1.XML" : "SZ2.XML");
        if (hadEarlier) std::ofstream(target, std::ios::binary) << earlier;
        const std::string message = writtenUnderLimit(target, next, 8192);
        EXPECT_EQ(message,
                  "A fájl nem írható: " + target.string() + " (a fájl nagyobb a megengedettnél)");
        EXPECT_EQ(fs::exists(target), hadEarlier);
        if (hadEarlier) {
            EXPECT_EQ(readFile(target), earlier);
        }
        EXPECT_FALSE(fs::exists(text::PartialFileName(target)));
    }
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"SZ1.XML"});
    // Within the limit the same write replaces it whole.
    EXPECT_EQ(writtenUnderLimit(dir / "SZ1.XML", next, 65536), "written");
    EXPECT_EQ(readFile(dir / "SZ1.XML"), next);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"SZ1.XML"});
}

TEST(WholeFile, AFullDiskOrAMissingFolderIsToldAndLeavesNothing) {
    test::TempDir dir;
    const fs::path target = dir / "kontir.txt";
    std::ofstream(target, std::ios::binary) << "korábbi";
    // A device that answers every write with "no space left" in place of the temporary.
    fs::create_symlink("/dev/full", text::PartialFileName(target));
    std::error_code error;
    EXPECT_FALSE(text::WriteWholeFile(target, "új tartalom", error));
    EXPECT_EQ(text::WholeFileMessage(target, error),
              "A fájl nem írható: " + target.string() + " (betelt a lemez)");
    EXPECT_EQ(readFile(target), "korábbi");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"kontir.txt"});

    const fs::path nowhere = dir / "nincs" / "a.txt";
    try {
        text::WriteWholeFile(nowhere, "x");
        ADD_FAILURE() << "written";
    } catch (const text::WholeFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "A fájl nem írható: " + nowhere.string() + " (a mappa nem létezik)");
    }

    // A file a library wrote under its own temporary name: renamed whole, or removed.
    std::ofstream(dir / "tabla.tmp.dbf", std::ios::binary) << "dbase";
    EXPECT_TRUE(text::CommitWholeFile(dir / "tabla.tmp.dbf", dir / "tabla.dbf", error));
    EXPECT_EQ(readFile(dir / "tabla.dbf"), "dbase");
    std::ofstream(dir / "tabla.tmp.dbf", std::ios::binary) << "dbase";
    EXPECT_FALSE(text::CommitWholeFile(dir / "tabla.tmp.dbf", nowhere, error));
    EXPECT_FALSE(fs::exists(dir / "tabla.tmp.dbf"));
}

}  // namespace
