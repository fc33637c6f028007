#pragma once

#include <string>

#include "core/modefields.h"
#include "masterdata/arutorol.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace zerib::ui {
class DBGrid;
}

// "Cikkek csoportos törlése": lists which articles of a selection have neither stock nor
// turnover and deletes those in one run. The article form opens it modally and refreshes its
// list when ArticlesDeleted comes back set.
namespace zerib::masterdata {

class Tarutorolfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tarutorolfm(core::Td& td);

    bool ArticlesDeleted = false;

    // The actions of the menu and the buttons.
    void Count();
    void ClearSelection();
    void ListInViewer(const std::string& title);
    void Export();
    void DeleteArticles();
    db::Query& List() { return q_lista; }

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    ArticleSelection selection() const;
    // Rebuilds the list when the selection changed; false (and told) for an empty selection.
    bool listed();
    void pick(QLineEdit* edit, const char* table, bool append);

    core::Td& td_;
    ArticleCleanUp cleanUp_;
    db::Query q_lista;
    ui::DataSource ds_lista;
    QMenuBar* almenu;
    QLineEdit* e_csoport;
    QLineEdit* e_kodtol;
    QLineEdit* e_kodig;
    QPushButton* b_csoport;
    QPushButton* b_kodtol;
    QPushButton* b_kodig;
    QPushButton* b_szamol;
    QLabel* l_darab;
    QLabel* l_torolheto;
    ui::DBGrid* g_lista;
};

}  // namespace zerib::masterdata
