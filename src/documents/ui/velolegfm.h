#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QObject;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

// "Előleg számlák és díjbekérők": the payment requests, advance invoices and advance refunds
// of one market in the working year. Made on first use and kept; each menu item opening it
// sets the three types and the control modules of new requests and advances.
namespace zerib::documents {

class Tvelolegfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tvelolegfm(core::Td& td);
    ~Tvelolegfm() override;

    // Set by the openers.
    std::string DocTypeCode;
    std::string ProformaDocTypeCode;
    std::string ReturnDocTypeCode;
    std::string ControlModule;
    std::string ProformaControlModule;

    void Refresh();
    void SortChosen(bool fromCombo);
    void Search(const std::string& text);

    // The menu's actions (tests and the rights table find them by name).
    void NewRequest();
    void NewAdvance();
    void AdvanceFromRequest();
    void Storno();
    void Refund();
    void PrintDoc();
    void PreviewDoc();
    void Summary(const std::string& DocType);
    void PendingAdvances();

    db::Query& Headers() { return q_forgfej; }
    db::Query& Lines() { return q_forgsor; }
    ui::DBGrid& HeaderGrid() { return *g_fej; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (velolegfm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void buildLegend(ui::FormBuilder& build);
    // What the actions share (velolegfmactions.cpp).
    bool hasRow() const;
    std::string rowText(const char* field) const;
    double rowNumber(const char* field) const;
    int rowVersion() const;
    void remember(const std::string& type, const std::string& number);

    core::Td& td_;
    db::Query q_forgfej;
    db::Query q_forgsor;
    db::Query q_eloleg;
    ui::DataSource ds_forgfej;
    ui::DataSource ds_forgsor;
    int sortIndex_ = 0;
    std::string currentType_;
    std::string currentNumber_;

    QMenuBar* almenu;
    QAction* Ujbizonylat;
    QAction* elolegszamla;
    QAction* ebboleloleg;
    QAction* osszesito1;
    QAction* osszesito2;
    QAction* osszesito3;
    QPushButton* sb_frissit;
    QPushButton* sb_print;
    QPushButton* sb_preview;
    QPushButton* sb_szinkod;
    QWidget* p_szin;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    QLabel* l_mezo;
    ui::DBGrid* g_fej;
    ui::DBGrid* g_sor;
    QLabel* l_fejdb;
    QLabel* l_sordb;
};

}  // namespace zerib::documents
