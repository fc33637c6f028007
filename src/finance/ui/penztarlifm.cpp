/*
 * Lists the cash vouchers of one desk, filtered by period, cashier, customer and voucher ranges,
 * for printing, preview or export. FormShow opens Q_penztar with the desks on offer and fills the
 * combo from it. That query stays open until the form closes, because B_NYOMTATClick looks up the
 * chosen desk's details in it. The handler then sets the headings, opens the layout's q_penzugy
 * and lets the sender decide the output.
 */
#include "finance/ui/penztarlifm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/ppegyenleg.h"
#include "finance/pzar.h"
#include "finance/ui/qr_penztarli.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

QLineEdit* sizedEdit(ui::FormBuilder& build, const char* name, int length) {
    QLineEdit* edit = build.edit(name);
    edit->setMaxLength(length);
    // Each character is given 14 pixels, so a 3-character cashier code gets 42 and a 10-character
    // date 140.
    edit->setMaximumWidth(length * 14);
    return edit;
}

}  // namespace

TpenztarliFm::TpenztarliFm(core::Td& td)
    : ui::Form("penztarliFm"), Q_penztar(td.db1, "Q_penztar"), td_(td) {
    setCaption(kPenztarliCaption);
    ui::FormBuilder build(*this);
    E_TOL = sizedEdit(build, "E_TOL", 10);
    E_IG = sizedEdit(build, "E_IG", 10);
    build.row("Label1", " Időszak ( tól - ig ) :", build.inLine("p_idoszak", {E_TOL, E_IG}));
    DBLCB_penztar = build.make<QComboBox>("DBLCB_penztar");
    DBLCB_penztar->setMinimumWidth(260);
    build.row("Label2", " Pénztár", DBLCB_penztar);
    E_PENZTAROS = sizedEdit(build, "E_PENZTAROS", 3);
    build.row("Label3", " Pénztáros", E_PENZTAROS);
    E_UGYFELKOD = sizedEdit(build, "E_UGYFELKOD", 7);
    B_ugyfel = build.button("B_ugyfel", "...?");
    build.row("Label4", " Ügyfél :", build.inLine("p_ugyfel", {E_UGYFELKOD, B_ugyfel}));
    E_BTOL = sizedEdit(build, "E_BTOL", 7);
    E_BIG = sizedEdit(build, "E_BIG", 7);
    build.row("Label5",
              " Bevételi pénztárbizonylat tól-ig:", build.inLine("p_bevetel", {E_BTOL, E_BIG}));
    E_KTOL = sizedEdit(build, "E_KTOL", 7);
    E_KIG = sizedEdit(build, "E_KIG", 7);
    build.row("Label6",
              " Kiadási pénztárbizonylat tól-ig:", build.inLine("p_kiadas", {E_KTOL, E_KIG}));
    l_tilosap = build.label("l_tilosap", kCashBookNoRightText);
    build.column()->addWidget(l_tilosap);
    B_KEPERNYO = build.button("B_KEPERNYO", "&Képernyőre");
    B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    B_TABLA = build.button("B_TABLA", "&Táblázatba");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({B_KEPERNYO, B_NYOMTAT, B_TABLA, B_VISSZA});
    setBackButton(B_VISSZA);
}

// Defaulted here because Tqr_penztarli is incomplete in the header and the unique_ptr must be able
// to delete it.
TpenztarliFm::~TpenztarliFm() = default;

void TpenztarliFm::FormCreate() {
    for (QLineEdit* edit : {E_TOL, E_IG, E_BTOL, E_BIG, E_KTOL, E_KIG})
        ui::onDblClick(edit, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
    // The three buttons share one handler, which tells them apart by comparing the sender.
    for (QPushButton* button : {B_KEPERNYO, B_NYOMTAT, B_TABLA})
        ui::onClick(button, [this](QObject* sender) { B_NYOMTATClick(sender); });
    ui::onClick(B_ugyfel, [this](QObject*) { B_ugyfelClick(); });
    ui::onClick(B_VISSZA, [this](QObject*) {
        // The layout outlives the showing, so its rows are released here. Q_penztar is closed
        // separately in FormClose.
        qr_penztarli().q_penzugy.Close();
        close();
    });
}

void TpenztarliFm::FormShow() {
    OpenOfferedCashDesks(Q_penztar, td_);
    DBLCB_penztar->clear();
    // The codes are emptied along with the combo, so the refill starts both from nothing.
    codes_.clear();
    core::FillComboFromQuery(DBLCB_penztar, Q_penztar, codes_, false, "KOD", false);
    const bool any = DBLCB_penztar->count() > 0;
    // The guard matters: front() on an empty vector is undefined, so the first desk is selected
    // only when the combo has items.
    if (any) ui::selectCode(DBLCB_penztar, codes_.front());
    B_NYOMTAT->setEnabled(any);
    B_KEPERNYO->setEnabled(any);
    // The no-right label is the counterpart of the two buttons above: it shows exactly when they
    // are disabled.
    l_tilosap->setVisible(!any);
    qr_penztarli();
}

void TpenztarliFm::FormClose(ui::CloseAction&) {
    Q_penztar.Close();
}

Tqr_penztarli& TpenztarliFm::qr_penztarli() {
    if (!layout_) layout_ = std::make_unique<Tqr_penztarli>(td_);
    return *layout_;
}

TurnoverFilter TpenztarliFm::ReadFilter() const {
    // The values are matched to the filter by position. They are all texts, so a swapped pair
    // would still compile and would filter on the wrong field.
    return NormalisedTurnoverFilter({ui::editText(E_TOL), ui::editText(E_IG),
                                     ui::editText(E_PENZTAROS), ui::editText(E_UGYFELKOD),
                                     ui::editText(E_BTOL), ui::editText(E_BIG),
                                     ui::editText(E_KTOL), ui::editText(E_KIG)});
}

Tqr_penztarli* TpenztarliFm::B_NYOMTATClick(QObject* sender) {
    const std::string code = ui::currentCode(DBLCB_penztar);
    // Locate also moves Q_penztar to the desk's row, and the field reads below depend on that
    // position. Without a code or a matching row the handler stops with no message.
    if (code.empty() || !Q_penztar.Locate("KOD", code)) return nullptr;
    const CashDesk desk{code, text::trim(Q_penztar.FieldByName("NEV").AsString()),
                        text::trim(Q_penztar.FieldByName("DEVIZANEM").AsString()),
                        text::trim(Q_penztar.FieldByName("MIKORTOL").AsString())};
    // The same normalised filter feeds the heading and the query, so the printed conditions match
    // those the rows were chosen by.
    const TurnoverFilter filter = ReadFilter();
    Tqr_penztarli& layout = qr_penztarli();
    layout.SetRun(caption(), TurnoverHeading(filter, desk.Nev), desk.Devizanem);
    // An empty string means the query was opened; other text is the reason it was not, and is
    // shown to the user as it is.
    if (const std::string why = OpenCashTurnover(layout.q_penzugy, td_, filter, desk);
        !why.empty()) {
        core::showUserMessage(why);
        return nullptr;
    }
    // Tested before the output is chosen, so printing, preview and export alike are skipped when
    // there are no rows.
    if (layout.q_penzugy.IsEmpty()) {
        core::showUserMessage(kNothingToPrintMessage);
        return nullptr;
    }
    if (sender == B_NYOMTAT) {
        layout.printer().print();
    } else if (sender == B_KEPERNYO) {
        // B_TABLA is not compared by name: a sender that is neither of the two tested goes to the
        // export.
        layout.preview().show(true);
    } else {
        std::string saved;
        core::ExportDataSet(layout.q_penzugy, "", true, true, false, saved);
    }
    return &layout;
}

void TpenztarliFm::B_ugyfelClick() {
    // Returning false leaves the customer code already typed in place.
    if (!core::PickFromTable(td_, "UGYFEL", {}, "", false, "", "KOD")) return;
    E_UGYFELKOD->setText(ui::qs(core::PickedValue(td_)));
}

}  // namespace zerib::finance
