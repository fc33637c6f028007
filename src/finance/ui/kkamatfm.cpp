/*
 * Collects the filters for a late-interest list and sends the resulting rows to the printer, the
 * preview or an export. The three output buttons share B_MEGNEZClick, which packs the fields into
 * KkamatParams, has list_ build the rows and opens them in the layout's q_lista. The layout is
 * created on first use and kept, so its query is closed before every new run and when the form
 * closes.
 */
#include "finance/ui/kkamatfm.h"

#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <string>

#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/ui/qr_kkamat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

// Today is a replaceable function, so the year that FormShow writes does not have to come from the
// system clock.
TKkamatFm::TKkamatFm(core::Td& td)
    : ui::Form("KkamatFm"),
      Today(text::today),
      td_(td),
      list_(std::make_unique<LateInterestList>(td)) {
    setCaption(kKkamatCaption);
    ui::FormBuilder build(*this);
    auto dateRange = [&](const char* label, const char* caption, const char* from, const char* to,
                         QLineEdit*& eFrom, QLineEdit*& eTo, QPushButton*& bFrom,
                         QPushButton*& bTo) {
        eFrom = build.edit(from);
        eTo = build.edit(to);
        for (QLineEdit* e : {eFrom, eTo}) {
            e->setMaxLength(10);
            e->setMaximumWidth(110);
        }
        // Related control names are derived by dropping the first letter of the edit's name:
        // "e_szlakelttol" + 1 is "_szlakelttol", which gives the button "b_szlakelttol" and the
        // panel "p_szlakelttol". Names passed in therefore need a one-letter prefix.
        bFrom = build.button(std::string("b") + (from + 1), "Dátum");
        bTo = build.button(std::string("b") + (to + 1), "Dátum");
        build.row(label, caption,
                  build.inLine(
                      std::string("p") + (from + 1),
                      {eFrom, bFrom, build.label(std::string("l") + (to + 1), "-->"), eTo, bTo}));
    };
    dateRange("Label1", " Számla kelte:", "e_szlakelttol", "e_szlakeltig", e_szlakelttol,
              e_szlakeltig, b_szlakelttol, b_szlakeltig);
    dateRange("Label2", " Fizetési határidő:", "e_fizhattol", "e_fizhatig", e_fizhattol, e_fizhatig,
              b_fizhattol, b_fizhatig);
    e_ugyfelkod = build.edit("e_ugyfelkod");
    e_ugyfelkod->setMaxLength(7);
    e_ugyfelkod->setMaximumWidth(110);
    B_ugyfel = build.button("B_ugyfel", "?");
    build.row("Label3", " Ügyfélkód:", build.inLine("p_ugyfel", {e_ugyfelkod, B_ugyfel}));
    e_ertek = build.edit("e_ertek");
    e_ertek->setMaximumWidth(110);
    // The starting threshold is set once here and not in FormShow, so a value the user typed
    // survives showing the same form object again.
    e_ertek->setText("10");
    build.row("Label4", " Értékhatár:", e_ertek);
    B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    B_KEPERNYO = build.button("B_KEPERNYO", "&Képernyőre");
    B_LETAROL = build.button("B_LETAROL", "&Letárol");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({B_NYOMTAT, B_KEPERNYO, B_LETAROL, b_vissza});
    setBackButton(b_vissza);
}

// Defined here because the header merely forward-declares Tqr_kkamat, and the unique_ptr member
// needs the complete type to delete it.
TKkamatFm::~TKkamatFm() = default;

void TKkamatFm::FormCreate() {
    const std::pair<QPushButton*, QLineEdit*> dates[] = {{b_szlakelttol, e_szlakelttol},
                                                         {b_szlakeltig, e_szlakeltig},
                                                         {b_fizhattol, e_fizhattol},
                                                         {b_fizhatig, e_fizhatig}};
    // Each handler copies the edit pointer, since the dates array no longer exists once FormCreate
    // returns.
    for (const auto& [button, edit] : dates)
        ui::onClick(button, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
    for (QPushButton* button : {B_NYOMTAT, B_KEPERNYO, B_LETAROL})
        ui::onClick(button, [this](QObject* sender) { B_MEGNEZClick(sender); });
    ui::onClick(B_ugyfel, [this](QObject*) { B_ugyfelClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
}

void TKkamatFm::FormShow() {
    // The invoice range starts at the first day of the current year on each show, e.g.
    // "2024.01.01" for any day of 2024. The other fields keep what they held.
    e_szlakelttol->setText(ui::qs(text::formatDateTime("yyyy", Today()) + ".01.01"));
}

void TKkamatFm::FormClose(ui::CloseAction&) {
    // Tests the pointer directly, because going through qr_kkamat() would create a layout just to
    // close its query.
    if (layout_) layout_->q_lista.Close();
}

Tqr_kkamat& TKkamatFm::qr_kkamat() {
    if (!layout_) layout_ = std::make_unique<Tqr_kkamat>(td_);
    return *layout_;
}

// Takes the fields over as text without checking them, so the list receives exactly what the edits
// hold, including empty limits.
KkamatParams TKkamatFm::params() const {
    KkamatParams p;
    p.Threshold = ui::editText(e_ertek);
    p.InvoiceFrom = ui::editText(e_szlakelttol);
    p.InvoiceTo = ui::editText(e_szlakeltig);
    p.DueFrom = ui::editText(e_fizhattol);
    p.DueTo = ui::editText(e_fizhatig);
    p.Customer = ui::editText(e_ugyfelkod);
    return p;
}

void TKkamatFm::B_ugyfelClick() {
    // The picker offers the UGYFEL rows whose vevo is 'I' and starts from the code already typed.
    // The field changes only when the picker returns true.
    if (core::PickFromTable(td_, "UGYFEL", {" where vevo = 'I' ", {}}, ui::editText(e_ugyfelkod),
                            false, "", ""))
        e_ugyfelkod->setText(ui::qs(core::PickedValue(td_)));
}

void TKkamatFm::b_visszaClick() {
    close();
}

// Runs the list for the given button and returns the layout, which the form still owns. Null means
// either that the build failed, already reported, or that it produced no rows.
Tqr_kkamat* TKkamatFm::B_MEGNEZClick(QObject* sender) {
    const KkamatParams p = params();
    Tqr_kkamat& layout = qr_kkamat();
    // Closing before the build also means that the two early returns below leave no rows of an
    // earlier run open.
    layout.q_lista.Close();
    KkamatOutcome out;
    try {
        out = list_->Build(p);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return nullptr;
    }
    if (out.Rows == 0) {
        core::showUserMessage(kKkamatNothingToPrint);
        return nullptr;
    }
    // The caption uses the same p that the list was built from, so the printed parameters match
    // the rows even though the edits can change later.
    layout.L_param->caption = KkamatParamsText(p);
    layout.q_lista.SQL().Assign(list_->ReportLines());
    layout.q_lista.Open();
    if (sender == B_NYOMTAT) {
        layout.printer().print();
    } else if (sender == B_KEPERNYO) {
        layout.preview().show(true);
    } else {
        // Whatever sender is neither of the two buttons above ends here, so a new output button
        // needs its own branch.
        std::string saved;
        core::ExportDataSet(layout.q_lista, "", true, true, false, saved);
    }
    return &layout;
}

}  // namespace zerib::finance
