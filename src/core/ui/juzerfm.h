/*
 * Ties together the two halves of the user form: building and showing on one side, the buttons and
 * menu items on the other. They meet in state_ and q_sz_juzer: the actions change the state and
 * reload the query, and the scroll handler brings its current row into the panel.
 */
#pragma once

#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace zerib::ui {
class DBGrid;
class DBNavigator;
class FormBuilder;
}  // namespace zerib::ui

// "Felhasználók és jogosultságok, jelszavak": the users of SZ_JUZER, one row at a time in a
// panel of "E_" edits stored through the record editor. Users are never deleted here; they
// are set inactive.
namespace zerib::core {

class Td;

class Tjuzerfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tjuzerfm(Td& td);

    // "created", "browse", "insert" or "update".
    const std::string& State() const { return state_; }

    void b_ujClick();
    void b_modClick();
    void b_okClick();
    void b_megsemClick();
    void b_visszaClick();
    void b_aktivClick();
    void b_penztarClick();
    void b_raktarClick();
    void Elsttel1Click();
    void Elzsor1Click();
    void Kvetkezsor1Click();
    void Utolssor1Click();
    void MindensorClick(QAction* item);
    void RefreshUserList();
    void ShowLookupLabel(QLabel* label);

    // Declared before ds_juzer, so it is destroyed after the data source that points to it.
    db::Query q_sz_juzer;

  protected:
    bool FormMayShow() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void buildPanel(ui::FormBuilder& build);
    void q_sz_juzerAfterScroll();
    void setState(std::string state);
    // Prepares the SQL and the optional rows; FormShow calls it only while the state is "created".
    void firstShow();
    // Takes the Dataset move to make, such as &db::Dataset::Next, and does nothing outside
    // "browse".
    void navigate(void (db::Dataset::*move)());
    // Leaves the edit as it was when nothing is picked.
    void pickInto(const char* table, QLineEdit* edit);

    Td& td_;
    std::string state_ = "created";
    db::Query insertQuery_;
    db::Query updateQuery_;
    db::Query deleteQuery_;
    ui::DataSource ds_juzer;

    // The constructor sets these pointers, partly through buildMenu and buildPanel; until then
    // they hold no usable value.
    QMenuBar* almenu;
    QAction* Mindensor;
    QAction* Csakazaktivak;
    QWidget* Panel1;
    QLabel* l_state;
    QLineEdit* e_kod;
    QLineEdit* e_nev;
    QLineEdit* E_NEV2;
    QLineEdit* e_JOGOK;
    QLineEdit* E_AKTIV;
    QLineEdit* E_JELSZO;
    QLineEdit* E_JELSZO2;
    QLineEdit* E_PENZTAR;
    QLineEdit* E_RAKTAR;
    QLineEdit* E_EMAIL;
    QPushButton* b_aktiv;
    QPushButton* b_penztar;
    QPushButton* b_raktar;
    QLabel* il_penztar;
    QLabel* il_raktar;
    // All controls of a row, its label included, for the columns that a database may lack.
    std::vector<QWidget*> emailControls_;
    std::vector<QWidget*> penztarControls_;
    std::vector<QWidget*> raktarControls_;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* b_uj;
    QPushButton* b_mod;
    QPushButton* b_ok;
    QPushButton* b_megsem;
    QPushButton* b_vissza;
};

}  // namespace zerib::core
