/*
 * Holds the payment reminder form together with the helpers that it shares with the balance notice
 * form. The helpers create the common letter controls, guard the date field, limit some controls
 * to one login code and deliver finished rows to printer, preview or export. A button click
 * carries its LetterOutput through the run callback to B_MEGNEZClick, which builds the reminders,
 * opens the layout's query and ends in DeliverLetters. The date line on the letter comes from the
 * build's outcome, so it is set after the build.
 */
#include "finance/ui/fizfelfm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "finance/komplevel.h"
#include "finance/ui/qrfizfel.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::finance {

namespace {

// Compared with the code of the logged-in user; a match shows the check box and the store button.
constexpr const char* kMakerUser = "VNT";

}  // namespace

// Double-clicking opens the date picker, and leaving the field passes its text through
// LetterDateNotAfterToday. A picked date is therefore limited when the field is left, not at the
// moment of picking.
void WireLetterDate(QLineEdit* edit) {
    ui::onDblClick(edit,
                   [edit](QObject*) { edit->setText(ui::qs(core::PickDate(ui::editText(edit)))); });
    ui::onExit(edit, [edit](QObject*, QWidget*) {
        edit->setText(ui::qs(LetterDateNotAfterToday(ui::editText(edit), core::TodayText())));
    });
}

// For other users the box is hidden and also ticked, so the check cannot stay switched off where
// nobody sees it. For the matching user the tick is left as it was.
void ShowMakerControls(const core::Td& td, QCheckBox* check, QPushButton* store) {
    const bool maker = td.LoginUserCode == kMakerUser;
    check->setVisible(maker);
    store->setVisible(maker);
    if (!maker) check->setChecked(true);
}

// Expects rows to be open already and to be the data the layout prints. Empty rows give a message
// and no output, whichever output was asked for.
void DeliverLetters(report::Report& layout, db::Dataset& rows, LetterOutput output) {
    if (rows.IsEmpty()) {
        ui::dialogs().showMessage(" Nincs mit nyomtatni ");
        return;
    }
    if (output == LetterOutput::Store) {
        std::string saved;
        core::ExportDataSet(rows, "", true, false, true, saved);
        return;
    }
    report::ReportPrinter printer(layout);
    if (output == LetterOutput::Printer)
        printer.print();
    else
        report::ReportPreview(layout, printer).show(true);
}

// Creates the controls in their order on the form and returns pointers to them. The own widget
// goes between the check box and the progress bar, and null leaves it out. The form is captured by
// reference for the back button, so it must outlive that handler.
LetterControls BuildLetterControls(ui::FormBuilder& build, ui::Form& form, const char* title,
                                   const char* const (&items)[2], QWidget* own,
                                   std::function<void(LetterOutput)> run) {
    LetterControls c;
    c.RG_TIPUS = build.make<ui::RadioGroup>("RG_TIPUS");
    c.RG_TIPUS->setTitle(ui::qs(title));
    c.RG_TIPUS->setItems({items[0], items[1]});
    c.RG_TIPUS->setItemIndex(0);
    build.column()->addWidget(c.RG_TIPUS);
    c.CB_ellenoriz = build.make<QCheckBox>("CB_ellenoriz");
    c.CB_ellenoriz->setText(ui::qs("Számlajel ellenőrzése"));
    c.CB_ellenoriz->setChecked(true);
    build.column()->addWidget(c.CB_ellenoriz);
    if (own) build.column()->addWidget(own);
    c.Gauge1 = build.make<QProgressBar>("Gauge1");
    build.column()->addWidget(c.Gauge1);
    c.B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    c.B_MEGNEZ = build.button("B_MEGNEZ", "&Képernyőre");
    c.B_letarol = build.button("B_letarol", "Letárol");
    c.B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({c.B_NYOMTAT, c.B_MEGNEZ, c.B_letarol, c.B_VISSZA});
    form.setBackButton(c.B_VISSZA);
    const std::pair<QPushButton*, LetterOutput> outputs[] = {{c.B_NYOMTAT, LetterOutput::Printer},
                                                             {c.B_MEGNEZ, LetterOutput::Preview},
                                                             {c.B_letarol, LetterOutput::Store}};
    // Each handler keeps its own copy of the callback and its output, since the parameter and the
    // local table are gone once this function returns.
    for (const auto& [button, output] : outputs)
        ui::onClick(button, [run, output](QObject*) { run(output); });
    ui::onClick(c.B_VISSZA, [&form](QObject*) { form.close(); });
    return c;
}

TFizfelFm::TFizfelFm(core::Td& td) : ui::Form("FizfelFm"), Reminders(td), td_(td) {
    setCaption(kFizfelTitle);
    ui::FormBuilder build(*this);
    const ui::EditStyle moving{ui::CharCase::Normal, false, true};
    E_UGYFELKOD = build.edit("E_UGYFELKOD", moving);
    E_UGYFELKOD->setMaxLength(7);
    B_ugyfel = build.button("B_ugyfel", "...?");
    build.row("Label1", " Ügyfélkód:", build.inLine("p_ugyfel", {E_UGYFELKOD, B_ugyfel}));
    E_FIG = build.edit("E_FIG", moving);
    E_FIG->setMaxLength(10);
    build.row("Label2", " Fizetési határidő:", E_FIG);
    Edit1 = build.edit("Edit1", moving);
    build.row("Label3", "Egyéb megjegyzések a Cím alatt:", Edit1);
    Edit2 = build.edit("Edit2", moving);
    build.row("Label4", "", Edit2);
    // Assigns the returned pointers to the LetterControls base of this form; the null says that it
    // has no widget of its own to place among them.
    static_cast<LetterControls&>(*this) =
        BuildLetterControls(build, *this, "Felszólítás típusa:", kFizfelTypeItems, nullptr,
                            [this](LetterOutput output) { B_MEGNEZClick(output); });
    ui::onClick(B_ugyfel, [this](QObject*) {
        if (core::PickFromTable(td_, "UGYFEL", {" where vevo = 'I' ", {}}, "", false, "", ""))
            E_UGYFELKOD->setText(ui::qs(core::PickedValue(td_)));
    });
    WireLetterDate(E_FIG);
}

// The layout's type is complete here, as unique_ptr needs in order to delete it.
TFizfelFm::~TFizfelFm() = default;

// Each showing puts today's date back into the field and forgets the last run's work, while the
// customer code and the two remark fields keep their text.
void TFizfelFm::FormShow() {
    ShowMakerControls(td_, CB_ellenoriz, B_letarol);
    Reminders.Forget();
    Gauge1->setValue(0);
    if (!QR_fizfel) QR_fizfel = std::make_unique<TQR_fizfel>(td_);
    E_FIG->setText(ui::qs(core::TodayText()));
}

void TFizfelFm::FormClose(ui::CloseAction&) {
    if (QR_fizfel) QR_fizfel->q_lista.Close();
}

// Closes the old rows, builds, completes the labels, then sets and opens the query before
// delivery. The layout is made here too in case the form has not been shown yet.
void TFizfelFm::B_MEGNEZClick(LetterOutput output) {
    if (!QR_fizfel) QR_fizfel = std::make_unique<TQR_fizfel>(td_);
    TQR_fizfel& layout = *QR_fizfel;
    Gauge1->setValue(0);
    LetterSelection s;
    s.Date = ui::editText(E_FIG);
    s.CustomerCode = ui::editText(E_UGYFELKOD);
    s.Check = CB_ellenoriz->isChecked();
    const std::string today = core::TodayText();
    // The two remark fields become one line, each trimmed: " a " and "b " give "a b".
    layout.L_egyeb->caption =
        text::trim(ui::editText(Edit1)) + " " + text::trim(ui::editText(Edit2));
    layout.q_lista.Close();
    const LetterOutcome out = Reminders.Build(s, [this](int done, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(done);
    });
    // Uses the date the build reports and not the field's text, so it cannot move above Build.
    layout.L_REM1->caption = ReminderRem1(out.Date);
    // The index of the chosen type selects the wording, with 0 as the first item. The letter
    // carries today's date, which is separate from the due date entered in the field.
    layout.letterText = ReminderText(RG_TIPUS->itemIndex(), OwnCompany(td_).Varos, today);
    layout.q_lista.SQL().Assign(Reminders.ReportLines());
    layout.q_lista.Open();
    DeliverLetters(layout, layout.q_lista, output);
}

}  // namespace zerib::finance
