#pragma once

#include <string>
#include <vector>

#include "platform/mail/mailmessage.h"

// Mailing files to a partner the way the workstation is set up (EMAILCLIENT): "OUTLOOK
// EXPRESS" and "OUTLOOK" open the message in the compose window of the user's own mail client,
// "SMTP" sends it through the SMTP server of the settings.
namespace zerib::core {
class Td;
}

namespace zerib::exchange {

enum class MailClientKind { OutlookExpress, Outlook, Smtp, Unknown };

// The setting compared exactly.
MailClientKind MailClientKindOf(const std::string& EmailClient);

inline constexpr const char* kMailSent = "Az e-mailt elküldtük";
inline constexpr const char* kMailFailed = "Hiba e-mail küldés közben: ";
inline constexpr const char* kOutlookBody = "A bizonylat adatai a mellékletekben vannak";

// "Az alapértelmezett levelező rendszert (<setting>) a Zerib nem ismeri!"
std::string UnknownMailClientText(const std::string& EmailClient);
// The text after kMailFailed for an outcome that is no success.
std::string MailFailureText(mail::MailResult result);
// The whole message of a failed send: kMailFailed, the reason, and on a line of its own what
// the mail layer said of it.
std::string MailFailureMessage(const mail::MailOutcome& outcome);

// One message with the files attached in order, through the set-up route. An SMTP send that
// succeeds says kMailSent; a hand-off to the mail client says nothing, since the user sends (or
// drops) the mail from its compose window. A failure says kMailFailed with its reason. True
// when the message went out or the mail client took it.
bool SendMailWithAttachments(core::Td& td, const std::string& RecipientName,
                             const std::string& RecipientAddress, const std::string& Subject,
                             const std::vector<std::string>& Attachments, const std::string& Body);

}  // namespace zerib::exchange
