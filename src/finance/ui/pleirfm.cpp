/*
 * Writes off the open balance of one invoice after a chain of checks and a confirmation. The
 * checkbox switches between the customer and supplier lists of write-off types, and the selected
 * type governs both the invoice search and the write-off. An invoice can be picked from a table or
 * typed by number; both ways end in show, which displays its balance and partner. FormShow loads
 * the types and default dates first, since chosenType maps a combo position to an entry in Types.
 */
#include "finance/ui/pleirfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

// A line of controls at their own widths, kept to the left edge.
QWidget* leftAligned(QWidget* line) {
    // The cast is unchecked, so the line passed in must have a horizontal box layout. The stretch
    // takes up the spare width, which keeps the controls from spreading.
    static_cast<QHBoxLayout*>(line->layout())->addStretch();
    return line;
}

std::string textPleirfm(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

void fill(QComboBox* combo, const std::vector<WriteOffType>& types) {
    combo->clear();
    // Items are added in vector order and without codes, so the item's position is the only link
    // back to its type. Sorting the combo would break chosenType.
    for (const WriteOffType& t : types) combo->addItem(ui::qs(t.Nev));
    // Qt selects the first item added to an empty combo. Resetting to -1 makes the user choose a
    // type, and chosenType reports none until then.
    combo->setCurrentIndex(-1);
}

}  // namespace

Tpleirfm::Tpleirfm(core::Td& td) : ui::Form("pleirfm"), td_(td), P_(FinanceModuleOf(td)) {
    ui::FormBuilder build(*this);
    cb_vevo = build.make<QCheckBox>("cb_vevo");
    cb_vevo->setText(ui::qs(" Vevő számla "));
    cb_vevo->setChecked(true);
    cbx_vevo = build.make<QComboBox>("cbx_vevo");
    cbx_szallito = build.make<QComboBox>("cbx_szallito");
    cbx_vevo->setMinimumWidth(260);
    cbx_szallito->setMinimumWidth(260);
    build.row("l_tipus", "Számla típusa:",
              leftAligned(build.inLine("p_tipus", {cb_vevo, cbx_vevo, cbx_szallito})));
    const auto field = [&](const char* name, int maxLength) {
        QLineEdit* e = build.edit(name);
        // A limit of 0 means free length and full width, as for the invoice number and the
        // reference.
        if (maxLength > 0) {
            e->setMaxLength(maxLength);
            e->setMaximumWidth(100);
        }
        return e;
    };
    e_szamlaszam = field("e_szamlaszam", 0);
    b_szamlaszam = build.button("b_szamlaszam", "?");
    b_szamlaszam->setMaximumWidth(30);
    build.row("l_szamlaszam",
              " Számlaszám:", build.inLine("p_szamlaszam", {e_szamlaszam, b_szamlaszam}));
    e_ig = field("e_ig", 10);
    b_ig = build.button("b_ig", "?");
    b_ig->setMaximumWidth(30);
    build.row("l_ig",
              " Eddig a dátumig keresünk:", leftAligned(build.inLine("p_ig", {e_ig, b_ig})));
    e_komment = field("e_komment", 0);
    build.row("l_komment", " Hivatkozási szám:", e_komment);
    e_teljkelt = field("e_teljkelt", 10);
    b_teljkelt = build.button("b_teljkelt", "?");
    b_teljkelt->setMaximumWidth(30);
    build.row("l_teljkelt", " Teljesítés kelte",
              leftAligned(build.inLine("p_teljkelt", {e_teljkelt, b_teljkelt})));
    l_ugyfelnev = build.label("l_ugyfelnev", "");
    build.row("l_ugyfel", " Ügyfél", l_ugyfelnev);
    l_ugyfelcim = build.label("l_ugyfelcim", "");
    build.row("l_cim", "", l_ugyfelcim);
    l_ertek = build.label("l_ertek", "0");
    build.row("l_ertekcim", " Be nem hajtható összeg", l_ertek);
    b_leir = build.button("b_leir", "Összeg leírása");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_leir, b_vissza});
}

void Tpleirfm::FormCreate() {
    ui::onClick(cb_vevo, [this](QObject*) { cb_vevoClick(); });
    ui::onClick(b_szamlaszam, [this](QObject*) { b_szamlaszamClick(); });
    ui::onClick(b_leir, [this](QObject*) { b_leirClick(); });
    ui::onClick(b_ig, [this](QObject*) { b_igClick(); });
    ui::onClick(b_teljkelt, [this](QObject*) { b_teljkeltClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
}

void Tpleirfm::FormShow() {
    // Called directly to match the visible combo to the checkbox, since no click has happened yet.
    cb_vevoClick();
    const std::string today = core::TodayText();
    e_ig->setText(ui::qs(WriteOffSearchFrom(today)));
    e_teljkelt->setText(ui::qs(today));
    l_ertek->setText("0");
    // Types is replaced before the combos are filled from it, so positions and entries agree.
    Types = LoadWriteOffTypes(td_);
    fill(cbx_vevo, Types.Customer);
    fill(cbx_szallito, Types.Supplier);
}

void Tpleirfm::cb_vevoClick() {
    // Exactly one of the two combos is visible. The hidden one keeps its selection, so switching
    // back restores the earlier choice.
    cbx_vevo->setVisible(cb_vevo->isChecked());
    cbx_szallito->setVisible(!cb_vevo->isChecked());
}

std::optional<WriteOffType> Tpleirfm::chosenType() const {
    const bool customer = cb_vevo->isChecked();
    const int i = (customer ? cbx_vevo : cbx_szallito)->currentIndex();
    const std::vector<WriteOffType>& types = customer ? Types.Customer : Types.Supplier;
    // Covers both an unselected combo, whose index is -1, and a position beyond the loaded list.
    if (i < 0 || i >= static_cast<int>(types.size())) return std::nullopt;
    return types[i];
}

void Tpleirfm::show(const WriteOffInvoice& invoice) {
    l_ertek->setText(ui::qs(WriteOffBalanceText(invoice.Balance)));
    l_ugyfelnev->setText(ui::qs(invoice.Ugyfel));
    l_ugyfelcim->setText(ui::qs(invoice.Cim));
    // The number is written back from the invoice, so after a pick b_leirClick searches by the
    // number found.
    e_szamlaszam->setText(ui::qs(invoice.Szamlaszam));
}

void Tpleirfm::b_szamlaszamClick() {
    const auto type = chosenType();
    if (!type) {
        core::showUserMessage(kpleirNoType);
        return;
    }
    // An empty date is let through to the filter; a filled one must pass the date check or the
    // search does not start.
    if (!textPleirfm(e_ig).empty() && !core::IsValidDateText(textPleirfm(e_ig), true)) return;
    const core::PickFilter filter =
        WriteOffPickFilter(type->Kod, textPleirfm(e_ig), textPleirfm(e_szamlaszam));
    if (!core::PickFromTable(td_, "FORGFEJ", filter, "", false, "", "BIZONYLAT")) return;
    // The row belongs to the picker and may be null, so it is converted into an invoice at once
    // and no pointer to it is kept.
    if (const db::Dataset* row = core::PickedRow(td_)) show(WriteOffInvoiceOf(P_, *row));
}

void Tpleirfm::b_leirClick() {
    const auto type = chosenType();
    if (!type) {
        core::showUserMessage(kpleirNoType);
        return;
    }
    const std::string number = textPleirfm(e_szamlaszam);
    // The lambda returns void, which lets the checks below show a message, move the focus and
    // leave in one statement.
    const auto refuse = [](const std::string& message, QWidget* focus) {
        core::showUserMessage(message);
        if (focus) focus->setFocus();
    };
    if (number.empty()) return refuse(kpleirNoNumber, e_szamlaszam);
    // The invoice is looked up again even after a pick. This lets a typed number work too, and the
    // balance checked is the one read now, not the one on the label.
    const auto invoice = FindWriteOffInvoice(P_, type->Kod, number);
    if (!invoice) return refuse(kpleirNotFound + type->Kod + "/" + number, e_szamlaszam);
    // Shown before the balance test, so the user can see the amount when the write-off is refused.
    show(*invoice);
    // A balance equal to kpleirLeastBalance is still written off; only a smaller one is refused.
    // There is no field to correct, so no focus is given.
    if (invoice->Balance < kpleirLeastBalance) return refuse(kpleirNothingOpen, nullptr);
    // Here an empty date is not exempt as it is in the search: the text goes to the check as it
    // stands, and a failure returns the user to the field.
    if (!core::IsValidDateText(textPleirfm(e_teljkelt), true)) return e_teljkelt->setFocus();
    // Confirmation is the last step before the write, once type, invoice, balance and date have
    // all passed.
    if (!ui::dialogs().confirm(kpleirConfirm)) return;
    const std::string kind = WriteOffKind(type->Tartozik);
    try {
        // A false result leaves without the done message and keeps the form open with its input.
        if (!WriteOff(P_, *invoice, kind, textPleirfm(e_teljkelt), ui::utf8(e_komment->text())))
            return;
    } catch (...) {
        // Exceptions stop here and are reported, so they do not travel on into the event handling.
        // The form stays open.
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // Reached only when WriteOff returned true, so the message and the closing of the form both
    // stand for a completed write-off.
    core::showUserMessage(kpleirDone);
    close();
}

void Tpleirfm::b_igClick() {
    e_ig->setText(ui::qs(core::PickDate(ui::utf8(e_ig->text()))));
}

void Tpleirfm::b_teljkeltClick() {
    e_teljkelt->setText(ui::qs(core::PickDate(ui::utf8(e_teljkelt->text()))));
}

void Tpleirfm::b_visszaClick() {
    close();
}

}  // namespace zerib::finance
