#pragma once

#include <functional>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::ui {
class DBGrid;
class RadioGroup;
}  // namespace zerib::ui

// The administrator's release of document locks left behind by workstations that stopped,
// and of temporary documents nobody stored.
namespace zerib::core {

class Td;

class Tantifoglalfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tantifoglalfm(Td& td);

    // Releases the list's current row by the options of the form.
    void ReleaseCurrentDoc();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void RefreshList();
    void releaseThenRefresh(const std::function<void()>& release);
    void b_felszabaditClick();
    void b_mindetClick();
    void b_naptarClick();
    void locateTyped(QLineEdit* edit, const char* field);
    bool dateLimitValid() const;

    Td& td_;
    db::Query q_foglalt;
    ui::DataSource ds_foglalt;
    QLineEdit* e_datum;
    QPushButton* b_naptar;
    ui::RadioGroup* rg_sorrend;
    QLineEdit* e_tipus;
    QLineEdit* e_bizonylat;
    QLabel* l_darab;
    ui::DBGrid* DBGrid1;
    QCheckBox* cb_torol;
    QCheckBox* cb_aktival;
    QPushButton* b_felszabadit;
    QPushButton* b_mindet;
    QPushButton* b_vissza;
};

}  // namespace zerib::core
