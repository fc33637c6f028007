#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Statement;
}
namespace zerib::ui {
class DBGrid;
}

// "Cikkek összeválogatása": the rows of an article list's work table, with articles added
// from the article master and rows removed by hand. Every change is written at once, so the
// list's outputs price and print the rows as they are left.
namespace zerib::masterdata {

class Thozzaadfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Thozzaadfm(core::Td& td);
    ~Thozzaadfm() override;

    // Set by the opener: the customer whose prices the article master shows.
    std::string CustomerCode;
    std::string CustomerGroup;
    std::string CustomerGroup2;
    // Set by the opener before each showing: the work table and the shape of its insert.
    void SetWorkTable(const std::string& workTable, bool group3, bool extraColumns);

    void RefreshList(bool reopen);
    void b_hozzaadClick();
    void b_kiveszClick();
    db::Query& Rows() { return q_aru; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    core::Td& td_;
    db::Query q_aru;
    ui::DataSource ds_tmp;
    std::unique_ptr<db::Statement> qi_tmp;
    std::unique_ptr<db::Statement> qd_tmp;
    QLabel* l_db;
    QPushButton *b_hozzaad, *b_kivesz, *b_vissza;
    ui::DBGrid* DBGrid1;
};

}  // namespace zerib::masterdata
