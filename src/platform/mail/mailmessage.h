#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zerib::mail {

// A file sent with a message, under the name the recipient sees (the file's own name when
// empty).
struct MailAttachment {
    std::filesystem::path path;
    std::string fileName;
};

// One message to one recipient. Texts are UTF-8.
struct MailMessage {
    std::string recipientName;
    std::string recipientAddress;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

// How handing a message on ended.
enum class MailResult {
    Sent,                  // the server took the message, or a mail client opened it
    ServerUnreachable,     // no connection to the server (name, address, port, timeout)
    LoginRefused,          // the server refused the user and password
    RecipientRefused,      // the server refused the recipient's address
    AttachmentUnreadable,  // a file to attach could not be read; nothing was sent
    NoMailClient,          // no mail client took the message
    OtherFailure,
};

struct MailOutcome {
    MailResult result = MailResult::OtherFailure;
    // What went wrong, for the user; never holds the password.
    std::string detail;
    bool ok() const { return result == MailResult::Sent; }
};

// The name an attachment goes under.
std::string attachmentName(const MailAttachment& attachment);

}  // namespace zerib::mail
