/*
 * Runs the stock turnover report from its filter form. BuildResult gathers the edits through
 * Filter, lets run_ compute, then opens q_forgseb on the statement run_ returns for reading the
 * rows back. BeforeOutput hands that statement to the layout's own query, so it relies on
 * BuildResult having assigned it. The Today member replaces the calendar's date wherever the form
 * needs the current day.
 */
#include "reports/ui/forgsebfm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qrforgseb.h"

namespace zerib::reports {

Tforgsebfm::Tforgsebfm(core::Td& td)
    : ReportForm(td, "forgsebfm", kForgsebCaption), q_forgseb(td.db1, "q_forgseb"), run_(td) {
    ui::FormBuilder& build = Builder();
    e_acsop = AddCodeEdit("e_acsop", " Árucsoport(ok):", "SZ_ACSOP1", 3, true);
    e_arutol = AddCodeEdit("e_arutol", " Árukód (tól-ig):", "ARU", 15, false);
    e_aruig = AddCodeEdit("e_aruig", "", "ARU", 15, false);
    e_datumtol = AddDateEdit("e_datumtol", " Időszak (tól-ig):");
    e_datumig = AddDateEdit("e_datumig", "");
    e_raktar = AddCodeEdit("e_raktar", " Raktár(ak):", "SZ_RAKTAR", 3, true);
    for (QLineEdit* edit : {e_acsop, e_arutol, e_aruig, e_raktar})
        ui::setCharCase(edit, ui::CharCase::Upper);
    cb_nem0 = build.make<QCheckBox>("cb_nem0");
    cb_nem0->setText(ui::qs(" Csak ahol nem nulla"));
    build.row("l_nem0", "", cb_nem0);
    FilterKeys(cb_nem0);
    Gauge1 = build.make<QProgressBar>("Gauge1");
    build.column()->addWidget(Gauge1);
    layout_ = &KeepLayout<Tqrforgseb>(td);
    // The total comes with each call, so the range is set before the value. Handling events at
    // every tenth step keeps the window repainting while the calculation holds the thread.
    run_.Progress = [this](int done, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(done);
        if (done % 10 == 0) QCoreApplication::processEvents();
    };
}

Tforgsebfm::~Tforgsebfm() = default;

std::string Tforgsebfm::today() const {
    return Today.empty() ? core::TodayText() : Today;
}

void Tforgsebfm::FormShow() {
    ReportForm::FormShow();
    const std::string now = today();
    // Only empty edits are filled, so dates already there stay. With "2024.03.15" as today the
    // period becomes 2024.01.01 to 2024.03.15.
    if (e_datumtol->text().isEmpty()) e_datumtol->setText(ui::qs(now.substr(0, 4) + ".01.01"));
    if (e_datumig->text().isEmpty()) e_datumig->setText(ui::qs(now));
    Gauge1->setVisible(false);
}

ForgsebFilter Tforgsebfm::Filter() const {
    ForgsebFilter f;
    f.Groups = ui::trimmedEditText(e_acsop);
    f.ArticleFrom = ui::trimmedEditText(e_arutol);
    f.ArticleTo = ui::trimmedEditText(e_aruig);
    f.DateFrom = ui::trimmedEditText(e_datumtol);
    f.DateTo = ui::trimmedEditText(e_datumig);
    f.Warehouses = ui::trimmedEditText(e_raktar);
    f.NonZeroOnly = cb_nem0->isChecked();
    f.Today = today();
    return f;
}

// The stock moves between runs: the same filters never reuse the last result.
ReportRunValues Tforgsebfm::CurrentValues() const {
    ReportRunValues values = ReportForm::CurrentValues();
    // The counter is mutable because this method is const. Successive calls give "1", "2", "3", so
    // no two sets of values are equal.
    values.Filters["run"] = std::to_string(++runs_);
    return values;
}

void Tforgsebfm::BuildResult() {
    const ForgsebFilter filter = Filter();
    // Both dates are checked before the old result is closed, so a bad one leaves q_forgseb
    // untouched. The focus goes to the first bad edit and SilentAbort ends the run.
    for (QLineEdit* edit : {e_datumtol, e_datumig})
        if (!core::IsValidDateText(ui::trimmedEditText(edit), true)) {
            edit->setFocus();
            throw SilentAbort();
        }
    q_forgseb.Close();
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    run_.Run(filter);
    q_forgseb.SQL().Assign({run_.ReadBackSql()});
    q_forgseb.Open();
}

report::Report& Tforgsebfm::CurrentLayout() {
    return *layout_;
}

void Tforgsebfm::BeforeOutput(report::Report&) {
    HandStatementTo(q_forgseb, layout_->q_forgseb);
    layout_->header.SetPeriod(ui::trimmedEditText(e_datumtol), ui::trimmedEditText(e_datumig));
}

}  // namespace zerib::reports
