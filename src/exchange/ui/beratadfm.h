#pragma once

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
}

namespace zerib::exchange {

// "Adatátadás bérszámfejtésnek": the wage items waiting in the shared database, handed over to
// the wage-accounting database in one step.
class Tberatadfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tberatadfm(core::Td& td);

    void b_indulClick();

    ui::DBGrid* DBGrid1;
    QLabel* l_db;
    QPushButton* b_indul;
    QPushButton* Button2;

    db::Query q_elober;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void showWaiting();
    core::Td& td_;
    ui::DataSource ds_elober;
};

// Registers "Tberatadfm" for the main menu's "Adatátadás bérszámfejtésnek".
void RegisterWageHandoverForm();

}  // namespace zerib::exchange
