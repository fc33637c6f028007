/*
 * Declares the form that gathers the settings of a price import, starts it and shows the outcome.
 * The build methods create the widgets and wire() connects them. Run() takes a snapshot through
 * Input(), lets checksPass() vet it, passes it to the import and ends in showResults(). Values
 * that have no widget, such as the company data and the customs data of a picked group, wait in
 * plain members between these steps.
 */
#pragma once

#include <string>

#include "masterdata/arbeo.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class FormBuilder;
}

// "Árak beolvasása Excelből": reads a supplier's price list from a workbook into the article
// master and the price rows, as a check or for real (arbeo.h).
namespace zerib::masterdata {

class Tarbeofm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tarbeofm(core::Td& td);

    // "Előzetes ellenőrzés" (apply false) and "Árváltozások átvezetése" (apply true).
    void Run(bool apply);
    PriceImportInput Input() const;

  protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    void buildColumns(ui::FormBuilder& build);
    void buildOptions(ui::FormBuilder& build);
    void buildResults(ui::FormBuilder& build);
    void wire();
    void showPanels();
    void browse();
    void pickSupplier();
    void pickCurrency();
    void pickFilterGroup();
    void pickNewArticleGroup();
    // May change input as well as judge it: for HUF it sets the rate to 1, so the import must run
    // on the same object afterwards.
    bool checksPass(bool apply, PriceImportInput& input);
    void showResults(const PriceImportLog& log, const PriceImportCounters& counters);

    core::Td& td_;
    // Read at each FormShow(), not at each run.
    ImportCompany company_;
    // Currency of the supplier last picked; Run() replaces it in its snapshot when the supplier
    // code is found in UGYFEL.
    std::string supplierCurrency_;
    // Taken from the group picked for new articles and empty until then.
    std::string customsCode_, customsName_;

    // The widget pointers have no initial value; build() sets them.
    QMenuBar* almenu;
    QAction* Indul1;
    QAction* Elzetesellenrzs1;
    QAction* rvltozsoktvezetse1;
    QAction* Vissza1;
    QLineEdit *e_file, *e_mikortol, *e_ugyfel, *e_ugyfelnev, *e_tol, *e_ig, *e_kod, *e_devnem,
        *e_arfolyam;
    QPushButton *b_browse, *b_mikortol, *b_ugyfel, *b_devnem, *b_csakcsop, *b_arucsop;
    QCheckBox *cb_elsoures, *cb_csakcsop, *cb_ar, *cb_eladar, *cb_atir, *cb_nov, *cb_frissit,
        *cb_ujaru, *cb_csopXLS, *cb_ujkod, *cb_verbose;
    QComboBox* cb_mezo;
    QLineEdit *e_devbeszar, *e_devarakcio, *e_beszorzo, *e_szorzo, *e_beszlista, *e_beszar,
        *e_eladar, *e_eladark, *e_eladardev, *e_edevizanem;
    QLineEdit *e_nev, *e_nev2, *e_name, *e_afocsop, *e_csoport1, *e_csoport2, *e_kepnev,
        *e_kiskepnev, *e_szkod, *e_EAN, *e_vtsz, *e_suly, *e_bsuly, *e_gysuly, *e_gy_bsuly,
        *e_r_suly, *e_dimx, *e_dimy, *e_dimz, *e_csegyseg, *e_csegyseg2, *e_csegyseg3;
    QLineEdit *e_csakcsop, *e_eng, *e_csoport1mind, *e_aktiv;
    QRadioButton *rb_egyeng, *rb_csopeng;
    QWidget *p_ar, *p_ujcikk;
    QProgressBar* ProgressBar1;
    QTabWidget* PageControl1;
    QPlainTextEdit *Memo1, *Memo2;
    QLabel *l_rossz, *l_uj, *l_mod, *l_ujar, *l_modar;
};

}  // namespace zerib::masterdata
