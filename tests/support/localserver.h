#pragma once

#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace zerib::test {

// A test server written in Python, started on 127.0.0.1 and stopped with the test. The script
// prints "READY <port>" once it listens and then one line per event; lines are read in order.
// Every wait is bounded, so a server that never answers fails the test instead of hanging it.
class LocalServer {
  public:
    LocalServer(const std::string& script, const std::vector<std::string>& arguments);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    // The next line the server printed that begins with prefix (earlier other lines are
    // skipped); empty when none came. The prefix is cut off.
    std::string nextLine(const std::string& prefix);
    // What the server wrote to its error output so far, for a failure's message.
    std::string errors();

  private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// Writes a self-signed certificate for 127.0.0.1 and its key; false when it could not.
bool makeTestCertificate(const std::string& certFile, const std::string& keyFile);

}  // namespace zerib::test
