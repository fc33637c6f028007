// The printer port: which target a configured port names, bytes written unchanged to a file
// that stands in for the device, refused targets, and the spooler's client fed as a list of
// arguments.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/lpt/matrixport.h"
#include "tempdir.h"

namespace zerib::lpt {
namespace {

namespace fs = std::filesystem;
using Kind = MatrixTarget::Kind;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every kind of byte a dot-matrix text holds: printer codes, code page 852 letters and
// frames, a NUL, line ends.
const std::string kPrinterBytes = std::string("\x1b@\x0f\xa0\xb5\xc1\xda\x00 A\r\n\x0c", 13);

TEST(MatrixPort, ConfiguredPortNamesTheTarget) {
    struct Case {
        std::string port;
        MatrixTarget expected;
    };
    const Case cases[] = {
        {"1", {Kind::Parallel, "/dev/lp0"}},
        {"", {Kind::Parallel, "/dev/lp0"}},  // the default port
        {"3", {Kind::Parallel, "/dev/lp2"}},
        {"/dev/usb/lp0", {Kind::Path, "/dev/usb/lp0"}},
        {"/tmp/matrix.prn", {Kind::Path, "/tmp/matrix.prn"}},
        {"EPSON_LX300", {Kind::Queue, "EPSON_LX300"}},
        {"1a", {Kind::Queue, "1a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveMatrixPort(c.port), c.expected) << c.port;
    for (const char* noPort : {"0", "99999999999999999999"})
        EXPECT_THROW(resolveMatrixPort(noPort), PortError) << noPort;
}

TEST(MatrixPort, FileStandingInForTheDeviceGetsTheBytesUnchanged) {
    test::TempDir dir;
    const fs::path file = dir / "lpt.prn";
    writeFile(file, std::string(100, 'x'));  // an older, longer print is replaced
    sendToPrinter({Kind::Path, file.string()}, kPrinterBytes);
    EXPECT_EQ(readBytes(file), kPrinterBytes);
}

TEST(MatrixPort, TargetThatCannotBeOpenedRaisesAndWritesNothing) {
    test::TempDir dir;
    const fs::path missingFolder = dir / "nincs" / "lpt.prn";
    const MatrixTarget targets[] = {
        {Kind::Path, missingFolder.string()},
        {Kind::Path, dir.path().string()},         // a folder
        {Kind::Parallel, (dir / "lp0").string()},  // a port that does not exist is never made
    };
    for (const MatrixTarget& target : targets) {
        EXPECT_THROW(sendToPrinter(target, kPrinterBytes), PortError) << target.name;
    }
    EXPECT_FALSE(fs::exists(missingFolder));
    EXPECT_FALSE(fs::exists(dir / "lp0"));
}

TEST(MatrixPort, FullDeviceRaises) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_THROW(sendToPrinter({Kind::Path, "/dev/full"}, kPrinterBytes), PortError);
}

// A client named lp first on the PATH that records its arguments and the bytes it was given.
class RecordingSpooler : public ::testing::Test {
  protected:
    RecordingSpooler() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {}
    ~RecordingSpooler() override { setenv("PATH", oldPath_.c_str(), 1); }

    void install(int exitCode) {
        const fs::path lp = dir / "lp";
        std::ostringstream script;
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "args").string()
               << "'\n"
               << "cat > '" << (dir / "data").string() << "'\n"
               << "echo 'lp: nincs ilyen sor' >&2\n"
               << "exit " << exitCode << "\n";
        writeFile(lp, script.str());
        fs::permissions(lp, fs::perms::owner_all);
        setenv("PATH", (dir.path().string() + ":" + oldPath_).c_str(), 1);
    }

    test::TempDir dir;

  private:
    std::string oldPath_;
};

TEST_F(RecordingSpooler, QueueGetsTheSameBytesRaw) {
    install(0);
    // A queue name is one argument: the shell never sees it.
    const std::string queue = "EPSON; touch " + (dir / "betort").string();
    sendToPrinter(resolveMatrixPort(queue), kPrinterBytes);
    EXPECT_EQ(readBytes(dir / "args"), "-d\n" + queue + "\n-o\nraw\n");
    EXPECT_EQ(readBytes(dir / "data"), kPrinterBytes);
    EXPECT_FALSE(fs::exists(dir / "betort"));
}

TEST_F(RecordingSpooler, RefusedJobRaisesWithTheClientsReason) {
    install(1);
    try {
        sendToPrinter({Kind::Queue, "NINCS"}, kPrinterBytes);
        FAIL() << "no error";
    } catch (const PortError& e) {
        EXPECT_NE(std::string(e.what()).find("NINCS"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nincs ilyen sor"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zerib::lpt
