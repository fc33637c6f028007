#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "stock/kkeszlet.h"

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DataSource;
class DBGrid;
}  // namespace zerib::ui

namespace zerib::stock {

// "Könyvelt készlet": the book stock of one article per warehouse, made at start and reused.
// The article form sets ArticleCode and shows it; showing or activating it again on the same
// article re-reads nothing.
class Tkkeszletfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tkkeszletfm(core::Td& td);
    ~Tkkeszletfm() override;

    std::string ArticleCode;

    db::Query q_keszlet;

    // Re-reads the rows; from the window's showing or activation only when the article changed.
    void Refresh(bool byWindow = false);

  protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void chooseWarehouses(BookStockWarehouses choice);
    void toggleStayOnTop();

    core::Td& td_;
    ui::DataSource* ds_keszlet;
    QLabel* l_arukod;
    QToolButton* sb_open;
    QPushButton* b_vissza;
    ui::DBGrid* g_keszlet;
    QMenuBar* almenu;
    QAction* Mindigltszik1;
    QAction* Mindenraktrkszlete1;
    QAction* Kijelltraktrakkszlete1;
};

}  // namespace zerib::stock
