#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mail/mailmessage.h"

namespace zerib::mail {

// Starts a program with its arguments and gives back its exit code (-1: it did not start).
using CommandLauncher =
    std::function<int(const std::string& program, const std::vector<std::string>& arguments)>;

// The arguments of xdg-email that open the user's mail client with the message filled in:
// texts in UTF-8, every attachment by its absolute path, the recipient's address last.
std::vector<std::string> desktopMailArguments(const MailMessage& message);

// Opens the message in the compose window of the user's own mail client through xdg-email;
// the user sends it from there. Sent means only that a mail client took the message. An
// attachment that cannot be read stops the hand-off before anything starts.
MailOutcome sendByDesktopClient(const MailMessage& message);

// The launcher the hand-off uses; tests put a recorder in its place. Returns the previous one.
CommandLauncher setDesktopMailLauncher(CommandLauncher launcher);

}  // namespace zerib::mail
