#pragma once

#include <optional>
#include <string>

#include "core/modefields.h"
#include "exchange/ftpkuld.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::exchange {

// "Adatok feltöltése tárhelyre": the database file and the FTP storage's settings, stored
// scrambled in the company rows, and the upload of a consistent copy of the file.
class Tftpkuldfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tftpkuldfm(core::Td& td);

    // Set by the main menu from the company row, in plain text.
    std::string UploadHost;
    std::string UploadUser;
    std::string UploadPassword;
    std::string UploadFolder;

    void b_indulClick();
    void b_mentClick();
    void cb_mutatClick();

    QLineEdit* e_gdb;
    QLineEdit* e_ftpserver;
    QLineEdit* e_ftpuser;
    QLineEdit* e_ftppassword;
    QLineEdit* e_ftpfolder;
    QCheckBox* cb_mutat;
    QLabel* l_status;
    QPushButton* b_indul;
    QPushButton* b_vissza;
    QPushButton* b_ment;

  protected:
    void FormShow() override;

  private:
    // The settings on screen; an empty password box keeps the stored password (which never
    // comes back on screen) while host and user are the stored ones. Nothing, after a message,
    // when the password is to be typed.
    std::optional<UploadSettings> shownSettings();
    void showStatus(const std::string& status);
    core::Td& td_;
};

// Registers "Tftpkuldfm" for the main menu's "Adatbázis mentése tárhelyre".
void RegisterDatabaseUploadForm();

}  // namespace zerib::exchange
