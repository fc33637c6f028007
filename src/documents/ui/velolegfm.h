#pragma once

#include <string>

#include "documents/ui/doclistform.h"

class QAction;

// "Előleg számlák és díjbekérők": the payment requests, advance invoices and advance refunds
// of one market in the working year. Made on first use and kept; each menu item opening it
// sets the three types and the control modules of new requests and advances.
namespace zerib::documents {

class Tvelolegfm : public DocListForm {
    Q_OBJECT
  public:
    explicit Tvelolegfm(core::Td& td);
    ~Tvelolegfm() override;

    // Set by the openers, beside the advance type and its control module.
    std::string ProformaDocTypeCode;
    std::string ReturnDocTypeCode;
    std::string ProformaControlModule;

    void Refresh() override;
    void SortChosen(bool fromCombo) override;

    // The menu's actions (tests and the rights table find them by name).
    void NewRequest();
    void NewAdvance();
    void AdvanceFromRequest();
    // Refuses an advance already offset; a cancelled refund gives its amount back to the
    // advance, a cancelled advance frees its request.
    void Storno() override;
    void Refund();
    void Summary(const std::string& DocType);
    void PendingAdvances();

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (velolegfm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    // What the actions share (velolegfmactions.cpp).
    std::string rowText(const char* field) const override;
    double rowNumber(const char* field) const;

    db::Query q_eloleg;

    QAction* Ujbizonylat;
    QAction* elolegszamla;
    QAction* ebboleloleg;
    QAction* osszesito1;
    QAction* osszesito2;
    QAction* osszesito3;
};

}  // namespace zerib::documents
