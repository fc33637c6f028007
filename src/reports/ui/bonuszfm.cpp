/*
 * Produces the bonus report of one month, for the customer and export folder given. FormCreate
 * connects the buttons, and each showing proposes a month and makes the run forget its earlier
 * state. A click on print or preview passes the settings to the run, then loads its statement and
 * per-customer offsets into a layout that is created once and reused. The layout is filled only
 * when the run has returned customers.
 */
#include "reports/ui/bonuszfm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

#include <exception>
#include <filesystem>
#include <string>

#include "core/apphooks.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qr_bonusz.h"

namespace zerib::reports {

TBonuszFm::TBonuszFm(core::Td& td)
    : ui::Form("BonuszFm"), Today(text::today), td_(td), run_(std::make_unique<BonuszRun>(td)) {
    setCaption(kBonuszCaption);
    ui::FormBuilder build(*this);
    e_hova = build.edit("e_hova");
    e_hova->setText(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                    QChar('/'));
    b_sd = build.button("b_sd", "?");
    build.row("Label1", " Export helye:", build.inLine("p_hova", {e_hova, b_sd}));
    e_ho = build.edit("e_ho");
    e_ho->setMaxLength(7);
    e_ho->setMaximumWidth(90);
    build.row("Label2", " Hónap:", e_ho);
    e_ugyfelkod = build.edit("e_ugyfelkod");
    e_ugyfelkod->setMaxLength(15);
    e_ugyfelkod->setMaximumWidth(130);
    B_ugyfel = build.button("B_ugyfel", "...?");
    build.row("Label3", " Ügyfél:", build.inLine("p_ugyfel", {e_ugyfelkod, B_ugyfel}));
    B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    B_MEGNEZ = build.button("B_MEGNEZ", "&Képernyőre");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({B_NYOMTAT, B_MEGNEZ, B_VISSZA});
    Gauge1 = build.make<QProgressBar>("Gauge1");
    build.column()->addWidget(Gauge1);
    setBackButton(B_VISSZA);
}

TBonuszFm::~TBonuszFm() = default;

void TBonuszFm::FormCreate() {
    // Both buttons share one handler, which tells them apart by the sender; anything but B_NYOMTAT
    // leads to the preview.
    for (QPushButton* button : {B_NYOMTAT, B_MEGNEZ})
        ui::onClick(button, [this](QObject* sender) { B_MEGNEZClick(sender); });
    ui::onClick(b_sd, [this](QObject*) { b_sdClick(); });
    ui::onClick(B_ugyfel, [this](QObject*) { B_ugyfelClick(); });
    ui::onClick(B_VISSZA, [this](QObject*) { close(); });
}

void TBonuszFm::FormShow() {
    // Going back fifteen days proposes the previous month up to the 15th and the current one from
    // the 16th: 10 March gives February, 20 March gives March. Calendar arithmetic carries over
    // the year, so 3 January gives December.
    const auto day = std::chrono::sys_days(Today()) - std::chrono::days(15);
    e_ho->setText(ui::qs(text::formatDateTime("yyyy.mm", std::chrono::year_month_day(day))));
    // Every showing settles into a new work table.
    run_->Forget();
}

Tqr_bonusz& TBonuszFm::qr_bonusz() {
    if (!layout_) layout_ = std::make_unique<Tqr_bonusz>(td_);
    return *layout_;
}

void TBonuszFm::b_sdClick() {
    ui::FileDialogOptions options;
    options.filter = "Adatexport|export";
    options.fileName = "Adatexport";
    options.initialFolder = ui::editText(e_hova);
    // A save dialog serves to choose a folder: the file name is discarded and only its parent path
    // is kept, ending in a slash. Choosing /data/out/Adatexport gives "/data/out/".
    if (auto chosen = ui::dialogs().saveFile(options)) {
        std::string folder = std::filesystem::path(chosen->path).parent_path().string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        e_hova->setText(ui::qs(folder));
    }
}

void TBonuszFm::B_ugyfelClick() {
    if (core::PickFromTable(td_, "UGYFEL", {}, ui::editText(e_ugyfelkod), false, "", ""))
        e_ugyfelkod->setText(ui::qs(core::PickedValue(td_)));
}

Tqr_bonusz* TBonuszFm::B_MEGNEZClick(QObject* sender) {
    Gauge1->setValue(0);
    // Set before the run, which reports through it. The maximum goes first, because QProgressBar
    // ignores a value outside its range.
    run_->Progress = [this](int done, int of) {
        Gauge1->setMaximum(of);
        Gauge1->setValue(done);
        if (done % 50 == 0) QCoreApplication::processEvents();
    };
    const BonuszSettings settings{ui::editText(e_ho), ui::editText(e_hova),
                                  ui::editText(e_ugyfelkod)};
    Tqr_bonusz& layout = qr_bonusz();
    // The kept layout's query may still be open on the previous click's rows, so it is closed
    // before the run works again.
    layout.q_lista.Close();
    BonuszResult result;
    // A failed run is reported here and ends in a null result, since Qt does not support
    // exceptions passing through its event loop.
    try {
        result = run_->Run(settings);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return nullptr;
    }
    if (result.NoFolder) {
        core::showUserMessage(kBonuszNoFolder);
        return nullptr;
    }
    if (result.Customers.empty()) {
        core::showUserMessage(kBonuszNothingToPrint);
        return nullptr;
    }
    // The layout outlives the click, so offsets of customers from an earlier run have to go before
    // the new ones are entered.
    layout.Offsets.clear();
    for (const BonuszCustomer& c : result.Customers) layout.Offsets[c.Code] = c.Offsets;
    layout.SetMonth(text::trim(settings.Month));
    layout.q_lista.SQL().Assign(run_->ReportLines());
    layout.q_lista.Open();
    if (sender == B_NYOMTAT)
        layout.printer().print();
    else
        layout.preview().show(true);
    return &layout;
}

}  // namespace zerib::reports
