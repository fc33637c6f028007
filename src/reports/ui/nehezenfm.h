#pragma once

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "reports/nehezen.h"

class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// "Nehezen mozgó cikkek": the articles with stock that did not sell in a period, shown in the
// text viewer.
class Tnehezenfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tnehezenfm(core::Td& td);

    NehezenFilter Filter() const;
    // "Indul": runs the statement and shows its rows modally in the text viewer.
    void b_indulClick();
    // "Feltételek törlése": empties the filters and sets the period of the year so far.
    void b_torolClick();

    db::Query q_nehezen;
    QLineEdit* e_acsop;
    QLineEdit* e_arutol;
    QLineEdit* e_aruig;
    QLineEdit* e_raktar;
    QLineEdit* e_datumtol;
    QLineEdit* e_datumig;
    QPushButton* b_torol;
    QPushButton* b_indul;
    QPushButton* b_vissza;

  protected:
    void FormShow() override;

  private:
    void setDefaultPeriod();
    core::Td& td_;
};

}  // namespace zerib::reports
