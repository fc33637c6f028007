/*
 * Settles a consignment warehouse over a period: the warehouse code and two dates become a filter,
 * the figures are computed into a work table, and q_keszlet is left open on that table's rows. The
 * report layout gets the same statement through its own query, while the workbook export reads
 * q_keszlet directly. Both outputs therefore need BuildResult to have filled the table first.
 */
#include "reports/ui/bizoraktfm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/ertjelfm.h"
#include "reports/ui/qrbizorakt.h"

namespace zerib::reports {

Tbizoraktfm::Tbizoraktfm(core::Td& td)
    : ReportForm(td, "bizoraktfm", "Bizományosi raktár elszámoltató lista"),
      q_keszlet(td.db1, "q_keszlet"),
      table_(td, "TMP_", BizoraktTableOptions()) {
    ui::FormBuilder& build = Builder();
    e_raktar = AddCodeEdit("e_raktar", " Raktár:", "SZ_RAKTAR", 3, false, [this](QLineEdit*) {
        if (const auto picked = PickConsignmentWarehouse(td_)) {
            e_raktar->setText(ui::qs(picked->Code));
            e_raktarnev->setText(ui::qs(picked->Name));
        }
    });
    e_raktar->setMaxLength(3);
    ui::onExit(e_raktar, [this](QObject*, QWidget* next) { raktarExit(next); });
    e_raktarnev = build.edit("e_raktarnev");
    e_raktarnev->setReadOnly(true);
    build.row("l_raktarnev", "", e_raktarnev);
    e_datumtol = AddDateEdit("e_datumtol", " Időszak kezdete:");
    e_datumig = AddDateEdit("e_datumig", " Időszak vége:");
    cb_vanar = build.make<QCheckBox>("cb_vanar");
    cb_vanar->setText(ui::qs(" Kérek árakat a listára"));
    cb_vanar->setChecked(true);
    build.column()->addWidget(cb_vanar);
    FilterKeys(cb_vanar);
    Label4 = build.label("Label4", "árukód:");
    build.column()->addWidget(Label4);
    pbar = build.make<QProgressBar>("pbar");
    pbarxls = build.make<QProgressBar>("pbarxls");
    build.column()->addWidget(pbar);
    build.column()->addWidget(pbarxls);
    sb_xls = build.button("sb_xls", "Tárolás XLS-be");
    sb_xls->setToolTip(ui::qs("Tárolás XLS-be"));
    build.column()->addWidget(sb_xls);
    ui::onClick(sb_xls, [this](QObject*) { sb_xlsClick(); });
    layout_ = &KeepLayout<Tqrbizorakt>(td);
}

Tbizoraktfm::~Tbizoraktfm() = default;

void Tbizoraktfm::FormShow() {
    ReportForm::FormShow();
    // Only an empty end date brings in the default period, so dates set earlier survive a new
    // showing. The default then writes both edits, replacing a start date that was typed alone.
    if (ui::trimmedEditText(e_datumig).empty()) {
        const BizoraktFilter period = BizoraktDefaultPeriod(core::TodayText());
        e_datumtol->setText(ui::qs(period.DateFrom));
        e_datumig->setText(ui::qs(period.DateTo));
    }
}

BizoraktFilter Tbizoraktfm::Filter() const {
    return {ui::trimmedEditText(e_raktar), ui::trimmedEditText(e_datumtol),
            ui::trimmedEditText(e_datumig)};
}

ReportRunValues Tbizoraktfm::CurrentValues() const {
    return BizoraktRunValues(Filter());
}

void Tbizoraktfm::raktarExit(QWidget* next) {
    // Moving to the picker button also leaves the edit. Without this test the picker opened below
    // would come up before the button's own.
    if (next == findChild<QPushButton*>("b_e_raktar") || ui::trimmedEditText(e_raktar).empty())
        return;
    // The lookup leaves the warehouse's row in td_.q_szotvan, so the name has to be read before
    // anything else uses that shared query.
    if (core::CodeExists(td_, ui::trimmedEditText(e_raktar), "SZ_RAKTAR", "KOD", true)) {
        e_raktarnev->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
        return;
    }
    if (const auto picked = PickConsignmentWarehouse(td_)) {
        e_raktar->setText(ui::qs(picked->Code));
        e_raktarnev->setText(ui::qs(picked->Name));
    }
}

void Tbizoraktfm::BuildResult() {
    const BizoraktFilter filter = Filter();
    // Thrown before anything is closed, so refused dates leave the previous result as it was.
    if (!BizoraktDatesValid(filter)) throw SilentAbort();
    // The old statement reads the work table of the last run, so it is closed before the table is
    // prepared again.
    q_keszlet.Close();
    table_.Prepare(BizoraktColumns(td_));
    pbar->setValue(0);
    int done = 0;
    ComputeBizorakt(td_, table_, filter, [this, &done](const std::string& article) {
        Label4->setText(ui::qs("árukód: " + article));
        pbar->setValue(++done);
        if (done % 10 == 0) QApplication::processEvents();
    });
    // The number of articles is known only once the computation has ended. The maximum is set
    // before the value because QProgressBar ignores a value beyond its range; 250 articles end at
    // 250 of 250.
    pbar->setMaximum(done);
    pbar->setValue(done);
    q_keszlet.SQL().Clear();
    for (const std::string& line : BizoraktResultLines(table_.Name())) q_keszlet.SQL().Add(line);
    q_keszlet.Open();
}

report::Report& Tbizoraktfm::CurrentLayout() {
    return *layout_;
}

void Tbizoraktfm::BeforeOutput(report::Report&) {
    const BizoraktFilter filter = Filter();
    // CurrentLayout returns this same object, so the typed pointer can be used in place of the
    // base reference passed in.
    layout_->WithPrices = cb_vanar->isChecked();
    layout_->qrl_raktar->caption = "Raktár:" + ui::trimmedEditText(e_raktarnev);
    layout_->DateFrom = filter.DateFrom;
    layout_->DateTo = filter.DateTo;
    HandStatementTo(q_keszlet, layout_->q_keszlet);
}

void Tbizoraktfm::sb_xlsClick() {
    if (!PrepareResult()) return;
    core::ExportDataSetToExcel(q_keszlet, {}, 0, false, true, {});
}

}  // namespace zerib::reports
