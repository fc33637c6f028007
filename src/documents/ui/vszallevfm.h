#pragma once

#include <string>

#include "documents/ui/doclistform.h"

class QAction;
class QCheckBox;
class QObject;

// "Vevő szállítólevelek": the delivery notes of one type with the returns against them, of
// every year, and the lines of the one under the cursor. Made on first use and kept; each menu
// item opening it sets the note type, the return type and the control module of new notes.
// Selected notes become invoices, receipts, consignment placements or transfers here, and
// the notes with their returns leave the list once that document is stored.
namespace zerib::documents {

class Tvszallevfm : public DocListForm {
    Q_OBJECT
  public:
    explicit Tvszallevfm(core::Td& td);
    ~Tvszallevfm() override;

    // Set by the openers, beside the note type and the control module.
    std::string ReturnDocTypeCode;
    // Whether the last document made from the selected notes was a collective invoice; the
    // entry form is told so when it is opened on them.
    bool CollectiveInvoice = false;

    // What started a load: the check box and the menu item showing cancelled rows are kept in
    // step, the site item turns its mark over.
    enum class LoadSender { Form, StornoBox, StornoItem, LocalItem, SortCombo };
    void Reload(LoadSender sender);
    void Refresh() override { Reload(LoadSender::Form); }
    void SortChosen(bool fromCombo) override;

    // The menu's actions (tests and the rights table find them by name).
    void NewNote();
    // Cancels version 1 of the note, of any year or period, and names the returns against it
    // the user still has to cancel.
    void Storno() override;
    void ReturnAgainstThis();
    // The one handler of the nine target items: the sender says which document is made.
    void DocumentFromSelected(QObject* sender);
    void Matching();
    void Ekaer();
    void CheckEans();
    void ShowInactivePanel();
    void PrintInactive();
    void Summary();

  protected:
    void FormShow() override;

  private:
    // Construction (vszallevfm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void buildInactivePanel(ui::FormBuilder& build);
    void setDisplayFormats();
    void setLineFormats();
    // What the actions share (vszallevfmactions.cpp).
    std::string lastMarkedCustomer() const;
    bool askCollectiveInvoice();

    QAction* Astornkisltszanak1;
    QAction* csakhelyi;
    QAction* EKAERXML;
    QCheckBox* cb_stornokis;
    QWidget* p_nemaktiv;
    QLineEdit* e_tipus;
    QLineEdit* e_bizonylat;
    QPushButton* b_mehet;
};

}  // namespace zerib::documents
