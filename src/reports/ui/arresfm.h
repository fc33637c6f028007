#pragma once

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "reports/arres.h"
#include "reports/ui/reportfm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

namespace zerib::ui {
class RadioGroup;
}

namespace zerib::reports {

class Tqrarres;

// "Árrés elemzés": the margin of the working year's sales lines by customer, document or
// article, with the statements it sends shown as they go.
class Tarresfm : public ReportForm {
    Q_OBJECT
  public:
    explicit Tarresfm(core::Td& td);
    ~Tarresfm() override;

    ArresFilter Filter() const;
    Tqrarres& qrarres() { return *layout_; }
    const ArresRun& Run() const { return run_; }

    // What the condition dialogs answered: the customer condition becomes the list of the
    // customers it selects; the article condition is kept as it is.
    void SetCustomerCondition(const std::string& where, const std::string& columns);
    void SetArticleCondition(const std::string& where, const std::string& columns);

    // Today as "yyyy.mm.dd"; empty: the calendar's.
    std::string Today;

    db::Query q_arres;
    db::Query q_tarolas;
    QLineEdit *e_raktar, *e_datumtol, *e_datumig, *e_sokugyfel, *e_sokaru, *e_csoport1;
    QLabel *l_uplusmezok, *l_aplusmezok, *l_biztips;
    QCheckBox* cb_keszletes;
    ui::RadioGroup *rg_sorrend1, *rg_sorrend2, *rg_reszlet;
    QPlainTextEdit* Memo1;
    QProgressBar* Gauge1;

  protected:
    void FormShow() override;
    ReportRunValues CurrentValues() const override;
    void BuildResult() override;
    db::Query& ResultRows() override { return q_tarolas; }
    report::Report& CurrentLayout() override;
    void BeforeOutput(report::Report& layout) override;
    void StoreResult() override;
    // The groups and the extra columns stay.
    void ClearFilters() override;

  private:
    QLineEdit* conditionEdit(const std::string& name, const std::string& caption, QLabel*& columns,
                             void (Tarresfm::*ask)());
    void askCustomers();
    void askArticles();

    ArresRun run_;
    Tqrarres* layout_;
    std::string customerCodes_, articleWhere_, customerColumns_, articleColumns_;
    bool customerFiltered_ = false;
};

}  // namespace zerib::reports
