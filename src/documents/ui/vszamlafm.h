#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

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

class Tvszamlafm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tvszamlafm(core::Td& td);
    ~Tvszamlafm() override;

    // Set by the openers.
    std::string DocTypeCode;
    std::string ControlModule;

    // The menu's actions (tests and the rights table find them by name).
    void Refresh();
    void SortChosen(bool fromCombo);
    void Search(const std::string& text);
    void NewInvoice();
    void Storno();
    void ReturnAgainstThis();
    void ReturnClosedPeriod();
    void SeriesInvoicing();
    void PrintInvoice();
    void PreviewInvoice();
    void Summary();
    void EdiTest();

    db::Query& Headers() { return q_forgfej; }
    db::Query& Lines() { return q_forgsor; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Construction (vszamlafm.cpp).
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void buildLegend(ui::FormBuilder& build);
    void showMenuByType();
    void showCurrencyColumns();
    void afterHeadersOpen();
    void setLineFormats();
    // What the actions share (vszamlafmactions.cpp).
    std::string rowText(const char* field) const;
    int rowVersion() const;
    void reopenOn(const std::string& type, const std::string& number);

    core::Td& td_;
    db::Query q_forgfej;
    db::Query q_forgsor;
    ui::DataSource ds_forgfej;
    ui::DataSource ds_forgsor;
    int sortIndex_ = 0;
    std::string currentType_;
    std::string currentNumber_;
    std::string lastNumber_;

    QMenuBar* almenu;
    QAction* Ujbizonylat;
    QAction* Bizonylatstorno;
    QAction* visszaru;
    QAction* regivisszaru;
    QAction* sorozatszamla;
    QAction* N2;
    QAction* biztarol;
    QAction* bizkuld;
    QAction* EDIteszt;
    QPushButton* sb_frissit;
    QPushButton* sb_print;
    QPushButton* sb_preview;
    QPushButton* sb_save;
    QPushButton* sb_sendmail;
    QPushButton* sb_szinkod;
    QWidget* p_szin;
    QComboBox* cb_sorrend;
    QLineEdit* e_keres;
    QLabel* l_mezo;
    ui::DBGrid* g_fej;
    ui::DBGrid* g_sor;
    QLabel* l_fejdb;
    QLabel* l_sordb;
};

}  // namespace zerib::documents
