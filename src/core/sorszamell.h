#pragma once

#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QPlainTextEdit;
class QPushButton;

namespace zerib::ui {
class DBGrid;
}

// The gap check of the working year's number counters: which numbers a counter handed out
// have no document.
namespace zerib::core {

class Td;

// For each counter of the working year (but "TRANZ" and counters no document type numbers
// from): a line naming it with its range, then one line per run of numbers without a
// document of its types under the number the company's mask makes of it, or a line saying
// nothing is missing. The lines go to addLine as they are made.
void CheckCounterGaps(Td& td, const std::function<void(const std::string&)>& addLine);

class Tsorszamellfm : public ui::Form {
    Q_OBJECT
  public:
    Tsorszamellfm();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void b_indulClick();

    db::Query q_sorszamok;
    ui::DataSource ds_sorszamok;
    QPushButton* b_indul;
    ui::DBGrid* g_sorszam;
    QPlainTextEdit* m_eredmeny;
};

}  // namespace zerib::core
