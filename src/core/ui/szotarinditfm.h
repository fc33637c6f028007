#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QPushButton;

namespace zerib::ui {
class DBGrid;
}

namespace zerib::core {

class Td;

// The launcher of the catalogued code tables: dictionaries ("I") or control tables ("V"), as
// the menu item sets TableKind; the chosen table opens in its maintenance window.
class Tszotarinditfm : public ui::Form, public ModeFields {
    Q_OBJECT
  public:
    explicit Tszotarinditfm(Td& td);

    std::string TableKind = "I";
    db::Query q_tablak;

    void b_indulClick();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    Td& td_;
    ui::DataSource ds_tablak;
    ui::DBGrid* g_tablak;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::core
