#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "taxreporting/afalista.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report
namespace zerib::ui {
class CheckListBox;
}

namespace zerib::taxreporting {

class Tqrafalista;

// "ÁFA kimutatások": payable and deductible VAT by VAT month, per document or as type totals,
// previewed, saved into a file or handed to the VAT return's data file. Made on first use
// from the main menu and kept for the session with its layout and work table.
class Tafalistafm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tafalistafm(core::Td& td);
    ~Tafalistafm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    AfalistaChoices Choices() const;
    // Checks the choices and computes the work table when they changed; false after the
    // message when they cannot be listed.
    bool PrepareRun();
    Tqrafalista& Layout();
    const AfalistaWorkTable& WorkTable() const { return work_; }

    void b_indulClick();
    void b_tarolClick();
    void b_xmlClick();
    void cb_afaClick();
    void shiftPeriod(QLineEdit* edit, int months);

    db::Query q_afalista;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    core::Td& td_;
    AfalistaWorkTable work_;
    std::vector<AfalistaType> types_;
    std::vector<AfalistaSite> sites_;
    std::unique_ptr<Tqrafalista> layout_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;

    QLineEdit* E_tol;
    QPushButton* b_tolplus;
    QPushButton* b_tolminus;
    QLineEdit* E_ig;
    QPushButton* b_igplus;
    QPushButton* b_igminus;
    ui::CheckListBox* clb_tipus;
    QCheckBox* cb_fizetendo;
    QCheckBox* cb_levonhato;
    QCheckBox* cb_tetelesen;
    ui::CheckListBox* clb_thely;
    QPushButton* b_mind;
    QPushButton* b_egyiksem;
    QLineEdit* E_fizmod;
    QPushButton* b_fizmod;
    QRadioButton* rb_afahonap;
    QLabel* l_afahonap;
    QProgressBar* pb_1;
    QPushButton* b_indul;
    QPushButton* b_tarol;
    QPushButton* b_xml;
    QPushButton* b_vissza;
};

// Registers "Tafalistafm" for the main menu's "ÁFA listák".
void RegisterAfalistaForm();

}  // namespace zerib::taxreporting
