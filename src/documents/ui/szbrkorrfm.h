/*
 * Declares a modeless-data, two-page form in which one invoice query serves both pages: the search
 * fills it, the correction page reads its current row, and storing runs the search again to show
 * the result. The controls are public, while the query is reached through an accessor and the
 * helpers stay private. Handlers depend on the query being open with a row, so a search has to
 * come before a correction.
 */
#pragma once

#include <string>

#include "documents/szbrkorr.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DataSource;
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

// "Számla érték korrekciója": finds invoices by several conditions and corrects the gross
// value, the amount payable and the currency of one that is neither paid nor cancelled.
namespace zerib::documents {

class TSzbrkorrfm : public ui::Form {
    Q_OBJECT
  public:
    explicit TSzbrkorrfm(core::Td& td);

    QTabWidget* PageControl1;
    QWidget* ts_kereses;
    QWidget* ts_modositas;
    // The search page.
    QLineEdit* e_tipus;
    QLabel* l_tipusnev;
    QPushButton* b_tipus;
    QLineEdit* e_ugyfel;
    QLabel* l_ugyfelnev;
    QPushButton* b_ugyfel;
    QLineEdit* e_teljtol;
    QLineEdit* e_teljig;
    QLineEdit* e_szlatol;
    QLineEdit* e_szlaig;
    QPushButton* b_teljtol;
    QPushButton* b_teljig;
    QPushButton* b_szlatol;
    QPushButton* b_szlaig;
    QLineEdit* e_szlasz;
    QLineEdit* e_devizanem;
    QPushButton* b_devizanem;
    QLabel* l_db;
    ui::DBGrid* DBGrid1;
    // The correction page.
    QLabel* l_tipus;
    QLabel* l_ugyfel;
    QLabel* l_teljkelt;
    QLabel* l_szamlakelt;
    QLabel* l_szamlaszam;
    QLabel* l_allapot;
    QLabel* l_bruttoft;
    QLineEdit* e_ugyfel2;
    QLabel* l_ugyfelnev2;
    QPushButton* b_ugyfel2;
    QLineEdit* e_devnem;
    QPushButton* b_devnem;
    QLineEdit* e_bruttoertv;
    QLineEdit* e_bruttov;
    QPushButton* b_tarol;
    // The buttons below the pages.
    QPushButton* b_kereses;
    QPushButton* b_modositas;
    QPushButton* b_vissza;

    // Hands out the form's own query by reference. Closing or moving it from outside changes the
    // row that the correction page works on.
    db::Query& Invoices() { return q_forgfej; }

    void FormShow() override;
    void b_keresesClick();
    void b_modositasClick();
    void b_tarolClick();

  protected:
    void FormCreate() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildSearchPage(ui::FormBuilder& build, QWidget* page);
    void buildCorrectionPage(ui::FormBuilder& build, QWidget* page);
    void wireEvents();
    void pickType();
    void typeExit();
    // Shared by both customer edits; the caller passes the edit and the label that belong
    // together.
    void pickCustomer(QLineEdit* edit, QLabel* name);
    void customerExit();
    void pickCurrency(QLineEdit* edit);
    void pickDate(QLineEdit* edit);
    // Takes the conditions as a parameter so that the same code serves a new search and the repeat
    // after storing.
    void openSearch(const InvoiceSearch& search);
    InvoiceSearch readSearch() const;
    // Copies the key and state of the current row, so the result stays valid after the query is
    // closed. Needs an open query with a row.
    CorrectedInvoice chosen() const;

    // Held by reference, so the object must outlive the form.
    core::Td& td_;
    db::Query q_forgfej;
    ui::DataSource* ds_forgfej;
    // The conditions of the last accepted search. They are kept apart from the edits, which the
    // user may have changed before storing.
    InvoiceSearch lastSearch_;
};

}  // namespace zerib::documents
