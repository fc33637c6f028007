#pragma once

#include <vector>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "stock/kitarbetar.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DataSource;
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

namespace zerib::stock {

// The warehouse window: its issuing tab checks a reservation's goods by their scanned barcodes
// and serial numbers. Made on first use by the main menu and kept.
class Tkitarbetarfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tkitarbetarfm(core::Td& td);
    ~Tkitarbetarfm() override;

    db::Query q_forgfej;
    db::Query q_forgsor;

    const ScanState& scans() const { return scans_; }

  protected:
    void FormShow() override;

  private:
    void buildIssuingTab(ui::FormBuilder& build, QWidget* tab);
    void readDocuments();
    void readLines();
    void chooseLine();
    void scan();
    void finish();
    void showScans();
    void wireEvents();

    core::Td& td_;
    ScanState scans_;
    std::vector<ReservedLine> lines_;
    ui::DataSource* ds_forgfej;
    ui::DataSource* ds_forgsor;
    QTabWidget* pc_main;
    QWidget* ts_be;
    QWidget* ts_ki;
    QCheckBox* cb_gysz;
    QLabel* l_bizdb;
    QLabel* l_tetdb;
    QLabel* l_termek;
    QLabel* l_beodb;
    ui::DBGrid* g_forgfej;
    ui::DBGrid* g_forgsor;
    QWidget* p_olvas;
    QLineEdit* e_vonalkod;
    QPushButton* b_indul;
    QPushButton* b_vege;
    QPlainTextEdit* m_log;
};

}  // namespace zerib::stock
