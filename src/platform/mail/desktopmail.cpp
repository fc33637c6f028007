/*
 * Hands a message to the user's mail client by running xdg-email with the message as arguments.
 * sendByDesktopClient checks the header texts and the attachments first, then builds the arguments
 * and passes them to the current launcher, whose exit code decides the outcome. The launcher is
 * the one piece of shared state: it is startAndWait until setDesktopMailLauncher swaps it, and
 * both users of it take launcherLock.
 */
#include "platform/mail/desktopmail.h"

#include "platform/mail/mime.h"

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace zerib::mail {

namespace {

constexpr const char* kProgram = "xdg-email";
// xdg-email ends once the client has the message; a client that keeps it attached has taken
// the message by then too.
constexpr int kWaitMilliseconds = 60000;

int startAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    // The child writes straight to this process's own output and error streams, so its messages
    // are neither collected here nor part of the outcome.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted()) return -1;
    if (!process.waitForFinished(kWaitMilliseconds)) {
        process.closeWriteChannel();
        return 0;
    }
    // After a crash exitCode has no meaning, so a crash gives -1, just as a program that did not
    // start.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::mutex launcherLock;
CommandLauncher& launcher() {
    // Set up on the first call, so it is ready even when something asks for it during static
    // initialization.
    static CommandLauncher current = startAndWait;
    return current;
}

}  // namespace

std::vector<std::string> desktopMailArguments(const MailMessage& message) {
    std::vector<std::string> arguments{"--utf8"};
    if (!message.subject.empty()) arguments.insert(arguments.end(), {"--subject", message.subject});
    if (!message.body.empty()) arguments.insert(arguments.end(), {"--body", message.body});
    for (const MailAttachment& attachment : message.attachments) {
        std::error_code ec;
        // The mail client may run in another working folder, where a relative path would point
        // elsewhere. If the absolute path cannot be worked out, the path goes on as it was given.
        const std::filesystem::path path = std::filesystem::absolute(attachment.path, ec);
        arguments.insert(arguments.end(), {"--attach", (ec ? attachment.path : path).string()});
    }
    if (!message.recipientAddress.empty()) arguments.push_back(message.recipientAddress);
    return arguments;
}

MailOutcome sendByDesktopClient(const MailMessage& message) {
    // The client's compose window would take a line break as the start of another header.
    if (std::string problem = headerProblem(message); !problem.empty())
        return {MailResult::RecipientRefused, std::move(problem)};
    for (const MailAttachment& attachment : message.attachments) {
        // The file is opened only to learn whether it can be read; its contents are left to the
        // mail client, which gets the path.
        std::ifstream in(attachment.path, std::ios::binary);
        if (!in)
            return {MailResult::AttachmentUnreadable,
                    UnreadableAttachment(attachment.path.string()).what()};
    }
    CommandLauncher launch;
    {
        // Only the copy is made under the lock. The call itself can last as long as the launcher
        // waits, and holding the lock through it would block setDesktopMailLauncher.
        std::lock_guard lock(launcherLock);
        launch = launcher();
    }
    const int exitCode = launch(kProgram, desktopMailArguments(message));
    if (exitCode == 0) return {MailResult::Sent, {}};
    return {MailResult::NoMailClient, "A levelezőprogram nem vette át a levelet (xdg-email: " +
                                          std::to_string(exitCode) + ")."};
}

CommandLauncher setDesktopMailLauncher(CommandLauncher replacement) {
    std::lock_guard lock(launcherLock);
    // After the swap the parameter holds the earlier launcher, so a caller can pass the returned
    // value back in to restore it.
    std::swap(launcher(), replacement);
    return replacement;
}

}  // namespace zerib::mail
