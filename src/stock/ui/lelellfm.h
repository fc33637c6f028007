#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DataSource;
class DBGrid;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::stock {

class Tqrlelell;
class Tqrlellist;
class Tqrlelteljes;

// "Leltár adatfelvitel ellenőrzés": the two counts and the accepted quantity of a count
// entered twice side by side, equal counts accepted in one step, the rest typed in the count
// entry, and the check lists.
class Tlelellfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tlelellfm(core::Td& td);
    ~Tlelellfm() override;

    db::Query q_lelell;
    Tqrlellist& EntryList();
    Tqrlelell& ComparisonList();
    Tqrlelteljes& FullList();

    // The menu's actions.
    void b_raktarClick();
    void elsoszamolaslistaClick(int mode);
    void felvitelelteresekClick(bool missing);
    void teljeslistaClick();
    void AzegyezomennyisegekelfogadasaClick();
    void ElfogadottmennyisgadatrgoziteseClick(QObject* sender);

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void buildMenu();
    void clearWarehouse();
    void readLines();

    core::Td& td_;
    std::string warehouse_;
    std::string cutoffDate_;
    ui::DataSource* ds_lelell;
    std::unique_ptr<Tqrlellist> entryList_;
    std::unique_ptr<Tqrlelell> comparisonList_;
    std::unique_ptr<Tqrlelteljes> fullList_;
    QLabel* L_RAKTAR;
    QPushButton* b_raktar;
    ui::RadioGroup* rg_mit;
    QCheckBox* cb_ures;
    ui::DBGrid* DBGrid1;
};

}  // namespace zerib::stock
