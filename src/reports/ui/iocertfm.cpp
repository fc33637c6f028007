/*
 * Lists period-split sales per article in a grid and can store the result. The inherited filters
 * supply the customer condition, the sales types and the extra columns, which sb_previewClick
 * joins with the form's own edits into one filter. The run builds its data from that filter, and
 * q_eredmeny then reads it through the run's result statement. Both buttons and the menu lead to
 * the same method, where the sender decides about storing.
 */
#include "reports/ui/iocertfm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "core/apphooks.h"
#include "core/dat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::reports {

// The caption is handed to the filter base as a function, so it is read when called and the
// constructor body can still set it.
Tiocertfm::Tiocertfm(core::Td& td)
    : ui::Form("iocertfm"),
      // The files carry the caption the form shows when they are written.
      PeriodSplitFilters(td, [this] { return caption(); }),
      q_eredmeny(td.db1, "q_eredmeny"),
      td_(td),
      run_(std::make_unique<IocertRun>(td)) {
    setCaption(kIocertCaption);
    buildMenu(*this, [this](QObject* sender) { sb_previewClick(sender); });
    almenu = menuBar();
    ui::FormBuilder build(*this);
    buildFilters(build, true);
    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend");
    rg_sorrend->setTitle(ui::qs(" Sorrend "));
    rg_sorrend->setItems({"Árukód", "Megnevezés"});
    rg_sorrend->setItemIndex(0);
    rg_reszlet = build.make<ui::RadioGroup>("rg_reszlet");
    rg_reszlet->hide();
    build.column()->addWidget(build.inLine("p_valasztas", {rg_sorrend, rg_bontas, l_biztips}));
    sb_preview = build.button("sb_preview", "Képernyőre");
    sb_preview->setToolTip(ui::qs("Lista képernyőre"));
    sb_tarolas = build.button("sb_tarolas", "Tárolás táblába");
    sb_tarolas->setToolTip(ui::qs("Tárolás táblába"));
    Gauge1 = build.make<QProgressBar>("Gauge1");
    build.column()->addWidget(build.inLine("p_gombok", {sb_preview, sb_tarolas, Gauge1}));
    Memo2 = build.make<QPlainTextEdit>("Memo2");
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(90);
    build.column()->addWidget(Memo2);
    ds_eredmeny.setDataSet(&q_eredmeny);
    DBGrid1 = build.grid("DBGrid1", &ds_eredmeny, {});
    build.column()->addWidget(DBGrid1, 1);
    build.column()->addWidget(m_prm);

    for (QPushButton* b : {sb_preview, sb_tarolas})
        ui::onClick(b, [this](QObject* sender) { sb_previewClick(sender); });
    // Events are handled after each log line, so it shows at once. The progress callback below
    // does so only at every 200th step.
    run_->Log = [this](const std::string& line) {
        Memo2->appendPlainText(ui::qs(line));
        QCoreApplication::processEvents();
    };
    run_->Progress = [this](int done, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(done);
        if (done % 200 == 0) QCoreApplication::processEvents();
    };
}

Tiocertfm::~Tiocertfm() = default;

// The grid stays hidden from here until a run succeeds.
void Tiocertfm::FormShow() {
    Gauge1->hide();
    DBGrid1->hide();
    showFilters();
}

void Tiocertfm::sb_previewClick(QObject* sender) {
    Memo2->clear();
    IocertFilter filter;
    filter.CustomerCondition = conditionForRun();
    filter.DateTo = text::trim(ui::utf8(e_datumig->text()));
    filter.Groups = ui::utf8(e_cikkcsop->text());
    filter.MainGroups = ui::utf8(e_arufocsop->text());
    filter.SelectList = selectList_;
    filter.SalesTypes = types_;
    // The filter carries no start date, only DateTo. The start edit is therefore overwritten with
    // the date the run computes.
    showPeriodStart();
    q_eredmeny.Close();
    try {
        Gauge1->show();
        run_->Build(filter);
        Gauge1->hide();
        // Order and period kind are not part of the filter given to Build. They only shape the
        // statement that reads the result, with order index 0 for the code and 1 for the name.
        q_eredmeny.SQL().Assign({run_->ResultSql(rg_sorrend->itemIndex(), rg_bontas->itemIndex())});
        q_eredmeny.Open();
    } catch (...) {
        // A failure in building or opening ends here. Returning now skips both showing the grid
        // and storing, so nothing is exported from a failed run.
        Gauge1->hide();
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    DBGrid1->show();
    storeIfAsked(sender, q_eredmeny);
}

}  // namespace zerib::reports
