/*
 * Sends one message to one recipient through libcurl's SMTP support and turns the result into a
 * MailOutcome. sendBySmtp checks the headers and builds the whole MIME text before it opens a
 * connection, so a bad header or an unreadable file costs no network traffic. During the transfer
 * readUpload feeds the text to libcurl while noteDialogue follows the commands and replies. On
 * failure classify weighs libcurl's error code against that dialogue, and describe words the
 * result for the user.
 */
#include "platform/mail/smtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/text/utf8.h"

namespace zerib::mail {

namespace {

// Holds a reference, not a copy, so the text must outlive the transfer; at counts the bytes
// already handed over.
struct Upload {
    const std::string& text;
    std::size_t at = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    // Once the text is used up this gives 0, which libcurl takes as the end of the message.
    const std::size_t n = std::min(size * count, upload->text.size() - upload->at);
    std::memcpy(buffer, upload->text.data() + upload->at, n);
    upload->at += n;
    return n;
}

// The command the client sent last, by its verb only, and the server's reply to it: a failed
// reply is told apart by what it answered. Lines that are no command (the login's answers to
// the server's challenges) are never looked at. The closing QUIT ends the story.
struct Dialogue {
    std::string verb;
    int reply = 0;
    bool closing = false;
};

int noteDialogue(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    static const char* const verbs[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL",
                                        "RCPT", "DATA", "RSET",     "QUIT"};
    auto& dialogue = *static_cast<Dialogue*>(user);
    // From the QUIT on nothing more is noted, so the reply to it cannot overwrite the one that
    // explains the failure.
    if (dialogue.closing) return 0;
    const std::string_view line(data, size);
    if (type == CURLINFO_HEADER_OUT) {
        for (const char* verb : verbs) {
            const std::size_t n = std::strlen(verb);
            if (line.size() < n || line.substr(0, n) != verb) continue;
            // A letter right after the verb means a longer word that merely begins like it.
            if (line.size() > n && std::isalpha(static_cast<unsigned char>(line[n]))) continue;
            dialogue.closing = n == 4 && line.substr(0, 4) == "QUIT";
            // A new command clears the earlier reply, so a connection lost before the answer is
            // not judged by the reply to the command before.
            if (!dialogue.closing) dialogue = {verb, 0, false};
            break;
        }
    } else if (type == CURLINFO_HEADER_IN && size >= 3 &&
               std::isdigit(static_cast<unsigned char>(data[0]))) {
        // In a reply of several lines each line carries the code, and the last one seen stands.
        dialogue.reply = std::atoi(std::string(line.substr(0, 3)).c_str());
    }
    return 0;
}

MailResult classify(CURLcode code, const Dialogue& last) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            return MailResult::ServerUnreachable;
        case CURLE_LOGIN_DENIED:
            return MailResult::LoginRefused;
        default:
            break;
    }
    // Temporary refusals count here as well: a 450 to RCPT gives RecipientRefused, as a 550 does.
    // For AUTH only 500 and above blames the login, so a 454 stays OtherFailure.
    if (last.verb == "RCPT" && last.reply >= 400) return MailResult::RecipientRefused;
    if (last.verb == "AUTH" && last.reply >= 500) return MailResult::LoginRefused;
    return MailResult::OtherFailure;
}

std::string describe(MailResult result, const SmtpSettings& settings, const std::string& why) {
    const std::string server = settings.host + ":" + std::to_string(settings.port);
    switch (result) {
        case MailResult::ServerUnreachable:
            return "A levelezőszerver nem érhető el: " + server + " (" + why + ")";
        case MailResult::LoginRefused:
            return "A levelezőszerver (" + server + ") nem fogadta el a felhasználót és a jelszót.";
        case MailResult::RecipientRefused:
            return "A levelezőszerver nem fogadta el a címzettet (" + why + ").";
        default:
            return "A levél küldése nem sikerült: " + why;
    }
}

}  // namespace

SmtpSecurity smtpSecurityNamed(const std::string& word) {
    const std::string w = text::toUpper(text::trim(word));
    if (w == "SSL" || w == "TLS") return SmtpSecurity::ImplicitTls;
    if (w == "NINCS" || w == "NONE") return SmtpSecurity::None;
    // An empty or unknown word ends here too, without an error.
    return SmtpSecurity::StartTlsIfOffered;
}

MailOutcome sendBySmtp(const SmtpSettings& settings, const MailMessage& message) {
    if (std::string problem = headerProblem(message); !problem.empty())
        return {MailResult::RecipientRefused, std::move(problem)};
    std::string text;
    try {
        text = buildMimeMessage(message, settings.from);
    } catch (const UnreadableAttachment& e) {
        return {MailResult::AttachmentUnreadable, e.what()};
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return {MailResult::OtherFailure, "A levélküldő nem indítható."};
    CURL* h = curl.get();

    const bool implicitTls = settings.security == SmtpSecurity::ImplicitTls;
    const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + settings.host +
                            ":" + std::to_string(settings.port);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // With smtps the connection is encrypted from its first byte. TRY asks for STARTTLS and goes
    // on without encryption when the server does not offer it; NONE does not ask.
    curl_easy_setopt(h, CURLOPT_USE_SSL,
                     settings.security == SmtpSecurity::StartTlsIfOffered ? CURLUSESSL_TRY
                     : implicitTls                                        ? CURLUSESSL_ALL
                                                                          : CURLUSESSL_NONE);
    if (!settings.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());
    // Without a user no login details are set, for servers that take mail without one.
    if (!settings.user.empty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, settings.password.c_str());
    }
    const std::string from = "<" + settings.from.address + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    const std::string to = "<" + message.recipientAddress + ">";
    // libcurl keeps the pointer to this list and does not copy it, so the list has to stay alive
    // through the transfer.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, to.c_str()), curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());

    Upload upload{text};
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    // Knowing the size beforehand, libcurl can announce it to a server that supports the SIZE
    // extension, which may then refuse too large a message before it is sent.
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeoutSeconds));
    // A server that stops answering ends the send instead of holding it for ever.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Under 1 byte a second for 120 seconds ends in CURLE_OPERATION_TIMEDOUT, which classify
    // reports as ServerUnreachable.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);

    Dialogue dialogue;
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, noteDialogue);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &dialogue);
    // libcurl calls the debug function only in verbose mode. With that function set, the trace
    // goes to it and not to the error stream.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK) return {MailResult::Sent, {}};
    const MailResult result = classify(code, dialogue);
    // The buffer starts out empty, so a first character shows that libcurl left a detailed text;
    // otherwise the general text for the code is used.
    const std::string why = error[0] ? error : curl_easy_strerror(code);
    // The reason can quote text from outside this code, and the outcome's detail must not hold the
    // password, so the finished sentence passes through withoutSecret.
    return {result, text::withoutSecret(describe(result, settings, why), settings.password)};
}

}  // namespace zerib::mail
