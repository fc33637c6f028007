#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <memory>

#include "exchange/ntax.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::report {
class Report;
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::exchange {

class KontirExport;
class NovitaxExport;
class Tqr_ntaxlista;
class Tqr_ntaxugyfel;

// "Adatátadás könyvelésnek": the export folder, the period and the filters of a run that hands
// the period's items to the bookkeeping program the own company names, and the start of it.
class TNtaxFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TNtaxFm(core::Td& td);
    ~TNtaxFm() override;

    // Today; a test fixes it.
    std::function<std::chrono::year_month_day()> Today;

    // Read at every showing.
    std::string Target;           // CEG.KONYVELO_SZOFTVER
    std::string StandardVatCode;  // "27" followed to the start of the period
    std::string FillText;         // the blanks the fixed-width writers cut their fills from
    int DocumentsHandedOver = 0;
    int PartnersHandedOver = 0;

    NtaxFilters Filters() const;

    void Adatexport1Click();
    void b_sdClick();
    void B_NAPLOKODClick();
    void B_TIPUSClick();
    void B_ugyfelClick();
    void cb_penztarClick();

    // The targets; each one's writer arrives with its own export.
    void KontirAtadas();
    void RlbAtadas();
    void KonyvelesAtadas();
    void NtaxAtadas();

    QLineEdit* e_hova;
    QPushButton* b_sd;
    QLineEdit* e_tol;
    QLineEdit* e_ig;
    QCheckBox* CB_kihagy;
    QCheckBox* cb_penztar;
    QWidget* p_opcio;
    QLineEdit* E_TTOL;
    QLineEdit* E_TIG;
    QLineEdit* E_NAPLOKOD;
    QPushButton* B_NAPLOKOD;
    QLineEdit* E_bizonylat;
    QLineEdit* E_TIPUS;
    QPushButton* B_TIPUS;
    QLineEdit* E_UGYFELKOD;
    QPushButton* B_ugyfel;
    QPlainTextEdit* Memo1;
    QPushButton* b_indul;
    QPushButton* b_vissza;
    QProgressBar* g1;
    QProgressBar* progb;

    // The partners without bookkeeping partner number that stop a run: UGYFELKOD, NEV.
    db::Query q_ugyfel;
    // The two lists of a hand-over, made with the form and kept with their printers.
    Tqr_ntaxlista& qr_ntaxlista();
    Tqr_ntaxugyfel& qr_ntaxugyfel();
    report::ReportPrinter& Printer(report::Report& list);
    // The list in the report preview; modal waits until its window closes.
    void ShowList(report::Report& list, bool modal = true);

  protected:
    void FormShow() override;

  private:
    void pickDateInto(QLineEdit* edit);
    std::string saveDialogFolder_;
    core::Td& td_;
    struct KeptList;
    std::unique_ptr<KeptList> lista_;
    std::unique_ptr<KeptList> ugyfel_;
    // The KONTIR work table of this showing: made by the first run, emptied by the next.
    std::unique_ptr<KontirExport> kontir_;
    // The NOVITAX run's work table, dropped when the run and its lists are done.
    std::unique_ptr<NovitaxExport> novitax_;
};

// Registers "TNtaxFm" for the main menu's "Adatátadás könyvelés részére".
void RegisterBookkeepingExportForm();

}  // namespace zerib::exchange
