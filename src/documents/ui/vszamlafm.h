#pragma once

#include <string>

#include "documents/ui/doclistform.h"

class QAction;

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

    void Refresh() override;
    void SortChosen(bool fromCombo) override;

    // The menu's actions (tests and the rights table find them by name).
    void NewInvoice();
    // Gives back the invoice's advances and, when the user wants, reactivates its delivery
    // notes, both in the storno's transaction.
    void Storno() override;
    void ReturnAgainstThis();
    void ReturnClosedPeriod();
    void SeriesInvoicing();
    void Summary();
    void EdiTest();

  protected:
    void FormShow() override;

  private:
    // Construction (vszamlafm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void showMenuByType();
    void showCurrencyColumns();
    void afterHeadersOpen();
    void setLineFormats();

    QAction* Ujbizonylat;
    QAction* Bizonylatstorno;
    QAction* visszaru;
    QAction* regivisszaru;
    QAction* sorozatszamla;
    QAction* N2;
    QAction* biztarol;
    QAction* bizkuld;
    QAction* EDIteszt;
};

}  // namespace zerib::documents
