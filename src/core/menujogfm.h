#pragma once

#include <string>
#include <vector>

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

// The filter line of the list for a detail choice of cb_szint (0 "Teljes": no filter).
std::string menukDetailLine(int detail);
// The order line of the list for a choice of rg_sorrend.
std::string menukOrderLine(int order);
// The login names of the active users granted by rightLetters as the editor lists them:
// everybody for empty letters, else the holders of "W" or of any of its letters.
std::vector<std::string> usersGrantedBy(Td& td, const std::string& rightLetters);

// The user administration and the rights editor are for users holding the letter "W".
bool MayAdministerRights(const Td& td);

class Tmenujogfm : public ui::Form {
    Q_OBJECT
  public:
    Tmenujogfm();

    void Button1Click();
    void Button2Click();
    void cb_szintChange();
    void e_keresChange();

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
