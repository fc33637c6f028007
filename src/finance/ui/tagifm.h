#pragma once

#include <memory>
#include <string>
#include <vector>

#include "finance/tagi.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class DBNavigator;
class RadioGroup;
class ScrollBox;
}  // namespace zerib::ui
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// "Költséghely szerinti elszámolás": the allocated finance items, the split of the current item
// over the active cost centres (a percent and a forint field per centre, built again on every
// show), the centres' balances, the list of a period's movements per centre and the allocation
// workbook.
namespace zerib::finance {

class Tqrtagi;

class Ttagifm : public ui::Form {
    Q_OBJECT
  public:
    explicit Ttagifm(core::Td& td);
    ~Ttagifm() override;

    void q_elszamolAfterScroll();
    void cb_sorrendClick();
    void e_keresChange();
    void b_okClick();
    void b_egyenlegClick();
    void b_frissitClick();
    void bizonylatClick();
    void b_listaClick();
    void b_xlsClick();
    void b_visszaClick();
    // The keys of the percent and forint fields (F1, F2, F10) and the conversions on leaving.
    void EKeyDown(QObject* Sender, int& Key);
    void E_SZ_Exit(QObject* Sender);
    void E_F_Exit(QObject* Sender);

    // The input lines of the active centres, freed and made again.
    void BuildLines();
    // What the fields hold, line by line.
    std::vector<SplitLine> ReadLines() const;
    QLineEdit* PercentField(int index) const;
    QLineEdit* ForintField(int index) const;
    Tqrtagi& Layout();

    db::Query q_elszamol;
    db::Query q_egyenleg;
    ui::DataSource ds_elszamol;
    ui::DataSource ds_egyenleg;
    ui::DBGrid* dbg_elszamol;
    ui::DBNavigator* DBNavigator1;
    ui::DBGrid* dbg_egyenleg;
    ui::ScrollBox* sbx_tagok;
    QComboBox* cb_sorrend;
    QComboBox* cb_sorrend2;
    QLineEdit* e_keres;
    QLineEdit* e_keres2;
    QLabel* l_order;
    QLineEdit* e_datumtol;
    QLineEdit* e_datumig;
    ui::RadioGroup* rg_mi;
    QPushButton* b_ok;
    QPushButton* b_bizonylat;
    QPushButton* b_egyenleg;
    QPushButton* b_frissit;
    QPushButton* b_xls;
    QPushButton* b_lista;
    QPushButton* b_vissza;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void reopenOn(const AllocationItem& item);
    int lineOf(QObject* field) const;
    void showLines(const std::vector<SplitLine>& lines);

    core::Td& td_;
    std::vector<CostCentre> centres_;
    AllocationItem current_;
    int sort1_ = 0;
    int sort2_ = 0;
    std::unique_ptr<Tqrtagi> layout_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
