#pragma once

#include "documents/ui/doclistform.h"
#include "reports/nyomoz.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zerib::ui {
class RadioGroup;
}

// "Nyomozati szakasz": document versions found by free criteria, every version with its lines,
// their totals on request, and the current version printed, stored as a workbook or sent to
// its partner. Made on first use and kept with its criteria; the type lists, the field limits
// and the year are refreshed on every showing.
namespace zerib::reports {

class Tnyomoz_ujfm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tnyomoz_ujfm(core::Td& td);
    ~Tnyomoz_ujfm() override;

    // The criteria as the fields hold them.
    NyomozCriteria Criteria() const;
    // "Keres": the message when nothing is asked; otherwise the versions found, their count
    // and, with " Kérek összesítőt is", their totals.
    void KeresClick();
    void FeltetelekTorleseClick();
    // The current version: the print dialog (preview only, or to the printer), the workbook
    // with sheets "Fej" and "Sor", the partner files (mode 0 stored, 1 e-mailed).
    void PrintCurrent(bool previewOnly);
    void StoreWorkbook();
    void SendToPartner(int mode) { ExportRowForPartner(mode); }
    // The last totals shown.
    const NyomozTotals& Totals() const { return totals_; }

    void Refresh() override { KeresClick(); }
    void SortChosen(bool) override {}

    QLineEdit *e_ugyfel, *e_ugyfelnev, *e_biztip, *e_datumtol, *e_datumig, *e_ev;
    QLineEdit *e_bizonylat, *e_alapbiz, *e_szamlaszam, *e_szerzodes, *e_komment;
    QPushButton *b_vevo, *b_biztip, *b_datumtol, *b_datumig, *b_keres;
    QRadioButton *rb_vevoi, *rb_szallitoi;
    QCheckBox *cb_tipmind, *cb_sum;
    ui::RadioGroup* rg_pontos;
    QLabel *l_reccount, *l_netto, *l_brutto;
    QWidget* p_sum;
    QAction *Kepernyore1, *Nyomtatora1, *Excel1, *Tablaba1, *Email1;

  protected:
    void FormShow() override;

  private:
    void buildMenu();
    void buildCriteria(ui::FormBuilder& build);
    void buildGrids(ui::FormBuilder& build);
    void wireKeys();
    void customerCodeLeft();
    void takeCustomer(const NyomozCustomer& customer);
    void setDisplayFormats();
    void showTotals();

    NyomozTypeLists types_;
    bool freeName_ = false;
    NyomozTotals totals_;
    db::Query q_fej;
    db::Query q_sor;
};

}  // namespace zerib::reports
