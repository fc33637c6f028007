#pragma once

#include <string>

#include "documents/ui/doclistform.h"
#include "stock/rkozi.h"

class QAction;
class QCheckBox;
class QProgressBar;

// "Raktárközi átadás - átvétel": the movement documents of one kind (transfers, stock requests,
// consignment, production, disassembly) of the working year, the highest version of each, and
// the lines of the one under the cursor. Made on first use and kept; each menu item opening it
// sets the kind. Starts, cancels in pairs, activates received documents, turns requests into
// customer orders, invoices consignment placements, prints.
namespace zerib::stock {

class Trkozifm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Trkozifm(core::Td& td);
    ~Trkozifm() override;

    // Set by the openers, beside the kind and the control module.
    std::string CounterDocTypeCode;
    bool ShowProductColumn = false;
    // Cancels one document of the pair; empty means the documents' transfer storno.
    TransferStornoFn TransferStorno;

    void Refresh() override;
    void SortChosen(bool fromCombo) override;
    // Cancels the document together with its counter document of the pair.
    void Storno() override;

    // The menu's actions (tests and the rights table find them by name).
    void UjbizonylatClick();
    void BizonylatstornoClick() { Storno(); }
    void BizonylataktivalasClick();
    void atminositesrendelesseClick();
    void b_indulClick();
    void b_okClick();
    void BizomanyosivisszaruClick();
    void regivisszaruClick();
    void Szmlaksztseakivlasztottbizonylatokrl1Click();
    void bizosszevetClick();
    void ExportCounterDocument(int Mode);
    void KomissiolistanyomtatasaClick();
    void bizonylatosszesitoClick();

  protected:
    void FormShow() override;
    void FormActivate() override;

  private:
    // Construction (rkozifm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void buildRequalifyPanel(ui::FormBuilder& build);
    void buildHeaderColumns();
    void adjustToKind();
    // The requalification panel (rkozifmrequalify.cpp).
    void setMenusEnabled(bool enabled);
    void closeRequalifyPanel();

    std::string requestNumber_;
    int requestVersion_ = 1;

    QAction* Ujbizonylat;
    QAction* Bizonylatstorno;
    QAction* Bizonylataktivalas;
    QAction* atminositesrendelesse;
    QAction* Bizomanyosivisszaru;
    QAction* regivisszaru;
    QAction* Szmlaksztseakivlasztottbizonylatokrl1;
    QAction* bizosszevet;
    QAction* csakhelyi;
    QCheckBox* cb_stornokis;
    QWidget* p_atminosit;
    QLabel* l_atminosit;
    QLabel* l_rendelesszam;
    QProgressBar* g_atminosit;
    QPushButton* b_indul;
    QPushButton* b_megsem;
    QPushButton* b_ok;
};

}  // namespace zerib::stock
