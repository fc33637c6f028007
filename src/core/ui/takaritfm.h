#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"

class QPushButton;

namespace zerib::ui {
class CheckListBox;
}

namespace zerib::core {

class Td;

// The clean-up: lists the work tables and drops those nobody needs any more.
class Ttakaritfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Ttakaritfm(Td& td);

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void b_indulClick();

    Td& td_;
    std::vector<std::string> tables_;
    ui::CheckListBox* clb_tablak;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::core
