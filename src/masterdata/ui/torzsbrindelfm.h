#pragma once

#include <string>

#include "masterdata/torzsbrindel.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DBGrid;
}

namespace zerib::masterdata {

// The filtered table list: conditions, outputs and sorts over one table's fields, used as
// the condition dialog of AskTableFilter or as a small list tool. Made once per session, it
// keeps its grid while it is asked about the same table.
class Ttorzsbrindelfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Ttorzsbrindelfm(core::Td& td);

    // A grid for the table unless the form already holds one for it.
    void PrepareTable(const std::string& TableName);

    std::string BrowseTable;
    std::string WhereText;
    std::string SelectList;
    std::string OrderList;
    std::string TableList;
    bool Accepted = false;

    const FilterGrid& filterGrid() const { return grid_; }

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void makeConditionPanel();
    void fillGrid();
    void sgCellClicked(int row, int column);
    void sgConditionEdited(int row, int column);
    void b_feltetelClick();
    void b_elfogadClick();
    void b_distinctClick();
    void b_ujClick();
    FilterStatement buildStatement();
    void b_sqlClick();
    void b_indulClick();
    bool runIfNeeded();
    void b_nyomtatClick();
    void b_tarolClick();
    void finish(bool accepted);

    core::Td& td_;
    FilterGrid grid_;
    bool filling_ = false;
    db::Query q_brindel;
    ui::DataSource q_brindelds;

    QTableWidget* sg;
    ui::DBGrid* grid;
    QPlainTextEdit* m_sql;
    QLineEdit* e_cim;
    QCheckBox* cb_case;
    QFrame* p_where;
    QListWidget* lb_muv;
    QLabel* l_tol;
    QLineEdit* e_szuro;
    QLabel* l_ig;
    QLineEdit* e_ig;
    QPushButton* b_distinct;
    QComboBox* cb_valaszt;
    QPushButton* b_elfogad;
    QPushButton* b_megsem;
    QPushButton* b_feltetel;
    QPushButton* b_torol;
    QPushButton* b_mindtorol;
    QPushButton* b_uj;
    QPushButton* b_sql;
    QPushButton* b_indul;
    QPushButton* b_nyomtat;
    QPushButton* b_tarol;
    QPushButton* b_info;
    QPushButton* b_befejez;
    QPushButton* b_vissza;
};

}  // namespace zerib::masterdata
