/*
 * Closes a cash desk for the date on the form and shows the closing list, or shows the list of an
 * earlier closing again. ChooseDesk fills desk_ and state_, which both handlers depend on: closing
 * passes them to CloseCashDesk, and a reprint uses the desk to look up the closing's date. Both
 * paths end in showClosingList, which fills the one layout and opens its preview. clearDesk drops
 * the choice at each showing and after a completed closing, so the next closing starts with
 * picking a desk.
 */
#include "finance/ui/pzarfm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "finance/ui/qrppegyenleg2.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "printing/voucherprint.h"

namespace zerib::finance {

namespace {

// Trimmed, so a field holding nothing but spaces counts as empty in the checks below.
std::string textPzarfm(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

}  // namespace

TPzarFm::TPzarFm(core::Td& td) : ui::Form("PzarFm"), td_(td), P_(FinanceModuleOf(td)) {
    setCaption("Pénztár zárás");
    ui::FormBuilder build(*this);
    E_PENZTAR = build.edit("E_PENZTAR");
    // The user cannot type here, so the code shown changes only through ChooseDesk and the
    // clearing calls and stays in step with desk_.
    E_PENZTAR->setReadOnly(true);
    E_PENZTAR->setMaxLength(1);
    E_PENZTAR->setMaximumWidth(40);
    Button1 = build.button("Button1", "...?");
    L_penztarnev = build.label("L_penztarnev", "");
    build.row("Label1", " Pénztár:", build.inLine("p_penztar", {E_PENZTAR, Button1, L_penztarnev}));
    L_IG = build.label("L_IG", "");
    build.row("Label2", " Pénztárzárás dátuma:", L_IG);
    L_egyenleg = build.label("L_egyenleg", "");
    build.row("Label3", " A pénztár egyenlege:", L_egyenleg);
    L_TOL = build.label("L_TOL", "");
    build.row("Label4", " Utóbbi zárás dátuma:", L_TOL);
    CB_kibizonylat = build.make<QCheckBox>("CB_kibizonylat");
    CB_kibizonylat->setText(ui::qs(" Kiadási pénztárbizonylat készítése,hogy a pénztárban"));
    E_FT = build.edit("E_FT");
    E_FT->setMaximumWidth(120);
    build.column()->addWidget(build.inLine(
        "p_kibizonylat", {CB_kibizonylat, E_FT, build.label("Label5", " Forint maradjon.")}));
    CB_AFALISTA = build.make<QCheckBox>("CB_AFALISTA");
    CB_AFALISTA->setText(ui::qs(" ÁFA bontás nyomtatása"));
    build.column()->addWidget(CB_AFALISTA);
    B_ZAR = build.button("B_ZAR", "Zárás");
    B_VISSZA = build.button("B_VISSZA", "Vissza");
    build.buttonBar({B_ZAR, B_VISSZA});
    e_datum = build.edit("e_datum");
    e_datum->setMaxLength(10);
    e_datum->setMaximumWidth(100);
    b_nyomtat = build.button("b_nyomtat", "Nyomtat");
    build.buttonBar({e_datum, build.label("Label6", ". zárás újranyomtatása:"), b_nyomtat}, false)
        ->addStretch();
    // Both boxes are ticked once, at construction, and FormShow leaves them alone, so the user's
    // setting survives closing and reopening the same form object.
    CB_kibizonylat->setChecked(true);
    CB_AFALISTA->setChecked(true);
    setBackButton(B_VISSZA);
}

// Defined here, where the layout, printer and preview types are complete; the header only
// forward-declares them, and their unique_ptr members need the full types for deletion.
TPzarFm::~TPzarFm() = default;

void TPzarFm::FormCreate() {
    ui::onClick(Button1, [this](QObject*) { Button1Click(); });
    ui::onClick(B_ZAR, [this](QObject*) { B_ZARClick(); });
    ui::onClick(b_nyomtat, [this](QObject*) { b_nyomtatClick(); });
    ui::onClick(B_VISSZA, [this](QObject*) { B_VISSZAClick(); });
}

void TPzarFm::FormShow() {
    E_FT->setText("0");
    clearDesk();
    e_datum->clear();
    // The closing date is fixed at this point: ChooseDesk and B_ZARClick read it back from the
    // label, so the balance read and the closing use the same day even if midnight passes while
    // the form is open.
    L_IG->setText(ui::qs(core::TodayText()));
    QR_PPegyenleg2();
}

void TPzarFm::FormClose(ui::CloseAction&) {
    // The layout outlives the closing of the form, so its flag is taken back here; showClosingList
    // sets it again from the check box before each list.
    if (layout_) layout_->VatBand = false;
}

TQR_PPegyenleg2& TPzarFm::QR_PPegyenleg2() {
    if (!layout_) layout_ = std::make_unique<TQR_PPegyenleg2>(P_);
    return *layout_;
}

// Leaves the closing date, the amount to keep and the reprint number as they are; FormShow resets
// those itself.
void TPzarFm::clearDesk() {
    desk_.reset();
    state_ = {};
    E_PENZTAR->clear();
    L_penztarnev->clear();
    L_egyenleg->clear();
    L_TOL->clear();
}

void TPzarFm::Button1Click() {
    if (!core::PickFromTable(td_, "SZ_PENZTAR", ClosableDeskFilter(td_), "", false, "", "KOD"))
        return;
    // The picked code is looked up once more as a closable desk. If the pick is cancelled or the
    // lookup finds nothing, the previously chosen desk stays in force.
    if (const std::optional<CashDesk> desk = ClosableDesk(td_, core::PickedValue(td_)))
        ChooseDesk(*desk);
}

void TPzarFm::ChooseDesk(const CashDesk& desk) {
    desk_ = desk;
    E_PENZTAR->setText(ui::qs(desk.Kod));
    L_penztarnev->setText(ui::qs(desk.Nev));
    state_ = ReadClosingDeskState(P_, desk, ui::utf8(L_IG->text()));
    L_egyenleg->setText(ui::qs(text::formatFloat(kDeskBalanceMask, state_.Balance)));
    L_TOL->setText(ui::qs(state_.LastDate));
    // Offers the desk's last closing for reprinting, so the usual reprint needs no typing.
    e_datum->setText(ui::qs(state_.LastNumber));
}

void TPzarFm::B_ZARClick() {
    const std::string closingDate = ui::utf8(L_IG->text());
    if (!desk_ || textPzarfm(E_PENZTAR).empty()) {
        core::showUserMessage(kChooseDeskMessage);
        return;
    }
    // A copy, because ChooseDesk and clearDesk below overwrite or reset desk_ while the desk is
    // still needed.
    const CashDesk desk = *desk_;
    if (UnclosedCashItems(td_, desk.Kod, closingDate) == 0) core::showUserMessage(kNothingToCloseMessage);
    // Stays unset when no payment voucher is wanted, which the user must confirm; otherwise it
    // holds the checked amount that remains in the desk.
    std::optional<double> keep;
    if (!CB_kibizonylat->isChecked()) {
        if (core::AskChoice(kNoEmptyingQuestion, 0, {"Igen", "Nem"}) != 0) return;
    } else {
        // The amount is checked against the balance read when the desk was chosen, the same state_
        // that CloseCashDesk receives. A rejected amount ends the attempt before anything is
        // closed.
        const KeepAmountCheck check = CheckKeepAmount(textPzarfm(E_FT), state_.Balance);
        if (!check.Keep) {
            core::showUserMessage(check.Message);
            return;
        }
        keep = check.Keep;
    }
    if (core::AskChoice(kStartClosingQuestion, 0, {"Igen", "Nem"}) != 0) return;
    std::string refusal;
    const std::optional<ClosingResult> result =
        CloseCashDesk(P_, desk, closingDate, state_, keep, &refusal);
    // A failure with a refusal text is shown and the desk is read again, so a retry works from a
    // fresh balance; a failure without text just ends the attempt.
    if (!result) {
        if (!refusal.empty()) {
            core::showUserMessage(refusal);
            // The desk as it is now: its balance and last closing read again.
            ChooseDesk(desk);
        }
        return;
    }
    // An empty number means there is no payment voucher to print, so the question is skipped.
    // Answer 0 is the first choice, "Igen".
    if (!result->PaymentNumber.empty() &&
        core::AskChoice(kPrintPaymentQuestion, 0, {"Igen", "Nem"}) == 0)
        printing::PrintCashVoucher(td_, std::string(kCashPayment), result->PaymentNumber, desk.Kod,
                                   false);
    // Emptied before the list appears: desk_ is still set until clearDesk, and the empty field is
    // what makes both button handlers turn away in the meantime.
    E_PENZTAR->clear();
    showClosingList(desk, result->Number, closingDate);
    clearDesk();
}

void TPzarFm::b_nyomtatClick() {
    if (!desk_ || textPzarfm(E_PENZTAR).empty() || textPzarfm(e_datum).empty()) {
        core::showUserMessage(kReprintNeedsMessage);
        return;
    }
    const int number = ReprintNumber(textPzarfm(e_datum));
    std::string refusal;
    // A number of 0 or less skips the lookup; refusal then stays empty and the user gets the
    // general "no such closing" message. A lookup that does set a refusal has that text shown
    // instead.
    const std::optional<std::string> date =
        number > 0 ? ClosingDate(td_, desk_->Kod, number, &refusal) : std::nullopt;
    if (!date) {
        core::showUserMessage(refusal.empty() ? std::string(kNoSuchClosingMessage) : refusal);
        return;
    }
    showClosingList(*desk_, number, *date);
}

void TPzarFm::B_VISSZAClick() {
    close();
}

void TPzarFm::showClosingList(const CashDesk& desk, int number, const std::string& date) {
    TQR_PPegyenleg2& layout = QR_PPegyenleg2();
    layout.VatBand = CB_AFALISTA->isChecked();
    // Set before SetClosing on every call, since the layout is reused: with the box unticked, an
    // empty value replaces the VAT totals of the previous list.
    layout.Vat = layout.VatBand ? ClosingVatTotals(td_, desk.Kod, number, date) : ClosingVat{};
    if (const std::string refusal = layout.SetClosing(desk, number, date); !refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    if (layout.q_penzugy.IsEmpty()) {
        core::showUserMessage(kNothingToPrintMessage);
        return;
    }
    // Both are created once and bound to the same layout, which the form keeps for its whole life.
    // The printer comes first because the preview takes a reference to it, and a refused or empty
    // list creates neither.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(layout);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(layout, *printer_);
    preview_->show(true);
}

}  // namespace zerib::finance
