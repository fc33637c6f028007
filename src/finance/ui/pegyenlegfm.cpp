/*
 * Builds a financial balance for one date and shows or prints it. The date field steers the form:
 * each change goes through E_DATUMChange, which offers the detail checkbox only for a forecast
 * day. B_MEGNEZClick passes the date, the checkbox and today's date to balance_, then reads the
 * resulting table back through the layout's q_egyenleg. The Today function supplies the current
 * day throughout, so replacing it changes both the default date and the forecast test.
 */
#include "finance/ui/pegyenlegfm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include "core/dat.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
#include "finance/pegyenleg.h"
#include "finance/pzar.h"
#include "finance/ui/qr_pegyenleg.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

TPegyenlegFm::TPegyenlegFm(core::Td& td) : ui::Form("PegyenlegFm"), Today(text::today), td_(td) {
    setCaption(kPegyenlegCaption);
    ui::FormBuilder build(*this);
    E_DATUM = build.edit("E_DATUM");
    E_DATUM->setMaxLength(10);
    E_DATUM->setMaximumWidth(140);
    build.row("Label1", " Dátum:", E_DATUM);
    CB_reszletes = build.make<QCheckBox>("CB_reszletes");
    CB_reszletes->setText(ui::qs(" Részletes lista előrejelzés esetén :"));
    CB_reszletes->setLayoutDirection(Qt::RightToLeft);
    build.column()->addWidget(CB_reszletes);
    PB1 = build.make<QProgressBar>("PB1");
    build.column()->addWidget(PB1);
    B_MEGNEZ = build.button("B_MEGNEZ", "&Képernyőre");
    B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({B_MEGNEZ, B_NYOMTAT, B_VISSZA});
    setBackButton(B_VISSZA);
    balance_ = std::make_unique<FinancialBalance>(FinanceModuleOf(td));
}

TPegyenlegFm::~TPegyenlegFm() = default;

void TPegyenlegFm::FormCreate() {
    E_DATUM->setText(ui::qs(todayText()));
    // The change signal is connected only on the next line, so the checkbox's first state is set
    // by this direct call.
    E_DATUMChange();
    // textChanged also fires when the text is set by code, so a date picked by double click
    // updates the checkbox as a typed one does.
    connect(E_DATUM, &QLineEdit::textChanged, this, [this] { E_DATUMChange(); });
    ui::onDblClick(E_DATUM, [this](QObject*) { E_DATUM->setText(ui::qs(core::PickDate(""))); });
    ui::onClick(B_MEGNEZ, [this](QObject*) { B_MEGNEZClick(false); });
    ui::onClick(B_NYOMTAT, [this](QObject*) { B_MEGNEZClick(true); });
    ui::onClick(B_VISSZA, [this](QObject*) { close(); });
}

void TPegyenlegFm::FormShow() {
    PB1->setValue(0);
    // The builder outlives a single showing, so it is told to forget before the form is used
    // again. The date is left as it was.
    balance_->Forget();
    QR_pegyenleg();
}

std::string TPegyenlegFm::todayText() const {
    return text::formatDateTime("yyyy.mm.dd", Today());
}

void TPegyenlegFm::E_DATUMChange() {
    const bool forecast = PegyenlegForecastDay(ui::utf8(E_DATUM->text()), todayText());
    // The tick is removed before hiding, because B_MEGNEZClick reads isChecked whether or not the
    // box is visible. A hidden tick would otherwise still ask for details.
    if (!forecast) CB_reszletes->setChecked(false);
    CB_reszletes->setVisible(forecast);
}

TQR_pegyenleg& TPegyenlegFm::QR_pegyenleg() {
    if (!layout_) layout_ = std::make_unique<TQR_pegyenleg>(td_);
    return *layout_;
}

TQR_pegyenleg* TPegyenlegFm::B_MEGNEZClick(bool Print) {
    TQR_pegyenleg& layout = QR_pegyenleg();
    // The layout is kept between runs, so its query is closed before the new build and reopened
    // with new SQL afterwards.
    layout.q_egyenleg.Close();
    std::optional<ui::LoopProgress> loop;
    const BalanceOutcome out = balance_->Build(
        {ui::utf8(E_DATUM->text()), CB_reszletes->isChecked(), todayText()}, [&](int, int total) {
            // The bar needs the total, which arrives with the first callback, so the progress
            // object is created there and reused for later steps.
            if (!loop) loop.emplace(PB1, total);
            loop->step();
        });
    // A refused date ends the run before out.Table is read.
    if (out.BadDate) {
        core::showUserMessage(kPegyenlegBadDate);
        return nullptr;
    }
    layout.q_egyenleg.SQL().Assign({FinancialBalance::ReadBackSql(out.Table)});
    layout.q_egyenleg.Open();
    if (layout.q_egyenleg.IsEmpty()) {
        core::showUserMessage(kNothingToPrintMessage);
        return nullptr;
    }
    if (Print)
        layout.printer().print();
    else
        layout.preview().show(true);
    return &layout;
}

}  // namespace zerib::finance
