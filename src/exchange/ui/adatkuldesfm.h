#pragma once

#include <functional>
#include <string>

#include "exchange/adatkuldes.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
}

namespace zerib::exchange {

// "Adatok küldése cégen belül másik adatbázisba": the folder of the change scripts, the run of
// a new send or the repeat of a logged one chosen in the send log, and the look-up of the
// send that carried a document.
class Tadatkuldesfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tadatkuldesfm(core::Td& td);

    // The moment a run stamps its send with; a test fixes it.
    std::function<text::LocalTime()> Now;
    // The logged send chosen for a repeat.
    std::string RepeatId;

    void b_sdClick();
    void cb_kuldidClick();
    void cb_kuldinfoClick();
    void b_indulClick();
    void b_keresClick();
    void e_keresChange();
    // The send log's current row becomes the send to repeat.
    void ChooseLoggedSend();

    QLineEdit* e_hova;
    QPushButton* b_sd;
    QCheckBox* cb_kuldid;
    QCheckBox* cb_kuldinfo;
    QLabel* l_sorszam;
    QProgressBar* PB1;
    QProgressBar* pb2;
    QTabWidget* pc1;
    QLineEdit* e_keres;
    QPushButton* b_kivalaszt;
    ui::DBGrid* dbg_kuldid;
    ui::DBGrid* dbg_bizonylat;
    QLineEdit* e_tipus;
    QPushButton* b_tipus;
    QLineEdit* e_bizonylat;
    QPushButton* b_keres;
    QLabel* l_kuldid;
    QPushButton* b_indul;
    QPushButton* b_vissza;

    db::Query q_kuldid;
    db::Query q_kuldidbiz;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    QWidget* logPage();
    QWidget* lookUpPage();
    void openLog();
    core::Td& td_;
    ui::DataSource ds_kuldid, ds_kuldidbiz;
};

// Registers "Tadatkuldesfm" for the main menu's "Adatok küldése".
void RegisterSiteSendForm();

}  // namespace zerib::exchange
