#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class DBNavigator;
}  // namespace zerib::ui

// "Kompenzációs levél nyomtatása": the offsetting items from a date on, the letter of the
// current line's offsetting and the storno of a whole offsetting.
namespace zerib::finance {

class TP;
class OffsettingLetterPreview;

class TkomplevelFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TkomplevelFm(core::Td& td);
    ~TkomplevelFm() override;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void E_stornoClick();
    void e_keresChange();

    // The offsetting number of the current line; empty without one.
    std::string CurrentNumber();
    OffsettingLetterPreview& Letter();

    db::Query q_komp;
    ui::DataSource ds_komp;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QLineEdit* E_datum;
    QPushButton* Button3;
    QLineEdit* e_keres;
    QPushButton* Button2;
    QPushButton* E_storno;
    QPushButton* Button1;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    TP& P_;
    std::unique_ptr<OffsettingLetterPreview> letter_;
};

}  // namespace zerib::finance
