#pragma once

#include <string>

#include "documents/ui/doclistform.h"
#include "platform/db/query.h"

class QAction;
class QCheckBox;

// "Cikk készletre vételezése": the receipts of goods from suppliers of one type (or two) with
// the lines of the version under the cursor. Made on first use and kept; the menu items and the
// quick button opening it say which type it lists and creates and, for a delivery-note list,
// which invoices are made from the notes.
namespace zerib::orders {

class Tbevetfm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tbevetfm(core::Td& td);
    ~Tbevetfm() override;

    // Set by the openers, beside the listed type and its control module.
    std::string SecondDocTypeCode;
    std::string InvoiceDocTypeCode;
    std::string InvoiceControlModule;
    std::string CurrencyInvoiceDocTypeCode;
    std::string CurrencyInvoiceControlModule;
    bool DeliveryNoteMode = false;

    // The type and number of the row under the cursor.
    std::string CurrentDocTypeCode() const { return currentType_; }
    std::string CurrentDocNumber() const { return currentNumber_; }

    void Refresh() override;
    void SortChosen(bool fromCombo) override;

    // The menu's actions (tests and the rights table find them by name).
    void NewReceipt();
    void StornoReceipt();
    void ReturnOnRow();
    void ReturnForClosedPeriod();
    void MatchNotesAndReturns();
    // The supplier's invoice for the selected delivery notes: typed in, in foreign currency, or
    // read from the partner's file.
    enum class NoteInvoiceKind { Typed, Currency, PartnerFile };
    void InvoiceFromNotes(NoteInvoiceKind kind);
    void LaterCosts();
    void ImportPartnerFile();
    void Summary();

    // The listed type's row (BELFOLDI, KODPARJA).
    db::Query& DocType() { return q_sz_biztip; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (bevetfm.cpp).
    void buildMenu();
    void buildBar(ui::FormBuilder& build);
    void buildGrids(ui::FormBuilder& build);
    void openDocType();
    void showAmountColumns();
    void showMenuItems();
    void setDisplayFormats();
    // What the actions share (bevetfmactions.cpp).
    void autoSalePrices(const std::string& type, const std::string& number);
    // After a receipt of the listed type, where its type and the edition ask for them.
    void receiptPrices(const std::string& number);
    void takeStoredDocument();

    db::Query q_sz_biztip;
    QCheckBox* cb_storno = nullptr;
    QPushButton* sb_open = nullptr;
    QAction* szamla = nullptr;
    QAction* szamladev = nullptr;
    QAction* szamlaemil = nullptr;
    QAction* osszevezetes = nullptr;
    QAction* plusktg = nullptr;
};

}  // namespace zerib::orders
