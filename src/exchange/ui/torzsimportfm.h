#pragma once

#include <functional>
#include <string>

#include "exchange/torzsimport.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::exchange {

// "Adatok fogadása": the change script received from another site, its run, and the log of
// the receipts with the documents a chosen receipt carried.
class TTorzsimportFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TTorzsimportFm(core::Td& td);

    // The moment a run stamps its receipt with; a test fixes it.
    std::function<text::LocalTime()> Now;

    void b_sdClick();
    void b_indulClick();
    void cb_kuldidClick();
    void rg_sorrendClick();
    void Button1Click();

    QLineEdit* e_hova;
    QPushButton* b_sd;
    QCheckBox* cb_kuldid;
    ui::RadioGroup* rg_sorrend;
    QPushButton* Button1;
    ui::DBGrid* dbg_kuldid;
    ui::DBGrid* dbg_bizonylat;
    QWidget* p_info;
    QProgressBar* PB1;
    QPushButton* b_indul;
    QPushButton* b_vissza;

    db::Query q_kuldid;
    db::Query q_bizonylat;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void openLog();
    core::Td& td_;
    ui::DataSource ds_kuldid, ds_bizonylat;
};

// Registers "TTorzsimportFm" for the main menu's "Adatok fogadása".
void RegisterSiteReceiveForm();

}  // namespace zerib::exchange
