#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "reports/iocert.h"
#include "reports/ui/eveseladasfm.h"

class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zerib::reports {

// "Időszakokra osztott cikkelemes értékesítés": the period-split filters, the per-article
// result in a grid ordered by code or by name, the run's log, the store through the generic
// export, and the filter settings in parameter files named by the form's caption.
class Tiocertfm : public ui::Form, public PeriodSplitFilters {
    Q_OBJECT
  public:
    explicit Tiocertfm(core::Td& td);
    ~Tiocertfm() override;

    // The run of the screen and store actions; the sender tells whether to store.
    void sb_previewClick(QObject* sender);
    const IocertRun& Run() const { return *run_; }

    db::Query q_eredmeny;
    QMenuBar* almenu;
    ui::RadioGroup* rg_sorrend;
    ui::RadioGroup* rg_reszlet;  // kept for the layout's sake; not used
    QPushButton* sb_preview;
    QPushButton* sb_tarolas;
    QProgressBar* Gauge1;
    QPlainTextEdit* Memo2;
    ui::DBGrid* DBGrid1;

  protected:
    void FormShow() override;

  private:
    core::Td& td_;
    std::unique_ptr<IocertRun> run_;
    ui::DataSource ds_eredmeny;
};

}  // namespace zerib::reports
