#pragma once

#include <optional>
#include <string>

#include "core/editmode.h"
#include "core/modefields.h"
#include "documents/bizfelprice.h"
#include "finance/ktgszamla.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zerib::ui {
class DBGrid;
}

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
    // ---- the lines
    KtgWork work() const;
    void b_ujsorClick();
    void b_modositsorClick();
    void b_torolsorClick();
    void b_tarolsorClick();
    void b_megsemsorClick();
    void b_arukodClick();
    void e_arukodExit();
    void e_nettoarExit();
    void e_bruttoarExit();
    void B_afaClick();
    void e_afakulcsExit(QWidget* next);
    void b_ktgkodClick();
    void q_forgsorAfterScroll();
    void b_tarolClick();
    void recomputeTotals();
    void clearLine();
    void showLine(const KtgLine& line);
    double VatRate = 0;  // the line's VAT multiplier

    // ---- the search page
    void b_keresClick();
    void b_modositClick(bool view);
    void b_stornoClick();
    void DBGrid1TitleClick(int column);
    void b_biztipkerSearchClick();
    void e_tipuskerExit();
    void b_ugyfelkerClick();
    void e_ugyfelExit();
    void b_devkerClick();
    // The invoice loaded for changing or looking at: what the store of changes writes to.
    std::string LoadedNumber;
    int LoadedSorszam = 0;
    std::string OrderBy = "BIZONYLAT";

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
    QWidget* p_sorgomb;
    QPushButton *b_ujsor, *b_modositsor, *b_torolsor, *b_tarolsor, *b_megsemsor;
    QLineEdit *e_arukod, *e_arunev, *e_arunev2, *e_mennyiseg, *e_nettoar, *e_bruttoar, *e_netto,
        *e_afakulcs, *e_afa, *e_bruttosor;
    QPushButton *b_arukod, *B_afa;
    ui::DBGrid* DBGrid2;
    db::Query q_forgsor;
    ui::DataSource ds_forgsor;
    QLabel* l_ktgkodcim;
    QPushButton* b_ktgkod;
    QLineEdit* e_ktgkod;
    QLabel* l_ktgnev;
    // The search page's labels.
    QLabel *l_db, *l_tipusker, *l_ugyfel;
    QPushButton* b_biztipker;
    QLineEdit *e_tipusker, *e_ugyfel, *e_teljkelttol, *e_teljkeltig, *e_szlakelttol, *e_szlakeltig,
        *e_szlasz, *e_devker;
    QPushButton *b_ugyfelker, *b_devker, *b_teljkelttol, *b_teljkeltig, *b_szlakelttol,
        *b_szlakeltig;
    QPushButton *b_keres, *b_modosit, *b_megnez, *b_storno;
    ui::DBGrid* DBGrid1;
    db::Query q_forgfej;
    ui::DataSource ds_forgfej;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    QWidget* buildEntryPage();
    QWidget* buildSearchPage();
    QWidget* buildLinePanel(QWidget* page);
    void wire();
    void wireLines();
    void wireSearch();
    KtgSearch readSearch() const;
    void reopenList(const std::string& tipus, const std::string& number);
    void fillLineFromArticle(const KtgArticle& article);
    void pickOnArticleForm();
    void recomputeLine(bool fromGross);
    // Ends a look at a stored invoice: its copy under the work number goes.
    void endView();
    void FormCreate();
    void setType(const KtgDocType& type, bool fromPicker);
    void setCustomer(const KtgCustomer& customer);
    void applyPayMode(const KtgPayMode& mode);

    core::Td& td_;
    TP& P_;
    std::optional<std::string> articleAccess_;
    documents::PriceQueries priceQueries_;
    ui::EntryModeControls headerModes_;
    ui::EntryModeControls lineModes_;
};

}  // namespace zerib::finance
