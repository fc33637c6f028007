#pragma once

#include <string>
#include <string_view>

#include "platform/ui/form.h"

class QPushButton;

namespace zerib::db {
class Dataset;
}
namespace zerib::ui {
class RichTextViewer;
}

namespace zerib::core {

class Td;

// The text viewer: an open query as fixed-width text, printed or saved from here; many lists
// use it as their print preview.
class Ttobsafm : public ui::Form {
    Q_OBJECT
  public:
    Ttobsafm();
    explicit Ttobsafm(Td&) : Ttobsafm() {}

    // The query shown; it must outlive the showing.
    db::Dataset* SourceQuery = nullptr;
    std::string ListTitle;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void b_tablabaClick();
    void b_szovegbeClick();

    QPushButton* b_vissza;
    QPushButton* b_tablaba;
    QPushButton* b_szovegbe;
    QPushButton* b_nyomtat;
    QPushButton* b_betu;
    QPushButton* b_nyomtbeall;
    ui::RichTextViewer* re1;
};

// Shows the query in the viewer under the trimmed title, modally or not.
void ShowInTextViewer(db::Dataset& Query, std::string_view Title, bool Modal);

}  // namespace zerib::core
