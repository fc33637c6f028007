/*
 * Collects the details of one advance repayment, has them checked, stores the refund document,
 * reports it and offers it for printing. FormShow copies the fields the opener has set into the
 * controls and works out the refund's document type, which Start needs later. Start freezes the
 * input with refund(), runs the steps that can fail before asking for confirmation, and then
 * stores, reports and prints in that order. The start button carries the state of a showing: it
 * goes off just before storing, and FormShow turns it on again.
 */
#include "elolegvisszafm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/onlineinvoice.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "documents/docprinting.h"
#include "platform/db/errors.h"
#include "platform/text/floatformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::documents {

// The control pointers have no initial value in the class, so each one has to be made here before
// a handler or FormShow can touch it.
Telolegvisszafm::Telolegvisszafm(core::Td& td) : ui::Form("elolegvisszafm"), td_(td) {
    setCaption("Előleg visszafizetése");
    ui::FormBuilder build(*this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a caption in the first column of the current grid line without moving on. The last
    // widget added to a line advances row, so a new field needs exactly one row++.
    const auto line = [&](const char* name, const char* caption) {
        grid->addWidget(build.label(name, caption), row, 0);
    };
    line("Label1", " Bizonylat típusa: ");
    l_tipus = build.label("l_tipus", "");
    l_tipusnev = build.label("l_tipusnev", "");
    grid->addWidget(l_tipus, row, 1);
    grid->addWidget(l_tipusnev, row++, 2, 1, 2);
    line("Label2", " Bizonylat száma: ");
    l_bizonylat = build.label("l_bizonylat", "");
    grid->addWidget(l_bizonylat, row++, 1);
    line("Label3", " Előlegként befizetve: ");
    l_befizetve = build.label("l_befizetve", "");
    grid->addWidget(l_befizetve, row++, 1);
    line("Label4", " Eddig beszámított + visszafizetett előleg:");
    l_beszamitott = build.label("l_beszamitott", "");
    grid->addWidget(l_beszamitott, row++, 1);
    line("Label5", " Visszafizetendő előleg:");
    e_vissza = build.edit("e_vissza");
    grid->addWidget(e_vissza, row++, 1);
    line("Label6", " Fizetési mód:");
    b_fizmod = build.button("b_fizmod", "?");
    e_fizmod = build.edit("e_fizmod");
    // The code can only come from the picker, which keeps it in step with the name shown beside
    // it.
    e_fizmod->setReadOnly(true);
    e_fizmod->setMaxLength(1);
    // The hint holds the same table name that PickPayMode checks the code against, so the two
    // should change together.
    ui::setHint(e_fizmod, "SZ_FIZMOD", false);
    l_fizmodnev = build.label("l_fizmodnev", "");
    grid->addWidget(b_fizmod, row, 1);
    grid->addWidget(e_fizmod, row, 2);
    grid->addWidget(l_fizmodnev, row++, 3);
    line("Label7", " Fizetési határidő:");
    b_datum = build.button("b_datum", "Dátum");
    e_fizhatido = build.edit("e_fizhatido");
    e_fizhatido->setMaxLength(10);
    grid->addWidget(b_datum, row, 1);
    grid->addWidget(e_fizhatido, row++, 2);
    line("Label8", " ÁFÁ-s ? (I/N)");
    l_afas = build.label("l_afas", "");
    grid->addWidget(l_afas, row++, 1);
    build.column()->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    b_megtekint = build.button("b_megtekint", "&Megtekint");
    b_indul = build.button("b_indul", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    for (QPushButton* b : {b_megtekint, b_indul, b_vissza}) buttons->addWidget(b);
    build.column()->addLayout(buttons);
    ui::onClick(b_megtekint, [this](QObject*) { View(); });
    ui::onClick(b_fizmod, [this](QObject*) { PickPayMode(); });
    ui::onClick(b_datum, [this](QObject*) { PickDueDate(); });
    ui::onClick(b_indul, [this](QObject*) { Start(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
}

Telolegvisszafm::~Telolegvisszafm() = default;

// The values are given by position, so their order has to match the members of AdvanceRefund.
// Amount and due date are passed as the text typed; CheckRefund is what yields the amount as a
// number.
AdvanceRefund Telolegvisszafm::refund() const {
    return {AdvanceDocTypeCode,
            AdvanceDocNumber,
            AdvanceVersion,
            AdvanceGross,
            AdvanceOffset,
            AdvanceVatFlag,
            refundType_,
            e_vissza->text().toStdString(),
            e_fizhatido->text().toStdString(),
            e_fizmod->text().toStdString()};
}

void Telolegvisszafm::FormShow() {
    l_tipus->setText(ui::qs(AdvanceDocTypeCode));
    l_bizonylat->setText(ui::qs(AdvanceDocNumber));
    l_afas->setText(ui::qs(AdvanceVatFlag));
    std::string typeName;
    // Kept in a member because refund() needs it when Start runs, while the type's name is only
    // for display.
    refundType_ = RefundTypeOf(td_, AdvanceDocTypeCode, typeName);
    l_tipusnev->setText(ui::qs(typeName));
    l_befizetve->setText(ui::qs(text::formatFloat("###,###,###.##", AdvanceGross)));
    l_beszamitott->setText(ui::qs(text::formatFloat("###,###,###.##", AdvanceOffset)));
    // The proposed amount is worked out from what was paid and what is already used up; the user
    // may overwrite it.
    e_vissza->setText(ui::qs(RefundableText(AdvanceGross, AdvanceOffset)));
    e_fizhatido->setText(ui::qs(core::TodayText()));
    // The form object is reused, so the payment mode of the previous refund would otherwise still
    // be there.
    e_fizmod->clear();
    l_fizmodnev->clear();
    // Only its warnings matter here; the refund asks again when it must be reported.
    int status = 0;
    core::CheckOnlineInvoiceFolders(td_, status);
    // Start leaves the button disabled whether its storing succeeded or failed, and this is the
    // place that enables it again.
    b_indul->setEnabled(true);
}

void Telolegvisszafm::View() {
    // Shows the advance being repaid, in the version handed over; the refund itself has no
    // document until Start stores it.
    PrintDocument(td_, AdvanceDocTypeCode, AdvanceDocNumber, true, AdvanceVersion);
}

void Telolegvisszafm::PickPayMode() {
    // Leaving the picker without a choice keeps both the old code and its name.
    if (!core::PickCodeIntoEdit(td_, e_fizmod, false, false)) return;
    // A successful lookup leaves td_.q_szotvan on the row found, so the name must be read before
    // another lookup moves it.
    if (core::CodeExists(td_, e_fizmod->text().toStdString(), "SZ_FIZMOD", "KOD", false))
        l_fizmodnev->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
}

void Telolegvisszafm::PickDueDate() {
    e_fizhatido->setText(ui::qs(core::PickDate(e_fizhatido->text().toStdString())));
}

void Telolegvisszafm::Start() {
    // One snapshot serves the check, the storing and the report, so they all work from the same
    // values.
    const AdvanceRefund r = refund();
    double amount = 0, rate = 0;
    bool online = false, byHand = false;
    // Nothing has been stored yet, so a failed check or an exception leaves the button enabled and
    // the user can correct the input and start again.
    try {
        if (!CheckRefund(td_, r, amount)) return;
        rate = RefundVatRate(td_, r.AdvanceVatFlag);
        online = RefundReportedOnline(td_, r);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    int status = 0;
    // The folders are checked only for a refund that must be reported. The answer is the index of
    // the button: 1 goes on with reporting by hand, and anything else stops here. The flags
    // therefore reach ReportRefundOnline as online, as by hand, or both false, but never both
    // true.
    if (online && !core::CheckOnlineInvoiceFolders(td_, status)) {
        if (core::AskChoice(kRefundFolderQuestion, 0, {kRefundFixFolders, kRefundReportByHand}) !=
            1)
            return;
        online = false;
        byHand = true;
    }
    if (core::AskChoice(kRefundStartQuestion, 0, {"Igen", "Nem"}) != 0) return;
    // Switched off before the store call, so another click in the same showing cannot create a
    // second refund.
    b_indul->setEnabled(false);
    std::string number;
    try {
        number = StoreRefund(td_, r, amount, rate);
    } catch (const SilentAbort&) {
        return;
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    if (number == core::NoDocNumber) return;
    // Reporting needs the number that storing has just given, so it cannot move earlier.
    ReportRefundOnline(td_, r.RefundDocTypeCode, number, online, byHand);
    ShowPrintDialog(td_, r.RefundDocTypeCode, number, 1, false);
}

}  // namespace zerib::documents
