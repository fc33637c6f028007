#pragma once

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QPushButton;

namespace zerib::ui {
class DBGrid;
class DBNavigator;
}  // namespace zerib::ui

// "aktív kapcsolatok": the sessions of JUZERLOG still open, and the closing of those a
// workstation left open, without a question: the owner's own shutdown still writes its real
// logout time.
namespace zerib::core {

class Td;

class Tjuzermostfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tjuzermostfm(Td& td);

    void b_frissitClick();
    void b_kileptetClick();
    void DBGrid1DblClick();
    void b_visszaClick();

    db::Query q_juzerlog;

  protected:
    bool FormMayShow() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    Td& td_;
    ui::DataSource ds_juzerlog;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* b_vissza;
    QPushButton* b_frissit;
    QPushButton* b_kileptet;
};

}  // namespace zerib::core
