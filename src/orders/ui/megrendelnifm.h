#pragma once

#include <memory>

#include "orders/megrendelni.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class RadioGroup;
}

namespace zerib::orders {

class RendelniLayout;
class Tqrrendelni;
class Tqrrendelni2;

// "Meg kellene rendelni a szállítótól": the articles whose customer orders exceed the free
// stock and the supplier orders, by warehouse or by article group. Ticked "NYÚ VERZSÖN" builds
// the work table from the order lines (again only when a filter changed); unticked reads the
// stock counters.
class Tmegrendelnifm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tmegrendelnifm(core::Td& td);
    ~Tmegrendelnifm() override;

    MegrendelniFilter Filter() const;
    MegrendelniOrder Order() const;
    ToOrderAnalysis& Analysis() { return analysis_; }
    Tqrrendelni& CountersLayout();
    Tqrrendelni2& WorkTableLayout();
    // Prepares the list of the chosen way, then sends it where the sender says; returns the
    // layout that was prepared.
    RendelniLayout& KepernyoreClick(QObject* sender);
    void FeltetelektorleseClick();

    QMenuBar* MainMenu1;
    QAction* Kepernyore_lista;
    QAction* Nyomtatora1;
    QAction* Fileba1;
    QAction* Kepernyore_tablazat;
    QLineEdit* e_raktar;
    QPushButton* b_raktar;
    QLineEdit* e_cikkcsop;
    QPushButton* b_cikkcsop;
    QLineEdit* e_afocsop;
    QPushButton* b_afocsop;
    ui::RadioGroup* rg_sorrend;
    QCheckBox* cb_nyu;
    QPushButton* b_lista;
    QPushButton* b_nyomtato;
    QPushButton* b_file;
    QPushButton* b_tablazat;
    QPushButton* b_torles;
    QPushButton* b_vissza;

  protected:
    void FormShow() override;

  private:
    core::Td& td_;
    ToOrderAnalysis analysis_;
    std::unique_ptr<Tqrrendelni> counters_;
    std::unique_ptr<Tqrrendelni2> workTable_;
};

}  // namespace zerib::orders
