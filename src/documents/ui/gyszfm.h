#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}

// "Gyári számok rögzítése": the serial numbers of one article on one document. Made at
// start-up; the entry form's serial button sets the fields and shows it.
namespace zerib::documents {

class TGySzfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit TGySzfm(core::Td& td);

    std::string DocTypeCode;
    std::string DocNumber;
    std::string ArticleCode;
    std::string ArticleName;
    std::string DateText;
    std::string LineQuantity;

    // "closed", "browse", "insert" or "update".
    std::string State = "closed";

    db::Query q_gysz;
    QLineEdit* e_gyariszam;

    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    void q_gyszAfterScroll();
    void b_ujClick();
    void b_modositasClick();
    void b_okeClick();
    void b_megsemClick();
    void b_torlesClick();
    void b_konyecClick();

  private:
    void reopen();
    void setEditing(bool editing);

    core::Td& td_;
    ui::DataSource ds_gysz;
    double pieces_ = 0;
    QWidget* p_mezok;
    QLabel* l_info;
    QLabel* l_aru;
    QLabel* l_darab;
    QLabel* l_irany;
};

}  // namespace zerib::documents
