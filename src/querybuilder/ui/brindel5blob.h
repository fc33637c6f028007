#pragma once

#include "platform/ui/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zerib::db {
class Dataset;
}
namespace zerib::ui {
class DBGrid;
}

namespace zerib::querybuilder {

// The cell viewer of the query builder's result: the heading of the grid's selected column
// and the cell's value as text. The arrows move the result itself: rows up and down, columns
// left and right, never past an edge.
class Tbrindel5BlobFm : public ui::Form {
    Q_OBJECT
  public:
    Tbrindel5BlobFm();

    // Shows the cell of the grid's selected column in the current row, modally.
    void ShowCell(db::Dataset& result, ui::DBGrid& grid);
    // Whether a single click on the column opens the viewer: BLOB and memo columns only.
    static bool OpensOnClick(db::Dataset& result, ui::DBGrid& grid, int column);

  private:
    void refresh();
    void BB_NEXTClick(QObject* sender);
    void Memo1KeyDown(int& key);

    db::Dataset* result_ = nullptr;
    ui::DBGrid* grid_ = nullptr;
    QLabel* l_fej;
    QPlainTextEdit* Memo1;
    QPushButton* BB_LEFT;
    QPushButton* BB_PREV;
    QPushButton* BB_RIGHT;
    QPushButton* BB_NEXT;
    QPushButton* b_vissza;
};

}  // namespace zerib::querybuilder
