// Messages sent through a local SMTP server in the clear, over STARTTLS and over implicit TLS,
// read back by Python's own MIME parser (a reader no one here wrote); the failures told apart;
// the desktop hand-off's arguments.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <string>
#include <vector>

#include "localserver.h"
#include "platform/mail/desktopmail.h"
#include "platform/mail/smtp.h"
#include "tempdir.h"

using namespace zerib;
using namespace zerib::mail;

namespace {

// The login the test server is started with and the client sends, kept in one place so the two
// sides agree.
const std::string kUser = "zerib";
// Failure details are searched for this text, so it has to be one that no ordinary error message
// would contain by chance.
const std::string kPassword = "Tit0k-jelszo-8842";

// ZERIB_MAIL_TESTS is a macro the build has to define as a string: the folder of the server
// script.
std::string script() {
    return std::string(ZERIB_MAIL_TESTS) + "/smtp_sink.py";
}

// Every byte value from 0 to 255, a line holding only a dot, then every value again: 256 + 5 + 256
// = 517 bytes. A lone dot ends the data in SMTP, so content sent raw would be cut there, while the
// NUL and the bare CR and LF would betray any step that treats the file as text.
std::string allBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes + "\r\n.\r\n" + bytes;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the function returns. Binary mode keeps line feeds from being translated on
// platforms that do so.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Received {
    QJsonObject message;
    // A key the server did not report gives an empty string, so a missing header shows up as a
    // failed comparison and not as a crash.
    std::string text(const char* key) const { return message[key].toString().toStdString(); }
};

// A line that is not valid JSON gives an empty object; the expectations that follow then fail with
// readable values.
Received parse(const std::string& line) {
    return {QJsonDocument::fromJson(QByteArray::fromStdString(line)).object()};
}

// GoogleTest builds a new fixture for each test, so files written to the folder by one test are
// not seen by another.
class Mail : public ::testing::Test {
  protected:
    // Has to stay declared before the two paths, whose initialisers use it. They are only names
    // until makeTestCertificate writes the files.
    test::TempDir dir;
    std::string cert = (dir / "cert.pem").string();
    std::string key = (dir / "key.pem").string();

    // Settings that log in correctly at the given server; tests change single fields to provoke a
    // failure. The certificate path is filled in even where the file was not created, and the
    // tests that do not create it send with SmtpSecurity::None.
    SmtpSettings settingsFor(const test::LocalServer& server, SmtpSecurity security) const {
        SmtpSettings s;
        s.host = "127.0.0.1";
        s.port = server.port();
        s.security = security;
        s.user = kUser;
        s.password = kPassword;
        s.from = {"Zerib Kereskedelmi Kft.", "szamla@zerib.example"};
        s.caFile = cert;
        s.connectTimeoutSeconds = 10;
        return s;
    }

    // Writes both attachments anew on each call, so the files exist whenever the message is used.
    // The accented name, subject and body make every text part need an encoding.
    MailMessage invoiceMessage() const {
        writeFile(dir / "FEJ_EBN_2400015.DBF", allBytes());
        // The explicit length of 8 keeps the NUL and the four letters after it; built from the
        // bare literal, the string would end after "sor".
        writeFile(dir / "SOR_EBN_2400015.DBF", std::string("sor\0adat", 8) + allBytes());
        MailMessage m;
        m.recipientName = "Őszi Árpád";
        m.recipientAddress = "arpad@vevo.example";
        m.subject = "A 2400015 sz. számla";
        m.body = "Tisztelt Partnerünk!\nMellékelten küldjük a számlát.\n";
        // The empty second value leaves the attachment without a name of its own; the tests expect
        // it to arrive under the file name of its path.
        m.attachments = {{dir / "FEJ_EBN_2400015.DBF", ""}, {dir / "SOR_EBN_2400015.DBF", ""}};
        return m;
    }
};

struct SecurityCase {
    const char* mode;
    SmtpSecurity security;
    // What the server should report about the connection, which is not always what the client
    // asked for: StartTlsIfOffered ends up in the clear against a server that offers no TLS.
    bool encrypted;
};

TEST_F(Mail, AMessageArrivesIntactReadBackByPythonsMimeParser) {
    // Comes before the servers are started, since they are given the paths of both files.
    ASSERT_TRUE(test::makeTestCertificate(cert, key));
    // The first two rows differ only in the server: the same client setting goes without
    // encryption when none is offered and uses it when it is. The last row is the reverse, a
    // server offering STARTTLS and a client told not to take it.
    const SecurityCase cases[] = {
        {"plain", SmtpSecurity::StartTlsIfOffered, false},
        {"starttls", SmtpSecurity::StartTlsIfOffered, true},
        {"implicit", SmtpSecurity::ImplicitTls, true},
        {"starttls", SmtpSecurity::None, false},
    };
    for (const SecurityCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case gets a server of its own in the case's mode; it goes away at the end of the
        // round.
        test::LocalServer server(script(), {c.mode, kUser, kPassword, cert, key});
        ASSERT_TRUE(server.ready()) << server.errors();
        const MailMessage message = invoiceMessage();
        const MailOutcome outcome = sendBySmtp(settingsFor(server, c.security), message);
        ASSERT_EQ(outcome.result, MailResult::Sent) << outcome.detail;

        const Received got = parse(server.nextLine("MESSAGE "));
        EXPECT_EQ(got.text("subject"), "A 2400015 sz. számla");
        EXPECT_EQ(got.text("to"), "Őszi Árpád <arpad@vevo.example>");
        // The quotes belong to the header: a display name with a full stop, as in "Kft.", has to
        // be a quoted string.
        EXPECT_EQ(got.text("from"), "\"Zerib Kereskedelmi Kft.\" <szamla@zerib.example>");
        // The message was given bare line feeds; mail lines end in CR LF, so each one arrives as a
        // pair.
        EXPECT_EQ(got.text("body"), "Tisztelt Partnerünk!\r\nMellékelten küldjük a számlát.\r\n");
        EXPECT_EQ(got.message["tls"].toBool(), c.encrypted);
        EXPECT_TRUE(got.message["authenticated"].toBool());
        const QJsonArray files = got.message["attachments"].toArray();
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files[0]["name"].toString().toStdString(), "FEJ_EBN_2400015.DBF");
        EXPECT_EQ(files[1]["name"].toString().toStdString(), "SOR_EBN_2400015.DBF");
        // The server reports file contents in base64 because a JSON string cannot carry arbitrary
        // bytes. The comparison is made on std::string, which counts the NULs as content.
        EXPECT_EQ(QByteArray::fromBase64(files[0]["data"].toString().toLatin1()).toStdString(),
                  allBytes());
        EXPECT_EQ(QByteArray::fromBase64(files[1]["data"].toString().toLatin1()).toStdString(),
                  std::string("sor\0adat", 8) + allBytes());
    }
}

// Texts longer than one encoded word and file names with Hungarian letters, long enough to be
// split into several RFC 2231 pieces, come back whole.
TEST_F(Mail, LongHungarianSubjectsAndFileNamesComeBackWhole) {
    test::LocalServer server(script(), {"plain", kUser, kPassword});
    ASSERT_TRUE(server.ready()) << server.errors();
    writeFile(dir / "a.pdf", "%PDF-1.4 tartalom");
    MailMessage m;
    // The recipient's name stays empty, so the To header is expected to be the bare address
    // without angle brackets.
    m.recipientAddress = "vevo@vevo.example";
    m.subject =
        "Árvíztűrő tükörfúrógép — ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP, a 2400015/2024 sz. számla "
        "és a hozzá tartozó szállítólevél";
    m.body = "ő";
    // Here the attachment has a name of its own, which has to win over the "a.pdf" on the disk.
    m.attachments = {{dir / "a.pdf",
                      "Számla 2400015 — Árvíztűrő tükörfúrógép Kft. részére, "
                      "őszi szállítás.pdf"}};
    ASSERT_EQ(sendBySmtp(settingsFor(server, SmtpSecurity::None), m).result, MailResult::Sent);
    const Received got = parse(server.nextLine("MESSAGE "));
    EXPECT_EQ(got.text("subject"), m.subject);
    EXPECT_EQ(got.text("to"), "vevo@vevo.example");
    const QJsonArray files = got.message["attachments"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["name"].toString().toStdString(), m.attachments[0].fileName);
    EXPECT_EQ(QByteArray::fromBase64(files[0]["data"].toString().toLatin1()).toStdString(),
              "%PDF-1.4 tartalom");
}

TEST_F(Mail, FailuresAreToldApartAndNeverShowThePassword) {
    // Gets a port with nobody behind it: a server is started, its port noted, and the end of the
    // block shuts it down again.
    int closedPort = 0;
    {
        test::LocalServer gone(script(), {"plain", kUser, kPassword});
        ASSERT_TRUE(gone.ready()) << gone.errors();
        closedPort = gone.port();
    }
    test::LocalServer server(script(), {"plain", kUser, kPassword});
    ASSERT_TRUE(server.ready()) << server.errors();

    struct Case {
        const char* name;
        std::string password;
        std::string recipient;
        bool missingAttachment;
        // 0 keeps the port of the running server.
        int port;
        MailResult expected;
    };
    // The wrong password contains the right one, so the search for kPassword below also catches a
    // detail that repeats the password as it was sent.
    const Case cases[] = {
        {"wrong password", "rossz-" + kPassword, "vevo@vevo.example", false, 0,
         MailResult::LoginRefused},
        {"refused recipient", kPassword, "nincs@vevo.example", false, 0,
         MailResult::RecipientRefused},
        {"missing attachment", kPassword, "vevo@vevo.example", true, 0,
         MailResult::AttachmentUnreadable},
        {"nobody listening", kPassword, "vevo@vevo.example", false, closedPort,
         MailResult::ServerUnreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSettings settings = settingsFor(server, SmtpSecurity::None);
        settings.password = c.password;
        if (c.port) settings.port = c.port;
        MailMessage m = invoiceMessage();
        m.recipientAddress = c.recipient;
        // Added after two readable files, so the unreadable one has to be noticed even when it is
        // not the first.
        if (c.missingAttachment) m.attachments.push_back({dir / "nincs-ilyen.DBF", ""});
        const MailOutcome outcome = sendBySmtp(settings, m);
        EXPECT_EQ(outcome.result, c.expected) << outcome.detail;
        EXPECT_FALSE(outcome.detail.empty());
        // The detail is text meant to be shown, so it must explain the failure without giving the
        // password away.
        EXPECT_EQ(outcome.detail.find(kPassword), std::string::npos) << outcome.detail;
    }
}

// The recorder stands in for xdg-email.
struct Recorder {
    // One entry for each launch. What an entry holds is up to the launcher of the test: the
    // arguments alone, or the program followed by them.
    std::vector<std::vector<std::string>> calls;
    int exitCode = 0;
};

// A recipient or subject with a line break (an address read in from a file, say) would end its
// header line and start one of its own: the message is refused before anything is sent or
// handed to the mail client, and the next sound message arrives alone.
TEST_F(Mail, ALineBreakInAHeaderValueIsRefusedBeforeAnythingIsSent) {
    test::LocalServer server(script(), {"plain", kUser, kPassword});
    ASSERT_TRUE(server.ready()) << server.errors();
    Recorder recorder;
    // The launcher is shared by the whole program and this one refers to the local recorder, so
    // the previous one is kept and put back before the test ends.
    const CommandLauncher previous =
        setDesktopMailLauncher([&](const std::string&, const std::vector<std::string>& arguments) {
            recorder.calls.push_back(arguments);
            return 0;
        });
    const struct {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*spoil)(MailMessage&);
    } cases[] = {
        {"address", [](MailMessage& m) { m.recipientAddress += "\r\nBcc: titok@kivul.example"; }},
        {"address ending in a line feed", [](MailMessage& m) { m.recipientAddress += "\n"; }},
        {"name", [](MailMessage& m) { m.recipientName = "Vevő\r\nBcc: titok@kivul.example"; }},
        {"subject", [](MailMessage& m) { m.subject += "\r\nBcc: titok@kivul.example"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage m = invoiceMessage();
        c.spoil(m);
        // Both ways of sending are tried with the same spoilt message and have to refuse it alike.
        for (const MailOutcome& outcome :
             {sendBySmtp(settingsFor(server, SmtpSecurity::None), m), sendByDesktopClient(m)}) {
            EXPECT_EQ(outcome.result, MailResult::RecipientRefused) << outcome.detail;
            // RecipientRefused is also the result when the server turns an address down; the
            // Hungarian word for a line break in the detail shows that the check of the header
            // values was the cause.
            EXPECT_NE(outcome.detail.find("sortörést"), std::string::npos) << outcome.detail;
        }
    }
    // An entry here would mean that a spoilt message had reached the mail client.
    EXPECT_TRUE(recorder.calls.empty());
    setDesktopMailLauncher(previous);

    MailMessage sound = invoiceMessage();
    // A subject unlike that of the spoilt messages, so that one of them slipping through could not
    // be taken for this one.
    sound.subject = "Rendben";
    ASSERT_EQ(sendBySmtp(settingsFor(server, SmtpSecurity::None), sound).result, MailResult::Sent);
    const Received got = parse(server.nextLine("MESSAGE "));
    EXPECT_EQ(got.text("subject"), "Rendben");
    EXPECT_EQ(got.text("to"), "Őszi Árpád <arpad@vevo.example>");
}

// The cases fix that letter case and surrounding blanks do not matter, that an empty setting means
// STARTTLS if offered, and that "TLS" alone means TLS from the first byte.
TEST(SmtpSetting, TheWordOfTheSettingNamesTheSecurity) {
    const std::pair<const char*, SmtpSecurity> cases[] = {
        {"STARTTLS", SmtpSecurity::StartTlsIfOffered},
        {"", SmtpSecurity::StartTlsIfOffered},
        {"ssl", SmtpSecurity::ImplicitTls},
        {" TLS ", SmtpSecurity::ImplicitTls},
        {"NINCS", SmtpSecurity::None},
        {"none", SmtpSecurity::None},
    };
    for (const auto& [word, security] : cases) EXPECT_EQ(smtpSecurityNamed(word), security) << word;
}

TEST_F(Mail, TheDesktopHandOffPassesTheMessageToXdgEmail) {
    Recorder recorder;
    const CommandLauncher previous = setDesktopMailLauncher(
        [&](const std::string& program, const std::vector<std::string>& arguments) {
            // The program goes in front of its arguments, so one comparison covers the whole
            // command line.
            std::vector<std::string> call{program};
            call.insert(call.end(), arguments.begin(), arguments.end());
            recorder.calls.push_back(call);
            return recorder.exitCode;
        });
    const MailMessage m = invoiceMessage();

    EXPECT_EQ(sendByDesktopClient(m).result, MailResult::Sent);
    // The order matters: the options come first and the address last. The recipient's name is not
    // passed on, and each file has its own --attach with the full path.
    const std::vector<std::string> expected{"xdg-email",
                                            "--utf8",
                                            "--subject",
                                            "A 2400015 sz. számla",
                                            "--body",
                                            m.body,
                                            "--attach",
                                            (dir / "FEJ_EBN_2400015.DBF").string(),
                                            "--attach",
                                            (dir / "SOR_EBN_2400015.DBF").string(),
                                            "arpad@vevo.example"};
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], expected);

    // No mail client: xdg-email's own failure code.
    recorder.exitCode = 3;
    EXPECT_EQ(sendByDesktopClient(m).result, MailResult::NoMailClient);

    // A missing file stops the hand-off before anything starts.
    MailMessage missing = m;
    missing.attachments.push_back({dir / "nincs.DBF", ""});
    EXPECT_EQ(sendByDesktopClient(missing).result, MailResult::AttachmentUnreadable);
    // The two launches are the successful one and the one that returned 3; the message with the
    // missing file added none.
    EXPECT_EQ(recorder.calls.size(), 2u);
    setDesktopMailLauncher(previous);
}

}  // namespace
