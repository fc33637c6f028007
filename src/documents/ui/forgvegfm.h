#pragma once

#include <string>

#include "core/modefields.h"
#include "documents/dat2endvalues.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
}

// "Bizonylat végértékét módosító tételek": the end-value items of one document version, a
// list below and the fields of the current item above, stored through the record editor's
// generated statements.
namespace zerib::documents {

class Tforgvegfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tforgvegfm(core::Td& td);

    // Set by the opener before each showing.
    std::string DocTypeCode;
    std::string DocNumber;
    std::string DocVersion;
    std::string DocCurrency;
    std::string DocExchangeRate;

    // "browse", "insert" or "update".
    std::string State = "browse";
    // The document's net value in forints, taken from the entry form at each showing.
    double NetValue = 0;

    db::Query q_forgveg;

    void b_kodClick();
    void b_modClick();
    void ujfelvitelClick();
    void ModositasClick();
    void TorlesClick();
    void b_okeClick();
    void megsemClick();
    void MindensortorleseClick();
    void VegeClick();
    void ElsosorClick();
    void ElozosorClick();
    void KovetkezosorClick();
    void UtolsosorClick();
    void e_ertekExit();
    void e_ftertekExit();
    void e_szazalekExit();
    void e_bruttoftExit();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void buildControls();
    void buildMenu();
    void wireKeys();
    void q_forgvegAfterOpen();
    void q_forgvegAfterScroll();
    void setState(const std::string& state);
    void showItem();
    void reopen();
    double rate() const;
    double vatRate() const;
    double entryFormNetValue() const;
    EndValueEdits readEdits() const;
    void writeEdits(const EndValueEdits& edits);
    EndValueDocument document() const;

    core::Td& td_;
    db::Query qi_forgveg;
    db::Query qu_forgveg;
    db::Query qd_forgveg;
    ui::DataSource ds_forgveg;
    bool glyphsLoaded_ = false;

    QLabel* l_tipus;
    QLabel* l_bizonylat;
    QLabel* l_deviza;
    QLabel* l_netto;
    QLabel* l_allapot;
    QLabel* l_kodnev;
    QLineEdit* e_kod;
    QLineEdit* e_elojel;
    QLineEdit* e_afakulcs;
    QLineEdit* e_afaszorzo;
    QLineEdit* e_szazalek;
    QLineEdit* e_ertek;
    QLineEdit* e_ftertek;
    QLineEdit* e_bruttoft;
    QPushButton* b_kod;
    QPushButton* b_mod;
    QToolButton* sb_elso;
    QToolButton* sb_elozo;
    QToolButton* sb_kovetkezo;
    QToolButton* sb_utolso;
    QPushButton* b_uj;
    QPushButton* b_modositas;
    QPushButton* b_torles;
    QPushButton* b_oke;
    QPushButton* b_megsem;
    QPushButton* b_vege;
    ui::DBGrid* g_forgveg;
};

}  // namespace zerib::documents
