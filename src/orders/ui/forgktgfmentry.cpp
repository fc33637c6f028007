// Filling an entry of the receipt-costs form, storing and deleting items, the cost invoice
// taken over and the spreading.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "orders/ui/forgktgfm.h"
#include "platform/db/dataset.h"
#include "platform/text/floatformat.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

namespace {
constexpr const char* kAmountMaskForgktgfmentry = "#########.###";
constexpr const char* kRateMaskForgktgfmentry = "####.###";

// Spaces alone count as blank, so such a field is not parsed as an amount.
bool blank(const QLineEdit* e) {
    return e->text().trimmed().isEmpty();
}
}  // namespace

// Takes the VAT key and multiplier from td_.q_szotvan, which must stand on the row of this code.
// Both callers run CodeExists just before, and no other lookup may come between.
void Tforgktgfm::takeCostCode(const std::string& code) {
    e_kod->setText(ui::qs(code));
    e_afakulcs->setText(ui::qs(td_.q_szotvan.FieldByName("AFAKULCS").AsString()));
    afaszorzo_ = td_.q_szotvan.FieldByName("AFASZORZO").AsFloat();
}

// An unknown or empty code opens the pick list on leaving the field. If that is cancelled, the
// typed text stays and is left to the check made at storing.
void Tforgktgfm::e_kodExit() {
    if (!core::IsEntryMode(mode_)) return;
    const std::string code = ui::editText(e_kod);
    if (core::CodeExists(td_, code, "SZ_BESZKTG", "KOD", false))
        takeCostCode(code);
    else
        b_kodClick();
}

void Tforgktgfm::b_kodClick() {
    if (!core::PickFromTable(td_, "SZ_BESZKTG", {}, ui::editText(e_kod), true, "", "KOD")) return;
    const std::string code = core::PickedValue(td_);
    // The picked code is looked up once more because takeCostCode reads the row found by
    // CodeExists, not the row of the pick list.
    if (core::CodeExists(td_, code, "SZ_BESZKTG", "KOD", false)) takeCostCode(code);
}

void Tforgktgfm::takeCurrency(const std::string& code) {
    e_devizanem->setText(ui::qs(code));
    // The rate is that of the completion date, or of today while the date is blank. It replaces a
    // rate typed earlier, so leaving the currency field sets the rate anew.
    const std::string date = blank(e_teljkelt) ? core::TodayText() : ui::editText(e_teljkelt);
    e_arfolyam->setText(
        ui::qs(text::formatFloat(kRateMaskForgktgfmentry, core::ExchangeRateAt(td_, code, date))));
}

void Tforgktgfm::e_devizanemExit() {
    if (!core::IsEntryMode(mode_)) return;
    const std::string code = ui::editText(e_devizanem);
    if (core::CodeExists(td_, code, "SZ_DEVIZA", "KOD", false))
        takeCurrency(code);
    else
        b_devizanemClick();
}

void Tforgktgfm::b_devizanemClick() {
    // No second lookup is needed here: takeCurrency works from the code alone.
    if (core::PickFromTable(td_, "SZ_DEVIZA", {}, ui::editText(e_devizanem), false, "", "KOD"))
        takeCurrency(core::PickedValue(td_));
}

void Tforgktgfm::b_afakulcsClick() {
    // Offers only VAT codes without an end date.
    const core::PickFilter current{"where datumig is null or datumig='' ", {}};
    if (!core::PickFromTable(td_, "SZ_ADO", current, ui::editText(e_afakulcs), false, "", "KOD"))
        return;
    const std::string code = core::PickedValue(td_);
    e_afakulcs->setText(ui::qs(code));
    // The multiplier comes from another column here than in takeCostCode. If the lookup fails, the
    // previous multiplier stays.
    if (core::CodeExists(td_, code, "SZ_ADO", "KOD", false))
        afaszorzo_ = td_.q_szotvan.FieldByName("ERTEK").AsFloat();
}

void Tforgktgfm::e_szazalekExit() {
    if (blank(e_szazalek)) return;
    // The basis is the receipt's net values as displayed, in its currency and in HUF; the other
    // header fields keep their defaults. With no header read, the labels show the default amounts.
    ReceiptCostHeader shown;
    shown.NettoErt = core::ParseNumber(ui::utf8(l_nettoert->text()));
    shown.NettoFt = core::ParseNumber(ui::utf8(l_nettoft->text()));
    const CostPercentValues v = ValuesFromPercent(CostAmountValue(ui::editText(e_szazalek)), shown);
    e_ertek->setText(ui::qs(text::formatFloat(kAmountMaskForgktgfmentry, v.Ertek)));
    e_ftertek->setText(ui::qs(text::formatFloat(kAmountMaskForgktgfmentry, v.FtErtek)));
}

void Tforgktgfm::e_ertekExit() {
    // Without both value and rate, the dependent fields are emptied so that no outdated HUF amount
    // is stored.
    if (blank(e_ertek) || blank(e_arfolyam)) {
        e_ftertek->clear();
        e_brutto->clear();
        return;
    }
    // For example, 100 at a rate of 400 gives 40000 HUF net, and with a multiplier of 0.27 the
    // gross is 50800.
    const double huf =
        CostAmountValue(ui::editText(e_ertek)) * CostAmountValue(ui::editText(e_arfolyam));
    e_ftertek->setText(ui::qs(text::formatFloat(kAmountMaskForgktgfmentry, huf)));
    e_brutto->setText(ui::qs(text::formatFloat(kAmountMaskForgktgfmentry, huf * (1 + afaszorzo_))));
}

void Tforgktgfm::e_bruttoExit() {
    if (blank(e_brutto)) return;
    // Works backwards from the gross: 1270 at a multiplier of 0.27 gives 1000 net. Only the HUF
    // value changes; the value in the item's currency stays.
    e_ftertek->setText(ui::qs(text::formatFloat(
        "#######.###", CostAmountValue(ui::editText(e_brutto)) / (1 + afaszorzo_))));
}

void Tforgktgfm::b_ujClick() {
    if (mode_ != core::EditMode::Browse) return;
    // Currency and rate survive the clearing and serve as defaults for the new item.
    clearEntry();
    setMode(core::EditMode::Insert);
    e_kod->setFocus();
}

void Tforgktgfm::b_modClick() {
    if (mode_ != core::EditMode::Browse || q_forgveg.IsEmpty()) return;
    // The row is loaded again so that the change starts from the stored values.
    loadRow(q_forgveg);
    setMode(core::EditMode::Update);
}

// Collects the fields as text, without converting them; CheckCostEntry judges them before anything
// is stored. Only the multiplier is passed as a number, from the member.
CostEntry Tforgktgfm::readEntry() const {
    CostEntry e;
    e.TeljKelt = ui::editText(e_teljkelt);
    e.Kod = ui::editText(e_kod);
    e.Elojel = ui::editText(e_elojel);
    e.Devizanem = ui::editText(e_devizanem);
    e.Arfolyam = ui::editText(e_arfolyam);
    e.AfaKulcs = ui::editText(e_afakulcs);
    e.Szazalek = ui::editText(e_szazalek);
    e.Ertek = ui::editText(e_ertek);
    e.FtErtek = ui::editText(e_ftertek);
    e.AfaSzorzo = afaszorzo_;
    // A typed item is no cost invoice's; one changed keeps where it came from.
    if (mode_ == core::EditMode::Update) {
        e.KtgTipus = ui::editText(e_ktgtipus);
        e.KtgBiz = ui::editText(e_ktgbiz);
    }
    return e;
}

void Tforgktgfm::b_tarolClick() {
    if (!core::IsEntryMode(mode_)) return;
    const CostEntry entry = readEntry();
    // Failed checks, a refusal and an exception all return before the list is reread, so the typed
    // values stay for correction.
    const core::CollectedErrors errors = CheckCostEntry(td_, entry);
    if (!errors.empty()) {
        core::showUserMessage(errors.message());
        return;
    }
    try {
        if (const auto refusal = StoreCostItem(td_, receiptKey(), entry)) {
            core::showUserMessage(*refusal);
            return;
        }
    } catch (...) {
        core::ReportException(&q_forgveg, std::current_exception());
        return;
    }
    // The mode is set to Browse just for the rereading, as showCurrentRow would otherwise skip the
    // stored item. Restoring it keeps the form in entry until b_megsemClick ends it.
    const core::EditMode kept = mode_;
    mode_ = core::EditMode::Browse;
    reopenList(entry.Kod);
    mode_ = kept;
}

void Tforgktgfm::b_megsemClick() {
    // A cancelled new item leaves the fields empty; a cancelled change brings back the stored row.
    // The mode is still needed for this choice, so it is switched last.
    if (mode_ == core::EditMode::Insert || q_forgveg.IsEmpty())
        clearEntry();
    else
        loadRow(q_forgveg);
    setMode(core::EditMode::Browse);
}

void Tforgktgfm::b_torolClick() {
    if (mode_ != core::EditMode::Browse || q_forgveg.IsEmpty()) return;
    // AskChoice gives the index of the answer, so 0 is "Igen" and any other result keeps the item.
    if (core::AskChoice(kForgktgAskDelete, 0, {"Igen", "Nem"}) != 0) return;
    DeleteCostItem(td_, receiptKey(), q_forgveg.FieldByName("KOD").AsString());
    reopenList("");
}

void Tforgktgfm::MindensortorleseClick() {
    // The question comes up only while browsing a list that has items.
    if (mode_ == core::EditMode::Browse && !q_forgveg.IsEmpty() &&
        core::AskChoice(kForgktgAskDeleteAll, 0, {"Igen", "Nem"}) == 0)
        DeleteAllCostItems(td_, receiptKey());
    reopenList("");
    clearEntry();
}

void Tforgktgfm::getszamlaClick() {
    p_ktgszamla->setVisible(true);
    // Outside an entry setMode disables this panel, so it has to be enabled here as well as shown.
    p_ktgszamla->setEnabled(true);
    e_ktgtipus->clear();
    e_ktgbiz->clear();
    invoice_.reset();
}

void Tforgktgfm::b_ktgtipusClick() {
    // The shared constant holds only the condition, so the keyword is added in front of it.
    const core::PickFilter costInvoices{std::string("where ") + kforgktg_invoiceTypeFilter, {}};
    if (core::PickFromTable(td_, "SZ_BIZTIP", costInvoices, ui::editText(e_ktgtipus), false, "",
                            "KOD"))
        e_ktgtipus->setText(ui::qs(core::PickedValue(td_)));
}

void Tforgktgfm::b_ktgbizClick() {
    const std::string type = ui::editText(e_ktgtipus);
    if (type.empty()) return;
    const core::PickFilter ofType{"where TIPUS = :TIPUS", {{"TIPUS", type}}};
    // Dropped before the choice, so a cancelled pick also empties the number, currency and value
    // shown below.
    invoice_.reset();
    // The table's first column is the type: the number is read from the chosen row.
    if (core::PickFromTable(td_, "FORGFEJ", ofType, ui::editText(e_ktgbiz), false, "", "BIZONYLAT"))
        if (const db::Dataset* row = core::PickedRow(td_))
            invoice_ = ReadCostInvoice(td_, type, row->FieldByName("BIZONYLAT").AsString());
    e_ktgbiz->setText(ui::qs(invoice_ ? invoice_->Bizonylat : ""));
    l_ktgdeviza->setText(ui::qs(invoice_ ? invoice_->Devizanem : ""));
    l_ktgnetto->setText(
        ui::qs(invoice_ ? text::formatFloat(kAmountMaskForgktgfmentry, invoice_->NettoErt) : ""));
    if (!invoice_) return;
    try {
        // The callback asks the user for a cost code for an invoice line and returns an empty text
        // if the choice is cancelled.
        TakeOverCostInvoice(td_, receiptKey(), *invoice_, [this](const CostInvoiceLine&) {
            if (!core::PickFromTable(td_, "SZ_BESZKTG", {}, "", false, "", "KOD"))
                return std::string();
            return core::PickedValue(td_);
        });
    } catch (...) {
        core::ReportException(&q_forgveg, std::current_exception());
    }
    // The list is reread even after a reported failure, again with the mode set to Browse for that
    // moment so that the current row is shown.
    const core::EditMode kept = mode_;
    mode_ = core::EditMode::Browse;
    reopenList("");
    mode_ = kept;
}

void Tforgktgfm::b_raterhelClick() {
    try {
        // Normally the header read by FormShow is used; it is read again only if it was not found
        // then. Without a header nothing is spread and the form stays open.
        if (!header_) header_ = ReadReceiptCostHeader(td_, receiptKey());
        if (!header_) return;
        if (const auto refusal = SpreadReceiptCosts(td_, receiptKey(), *header_)) {
            core::showUserMessage(*refusal);
            return;
        }
    } catch (...) {
        core::ReportException(&q_forgveg, std::current_exception());
        return;
    }
    // Reached only after a successful spreading; a refusal or an error keeps the form open with
    // its items.
    close();
}

}  // namespace zerib::orders
