/*
 * Turns a message and its files into one MIME text ready to send. buildMimeMessage reads the
 * files, writes the headers through headerAddress and encodedWords, then adds the body and the
 * attachments as base64 parts between boundary lines. It does not call headerProblem itself, so a
 * caller runs that check first: the recipient's address enters its header unencoded, and a line
 * break in it would pass straight through. The functions share no state between calls.
 */
#include "platform/mail/mime.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace zerib::mail {

namespace {

constexpr const char* kCrlf = "\r\n";
constexpr std::size_t kBase64LineLength = 76;
// Bytes of text in one encoded word: 60 base64 characters, the word 72 with its frame.
constexpr std::size_t kWordBytes = 45;
// Characters of one RFC 2231 continuation value.
constexpr std::size_t kParameterSegment = 60;

bool plainAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e) return false;
    // A literal "=?" counts as not plain, because a mail reader could take it for the start of an
    // encoded word and decode it.
    return text.find("=?") == std::string::npos;
}

// Where a UTF-8 text may be cut without splitting a character: before a byte that does not
// continue one.
std::size_t cutBefore(const std::string& text, std::size_t at) {
    // UTF-8 continuation bytes have the form 10xxxxxx, which the mask 0xC0 picks out. In a text
    // made only of two-byte characters a cut asked for at 45 falls on such a byte and moves back
    // to 44.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

std::string base64(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

std::string base64Lines(const std::string& bytes) {
    const std::string encoded = base64(bytes);
    std::string out;
    out.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
    // 100 bytes become 136 characters, so one line of 76 and one of 60. The last line ends in CR
    // LF too, which the boundary line after it relies on; empty input gives no line at all.
    for (std::size_t at = 0; at < encoded.size(); at += kBase64LineLength)
        out += encoded.substr(at, kBase64LineLength) + kCrlf;
    return out;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Inside a quoted string a bare quote would end it and a bare backslash would escape the
        // next character, so both get a backslash in front.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool needsQuotes(const std::string& text) {
    return text.find_first_of("()<>[]:;@\\,.\"") != std::string::npos;
}

// RFC 2231 parameter: plain name="value" for ASCII, else name*0*=UTF-8''%XX... in segments
// that never split an escape.
std::string fileParameter(const std::string& name, const std::string& value) {
    // Control characters also fail the plain test, so a line break in a file name ends up as %0A
    // below and cannot break the header.
    if (plainAscii(value)) return name + "=" + quoted(value);
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 0x0F];
        }
    }
    std::string out;
    std::size_t at = 0;
    for (int part = 0; at < escaped.size(); ++part) {
        std::size_t end = std::min(at + kParameterSegment, escaped.size());
        // An escape is three characters long, so the cut can fall one or two characters into it.
        // For an "a" and ten two-byte letters, 61 characters once escaped, the cut at 60 finds the
        // '%' at 58 and moves there; the second segment is then the last escape whole.
        if (end < escaped.size()) {
            if (escaped[end - 1] == '%')
                end -= 1;
            else if (end >= 2 && escaped[end - 2] == '%')
                end -= 2;
        }
        if (part > 0) out += ";\r\n ";
        // The character set is named in segment 0 only and holds for the segments that follow.
        out += name + "*" + std::to_string(part) + "*=" + (part == 0 ? "UTF-8''" : "") +
               escaped.substr(at, end - at);
        at = end;
    }
    return out;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UnreadableAttachment(path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw UnreadableAttachment(path.string());
    return bytes;
}

// Text bodies travel with CR LF line ends whatever the caller wrote.
std::string crlfText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a line feed without a carriage return before it gets one, so "a\nb" becomes
        // "a\r\nb" and text that already has CR LF is not doubled.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

std::string attachmentName(const MailAttachment& attachment) {
    return attachment.fileName.empty() ? attachment.path.filename().string() : attachment.fileName;
}

std::string encodedWords(const std::string& text) {
    if (plainAscii(text)) return text;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = cutBefore(text, std::min(at + kWordBytes, text.size()));
        // A run of 45 or more continuation bytes is not valid UTF-8 and would pull the cut back to
        // the start of the piece. Taking the full length instead keeps the loop moving forward.
        if (end <= at) end = std::min(at + kWordBytes, text.size());
        // A decoder drops the white space between neighbouring encoded words, so the fold adds
        // nothing to the text the reader sees.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + base64(text.substr(at, end - at)) + "?=";
        at = end;
    }
    return out;
}

std::string headerAddress(const MailAddress& who) {
    const std::string address = "<" + who.address + ">";
    if (who.name.empty()) return address;
    if (!plainAscii(who.name)) return encodedWords(who.name) + " " + address;
    // Unquoted, the comma in a name such as "Sales, North" would split it into two entries of the
    // address list.
    return (needsQuotes(who.name) ? quoted(who.name) : who.name) + " " + address;
}

std::string headerProblem(const MailMessage& message) {
    const auto controlled = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    };
    for (const auto& [text, what] : {std::pair{&message.recipientAddress, "címzett e-mail címe"},
                                     std::pair{&message.recipientName, "címzett neve"},
                                     std::pair{&message.subject, "levél tárgya"}})
        if (controlled(*text))
            return std::string("A ") + what +
                   " sortörést vagy vezérlőkaraktert tartalmaz, így a levél nem küldhető el. "
                   "Javítsa ki, és küldje újra!";
    return {};
}

std::string buildMimeMessage(const MailMessage& message, const MailAddress& from) {
    // Every file is read before anything is built: a missing one stops the whole message.
    std::vector<std::string> contents;
    for (const MailAttachment& attachment : message.attachments)
        contents.push_back(readFile(attachment.path));

    // The parts are all base64, whose alphabet has no underscore, so the boundary cannot turn up
    // inside one. The '=' in it is why the header gives it in quotes.
    const std::string boundary =
        "=_zerib_" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
    std::string out;
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString() + kCrlf;
    out += "From: " + headerAddress(from) + kCrlf;
    out += "To: " + headerAddress({message.recipientName, message.recipientAddress}) + kCrlf;
    out += "Subject: " + encodedWords(message.subject) + kCrlf;
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";

    out += "--" + boundary + kCrlf;
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(crlfText(message.body));

    // contents was filled in the order of the attachments, so the same index gives a file's name
    // and its bytes.
    for (std::size_t i = 0; i < message.attachments.size(); ++i) {
        const std::string name = attachmentName(message.attachments[i]);
        out += "--" + boundary + kCrlf;
        out += "Content-Type: application/octet-stream;\r\n " + fileParameter("name", name) + kCrlf;
        out += "Content-Transfer-Encoding: base64\r\n";
        out +=
            "Content-Disposition: attachment;\r\n " + fileParameter("filename", name) + "\r\n\r\n";
        out += base64Lines(contents[i]);
    }
    // The two closing dashes mark the end of the last part; without them a reader would expect
    // another one.
    out += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace zerib::mail
