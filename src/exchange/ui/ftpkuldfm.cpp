/*
 * Lets the user check the storage settings, upload the database file with them and store them for
 * later. FormShow fills the fields from the mode fields, which therefore have to be set before the
 * form is shown. Both the upload and the storing start from shownSettings, which merges the screen
 * with the stored values and yields nothing while a password is still needed. The upload runs
 * inside the click handler and reports back through callbacks that write the status label.
 */
#include "exchange/ui/ftpkuldfm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/storedcredential.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

Tftpkuldfm::Tftpkuldfm(core::Td& td) : ui::Form("ftpkuldfm"), td_(td) {
    setCaption(FtpkuldCaption);
    bindMode("UploadHost", &UploadHost);
    bindMode("UploadUser", &UploadUser);
    bindMode("UploadPassword", &UploadPassword);
    bindMode("UploadFolder", &UploadFolder);
    ui::FormBuilder build(*this);
    e_gdb = build.edit("e_gdb");
    build.row("Label1", " Adatbázis", e_gdb);
    e_ftpserver = build.edit("e_ftpserver");
    build.row("Label2", " FTP szerver", e_ftpserver);
    e_ftpuser = build.edit("e_ftpuser", {ui::CharCase::Normal, true});
    build.row("Label3", " FTP felhasználó", e_ftpuser);
    e_ftppassword = build.edit("e_ftppassword", {ui::CharCase::Normal, true});
    build.row("Label4", " FTP jelszó", e_ftppassword);
    e_ftpfolder = build.edit("e_ftpfolder");
    build.row("Label5", " FTP mappa", e_ftpfolder);
    cb_mutat = build.make<QCheckBox>("cb_mutat");
    cb_mutat->setText(ui::qs("Titkos adatok mutatása"));
    build.column()->addWidget(cb_mutat);
    l_status = build.make<QLabel>("l_status");
    build.column()->addWidget(l_status);
    b_indul = build.button("b_indul", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    b_ment = build.button("b_ment", "Paraméterek mentése");
    build.buttonBar({b_ment, b_indul, b_vissza});
    setBackButton(b_vissza);

    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_ment, [this](QObject*) { b_mentClick(); });
    ui::onClick(cb_mutat, [this](QObject*) { cb_mutatClick(); });
    resize(480, 300);
}

void Tftpkuldfm::FormShow() {
    e_gdb->setText(ui::qs(td_.DatabasePath));
    e_ftpserver->setText(ui::qs(UploadHost));
    e_ftpuser->setText(ui::qs(UploadUser));
    // The stored password is held back from the screen; an empty box stands for it when
    // shownSettings merges the values.
    e_ftppassword->clear();
    e_ftpfolder->setText(ui::qs(UploadFolder));
    cb_mutat->setChecked(false);
    // Called directly because unticking a box that is already unticked signals nothing; without it
    // the user and password would be readable at the first showing.
    cb_mutatClick();
    l_status->setText("-");
    // b_indulClick switches both buttons off and a finished run leaves at least the start button
    // off, so each showing has to switch them on again.
    b_indul->setEnabled(true);
    b_vissza->setEnabled(true);
}

void Tftpkuldfm::cb_mutatClick() {
    // One tick governs both fields: the user name counts as secret here just like the password.
    const auto mode = cb_mutat->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    e_ftpuser->setEchoMode(mode);
    e_ftppassword->setEchoMode(mode);
}

std::optional<UploadSettings> Tftpkuldfm::shownSettings() {
    // The screen values go first and the stored ones second; the result is empty when the two
    // together give no usable password.
    std::optional<UploadSettings> settings =
        SettingsToUse({ui::editText(e_ftpserver), ui::editText(e_ftpuser),
                       ui::editText(e_ftppassword), ui::editText(e_ftpfolder)},
                      {UploadHost, UploadUser, UploadPassword, UploadFolder});
    if (!settings) {
        core::showUserMessage(core::kPasswordNeededText);
        e_ftppassword->setFocus();
    }
    return settings;
}

void Tftpkuldfm::showStatus(const std::string& status) {
    l_status->setText(ui::qs(status));
    // The upload keeps the click handler busy, so a normal update would wait for the event loop;
    // repaint draws the new text at once.
    l_status->repaint();
}

void Tftpkuldfm::b_indulClick() {
    const std::optional<UploadSettings> shown = shownSettings();
    if (!shown) return;
    const UploadSettings& settings = *shown;
    // Both buttons stay off while the upload runs, so it can be neither started twice nor left
    // through the back button.
    b_indul->setEnabled(false);
    b_vissza->setEnabled(false);
    UploadSteps steps;
    steps.status = [this](const std::string& status) { showStatus(status); };
    steps.progress = [this](long long done, long long total) {
        // Whole kilobytes by integer division: 1536000 bytes show as 1500, and anything below 1024
        // bytes shows as 0.
        showStatus(std::string(FtpkuldUploading) + " " + std::to_string(done / 1024) + " / " +
                   std::to_string(total / 1024) + " kB");
    };
    UploadOutcome outcome;
    try {
        // The file comes from the e_gdb box, so a path typed over the proposed one is what gets
        // uploaded.
        outcome = UploadDatabase(td_, settings, ui::editText(e_gdb), steps);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // Without a connection, or with an unencrypted one, the form closes after the message. The
    // other outcomes leave it open so that the last status can still be read.
    if (outcome == UploadOutcome::NoConnection || outcome == UploadOutcome::Unencrypted) {
        core::showUserMessage(outcome == UploadOutcome::Unencrypted
                                  ? FtpNoTlsText(settings.Host)
                                  : FtpkuldNoConnectionText(settings.Host));
        close();
        return;
    }
    core::showUserMessage(outcome == UploadOutcome::Uploaded ? FtpkuldDoneText(settings.Host)
                                                             : FtpkuldFailedText(settings.Host));
    // Only the way back opens again; another upload needs a new showing of the form.
    b_vissza->setEnabled(true);
}

void Tftpkuldfm::b_mentClick() {
    const std::optional<UploadSettings> settings = shownSettings();
    if (!settings) return;
    // The answer is the position in the list, so 0 is "Igen" and everything else stores nothing.
    if (core::AskChoice(FtpkuldStoreQuestion, 0, {"Igen", "Nem"}) != 0) return;
    try {
        // The mode fields change only after this call has succeeded. If it throws, they keep the
        // old values, and shownSettings goes on comparing the screen with what was last known to
        // be stored.
        StoreUploadSettings(td_, *settings);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // What is stored now is what an empty password box stands for.
    UploadHost = settings->Host;
    UploadUser = settings->User;
    UploadPassword = settings->Password;
    UploadFolder = settings->Folder;
}

void RegisterDatabaseUploadForm() {
    core::RegisterFormClass<Tftpkuldfm>("Tftpkuldfm");
}

}  // namespace zerib::exchange
