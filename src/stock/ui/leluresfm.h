/*
 * Declares the window for preparing a count, which owns two queries, its print layouts and the
 * state between choosing a warehouse and running. q_lelvez feeds the grid of open counts, while
 * q_lelures holds the tickets that both layouts print. The build methods and withPicker serve the
 * constructor; the remaining private methods react to the user.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "stock/lelures.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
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

class Tqrlelures;
class Tqrleluresiv;

// "Leltár előkészítés (üres bizonylatok nyomtása)": chooses the warehouse, starts its count
// or starts it again, makes the count tickets and shows them as tickets or sheets.
class Tleluresfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tleluresfm(core::Td& td);
    // Defined in the source file, where the two layout classes are complete, as the unique_ptr
    // members need for deleting them.
    ~Tleluresfm() override;

    // The tickets of the last run, as the layouts print them.
    db::Query q_lelures;
    // The layout is made on the first call and kept, so the reference stays valid as long as the
    // window.
    Tqrlelures& TicketLayout();
    Tqrleluresiv& SheetLayout();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void buildParameters(QGridLayout* rows);
    void buildRestart(QGridLayout* rows);
    QWidget* withPicker(const char* name, QLineEdit* edit, QPushButton* pick, QLabel* shown);
    void codeExit(QLineEdit* edit, QWidget* next, const char* table, QLabel* shown);
    void pickCode(QLineEdit* edit, const char* table, QLabel* shown);
    void selectWarehouse(const std::string& code);
    void showNewCount();
    void showContinuedCount(const OpenCount& count);
    void reopenCounts(const std::string& warehouse);
    PreparationRequest readRequest() const;
    void printTickets(const PreparationRequest& request, const PreparationResult& result);
    void b_indulClick();

    core::Td& td_;
    // The open counts in the grid; its position is moved to the chosen warehouse.
    db::Query q_lelvez;
    ui::DataSource* ds_lelvez;
    // The layouts refer to q_lelures. Being declared after it, they are destroyed before it.
    std::unique_ptr<Tqrlelures> ticketLayout_;
    std::unique_ptr<Tqrleluresiv> sheetLayout_;
    QLineEdit* E_RAKTAR;
    QPushButton* b_raktar;
    QLabel* L_RAKTARNEV;
    ui::DBGrid* DBGrid1;
    QWidget* p_parameter;
    ui::RadioGroup* rg_tipus;
    QLineEdit* E_FORDULONAP;
    QPushButton* b_datum;
    QLineEdit* E_KELT;
    QLineEdit* E_URES;
    ui::RadioGroup* rg_cikkek;
    QLineEdit* E_SZAMOLAS;
    ui::RadioGroup* rg_sorrend;
    // Enabled for a continued count and disabled for a new one; readRequest depends on this, not
    // on visibility.
    QWidget* p_ujra;
    QLineEdit* E_CSOPORT;
    QPushButton* b_csoport;
    QLabel* L_CSOPORTNEV;
    QLineEdit* E_ARUKOD;
    QPushButton* b_aru;
    QLabel* L_ARUNEV;
    QLineEdit* E_TOL;
    QLineEdit* E_IG;
    QProgressBar* pb_folyamat;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::stock
