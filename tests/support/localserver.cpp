/*
 * Runs a Python script as a child process and reads its events line by line from its standard
 * output. The constructor blocks until the READY line gives the port, and later nextLine calls go
 * on reading the same stream, so a line passed over is gone for good. Closing the child's input is
 * the signal to end.
 */
#include "localserver.h"

#include <QProcess>
#include <QStringList>

namespace zerib::test {

namespace {

// A bound on every wait, far above what a local server needs.
constexpr int kWaitMilliseconds = 30000;
constexpr const char* kPython = "/usr/bin/python3";

QStringList toList(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items) list << QString::fromStdString(item);
    return list;
}

}  // namespace

LocalServer::LocalServer(const std::string& script, const std::vector<std::string>& arguments)
    : process_(std::make_unique<QProcess>()) {
    process_->start(kPython, QStringList{QString::fromStdString(script)} + toList(arguments));
    if (!process_->waitForStarted(kWaitMilliseconds)) return;
    const std::string line = nextLine("READY ");
    // "READY 40123" leaves "40123" and so port 40123; with no such line port_ stays 0 and ready()
    // is false.
    if (!line.empty()) port_ = std::stoi(line);
}

LocalServer::~LocalServer() {
    // The server ends when its input closes; a server that does not is killed.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(kWaitMilliseconds)) {
        process_->kill();
        process_->waitForFinished(kWaitMilliseconds);
    }
}

std::string LocalServer::nextLine(const std::string& prefix) {
    while (true) {
        // Buffered lines are served before the state is checked, so output of a server that has
        // already ended is still returned.
        while (!process_->canReadLine()) {
            if (process_->state() != QProcess::Running ||
                !process_->waitForReadyRead(kWaitMilliseconds))
                return {};
        }
        std::string line = process_->readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
}

std::string LocalServer::errors() {
    return process_->readAllStandardError().toStdString();
}

bool makeTestCertificate(const std::string& certFile, const std::string& keyFile) {
    QProcess process;
    process.start(kPython, {QString(ZERIB_TEST_SUPPORT_DIR) + "/make_test_cert.py",
                            QString::fromStdString(certFile), QString::fromStdString(keyFile)});
    // A failed start also makes waitForFinished false; a crash fails whatever the exit code.
    return process.waitForFinished(kWaitMilliseconds) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace zerib::test
