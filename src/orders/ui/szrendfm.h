#pragma once

#include <string>

#include "documents/dat2.h"
#include "documents/ui/doclistform.h"
#include "orders/szrend.h"
#include "platform/db/query.h"

class QAction;
class QLabel;
class QProgressBar;

// "Szállító megrendelések": the supplier orders, import orders or requests for quotation with
// the lines of the version under the cursor. Made on first use and kept; the three menu items
// opening it set the type listed, the order type a quotation becomes and the control module.
namespace zerib::orders {

class Tszrendfm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tszrendfm(core::Td& td);
    ~Tszrendfm() override;

    // Set by the openers beside the type and the control module.
    std::string OrderDocTypeCode;
    // The document the next reading stands on ("x" before the first reading); the proposal
    // worksheet sets it to the document it made.
    std::string CurrentDocTypeCode() const { return currentType_; }
    std::string CurrentDocNumber() const { return currentNumber_; }

    void Refresh() override;
    void SortChosen(bool fromCombo) override;

    // The menu's actions (tests and the rights table find them by name).
    void NewDocument();
    void ModifyRow();
    void DeleteRow();
    void MergeSelected();
    void AcceptQuotation();
    void b_indulClick();
    void b_okClick();
    void OrderProposal();
    void GoodsArrived(ArrivalKind kind, bool fromPartnerFiles);
    void PrintCurrent(bool preview);
    void PrinterSetup();
    void Summary();
    void StoreForPartner(int mode);
    void ImportSpreadsheet();
    void OrderedProducts();
    void ToggleOwnOnly();

    db::Query& DocType() { return q_biztip; }

  protected:
    std::string lineCountText(int rows) const override;
    void FormShow() override;
    void FormActivate() override;

  private:
    // Construction (szrendfm.cpp).
    void buildMenu();
    void buildBar(ui::FormBuilder& build);
    void buildGrids(ui::FormBuilder& build);
    void buildConversionPanel(ui::FormBuilder& build);
    void openDocType();
    void showItemsOfType();
    void setDisplayFormats();
    // What the actions share (szrendfmactions.cpp).
    bool ownOnly() const;
    std::vector<SupplierHeader> selectedHeaders();
    void setMenusEnabled(bool enabled);

    db::Query q_biztip;
    documents::Td2 d2_;
    std::string quotationNumber_;
    int quotationVersion_ = 1;
    QAction* Bizonylatgeneralas = nullptr;
    QAction* ajanlatbolrendeles = nullptr;
    QAction* orderedproducts = nullptr;
    QAction* szrendexcel = nullptr;
    QAction* csaksajat = nullptr;
    std::vector<QAction*> arrivalItems_;
    QWidget* p_atminosit = nullptr;
    QLabel* l_atminosit = nullptr;
    QLabel* l_rendelesszam = nullptr;
    QProgressBar* g_atminosit = nullptr;
    QPushButton* b_indul = nullptr;
    QPushButton* b_megsem = nullptr;
    QPushButton* b_ok = nullptr;
};

}  // namespace zerib::orders
