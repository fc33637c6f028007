#pragma once

#include <string>

#include "documents/ui/doclistform.h"
#include "orders/vrend.h"
#include "platform/db/query.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QObject;
class QProgressBar;
class QWidget;

// "Vevő megrendelés és foglalás": the active customer orders and reservations with the lines
// of the version under the cursor. Made on first use and kept; the menu item and the quick
// button opening it set the order, reservation, delivery-note and consignment types and the
// control module of the documents entered here.
namespace zerib::orders {

class Tvrendfm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tvrendfm(core::Td& td);
    ~Tvrendfm() override;

    // Set by the openers, beside the order type and the control module.
    std::string ReservationDocTypeCode;
    std::string DeliveryNoteDocTypeCode;
    std::string ConsignmentDocTypeCode;
    // The type and number of the row under the cursor ("x" before the first reading).
    std::string CurrentDocTypeCode() const { return currentType_; }
    std::string CurrentDocNumber() const { return currentNumber_; }

    // What started a load: the two settings items turn their mark over.
    enum class LoadSender { Form, OwnItem, LocalItem };
    void Reload(LoadSender sender);
    void Refresh() override { Reload(LoadSender::Form); }
    void SortChosen(bool fromCombo) override;
    void Search(const std::string& text) override;

    // The menu's actions (tests and the rights table find them by name).
    void NewOrder();
    void NewReservation();
    void ModifyRow();
    void DeleteVersion();
    // Prints or previews the row; with several rows marked, the picking list of the marked
    // reservations on the dot-matrix printer.
    void PrintSelected(bool preview);
    void ImportPartnerFile(bool fromButton);
    void StoreForPartner();
    void ImportEdiOrders();
    void ImportSpreadsheet();
    void CheckEkaerWeights();
    void CheckEans();
    void OrderSummary();
    void ReservationSummary();
    void FulfillableOrders();
    void ToOrderFromSuppliers();
    void ReservationsToDeliver();
    // The conversions (vrendfmconv.cpp): the menu item that sent it tells the document made.
    void kiskerszamlaClick(QObject* sender);
    // An order to a reservation, by hand through the entry form or automatically in the
    // reservation panel, which the sender tells.
    void FoglalassaminositesClick(QObject* sender);
    void b_indulClick();
    // "&OK" (Ok) and "&Mégsem" close the panel and give the order's lock back.
    void b_okClick(bool Ok);
    // Merges the selected orders, or reservations when the sender is their item, into one
    // (vrendfmmerge.cpp).
    void rendelesosszevonasClick(QObject* sender);

    // The four document types' rows.
    db::Query& DocTypes() { return q_biztip; }

  protected:
    void FormShow() override;
    // Coming back to the list reads it again, once the company row is there to read it with.
    void FormActivate() override;
    // Closing with the reservation panel open gives the order's lock back.
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (vrendfm.cpp).
    void buildMenu();
    void buildBar(ui::FormBuilder& build);
    void buildGrids(ui::FormBuilder& build);
    void openDocTypes();
    void setDisplayFormats();
    // What the actions share (vrendfmactions.cpp).
    VrendFilters filters() const;
    void mirrorFiltersToAnalysis();
    void printSeveral(bool preview);
    void summary(const std::string& type, bool modal);
    // The conversions and the reservation panel (vrendfmconv.cpp).
    void buildConversionItems(QMenu* items);
    void buildReservationPanel(ui::FormBuilder& build);
    void reserveByHand(const std::string& number, int version);
    void openReservationPanel(const std::string& number, int version);
    void enableListControls(bool enabled);

    db::Query q_biztip;
    QAction* csaksajat = nullptr;
    QAction* Csakhelyi = nullptr;
    QAction* EKAERSlyellenrzs1 = nullptr;
    QAction* XMLbeolvasas = nullptr;
    QAction* rendelesosszevonas = nullptr;
    QAction* foglalasosszevonas = nullptr;
    QAction* Kiszallitandofoglalasok = nullptr;
    QAction* kielegitorendelesek = nullptr;
    QPushButton* sb_rendbeo = nullptr;
    QAction* Foglalassaminositesautomatikus = nullptr;
    QWidget* p_atminosit = nullptr;
    QLabel* l_atminrendeles = nullptr;
    QCheckBox* cb_tartjuk = nullptr;
    QProgressBar* pb_atmin = nullptr;
    QLabel* l_nincskeszlet = nullptr;
    QLabel* l_ujfoglalas = nullptr;
    QPushButton* b_indul = nullptr;
    QPushButton* b_megsem = nullptr;
    QPushButton* b_ok = nullptr;
    // The order version the panel works on (locked while the panel is open).
    std::string panelNumber_;
    int panelVersion_ = 0;
};

// What the entry form gives back when it stored nothing ("-", or "-1" without a number).
bool NothingStored(const std::string& number);

}  // namespace zerib::orders
