#pragma once

#include "platform/db/query.h"
#include "reports/rkeszlista.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace zerib::reports {

class Tqrrkeszlista;

// "Raktári készlet lista": the stock of the stock-kept articles per warehouse at a price level.
class Trkeszlistafm : public ReportForm {
    Q_OBJECT
  public:
    explicit Trkeszlistafm(core::Td& td);

    // What the controls ask for now.
    RkeszlistaFilter Filter() const;
    Tqrrkeszlista& qrrkeszlista() { return *layout_; }

    db::Query q_keszlet;
    QLineEdit* e_arukodtol;
    QLineEdit* e_arukodig;
    QLineEdit* e_acsop;
    QLineEdit* e_acsop2;
    QLineEdit* e_acsop3;
    QLineEdit* e_raktar;
    QComboBox* cb_sorrend1;
    QComboBox* cb_sorrend2;
    QCheckBox* cb_reszletes;
    QComboBox* rg_ar;
    QListWidget* clb_keszlet;
    QCheckBox* cb_szrend;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_keszlet; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;

  private:
    void buildFilters();
    Tqrrkeszlista* layout_;
};

}  // namespace zerib::reports
