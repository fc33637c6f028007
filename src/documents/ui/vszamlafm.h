#pragma once

#include <string>

#include "documents/ui/doclistform.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

// "Számlázás": the active sales invoices of one type in the working year with the lines of
// the one under the cursor. Made on first use and kept; each menu item opening it sets the
// type and the control module of new invoices. New invoices, stornos, returns, prints and the
// summary start here, and the list re-opens on the document an action made.
namespace zerib::documents {

class Tvszamlafm : public DocListForm {
    Q_OBJECT
  public:
    explicit Tvszamlafm(core::Td& td);
    ~Tvszamlafm() override;

    // Set by the openers.
    std::string DocTypeCode;
    std::string ControlModule;

    // The menu's actions (tests and the rights table find them by name).
    void Refresh();
    void SortChosen(bool fromCombo) override;
    void Search(const std::string& text) override;
    void NewInvoice();
    void Storno();
    void ReturnAgainstThis();
    void ReturnClosedPeriod();
    void SeriesInvoicing();
    void PrintInvoice();
    void PreviewInvoice();
    void Summary();
    void EdiTest();

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (vszamlafm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void showMenuByType();
    void showCurrencyColumns();
    void afterHeadersOpen();
    void setLineFormats();
    // What the actions share (vszamlafmactions.cpp).
    void reopenOn(const std::string& type, const std::string& number);

    std::string lastNumber_;

    QAction* Ujbizonylat;
    QAction* Bizonylatstorno;
    QAction* visszaru;
    QAction* regivisszaru;
    QAction* sorozatszamla;
    QAction* N2;
    QAction* biztarol;
    QAction* bizkuld;
    QAction* EDIteszt;
    ui::DBGrid* g_fej;
    ui::DBGrid* g_sor;
};

}  // namespace zerib::documents
