/*
 * Runs the sales report form: it takes a period and a warehouse, has the figures calculated and
 * feeds the result to the print layout. BuildResult checks the filter, lets run_ calculate while
 * the progress bar follows, then opens q_sales on the statement run_ supplies. BeforeOutput hands
 * that statement on to q_layout, the query the layout was built on, so q_sales must have its
 * statement by then.
 */
#include "reports/ui/salesfm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include <cstdio>

#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qrsales.h"

namespace zerib::reports {

Tsalesfm::Tsalesfm(core::Td& td)
    : ReportForm(td, "salesfm", kSalesCaption),
      q_sales(td.db1, "q_sales"),
      run_(td),
      q_layout(td.db1, "q_layout") {
    e_datumtol = AddDateEdit("e_datumtol", " Időszak kezdete :");
    e_datumig = AddDateEdit("e_datumig", " Időszak vége :");
    e_raktar = AddCodeEdit("e_raktar", " Raktár:", "SZ_RAKTAR", 3, false,
                           [this](QLineEdit* edit) { pickWarehouse(edit); });
    e_raktar->setMaxLength(3);
    e_raktarnev = Builder().edit("e_raktarnev");
    e_raktarnev->setReadOnly(true);
    Builder().row("l_raktarnev", "", e_raktarnev);
    g_sales = Builder().make<QProgressBar>("g_sales");
    Builder().column()->addWidget(g_sales);
    qrsales_ = &KeepLayout<Tqrsales>(td, q_layout);
    q_layout.SQL().Assign({kSales_q_noRows});
}

Tsalesfm::~Tsalesfm() = default;

void Tsalesfm::FormShow() {
    ReportForm::FormShow();
    const auto today = Today ? Today()
                             : std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(
                                   std::chrono::system_clock::now())};
    char text[11];
    std::snprintf(text, sizeof text, "%04d.%02u.%02u", static_cast<int>(today.year()),
                  static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day()));
    // The first eight characters are the year and month with their dots, so "2024.05.17" gives
    // "2024.05." and the start becomes "2024.05.01". Dates already entered survive another
    // showing.
    if (e_datumtol->text().isEmpty()) e_datumtol->setText(ui::qs(std::string(text, 8) + "01"));
    if (e_datumig->text().isEmpty()) e_datumig->setText(ui::qs(text));
    g_sales->setVisible(false);
}

SalesFilter Tsalesfm::Filter() const {
    return {ui::utf8(e_datumtol->text()), ui::utf8(e_datumig->text()), ui::utf8(e_raktar->text())};
}

// Every run computes anew: the same filters never reuse the last result.
ReportRunValues Tsalesfm::CurrentValues() const {
    ReportRunValues values = ReportForm::CurrentValues();
    // runs_ is mutable so that this const method can advance it; two successive calls differ even
    // with no run between them.
    values.Filters["run"] = std::to_string(++runs_);
    return values;
}

void Tsalesfm::BuildResult() {
    const SalesFilter filter = Filter();
    const std::string message = SalesCheckMessage(td_, filter);
    if (!message.empty()) {
        core::showUserMessage(message);
        // Leaving here keeps the progress bar and the rows of q_sales as they were.
        throw SilentAbort();
    }
    g_sales->setValue(0);
    g_sales->setVisible(true);
    run_.Run(filter, [this](int done, int total) {
        // The maximum goes first because QProgressBar ignores a value outside its range.
        g_sales->setMaximum(total);
        g_sales->setValue(done);
        QCoreApplication::processEvents();
    });
    q_sales.Close();
    q_sales.SQL().Assign(run_.ResultSql());
    q_sales.Open();
}

report::Report& Tsalesfm::CurrentLayout() {
    return *qrsales_;
}

void Tsalesfm::BeforeOutput(report::Report&) {
    HandStatementTo(q_sales, q_layout);
    qrsales_->SetPeriod(ui::utf8(e_datumtol->text()), ui::utf8(e_datumig->text()));
}

void Tsalesfm::pickWarehouse(QLineEdit* edit) {
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {}, ui::utf8(edit->text()), false, "", "KOD"))
        return;
    edit->setText(ui::qs(core::PickedValue(td_)));
    // The name changes only when the picker also supplies a row; the code is set either way.
    if (db::Dataset* row = core::PickedRow(td_))
        e_raktarnev->setText(ui::qs(row->FieldByName("NEV").AsString()));
}

}  // namespace zerib::reports
