#pragma once

#include <string>

#include "platform/mail/mailmessage.h"
#include "platform/mail/mime.h"

namespace zerib::mail {

enum class SmtpSecurity {
    StartTlsIfOffered,  // STARTTLS when the server offers it, else in the clear
    ImplicitTls,        // TLS from the first byte (usually port 465)
    None,               // never TLS
};

// The security a setting's word names: "SSL" or "TLS" implicit TLS, "NINCS" or "NONE" none,
// anything else (the usual "STARTTLS" among them) STARTTLS when the server offers it.
SmtpSecurity smtpSecurityNamed(const std::string& word);

// Where and as whom messages go out. The caller fills it; this layer reads no settings.
struct SmtpSettings {
    std::string host;
    int port = 25;
    SmtpSecurity security = SmtpSecurity::StartTlsIfOffered;
    std::string user;      // empty: no login
    std::string password;  // never written anywhere
    MailAddress from;
    // A file of certificates to trust besides the system's; empty: the system's only.
    std::string caFile;
    int connectTimeoutSeconds = 30;
};

// Sends the message through the server: builds its MIME text (an unreadable attachment sends
// nothing) and hands it over. The outcome tells the failures apart.
MailOutcome sendBySmtp(const SmtpSettings& settings, const MailMessage& message);

}  // namespace zerib::mail
