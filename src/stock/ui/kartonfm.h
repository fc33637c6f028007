#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "stock/karton.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DataSource;
class DBGrid;
}  // namespace zerib::ui

namespace zerib::stock {

class Tqrkarton3;

// "Egy cikk forgalma": the movement card of one article, made at start and reused. Its opener
// sets the fields below and the caption, then shows it; showing or activating it again on the
// same article re-reads nothing.
class Tkartonfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tkartonfm(core::Td& td);
    ~Tkartonfm() override;

    std::string CardKind = "0";  // "0" movement card, "1" at average price, "2" accounting card
    std::string ArticleCode;
    bool AllowCustomerFilter = false;
    std::string CustomerGroupList;   // codes of the chosen group, each followed by ","
    std::string WarehouseCondition;  // one "And ..." line over SZ_RAKTAR, or empty

    db::Query q_karton;
    db::Query q_aru;

    // Re-reads the card; from the window's showing or activation only when the article changed.
    void Refresh(bool byWindow = false);
    // The card layout in its preview, the stay-on-top style set aside meanwhile.
    void Print();
    Tqrkarton3& Layout();
    int Kind() const;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildFilters();
    void buildMenu();
    QAction* mirroredItem(QMenu* menu, const char* name, const char* caption, QCheckBox* box);
    void switchClicked(QCheckBox* box);
    // What the opener's fields and the company's edition decide of the controls.
    void applyOpenerFields();
    void enableControls();
    void pickWarehouse();
    void pickCustomer();
    void pickGroup();
    void toggleStayOnTop();
    CardChoices readChoices() const;

    core::Td& td_;
    CardMarkers markers_;
    std::vector<std::pair<QCheckBox*, QAction*>> mirrors_;
    std::unique_ptr<Tqrkarton3> layout_;
    ui::DataSource* ds_karton;
    QLabel* l_nev;
    QLabel* l_nev2;
    QCheckBox* cb_rend;
    QCheckBox* cb_ajanlat;
    QCheckBox* cb_stornok;
    QCheckBox* cb_mind;
    QLineEdit* e_raktar;
    QPushButton* b_raktar;
    QCheckBox* cb_mindu;
    QRadioButton* rb_ugyf1;
    QRadioButton* rb_ugyfcsop;
    QLineEdit* e_ugyfel;
    QPushButton* b_ugyfel;
    QLineEdit* e_ugycsop;
    QPushButton* b_ugycsop;
    QToolButton* sb_open;
    QToolButton* sb_preview;
    ui::DBGrid* g_karton;
    QMenuBar* almenu;
    QAction* Mindenugyfel;
    QAction* Mindiglatszik;
};

}  // namespace zerib::stock
