#pragma once

#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "stock/fifo.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

// "FIFO listák": the sales of a period costed first-in first-out, summed or line by line,
// shown in the grid or saved. The work tables and the last run's filter live with the form.
namespace zerib::stock {

class Tfifofm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tfifofm(core::Td& td);
    ~Tfifofm() override;

    // Computes when a filter changed, then lists the result in the grid.
    void ShowResult();
    // The result handed to the export, which asks for the file.
    void StoreResult();
    void ClearFilters();

    db::Query& Result() { return q_lista; }
    const FifoState& State() const { return state_; }

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void buildFilters(ui::FormBuilder& build);
    void buildChoices(ui::FormBuilder& build);
    QWidget* withButton(QWidget* control, QPushButton* button);
    void askCondition(const char* table, std::string& where, std::string& fields, QLineEdit* text,
                      QLabel* plus);
    FifoFilter filter() const;

    core::Td& td_;
    db::Query q_lista;
    ui::DataSource ds_lista;
    FifoState state_;
    FifoTypeLists types_;
    std::string customerWhere_, customerFields_, articleWhere_, articleFields_;

    QLineEdit* E_DATUMTOL;
    QLineEdit* E_DATUMIG;
    QPushButton* b_datumtol;
    QPushButton* b_datumig;
    QLineEdit* E_RAKTAR;
    QPushButton* b_raktar;
    QLineEdit* E_UGYFEL;
    QPushButton* b_ugyfel;
    QLabel* l_ugyfelplusz;
    QLineEdit* E_ARU;
    QPushButton* b_aru;
    QLabel* l_aruplusz;
    QLineEdit* E_CSOPORT;
    QPushButton* b_csoport;
    QWidget* p_ugyfel;
    ui::RadioGroup* rg_tipus;
    ui::RadioGroup* rg_sorrend1;
    ui::RadioGroup* rg_sorrend2;
    ui::RadioGroup* rg_reszletezettseg;
    QLabel* L_FAZIS;
    QProgressBar* pb_tetel;
    QPushButton* sb_nyomtato;
    QPushButton* sb_kepernyo;
    QPushButton* sb_tarolas;
    QAction* Kepernyore1;
    QAction* Feltetelektorlese1;
    ui::DBGrid* DBGrid1;
};

}  // namespace zerib::stock
