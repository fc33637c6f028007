#pragma once

#include <stdexcept>
#include <string>

#include "platform/mail/mailmessage.h"

namespace zerib::mail {

// A name and an address as a header shows them.
struct MailAddress {
    std::string name;
    std::string address;
};

// An attachment's file could not be read.
class UnreadableAttachment : public std::runtime_error {
  public:
    explicit UnreadableAttachment(const std::string& path)
        : std::runtime_error("A csatolandó fájl nem olvasható: " + path) {}
};

// Why the message's recipient or subject cannot stand in a header: a line break (or another
// control character) in it would end its header line and start one of its own, a further
// recipient among them. Empty when they can.
std::string headerProblem(const MailMessage& message);

// The message as MIME text with CR LF line ends: multipart/mixed of the UTF-8 body and the
// attachments in base64; the subject and the names in RFC 2047 encoded words and the file
// names by RFC 2231 whenever they hold more than plain ASCII. Throws UnreadableAttachment.
std::string buildMimeMessage(const MailMessage& message, const MailAddress& from);

// A header value as RFC 2047 encoded words (UTF-8, base64) folded onto continuation lines;
// plain ASCII text stays as it is.
std::string encodedWords(const std::string& text);

// "name <address>", the name quoted or encoded as a header needs it.
std::string headerAddress(const MailAddress& who);

}  // namespace zerib::mail
