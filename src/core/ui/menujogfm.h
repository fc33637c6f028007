#pragma once

#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zerib::ui {
class DBGrid;
class DBNavigator;
class RadioGroup;
}  // namespace zerib::ui

// The rights editor: the rows of MENUK, the rights letters of each menu item edited in
// place, and the active users that the current row's letters grant.
namespace zerib::core {

class Td;

class Tmenujogfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tmenujogfm(Td& td);

    void Button1Click();
    void Button2Click();
    void cb_szintChange();
    void e_keresChange();

    Td& td_;
    db::Query q_menuk;
    db::Query q_juzer;

  protected:
    // Only an administrator gets the editor; others get a message and nothing opens.
    bool FormMayShow() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void q_menukAfterScroll();
    void reopenOn(const std::string& form, const std::string& item);

    db::UpdateSql u_menuk;
    ui::DataSource ds_menuk;
    ui::DataSource ds_juzer;
    QComboBox* cb_szint;
    ui::RadioGroup* rg_sorrend;
    QLineEdit* e_keres;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::DBNavigator* DBNavigator1;
    QPushButton* Button1;
    QPushButton* Button2;
};

}  // namespace zerib::core
