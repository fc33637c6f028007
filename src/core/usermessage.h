#pragma once

#include <functional>
#include <string>

// How the plain routines of the core tell the user something ("Hibás dátum."). They have no
// window of their own: the program installs the dialog service's message box here at
// start-up, and tests install a recorder.
namespace zerib::core {

using MessageSink = std::function<void(const std::string& text)>;

// Shows the text through the installed sink; without one it goes to the standard error.
void showUserMessage(const std::string& text);

// Installs a sink for as long as the guard lives; the previous one comes back afterwards.
class MessageSinkInstallation {
  public:
    explicit MessageSinkInstallation(MessageSink sink);
    ~MessageSinkInstallation();
    MessageSinkInstallation(const MessageSinkInstallation&) = delete;
    MessageSinkInstallation& operator=(const MessageSinkInstallation&) = delete;

  private:
    MessageSink previous_;
};

}  // namespace zerib::core
