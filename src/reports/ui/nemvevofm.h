#pragma once

#include <optional>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "reports/nemvevo.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// "Nem vásárló vevők": the active customers who bought at most a limit in a period, shown in
// the text viewer. A run with the values of the last one shows its result again.
class Tnemvevofm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tnemvevofm(core::Td& td);

    void b_indulClick();
    // Whether the last run queried the documents (false: it showed the kept result).
    bool LastRunQueried() const { return lastRunQueried_; }

    QLineEdit *e_datumtol, *e_datumig, *e_ertek, *e_engtip;
    QPushButton *b_datumtol, *b_datumig, *b_eng_tip, *b_indul, *b_vissza;
    QLabel* l_db;
    db::Query q_nemvevo;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    core::Td& td_;
    std::optional<NemvevoFilter> last_;
    bool lastRunQueried_ = false;
};

}  // namespace zerib::reports
