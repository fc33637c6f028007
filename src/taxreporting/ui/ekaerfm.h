#pragma once

#include <QDateTime>

#include <functional>
#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "taxreporting/ekaer.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class FormBuilder;
}

namespace zerib::taxreporting {

// The trade-card request of the documents selected in a list: "1. Előkészítés" builds and
// checks it, "2. Tárolás" saves it for the upload through the authority's portal; in the
// weight-check mode only the articles' weights and tariff numbers are checked. Opened
// non-modally by the delivery-note and customer-order lists with the four fields set.
class Tekaerfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tekaerfm(core::Td& td);

    // Set by the opener.
    std::string DocTypeCode;
    std::string DocNumbers;  // each followed by ","
    std::string DocCount;    // "1": one document
    bool WeightCheckOnly = false;

    // Of the run.
    std::string CreatedStamp;
    std::string UnloadEmail;
    std::string UnloadTaxNumber;
    std::string UnloadCountry;
    int ItemCount = 0;
    int BadItemCount = 0;
    double TotalWeight = 0;

    // The present moment; a test fixes it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    void b_visszaClick();
    void Button2Click();
    void b_indulClick();
    void b_tarolClick();
    void b_vtszClick();
    void b_valtClick();
    void e_hopisChange();
    void b_ugyfelClick();
    void e_ugyfelExit(QWidget* next);

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildDocumentRows(ui::FormBuilder& build);
    void buildTransportRows(ui::FormBuilder& build);
    void buildLocationPanel(ui::FormBuilder& build);
    void buildResultRows(ui::FormBuilder& build);
    std::vector<std::string> numbers() const;
    EkaerInput readInput() const;
    // Fills the unloading location from the customer row standing in the query.
    void takeCustomer(db::Dataset& customer);

    core::Td& td_;
    db::Query q_vtsz;
    int blockingCount_ = 0;

    QLabel* l_biztip;
    QLabel* l_bizonylatok;
    QLineEdit* e_fajlnev;
    QPushButton* Button2;
    QLineEdit* e_user;
    QLineEdit* e_jelszo;
    QLineEdit* e_kulcs;
    QLineEdit* e_rendszam;
    QLineEdit* e_vontato1;
    QLineEdit* e_vontato2;
    QLineEdit* e_suly;
    QLabel* l_suly;
    QLineEdit* e_ertek;
    QLineEdit* e_berakodas;
    QLineEdit* e_kirakodas;
    QLineEdit* e_modosithat;
    QLineEdit* e_hopis;
    QPushButton* b_valt;
    QWidget* p_lerakodas;
    QLineEdit* e_ugyfel;
    QPushButton* b_ugyfel;
    QLineEdit* e_nev;
    QLineEdit* e_irszam;
    QLineEdit* e_varos;
    QLineEdit* e_utca;
    QLineEdit* e_fuvarozo;
    QLabel* l_tetel;
    QLabel* l_hibas;
    QCheckBox* cb_vtsz4;
    QCheckBox* cb_teteles;
    QPlainTextEdit* m_xml;
    QPlainTextEdit* m_hiba;
    QPushButton* b_indul;
    QPushButton* b_tarol;
    QPushButton* b_vtsz;
    QPushButton* b_vissza;
};

// Registers "Tekaerfm" for the lists that open it.
void RegisterEkaerForm();

}  // namespace zerib::taxreporting
