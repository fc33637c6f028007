#pragma once

#include <memory>
#include <string>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "stock/lelfel.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DataSource;
class DBGrid;
}  // namespace zerib::ui

namespace zerib::stock {

class Tqrlellist;

// "Leltár adatfelvitel": the counted quantities of one open count typed in ticket by ticket,
// in the entry mode its opener sets (first count, control count, accepted quantity).
class Tlelfelfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tlelfelfm(core::Td& td);
    ~Tlelfelfm() override;

    // Set by the opener before showing: "1", "2" or "3", and the warehouse (empty: chosen
    // here).
    std::string EntryMode = "1";
    std::string WarehouseCode;

    db::Query q_lelfel;
    Tqrlellist& CheckList();

    // The menu's and the buttons' actions.
    void raktarClick();
    void ujtetelClick();
    void modositasClick();
    void tarolasClick();
    void megsemClick();
    void torlesClick();
    void Ellenrzlista1Click();
    void b_aruvalClick();

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    enum class EditState { Open, Insert, Update };

    void buildMenu();
    void buildEntryPanel();
    void buildButtons();
    void showMode();
    int mode() const;
    // Takes the warehouse's open count; false when there is none or the mode refuses it.
    bool takeCount(const std::string& warehouse);
    void clearCount();
    void readLines(const std::string& ticket);
    void loadLine();
    void articleExit(QWidget* next);
    void showArticleNames(const std::string& code);
    QLineEdit* quantityEdit() const;
    void focusQuantity();
    void searchTicket();
    void searchArticle();

    core::Td& td_;
    std::string warehouse_;
    int countTimes_ = 0;
    std::string cutoffDate_;
    EditState state_ = EditState::Open;
    ui::DataSource* ds_lelfel;
    std::unique_ptr<Tqrlellist> checkList_;

    QLabel* L_RAKTAR;
    QPushButton* b_raktar;
    QLineEdit* E_KERBIZ;
    QLineEdit* E_KERARU;
    ui::DBGrid* DBGrid1;
    QWidget* p_adat;
    QLineEdit* E_BIZONYLAT;
    QLineEdit* E_ARUKOD;
    QPushButton* b_aruval;
    QLabel* L_NEV;
    QLineEdit* E_MENNY[3];
    QLabel* L_ROGZITO[3];
    QLabel* L_SZAMLALAS[3];
    QPushButton* b_tarolas;
    QAction* Torles1;
    QAction* Ujtetel1;
    QPushButton* b_first;
    QPushButton* b_prior;
    QPushButton* b_next;
    QPushButton* b_last;
    QPushButton* b_uj;
    QPushButton* b_torles;
    QPushButton* b_modositas;
    QPushButton* b_ok;
    QPushButton* b_megsem;
};

}  // namespace zerib::stock
