/*
 * Computes the agents' premium for a period and prints, previews or stores the result. The four
 * output buttons share one handler, which computes into a work table first and looks at the sender
 * only afterwards to choose the output. The work table lasts for one showing of the form and is
 * prepared again by each run; the report layout is made on first use and then kept.
 */
#include "reports/ui/premiumfm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <string>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qr_premium.h"

namespace zerib::reports {

TPremiumFm::TPremiumFm(core::Td& td)
    : ui::Form("PremiumFm"),
      Today(core::TodayText),
      q_bizonylatok(td.db1, "q_bizonylatok"),
      td_(td) {
    setCaption(kPremiumTitle);
    ui::FormBuilder build(*this);
    E_TOL = build.edit("E_TOL");
    E_TOL->setMaxLength(10);
    E_IG = build.edit("E_IG");
    E_IG->setMaxLength(10);
    build.row("Label1", " Számla teljesítés kelte:", build.inLine("p_datum", {E_TOL, E_IG}));
    E_UGYNOKOK = build.edit("E_UGYNOKOK");
    // The code table is recorded on the edit, as the picker call in FormCreate names no table.
    ui::setHint(E_UGYNOKOK, "SZ_UGYNOK", false);
    ui::setTag(E_UGYNOKOK, 3);
    B_UGYNOK = build.button("B_UGYNOK", "...?");
    build.row("Label2", " Kiemelt ügynökök", build.inLine("p_ugynok", {E_UGYNOKOK, B_UGYNOK}));
    cb_reszletes = build.make<QCheckBox>("cb_reszletes");
    cb_reszletes->setText(ui::qs("Részletes lista"));
    cb_reszletes->setChecked(true);
    build.column()->addWidget(cb_reszletes);
    B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    B_MEGNEZ = build.button("B_MEGNEZ", "&Képernyőre");
    B_letarol = build.button("B_letarol", "&Letárol");
    B_bizonylatok = build.button("B_bizonylatok", "&Bizonylatok letárolása");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({B_NYOMTAT, B_MEGNEZ, B_letarol, B_bizonylatok, B_VISSZA});
    Gauge1 = build.make<QProgressBar>("Gauge1");
    build.column()->addWidget(Gauge1);
    setBackButton(B_VISSZA);
}

TPremiumFm::~TPremiumFm() = default;

void TPremiumFm::FormCreate() {
    // The handler receives the clicked button as sender, the one thing that tells the four outputs
    // apart.
    for (QPushButton* button : {B_NYOMTAT, B_MEGNEZ, B_letarol, B_bizonylatok})
        ui::onClick(button, [this](QObject* sender) { B_MEGNEZClick(sender); });
    for (QLineEdit* date : {E_TOL, E_IG})
        ui::onDblClick(date, [date](QObject*) {
            date->setText(ui::qs(core::PickDate(ui::utf8(date->text()))));
        });
    ui::onClick(B_UGYNOK,
                [this](QObject*) { core::PickCodeIntoEdit(td_, E_UGYNOKOK, true, false); });
    ui::onClick(B_VISSZA, [this](QObject*) { close(); });
}

void TPremiumFm::FormShow() {
    const std::string today = Today();
    // The first four characters are the year: 2024.05.17 gives a period from 2024.01.01 to
    // 2024.05.17.
    E_TOL->setText(ui::qs(today.substr(0, 4) + ".01.01"));
    E_IG->setText(ui::qs(today));
    // Every showing runs into a table of its own.
    table_.reset();
}

PremiumFilter TPremiumFm::Filter() const {
    return {ui::trimmedEditText(E_TOL), ui::trimmedEditText(E_IG), ui::trimmedEditText(E_UGYNOKOK),
            cb_reszletes->isChecked(), Today()};
}

// Builds the layout when first asked for and returns the same one afterwards, so its query and
// heading must be set anew for each run.
TQR_premium& TPremiumFm::qr_premium() {
    if (!layout_) layout_ = std::make_unique<TQR_premium>(td_);
    return *layout_;
}

void TPremiumFm::B_MEGNEZClick(QObject* sender) {
    const PremiumFilter filter = Filter();
    Gauge1->setValue(0);
    TQR_premium& layout = qr_premium();
    // Both queries may still be open on the work table from the previous run, so they are closed
    // before Prepare sets the table up again.
    layout.q_lista.Close();
    q_bizonylatok.Close();
    if (!table_) table_ = std::make_unique<core::ReportWorkTable>(td_);
    table_->Prepare(PremiumColumns(td_));
    ComputePremium(td_, *table_, filter, [this](int done, int of) {
        // The total arrives with each progress call, so the maximum is set before the value.
        // Events are processed at every 50th step, such as 50 or 100, so the window keeps
        // repainting during the long computation.
        Gauge1->setMaximum(of);
        Gauge1->setValue(done);
        if (done % 50 == 0) QCoreApplication::processEvents();
    });
    layout.SetHeading(PremiumPeriodText(filter), filter.Agents, filter.Detailed);
    layout.q_lista.SQL().Assign(PremiumResultLines(*table_, false));
    std::string saved;
    // Storing the documents uses the other variant of the result statement and its own query, then
    // returns, so the report list is not opened at all.
    if (sender == B_bizonylatok) {
        q_bizonylatok.SQL().Assign(PremiumResultLines(*table_, true));
        q_bizonylatok.Open();
        core::ExportDataSet(q_bizonylatok, {}, true, true, true, saved);
        return;
    }
    layout.q_lista.Open();
    // The remaining buttons share the opened list: store it, print it, or, for B_MEGNEZ, show the
    // preview.
    if (sender == B_letarol)
        core::ExportDataSet(layout.q_lista, {}, true, true, true, saved);
    else if (sender == B_NYOMTAT)
        layout.printer().print();
    else
        layout.preview().show(true);
}

}  // namespace zerib::reports
