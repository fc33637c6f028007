#pragma once

#include <string>

#include "documents/ui/doclistform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

// "Egyéb készlet változások": the other stock increases or decreases of the working year, each
// active version with its own lines. Made on first use and kept; the menu item opening it sets
// the type and the control module of new documents.
namespace zerib::stock {

class Tegyebfm : public documents::DocListForm {
    Q_OBJECT
  public:
    explicit Tegyebfm(core::Td& td);
    ~Tegyebfm() override;

    std::string DocTypeCode;
    std::string ControlModule;

    void SortChosen(bool fromShow) override;
    void Search(const std::string& text) override;
    void NewDocument();
    void Storno();
    void PrintDoc();
    void PreviewDoc();
    void Summary();

    ui::DBGrid& HeaderGrid() { return *DBGrid1; }

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void buildSearchBar(ui::FormBuilder& build);
    void setDisplayFormats();

    std::string positionType_;
    std::string positionNumber_;
    // The list shows one type only; the second type of the query stays empty.
    const std::string secondType_;

    QPushButton* sb_print;
    QPushButton* sb_preview;
    QPushButton* SpeedButton1;
    QLabel* l_order;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
};

}  // namespace zerib::stock
