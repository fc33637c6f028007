/*
 * Carries finished printer bytes to the place a configured port value stands for.
 * resolveMatrixPort turns the value into a target without touching a device, and sendToPrinter
 * then goes one of two ways by the target's kind: open, write and close for a device or file, or
 * the standard input of an lp process for a queue. Nothing is kept between calls, and both ways
 * report failure as PortError.
 */
#include "matrixport.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace zerib::lpt {
namespace {

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string systemReason(int error) {
    return std::strerror(error);
}

void writeToFile(const MatrixTarget& target, std::string_view bytes) {
    // Without O_CREAT a missing /dev/lp0 fails to open instead of becoming an ordinary file that
    // swallows the print. For a path, O_TRUNC drops what an earlier print left there, even when
    // there are no bytes to write.
    const int flags =
        target.kind == MatrixTarget::Kind::Path ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY;
    const int fd = ::open(target.name.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        throw PortError("A mátrix nyomtató nem nyitható meg: " + target.name + " (" +
                        systemReason(errno) + ")");
    std::size_t written = 0;
    int writeError = 0;
    while (written < bytes.size()) {
        // One write may take only part: if 60 of 100 bytes go, the next round sends 40 from offset
        // 60.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as EIO; retrying it could loop for
        // ever. Leaving by break, not by throw, lets the descriptor be closed first.
        if (n <= 0) {
            writeError = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // A printer may report a failed transfer only when the port is closed.
    if (::close(fd) != 0 && writeError == 0) writeError = errno;
    if (writeError != 0)
        throw PortError("A mátrix nyomtatóra írás nem sikerült: " + target.name + " (" +
                        systemReason(writeError) + ")");
}

void sendToQueue(const MatrixTarget& target, std::string_view bytes) {
    QProcess lp;
    // The queue name comes from the configuration: as one argument of the list it can never
    // become a second command or option.
    lp.start("lp", {"-d", QString::fromStdString(target.name), "-o", "raw"});
    const std::string refused = "A nyomtatási sor nem vette át a nyomtatást: " + target.name;
    if (!lp.waitForStarted())
        throw PortError(refused + " (" + lp.errorString().toStdString() + ")");
    lp.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // lp reads its input to the end, so without this close it would go on waiting for more and the
    // unlimited wait below would not return.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(-1) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QByteArray reason = lp.readAllStandardError().trimmed();
        throw PortError(refused +
                        (reason.isEmpty() ? std::string() : " (" + reason.toStdString() + ")"));
    }
}

}  // namespace

MatrixTarget resolveMatrixPort(std::string_view port) {
    if (port.empty()) port = "1";
    if (allDigits(port)) {
        unsigned number = 0;
        // Port "2" gives /dev/lp1 and "02" gives the same. A number too large for unsigned comes
        // back as an error here, and refusing 0 also keeps number - 1 from wrapping round.
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        // "LPT0" names no port; it must not fall back to LPT1's device.
        if (error != std::errc() || end != port.data() + port.size() || number == 0)
            throw PortError("Nincs ilyen nyomtató port: LPT" + std::string(port));
        return {MatrixTarget::Kind::Parallel, "/dev/lp" + std::to_string(number - 1)};
    }
    if (port.front() == '/') return {MatrixTarget::Kind::Path, std::string(port)};
    return {MatrixTarget::Kind::Queue, std::string(port)};
}

void sendToPrinter(const MatrixTarget& target, std::string_view bytes) {
    if (target.kind == MatrixTarget::Kind::Queue)
        sendToQueue(target, bytes);
    else
        writeToFile(target, bytes);
}

}  // namespace zerib::lpt
