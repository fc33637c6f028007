/*
 * Lists the customers or customer groups that bought most in a period. Filter passes the edits on
 * as text, and BuildResult has them checked before it opens the statement. BeforeOutput gives the
 * layout the same statement and the period for its header. The layout has a query of its own,
 * which FormClose closes.
 */
#include "reports/ui/nagyvevofm.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QRadioButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qrnagyvevo.h"

namespace zerib::reports {

Tnagyvevofm::Tnagyvevofm(core::Td& td)
    : ReportForm(td, "nagyvevofm", kNagyvevoCaption), q_nagyvevo(td.db1, "q_nagyvevo") {
    ui::FormBuilder& build = Builder();
    e_datumtol = AddDateEdit("e_datumtol", " Teljesítés kelte (tól-ig): ");
    e_datumig = AddDateEdit("e_datumig", "");
    e_ertek = AddFilterEdit("e_ertek", " Értékhatár:");
    e_ertek->setText("100000");
    e_db = AddFilterEdit("e_db", " Hány ügyfélre kíváncsi:");
    e_db->setText("50");
    rb_ugyfel = build.make<QRadioButton>("rb_ugyfel");
    rb_ugyfel->setText(ui::qs("Ügyfélkódra összesítve"));
    rb_csop = build.make<QRadioButton>("rb_csop");
    rb_csop->setText(ui::qs("Ügyfélcsoportra összesítve"));
    rb_csop->setChecked(true);
    cb_szlev = build.make<QCheckBox>("cb_szlev");
    cb_szlev->setText(ui::qs("Szállítólevelekkel együtt"));
    build.column()->addWidget(build.inLine("p_opciok", {rb_ugyfel, rb_csop, cb_szlev}));
    // The list type is spelled out because radio buttons and a check box have different pointer
    // types, from which a plain braced list could not be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{rb_ugyfel, rb_csop, cb_szlev})
        FilterKeys(control);
    // The list has no filters to clear; the speed buttons speak of the list.
    if (auto* clear = findChild<QAction*>("Feltetelektorlese")) clear->setVisible(false);
    const std::pair<const char*, const char*> hints[] = {{"sb_print", "Lista nyomtatása"},
                                                         {"sb_preview", "Lista képernyőre"}};
    // The buttons are looked up by object name. findChild returns null when none matches, so a
    // renamed button would just go without its hint.
    for (const auto& [name, hint] : hints)
        if (auto* button = findChild<QPushButton*>(name)) button->setToolTip(ui::qs(hint));
    qrnagyvevo_ = &KeepLayout<Tqrnagyvevo>(td);
}

Tnagyvevofm::~Tnagyvevofm() = default;

void Tnagyvevofm::FormShow() {
    ReportForm::FormShow();
    // Only empty edits are filled. The start takes its year from the company setting, not from the
    // calendar: "2024" gives 2024.01.01. The end is today.
    if (e_datumtol->text().isEmpty())
        e_datumtol->setText(ui::qs(td_.CegValue("AKTUALISEV") + ".01.01"));
    if (e_datumig->text().isEmpty()) e_datumig->setText(ui::qs(core::TodayText()));
}

void Tnagyvevofm::FormClose(ui::CloseAction&) {
    qrnagyvevo_->q_nagyvevo.Close();
}

NagyvevoFilter Tnagyvevofm::Filter() const {
    NagyvevoFilter f;
    f.DateFrom = ui::utf8(e_datumtol->text());
    f.DateTo = ui::utf8(e_datumig->text());
    f.Threshold = ui::utf8(e_ertek->text());
    f.RowCount = ui::utf8(e_db->text());
    // The two radio buttons exclude each other, so the state of rb_csop alone tells the grouping.
    f.ByGroup = rb_csop->isChecked();
    f.DeliveryNotes = cb_szlev->isChecked();
    return f;
}

// Every run computes anew: there is no previous result to reuse.
ReportRunValues Tnagyvevofm::CurrentValues() const {
    // Unlike Tforgsebfm, this starts from an empty set without the base class's values. The rising
    // counter alone makes each set differ.
    ReportRunValues values;
    values.Filters["run"] = std::to_string(++runs_);
    return values;
}

void Tnagyvevofm::BuildResult() {
    const NagyvevoFilter filter = Filter();
    // An empty message means the filter passed. Otherwise the text itself picks the edit to focus:
    // the bad-threshold message leads to e_ertek and any other to e_db, so a check on a further
    // field needs its own case here. The abort comes before q_nagyvevo is touched.
    if (const std::string message = NagyvevoCheckMessage(filter); !message.empty()) {
        core::showUserMessage(message);
        (message == kNagyvevoBadThreshold ? e_ertek : e_db)->setFocus();
        throw SilentAbort();
    }
    AssignStockListStatement(q_nagyvevo, NagyvevoStatement(filter));
    q_nagyvevo.Open();
}

report::Report& Tnagyvevofm::CurrentLayout() {
    return *qrnagyvevo_;
}

void Tnagyvevofm::BeforeOutput(report::Report&) {
    HandStatementTo(q_nagyvevo, qrnagyvevo_->q_nagyvevo);
    qrnagyvevo_->header.SetPeriod(ui::utf8(e_datumtol->text()), ui::utf8(e_datumig->text()));
}

}  // namespace zerib::reports
