/*
 * Turns a period and an optional cash desk into a list of daily closings, then prints, previews or
 * exports it. The constructor lays out the controls, FormCreate wires them, and FormShow fills in
 * the default dates. The three output buttons share B_NYOMTATClick, which has closings_ build a
 * table, reads it back through the layout's q_zaro and picks the output by the button pressed. The
 * closings_ object and the lazily made layout_ are kept from one run to the next.
 */
#include "finance/ui/patlagfm.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/patlag.h"
#include "finance/pdat.h"
#include "finance/ppegyenleg.h"
#include "finance/pzar.h"
#include "finance/ui/qr_patlag.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

std::string trimmed(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

}  // namespace

TPatlagFm::TPatlagFm(core::Td& td) : ui::Form("PatlagFm"), Today(text::today), td_(td) {
    setCaption(kPatlagCaption);
    ui::FormBuilder build(*this);
    E_TOL = build.edit("E_TOL");
    E_IG = build.edit("E_IG");
    for (QLineEdit* date : {E_TOL, E_IG}) {
        date->setMaxLength(10);
        date->setMaximumWidth(140);
    }
    build.row("Label1", " Időszak ( tól - ig ) :", build.inLine("p_idoszak", {E_TOL, E_IG}));
    E_PENZTAR = build.edit("E_PENZTAR");
    E_PENZTAR->setMaxLength(7);
    E_PENZTAR->setMaximumWidth(100);
    B_penztar = build.button("B_penztar", "...?");
    build.row("Label2", " Pénztár", build.inLine("p_penztar", {E_PENZTAR, B_penztar}));
    Gauge1 = build.make<QProgressBar>("Gauge1");
    build.column()->addWidget(Gauge1);
    B_KEPERNYO = build.button("B_KEPERNYO", "&Képernyőre");
    B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    B_LETAROL = build.button("B_LETAROL", "Letárol");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({B_KEPERNYO, B_NYOMTAT, B_LETAROL, B_VISSZA});
    setBackButton(B_VISSZA);
    closings_ = std::make_unique<DailyClosings>(FinanceModuleOf(td));
}

// Defaulted here because the header only forward-declares DailyClosings and Tqr_patlag, and
// unique_ptr needs the complete types to delete them.
TPatlagFm::~TPatlagFm() = default;

void TPatlagFm::FormCreate() {
    for (QLineEdit* edit : {E_TOL, E_IG})
        ui::onDblClick(edit, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
    for (QPushButton* button : {B_KEPERNYO, B_NYOMTAT, B_LETAROL})
        ui::onClick(button, [this](QObject* sender) { B_NYOMTATClick(sender); });
    ui::onClick(B_penztar, [this](QObject*) { B_penztarClick(); });
    ui::onClick(B_VISSZA, [this](QObject*) { close(); });
}

void TPatlagFm::FormShow() {
    const PatlagPeriod period = DefaultAveragePeriod(text::formatDateTime("yyyy.mm.dd", Today()));
    E_TOL->setText(ui::qs(period.From));
    E_IG->setText(ui::qs(period.To));
    qr_patlag();
}

void TPatlagFm::FormActivate() {
    // The builder lives as long as the form, so it is told to forget at activation. The dates are
    // set in FormShow instead and are not touched here.
    closings_->Forget();
    Gauge1->setValue(0);
}

Tqr_patlag& TPatlagFm::qr_patlag() {
    if (!layout_) layout_ = std::make_unique<Tqr_patlag>(td_);
    return *layout_;
}

void TPatlagFm::B_penztarClick() {
    // The pick offers only the desks the user may work with, as the cash entry does.
    if (!core::PickFromTable(td_, "SZ_PENZTAR", ClosableDeskFilter(td_), "", false, "", "KOD"))
        return;
    // Without a desk from ClosableDesk the field keeps the code it had.
    if (const std::optional<CashDesk> desk = ClosableDesk(td_, core::PickedValue(td_)))
        E_PENZTAR->setText(ui::qs(desk->Kod));
}

Tqr_patlag* TPatlagFm::B_NYOMTATClick(QObject* sender) {
    Gauge1->setValue(0);
    // The fields are read once, so the heading further down names the same period and desk that
    // Build was given.
    const AverageRun run{trimmed(E_TOL), trimmed(E_IG), trimmed(E_PENZTAR)};
    Tqr_patlag& layout = qr_patlag();
    // The layout is reused, so its query may still be open on the previous run's rows when the new
    // build starts.
    layout.q_zaro.Close();
    std::optional<ui::LoopProgress> loop;
    const AverageOutcome out = closings_->Build(run, [&](int, int total) {
        // The total is known only inside the callback, so the progress object is made on the first
        // step. If Build makes no step, the gauge stays at 0.
        if (!loop) loop.emplace(Gauge1, total);
        loop->step();
    });
    // This exit comes before out.Table is used to form the query.
    if (out.NoRight) {
        core::showUserMessage(kCashBookNoRightText);
        return nullptr;
    }
    layout.SetHeading(AverageHeading(run.From, run.To, run.Desk));
    layout.q_zaro.SQL().Assign({DailyClosings::ReadBackSql(out.Table)});
    layout.q_zaro.Open();
    if (layout.q_zaro.IsEmpty()) {
        core::showUserMessage(kNothingToPrintMessage);
        return nullptr;
    }
    if (sender == B_NYOMTAT) {
        layout.printer().print();
    } else if (sender == B_KEPERNYO) {
        // Senders other than the two compared here, B_LETAROL among them, reach the export branch.
        layout.preview().show(true);
    } else {
        std::string saved;
        core::ExportDataSet(layout.q_zaro, "", true, true, false, saved);
    }
    return &layout;
}

}  // namespace zerib::finance
