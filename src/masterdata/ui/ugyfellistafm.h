#pragma once

#include <memory>
#include <string>

#include "core/modefields.h"
#include "masterdata/ugyfellista.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::report {
class Report;
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report
namespace zerib::ui {
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

// "Ügyfél listák": the partner master list, address labels or envelopes of the active
// partners the entries select, on the screen, on the printer or into a file. Made on first use
// and kept, so its entries stay between showings.
namespace zerib::masterdata {

class Tqrugyfellista;
class Tqrugyfelcimke;
class Tqrugyfelboritek;

class Tugyfellistafm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tugyfellistafm(core::Td& td);
    ~Tugyfellistafm() override;

    // The partner the opening form stood on.
    std::string CustomerCode;
    std::string CustomerName;

    // The menu's actions.
    void KepernyoreClick();
    void NyomtatoraClick();
    void TarolastablabaClick();
    void FeltetelektorleseClick();
    void NyomtatasbeallitasClick();
    void b_sokugyfelClick();
    void rg_fajtaClick();

    // The request the entries make.
    CustomerListRequest Request() const;
    // Opens q_ugyfel for a run and readies the layout of the chosen kind; false (after saying
    // why) when there is nothing to run.
    bool PrepareRun();
    // The layout of the chosen kind, made on first use.
    report::Report& Layout();

    db::Query q_ugyfel;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void buildEntries(ui::FormBuilder& build);
    void buildOptions(ui::FormBuilder& build);
    report::ReportPrinter& Printer();

    core::Td& td_;
    std::unique_ptr<Tqrugyfellista> lista_;
    std::unique_ptr<Tqrugyfelcimke> cimke_;
    std::unique_ptr<Tqrugyfelboritek> boritek_;
    std::unique_ptr<report::ReportPrinter> printers_[3];
    std::unique_ptr<report::ReportPreview> previews_[3];

    QMenuBar* almenu;
    QLineEdit* e_tol;
    QLineEdit* e_ig;
    QLineEdit* e_jelolo;
    QLineEdit* e_engtipus;
    QLineEdit* e_fizmod;
    QLineEdit* e_cimkeoszlop;
    QLineEdit* e_cimkesor;
    QCheckBox* cb_vevo;
    QCheckBox* cb_szallito;
    QLineEdit* e_bx;
    QLineEdit* e_by;
    QPushButton* b_sokugyfel;
    QLabel* l_felt;
    QLineEdit* E_brindiwhere;
    ui::RadioGroup* rg_sorrend;
    ui::RadioGroup* rg_fajta;
    ui::RadioGroup* rg_cim;
};

// Registers "Tugyfellistafm" for the partner forms' "Törzs listák".
void RegisterCustomerLists();

}  // namespace zerib::masterdata
