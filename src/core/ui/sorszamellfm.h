/*
 * Declares a form that owns the query and data source behind its grid and reaches the program's
 * data through a reference.
 */
#pragma once

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QPlainTextEdit;
class QPushButton;

namespace zerib::ui {
class DBGrid;
}

namespace zerib::core {

class Td;

// The gap check of the working year's number counters.
class Tsorszamellfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tsorszamellfm(Td& td);

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void b_indulClick();

    Td& td_;
    // Declared before ds_sorszamok, so it is destroyed after the data source that points at it.
    db::Query q_sorszamok;
    ui::DataSource ds_sorszamok;
    QPushButton* b_indul;
    ui::DBGrid* g_sorszam;
    QPlainTextEdit* m_eredmeny;
};

}  // namespace zerib::core
