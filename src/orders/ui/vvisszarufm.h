#pragma once

#include <string>

#include "documents/ui/doclistform.h"

class QAction;

// "Visszáru bizonylatok": the returns of one type (with the second type the list makes from a
// customer invoice) from the working year on, with the lines of the version under the cursor.
// Made on first use and kept; the eleven menu items opening it set the types, the control
// module and whether the next show reads the list again.
namespace zerib::orders {

class Tvvisszarufm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tvvisszarufm(core::Td& td);
    ~Tvvisszarufm() override;

    // Set by the openers, beside the listed type and the control module.
    std::string InvoiceReturnDocTypeCode;
    // On: the next show reads the list again. Set by the openers and by the list's own
    // operations that make a document; printing clears it.
    bool NeedsRequery = true;

    std::string CurrentDocTypeCode() const { return currentType_; }
    std::string CurrentDocNumber() const { return currentNumber_; }

    void Refresh() override;
    void SortChosen(bool fromCombo) override;

    // The menu's actions (tests and the rights table find them by name).
    void NewReturn(const std::string& type);
    void StornoReturn();
    // The return invoice for the return delivery note under the cursor.
    void InvoiceFromNote();
    void EdiTest();
    void PrintReturn(bool preview);
    void Summary();

  protected:
    void FormShow() override;

  private:
    void buildMenu();
    void buildBar(ui::FormBuilder& build);
    void buildGrids(ui::FormBuilder& build);
    void setDisplayFormats();
    void showForType();

    QAction* ujbizvevoszamla = nullptr;
    QAction* errorlszamla = nullptr;
};

}  // namespace zerib::orders
