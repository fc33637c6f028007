#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QPlainTextEdit;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class RadioGroup;
}

// "Távoli raktárak készlete": the free stock of one article in the warehouses of another
// site's database, the site chosen from the REMOTE lines of the configuration.
namespace zerib::masterdata {

class Ttavoliktfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Ttavoliktfm(core::Td& td);

    std::string ArticleCode;

    // "&Indul": connects the chosen site (unless already there) and lists the stock.
    void Start();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void write(const std::string& line);

    core::Td& td_;
    std::string connectedPath_;
    bool sitesListed_ = false;
    ui::RadioGroup* rg_helyek;
    QPlainTextEdit* m_keszlet;
    QPushButton* b_indul;
};

}  // namespace zerib::masterdata
