#pragma once

#include <optional>
#include <string>

#include "core/editmode.h"
#include "core/modefields.h"
#include "finance/ktgszamla.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

// "Költségszámlák": invoices not tied to goods movement, of the supplier side or (CustomerSide
// other than "0") of the customer side. The entry page holds the header of the invoice being
// entered under a temporary work number; the search page lists stored ones.
namespace zerib::finance {

class TP;

class Tktgszamlafm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tktgszamlafm(core::Td& td);

    // "0": supplier-side types and suppliers; anything else the customer side.
    std::string CustomerSide = "0";
    bool customerSide() const;

    core::EditMode HeaderMode = core::EditMode::Browse;
    core::EditMode LineMode = core::EditMode::Browse;
    std::string WorkNumber;
    bool HeaderRowWritten = false;
    bool CashPayment = false;
    bool CashDeskPayment = false;
    double HeaderRate = 0;
    KtgDecimals Decimals;
    // The user's access to the article table, asked once while the form lives.
    const std::string& ArticleAccess();

    void setHeaderMode(core::EditMode mode);
    void setLineMode(core::EditMode mode);
    // The header's check: false after its message was shown.
    bool checkHeader();
    KtgHeader readHeader() const;
    void clearHeader();
    // The header of the search list's row; cleared when there is none (list closed or empty).
    void fillHeader(const db::Dataset* row);
    // The search page's list of stored invoices; its current row fills the header when the
    // entry page is chosen while browsing.
    const db::Dataset* SearchList = nullptr;
    // Shows the header totals: the currency ones in the document decimals, forints in forints.
    void showTotals(double nettoert, double nettoft, double bruttoert, double brutto,
                    double bruttoft);

    void b_ujClick();
    void b_biztipkerClick();
    void e_tipusExit();
    void b_ugyfelClick();
    void e_ugyfelkodExit();
    void b_devizanemClick();
    void e_devizanemExit();
    void e_arfolyamExit();
    void b_teljkeltClick();
    void e_teljkeltExit();
    void b_fizmodClick();
    void e_fizmodExit();
    void b_afasClick();
    // userAsked: the button was pressed, so the user is asked first.
    void b_megsemClick(bool userAsked = true);
    void PC1Change();

    QPushButton* b_uj;
    QPushButton* b_vissza;
    QTabWidget* PC1;
    QWidget* ts_uj;
    QWidget* ts_keres;
    QLabel* l_statefej;
    QLabel* l_statesor;
    QLabel* DBT_bizonylat;
    QWidget* p_fejgomb;
    QPushButton* b_tarol;
    QPushButton* b_megsem;
    QWidget* p_fejdata;
    QLineEdit* e_tipus;
    QPushButton* b_biztip;
    QLabel* l_tipusnev;
    QLineEdit* e_szamlaszam;
    QLineEdit* e_ugyfelkod;
    QPushButton* b_ugyfel;
    QLineEdit *e_ugyfelnev, *e_ugyfelirsz, *e_ugyfelvaro, *e_ugyfelutca, *e_ugyfelker,
        *e_ugyfelkozter, *e_ugyfelkozjel, *e_ugyfelhsz, *e_ugyfelep, *e_ugyfellh, *e_ugyfelem,
        *e_ugyfelajto, *e_ugyfelado;
    QLineEdit* e_devizanem;
    QPushButton* b_devizanem;
    QLineEdit* e_arfolyam;
    QLineEdit* e_teljkelt;
    QPushButton* b_teljkelt;
    QLineEdit* e_szamlakelt;
    QPushButton* b_szamlakelt;
    QLineEdit* e_fizhatido;
    QPushButton* b_fizhatiso;
    QLineEdit* e_fizmod;
    QPushButton* b_fizmod;
    QLabel* l_fizmod;
    QLineEdit* e_afas;
    QPushButton* b_afas;
    QLineEdit* e_komment;
    QLineEdit *e_nettoert, *e_nettoft, *e_bruttoert, *e_brutto, *e_bruttoft;
    QWidget* p_enztar;
    QCheckBox* cb_pt;
    QCheckBox* cb_ptny;
    QWidget* p_sordata;
    QLabel* l_ktgkodcim;
    QPushButton* b_ktgkod;
    QLineEdit* e_ktgkod;
    QLabel* l_ktgnev;
    // The search page's labels.
    QLabel *l_db, *l_tipusker, *l_ugyfel;
    QPushButton* b_biztipker;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    QWidget* buildEntryPage();
    QWidget* buildSearchPage();
    void wire();
    void FormCreate();
    void setType(const KtgDocType& type, bool fromPicker);
    void setCustomer(const KtgCustomer& customer);
    void applyPayMode(const KtgPayMode& mode);

    core::Td& td_;
    TP& P_;
    std::optional<std::string> articleAccess_;
    ui::EntryModeControls headerModes_;
    ui::EntryModeControls lineModes_;
};

}  // namespace zerib::finance
