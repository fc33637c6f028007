#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/worktable.h"
#include "platform/db/query.h"
#include "reports/ertjel.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace zerib::reports {

class Tqrertjel;

// The consignment warehouse picker of both consignment reports: the code table's picker on
// the warehouses, the chosen row looked up with its supplier and linked warehouses.
std::optional<ConsignmentWarehouse> PickConsignmentWarehouse(core::Td& td);

// "Értékesítési jelentés": a consignment warehouse's articles over a period with their
// opening, purchases, sales and closing, the sales valued at the settlement price; the file
// items write the sales as an ERTJEL document and hand it to the supplier as partner files.
class Tertjelfm : public ReportForm {
    Q_OBJECT
  public:
    explicit Tertjelfm(core::Td& td);
    ~Tertjelfm() override;

    ErtjelFilter Filter() const;
    // "File melléklet készítése" (mode 0) and "... és e-mail" (mode 1).
    void FileClick(int mode);

    Tqrertjel& layout() const { return *layout_; }
    db::Query q_cikkek;

    QLineEdit *e_raktar, *e_raktarnev, *e_ugyfelkod, *e_acsop, *e_datumtol, *e_datumig;
    QLineEdit *e_arutol, *e_arutolnev, *e_aruig, *e_aruignev;
    QCheckBox *cb_halmoz, *cb_nem0, *cb_voltelad, *cb_nixegyeb;
    QLabel* l_halmoz;
    QProgressBar *gauge, *G_tarol;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_cikkek; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;

  private:
    void buildFilters();
    void takeWarehouse(const std::optional<ConsignmentWarehouse>& warehouse);
    void raktarExit(QWidget* next);
    void articleExit(QLineEdit* code, QLineEdit* name);
    void showLinked();
    // The result statement of the boxes as they stand, opened.
    void openResult();

    core::ReportWorkTable table_;
    std::string linked_;
    Tqrertjel* layout_;
};

}  // namespace zerib::reports
