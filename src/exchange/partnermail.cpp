/*
 * Sends a message with attachments by the workstation's mail setting, over SMTP or through the
 * desktop mail client, and tells the user how it went. SendMailWithAttachments builds the message,
 * picks the way from td.EmailClient and turns a failed outcome into one error text. The settings
 * are read from td at each send, so a change counts from the next mail on.
 */
#include "exchange/partnermail.h"

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/mail/desktopmail.h"
#include "platform/mail/smtp.h"

namespace zerib::exchange {

// The comparison is exact, including case: "smtp" or a name with a trailing blank is Unknown.
MailClientKind MailClientKindOf(const std::string& EmailClient) {
    if (EmailClient == "OUTLOOK EXPRESS") return MailClientKind::OutlookExpress;
    if (EmailClient == "OUTLOOK") return MailClientKind::Outlook;
    if (EmailClient == "SMTP") return MailClientKind::Smtp;
    return MailClientKind::Unknown;
}

std::string UnknownMailClientText(const std::string& EmailClient) {
    return "Az alapértelmezett levelező rendszert (" + EmailClient + ") a Zerib nem ismeri!";
}

// Each text starts with a blank because MailFailureMessage puts it straight after kMailFailed.
std::string MailFailureText(mail::MailResult result) {
    switch (result) {
        case mail::MailResult::LoginRefused:
            return " bejelentkezési hiba";
        case mail::MailResult::RecipientRefused:
            return " ismeretlen címzett";
        case mail::MailResult::AttachmentUnreadable:
            return " melléklet megnyitási hiba";
        case mail::MailResult::NoMailClient:
            return " félbeszakítva";
        default:
            return " egyéb hiba";
    }
}

std::string MailFailureMessage(const mail::MailOutcome& outcome) {
    std::string text = kMailFailed + MailFailureText(outcome.result);
    // The mail layer's own words say what the user can mend (server, port, address...).
    if (!outcome.detail.empty()) text += "\n" + outcome.detail;
    return text;
}

namespace {

mail::SmtpSettings smtpSettingsOf(const core::Td& td) {
    mail::SmtpSettings settings;
    settings.host = td.SmtpHost;
    settings.port = td.SmtpPort;
    settings.security = mail::smtpSecurityNamed(td.SmtpSecurity);
    settings.user = td.SmtpUser;
    // The password comes from the core function, not from a field of td as the host, port and user
    // do.
    settings.password = core::SmtpPasswordInEffect(td);
    settings.from = {{}, td.SmtpFrom};
    return settings;
}

}  // namespace

bool SendMailWithAttachments(core::Td& td, const std::string& RecipientName,
                             const std::string& RecipientAddress, const std::string& Subject,
                             const std::vector<std::string>& Attachments, const std::string& Body) {
    mail::MailMessage message;
    message.recipientName = RecipientName;
    message.recipientAddress = RecipientAddress;
    message.subject = Subject;
    message.body = Body;
    for (const std::string& file : Attachments) message.attachments.push_back({file, {}});
    // Every setting other than SMTP takes the desktop client, an unknown one included; mailPair
    // sorts out unknown names before it calls this.
    const bool bySmtp = MailClientKindOf(td.EmailClient) == MailClientKind::Smtp;
    const mail::MailOutcome outcome =
        bySmtp ? mail::sendBySmtp(smtpSettingsOf(td), message) : mail::sendByDesktopClient(message);
    // The error is shown here, so a caller that gets false need not report it again.
    if (!outcome.ok()) {
        core::ShowErrorText(MailFailureMessage(outcome));
        return false;
    }
    // Only an SMTP send is confirmed with a message; after the desktop client the function just
    // returns true.
    if (bySmtp) core::showUserMessage(kMailSent);
    return true;
}

}  // namespace zerib::exchange
