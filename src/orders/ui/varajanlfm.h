#pragma once

#include <string>

#include "documents/ui/doclistform.h"
#include "orders/varajanl.h"
#include "platform/db/query.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// "Vevőnek árajánlat": the active quotes given to customers with the lines of the version
// under the cursor. Made on first use and kept; the menu item opening it sets the quote type,
// the order type a quote becomes and the control module of the quotes entered here.
namespace zerib::orders {

class Tvarajanlfm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tvarajanlfm(core::Td& td);
    ~Tvarajanlfm() override;

    // Set by the opener, beside the quote type and the control module.
    std::string OrderDocTypeCode;
    std::string CurrentDocNumber() const { return currentNumber_; }

    // What started a load: the two settings items turn their mark over.
    enum class LoadSender { Form, OwnItem, LocalItem };
    void Reload(LoadSender sender);
    // Reads the list again standing on the remembered quote.
    void Refresh() override { Reload(LoadSender::Form); }
    // "Adatok frissítése": read again from the first row.
    void Adatokfrisstse1Click();
    void SortChosen(bool fromCombo) override;

    // The menu's actions (tests and the rights table find them by name).
    void UjbizonylatClick();
    void modositasClick();
    void torlesClick();
    void rendelesseminositesClick();
    void b_indulClick();
    // "&Mégsem" and "&OK": the panel closes and the quote's lock goes; OK reads the list again.
    void b_megsemClick(bool ok);
    void kuldesamailClick(bool mail);
    void TrolsXLSbekpekkel1Click();
    void Bizonylatbeolvassaklsfjlbl1Click();
    void nyomtatoraClick(bool preview);
    void ajanlatosszesitoClick();

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (varajanlfm.cpp).
    void buildMenu();
    void buildBar(ui::FormBuilder& build);
    void buildGrids(ui::FormBuilder& build);
    void buildConversionPanel(ui::FormBuilder& build);
    void setDisplayFormats();
    // What the actions share (varajanlfmactions.cpp).
    VarajanlFilters filters() const;
    void enableListControls(bool enabled);
    void saveForCustomer();

    db::Query q_varajanlat;
    QAction* csaksajat = nullptr;
    QAction* csakhelyi = nullptr;
    QAction* TrolsXLSbekpekkel1 = nullptr;
    QPushButton* sb_open = nullptr;
    QPushButton* sb_xls = nullptr;
    QWidget* p_atminosit = nullptr;
    QLabel* l_ajanlat = nullptr;
    QLabel* l_rendelesszam = nullptr;
    QPushButton* b_indul = nullptr;
    QPushButton* b_ok = nullptr;
    QPushButton* b_megsem = nullptr;
    QProgressBar* Gauge1 = nullptr;
    // The quote under conversion, locked while the panel shows.
    QuoteKey converting_;
};

}  // namespace zerib::orders
