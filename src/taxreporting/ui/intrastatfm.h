#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "taxreporting/intrastat.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::taxreporting {

class Tqrintrastat;

// "Intrastat - EU közösségen belüli árumozgás": the period's purchases from other member
// states summed per commodity code, currency and member state, on the screen, on the printer
// or into a file. Opened from the main menu, which applies the rights of "intrastatfm" to its
// menu.
class Tintrastatfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tintrastatfm(core::Td& td);
    ~Tintrastatfm() override;

    std::string TypeList;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    enum class Output { Screen, Printer, Table };
    void kepernyoreClick(Output output);
    void b_datumtolClick();
    void b_datumigClick();
    void b_raktarClick();
    void b_telephelyClick();
    void NyomtatobeallitasClick();
    void Felttelektrlse1Click();
    void visszaClick();

    IntrastatRequest Request() const;
    // Checks the dates, prepares the headers, opens the list and hands the layout the run's
    // texts; false (after the date check said why) when the dates are not valid.
    bool PrepareRun();
    // The layout, made on first use.
    Tqrintrastat& Layout();

    db::Query q_intrastat;

  protected:
    void FormShow() override;

  private:
    void buildMenu();
    report::ReportPrinter& Printer();

    core::Td& td_;
    std::unique_ptr<Tqrintrastat> layout_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;

    QMenuBar* almenu;
    QPushButton* sb_kepernyore;
    QPushButton* sb_nyomtatora;
    QPushButton* sb_tarolas;
    QLineEdit* e_datumtol;
    QPushButton* b_datumtol;
    QLineEdit* e_datumig;
    QPushButton* b_datumig;
    QLineEdit* e_raktar;
    QPushButton* b_raktar;
    QLineEdit* e_telephely;
    QPushButton* b_telephely;
    QLabel* l_telephely;
    QCheckBox* cb_bizonylatonkent;
    QProgressBar* pb_1;
};

// Registers "Tintrastatfm" for the main menu's "Intrastat lista ".
void RegisterIntrastatForm();

}  // namespace zerib::taxreporting
