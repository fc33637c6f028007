#pragma once

#include <string>

#include "documents/ui/doclistform.h"

// "Egyéb készlet változások": the other stock increases or decreases of the working year, each
// active version with its own lines. Made on first use and kept; the menu item opening it sets
// the type and the control module of new documents.
namespace zerib::stock {

class Tegyebfm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tegyebfm(core::Td& td);
    ~Tegyebfm() override;

    void Refresh() override { SortChosen(true); }
    void SortChosen(bool fromShow) override;
    void NewDocument();
    void Summary();

  protected:
    void FormShow() override;

  private:
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void setDisplayFormats();

    // The list shows one type only; the second type of the query stays empty.
    const std::string secondType_;

    QPushButton* SpeedButton1;
};

}  // namespace zerib::stock
