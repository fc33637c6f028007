/*
 * Works out the entry's totals, shows them under the lines, and edits the comment of a single line
 * in a small panel. RecalcTotals takes the typed header figures from typedTotals, stores what
 * EntryTotalsOf returns in the form's own EntryTotals part, and showTotals paints the labels from
 * those members. SetAmountFormats builds the masks showTotals formats with, so it has to come
 * first. The comment panel writes through StoreLineComment instead of editing the open line
 * dataset, and goes back to the line afterwards.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/text/floatformat.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The totals under the lines and the line comment.
namespace zerib::documents {

namespace {

constexpr const char* kMonthlyCashMask = "###,###,##0";

// A number shown with blanks between its thousands.
double shownNumber(const QLabel* label) {
    // Keeps what is left after dropping blanks and commas, so "1 234 567" becomes 1234567; text
    // that is no number counts as 0.
    std::string digits;
    for (const char c : ui::utf8(label->text()))
        if (c != ' ' && c != ',') digits += c;
    return core::ParseNumberDef(digits, 0);
}

}  // namespace

// CurrencyMask and HufMask follow the decimals in force now, so a change of CurrencyDecimals or
// HufDecimals needs another call. Fields the line query lacks are skipped.
void Tbizfelfm::SetAmountFormats() {
    CurrencyMask = core::NumberFormatMask(14, CurrencyDecimals, true, true);
    HufMask = core::NumberFormatMask(14, HufDecimals, true, true);
    const std::pair<const char*, const std::string*> formats[] = {{"INPUTAR", &CurrencyMask},
                                                                  {"NETTOAR", &HufMask},
                                                                  {"NETTO", &HufMask},
                                                                  {"AFA", &HufMask},
                                                                  {"BRUTTO", &HufMask}};
    for (const auto& [name, mask] : formats)
        if (db::Field* field = q_forgsor.FindField(name)) field->SetDisplayFormat(*mask);
    const std::pair<const char*, const char*> fixed[] = {
        {"MENNYISEG", "#######0.##"}, {"ENGEDMENY", "#0.##"}, {"BRUTTOAR", "#######"}};
    for (const auto& [name, mask] : fixed)
        if (db::Field* field = q_forgsor.FindField(name)) field->SetDisplayFormat(mask);
}

TotalsHeader Tbizfelfm::typedTotals() const {
    // Reads the edits' text, not the dataset, so figures not yet written to the header count too.
    // A form without the field gets a neutral value: discount 0, rate 1, VAT on. A rate field that
    // is there but does not parse gives 0, not 1.
    TotalsHeader header;
    const QLineEdit* discount = headerEdit("ENGEDSZAZ2");
    header.E2 = discount ? core::ParseNumberDef(ui::utf8(discount->text()), 0) : 0;
    const QLineEdit* rate = headerEdit("ARFOLYAM");
    header.R = rate ? core::ParseNumberDef(ui::utf8(rate->text()), 0) : 1;
    const QLineEdit* vat = headerEdit("AFAS");
    header.vat = !vat || ui::utf8(vat->text()) == "I";
    return header;
}

void Tbizfelfm::RecalcTotals(QObject*) {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    EntryLineSums sums;
    static_cast<EntryTotals&>(*this) =
        EntryTotalsOf(td_, q_forgfej, entryKey(), CurrencyDecimals, typedTotals(), &sums);
    // The weight goes into the header only while that is being edited and the phase is not "END";
    // the labels are refreshed either way.
    if (EntryPhase != "END" && headerEditing())
        if (db::Field* weight = q_forgfej.FindField("BRUTTOSULY"))
            weight->SetAsFloat(core::RoundDecimals(2, sums.BRUTTOSULY));
    showTotals();
}

void Tbizfelfm::showTotals() {
    const auto show = [](QLabel* label, const std::string& mask, double value) {
        label->setText(ui::qs(text::formatFloat(mask, value)));
    };
    show(l_lista, CurrencyMask, DocListTotal);
    show(l_listaft, HufMask, HufListTotal);
    show(l_netto, HufMask, HufNetTotal);
    show(l_afa, HufMask, HufVatTotal);
    show(l_brutto, HufMask, HufGrossTotal);
    show(l_sumveg, HufMask, EndItemsGross);
    show(l_szumbrutto, CurrencyMask, DocGrossTotal);
    show(l_fizetendo, foreign ? CurrencyMask : HufMask, PayableTotal);
    // Copies the text already formatted, so it must follow the line that fills l_fizetendo.
    l_drovik->setText(l_fizetendo->text());
    show(l_sumeng, foreign ? CurrencyMask : HufMask, DiscountShown);

    // The month's cash is read back from its label, which is its source here. With "1 200 000"
    // shown and 100000 payable, l_kpsum gets 1300000, and the limit check receives the two parts
    // separately.
    const double monthCash = shownNumber(l_havikp);
    show(l_kpsum, kMonthlyCashMask, monthCash + PayableTotal);
    QPalette colours = l_kpsum->palette();
    colours.setColor(
        QPalette::WindowText,
        MonthlyCashOverLimit(monthCash, PayableTotal, td_.MonthlyCashLimit) ? Qt::red : Qt::black);
    l_kpsum->setPalette(colours);

    for (QLabel* currencyLabel : {l_lista, l_sumlistasz, l_szumbrutto, l_szumbruttosz})
        currencyLabel->setVisible(foreign);
    l_fizetendosz->setVisible(!foreign);
    l_fizetendo->setVisible(!foreign);
}

// ---- the line comment

void Tbizfelfm::b_forgsordumaClick() {
    // An open line has to be stored first, because the comment is saved under the line's stored
    // number and article.
    if (lineEditing()) {
        core::showUserMessage("Előbb tárolja a sortételt!");
        return;
    }
    if (q_forgsor.IsEmpty()) return;
    e_forgsorduma->setText(ui::qs(q_forgsor.FieldByName("KOMMENT").AsString()));
    p_forgsorduma->show();
    ui::focusIfPossible(e_forgsorduma);
}

void Tbizfelfm::b_forgsordumaStoreClick() {
    if (q_forgsor.IsEmpty()) return;
    // The number is taken before the store, as it is needed afterwards to find the line again.
    const int line = static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger());
    StoreLineComment(td_, entryKey(), line, q_forgsor.FieldByName("ARUKOD").AsString(),
                     ui::utf8(e_forgsorduma->text()));
    // Hidden before the line is relocated, so that q_forgsorAfterScroll returns at once if the
    // move scrolls the lines.
    p_forgsorduma->hide();
    relocateLine(line);
}

void Tbizfelfm::b_forgsordumaCancelClick() {
    p_forgsorduma->hide();
}

// Moving to another line while the panel is open drops the typed text unsaved, so a comment cannot
// end up on the wrong line.
void Tbizfelfm::q_forgsorAfterScroll() {
    if (p_forgsorduma->isHidden()) return;
    e_forgsorduma->setText(ui::qs(q_forgsor.FieldByName("KOMMENT").AsString()));
    p_forgsorduma->hide();
}

}  // namespace zerib::documents
