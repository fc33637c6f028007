#pragma once

#include <string>

#include "documents/ui/doclistform.h"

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

class Tvelolegfm : public DocListForm {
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
    void SortChosen(bool fromCombo) override;
    void Search(const std::string& text) override;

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

    ui::DBGrid& HeaderGrid() { return *g_fej; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (velolegfm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    // What the actions share (velolegfmactions.cpp).
    std::string rowText(const char* field) const;
    double rowNumber(const char* field) const;

    db::Query q_eloleg;

    QAction* Ujbizonylat;
    QAction* elolegszamla;
    QAction* ebboleloleg;
    QAction* osszesito1;
    QAction* osszesito2;
    QAction* osszesito3;
    ui::DBGrid* g_fej;
    ui::DBGrid* g_sor;
};

}  // namespace zerib::documents
