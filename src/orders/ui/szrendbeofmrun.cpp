/*
 * Runs the spreadsheet import dialog, from wiring its controls to storing the finished document.
 * The edits are gathered into one SzrendbeoInput, checked, and handed with the opened worksheet to
 * RunSzrendbeo for a check or an import. The outcome stays in run_, which feeds the log, the
 * counts and the line grid, and which the storing step reads later. Only an import run puts a new
 * temporary document into run_, so it has to come before storing. After a successful store the
 * dialog closes and the list that opened it is read again.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "documents/ui/doclistform.h"
#include "orders/ui/szrendbeofm.h"
#include "platform/db/dataset.h"
#include "platform/sheet/worksheet.h"
#include "platform/text/floatformat.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

namespace {

// A missing row or a missing field gives an empty text, so callers can put the result straight
// into an edit.
std::string pickedField(core::Td& td, std::string_view name) {
    const db::Dataset* row = core::PickedRow(td);
    const db::Field* field = row ? row->FindField(name) : nullptr;
    return field ? field->AsString() : std::string();
}

}  // namespace

void Tszrendbeofm::wire() {
    // Both run items share one handler, which tells a check from an import by the sender.
    ui::onClick(Elozetesellenorzes1, [this](QObject* s) { ellenorzesClick(s); });
    ui::onClick(Adatellenorzesesbeolvasas1, [this](QObject* s) { ellenorzesClick(s); });
    ui::onClick(Vissza1, [this](QObject*) { close(); });
    ui::onClick(b_browse, [this](QObject*) { b_browseClick(); });
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    ui::onClick(b_devizanem, [this](QObject*) { b_devizanemClick(); });
    ui::onClick(b_datum, [this](QObject*) {
        e_datum->setText(ui::qs(core::PickDate(ui::editText(e_datum))));
    });
    ui::onClick(b_raktar, [this](QObject*) { b_raktarClick(); });
    ui::onClick(b_afas, [this](QObject*) {
        e_afas->setText(ui::qs(core::NextInCycle(ui::editText(e_afas), "IN")));
    });
    ui::onClick(b_mentes, [this](QObject*) { b_mentesClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    // A typed currency is checked when the cursor leaves the field, so it gets its rate without
    // the picker.
    ui::onExit(e_devizanem, [this](QObject*, QWidget*) { currencyExit(); });
}

// Cancelling the file dialog empties the file name and disables Indul1 as well; a run can be
// started again only after a file has been chosen.
void Tszrendbeofm::b_browseClick() {
    ui::FileDialogOptions options;
    options.filter = "Excel fájl (2003-tól)|*.XLSX|Escel fájl |*.XLS";
    options.defaultExtension = "XLSX";
    // The dialog starts in the folder of the present file: "C:/be/a.xlsx" gives "C:/be".
    options.initialFolder = std::filesystem::path(ui::editText(e_file)).parent_path().string();
    const std::optional<ui::FileChoice> chosen = ui::dialogs().openFile(options);
    e_file->setText(chosen ? ui::qs(chosen->path) : QString());
    Indul1->setEnabled(chosen.has_value());
}

void Tszrendbeofm::b_ugyfelClick() {
    // Without a choice all three fields keep their text. The name and the currency come from the
    // same picked row as the code, so no other pick may come between.
    if (!core::PickFromTable(td_, "UGYFEL", {}, ui::editText(e_ugyfel), false, "", "KOD")) return;
    e_ugyfel->setText(ui::qs(core::PickedValue(td_)));
    e_ugyfelnev->setText(ui::qs(pickedField(td_, "NEV")));
    // The partner's currency; the rate stays as it was.
    e_devizanem->setText(ui::qs(pickedField(td_, "DEVIZANEM")));
}

void Tszrendbeofm::b_devizanemClick() {
    if (!core::PickFromTable(td_, "SZ_DEVIZA", {}, ui::editText(e_devizanem), false, "", "KOD"))
        return;
    setRate(core::PickedValue(td_));
}

// A known code gets its rate at once, an unknown one opens the picker. If the picker is cancelled
// too, the typed text and the former rate stay.
void Tszrendbeofm::currencyExit() {
    const std::string currency = ui::editText(e_devizanem);
    if (core::CodeExists(td_, currency, "SZ_DEVIZA", "KOD", false))
        setRate(currency);
    else
        b_devizanemClick();
}

void Tszrendbeofm::setRate(const std::string& currency) {
    e_devizanem->setText(ui::qs(currency));
    // The forint needs no lookup, its rate is 1. Other currencies take the rate of the date
    // standing in e_datum at this moment.
    const double rate =
        currency == "HUF" ? 1.0 : core::ExchangeRateAt(td_, currency, ui::editText(e_datum));
    e_arfolyam->setText(ui::qs(text::formatFloatGeneral(rate)));
}

void Tszrendbeofm::b_raktarClick() {
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {}, ui::editText(e_raktar), false, "", "KOD"))
        return;
    e_raktar->setText(ui::qs(core::PickedValue(td_)));
}

// Values are passed on as typed, numbers included; judging them is left to CheckSzrendbeoInput.
SzrendbeoInput Tszrendbeofm::Input() const {
    SzrendbeoInput in;
    in.DocTypeCode = DocTypeCode;
    in.CustomerOrderFlag = CustomerOrderFlag;
    in.File = ui::editText(e_file);
    in.PartnerCode = ui::editText(e_ugyfel);
    in.Currency = ui::editText(e_devizanem);
    in.RateText = ui::editText(e_arfolyam);
    in.Date = ui::editText(e_datum);
    in.FirstRowText = ui::editText(e_tol);
    in.Warehouse = ui::editText(e_raktar);
    in.VatFlag = ui::editText(e_afas);
    // The keys are the shown texts of the combo boxes, so changing an item's caption changes what
    // the check and the run receive.
    in.Key1 = ui::utf8(cbox_mezo->currentText());
    in.Key1Column = ui::editText(e_kod);
    in.Key2 = ui::utf8(cbox2->currentText());
    in.Key2Column = ui::editText(e_kod2);
    in.QuantityColumn = ui::editText(e_mennyiseg);
    in.PriceColumn = ui::editText(e_inputar);
    in.EanColumn = ui::editText(e_ean);
    return in;
}

void Tszrendbeofm::ellenorzesClick(QObject* sender) {
    const SzrendbeoInput in = Input();
    // A problem stops the run before the question. Its message may be empty, and then only the
    // focus moves. The control is found by object name, so Control has to match a widget name on
    // this form.
    if (const auto problem = CheckSzrendbeoInput(td_, in)) {
        if (!problem->Message.empty()) core::showUserMessage(problem->Message);
        if (QWidget* control = findChild<QWidget*>(ui::qs(problem->Control))) control->setFocus();
        return;
    }
    if (e_ig->text().trimmed().isEmpty()) cb_elsoures->setChecked(true);
    const std::string item = ui::senderCaption(sender);
    if (core::AskChoice("Indulhat az " + item + " ?", 0, {"Igen", "Nem"}) != 0) return;
    const bool import = sender == Adatellenorzesesbeolvasas1;
    Memo1->clear();
    // The progress callback lets events through during the run, so the menu is disabled to keep a
    // second run from starting inside the first. Both the normal path and the catch branch enable
    // it again.
    Indul1->setEnabled(false);
    PageControl1->setCurrentIndex(0);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    try {
        const sheet::Worksheet sheet = sheet::Worksheet::openFirst(in.File);
        e_ig->setText(QString::number(sheet.usedLastRow()));
        // The result is built in a local and moved into run_ only after the call has returned, so
        // an exception leaves the former result in place.
        SzrendbeoResult result =
            RunSzrendbeo(td_, in, sheet, import, run_.TempDoc, [this](int done, int total) {
                // A negative total becomes 0 and the value is capped at the maximum: 120 done of
                // 100 shows 100. Events are handled at every tenth step only.
                ProgressBar1->setMaximum(std::max(total, 0));
                ProgressBar1->setValue(std::min(done, ProgressBar1->maximum()));
                if (done % 10 == 0) QApplication::processEvents();
            });
        // A check run leaves the document of an earlier import as it was.
        if (!import) result.TempDoc = run_.TempDoc;
        run_ = std::move(result);
    } catch (...) {
        Indul1->setEnabled(true);
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    Indul1->setEnabled(true);
    showLog();
    showCounts();
    if (import) {
        // The parameters are changed while the query is closed, then the lines of version 1 of the
        // new temporary document are read.
        q_sorok.Close();
        q_sorok.ParamByName("tipus").SetAsString(DocTypeCode);
        q_sorok.ParamByName("bizonylat").SetAsString(run_.TempDoc);
        q_sorok.ParamByName("verzio").SetValue(1);
        q_sorok.Open();
        PageControl1->setCurrentIndex(1);
    }
}

void Tszrendbeofm::showLog() {
    QString text;
    for (const std::string& line : run_.Log) text += ui::qs(line) + "\n";
    Memo1->setPlainText(text);
}

// Reads run_, so it has to follow the assignment of the new result.
void Tszrendbeofm::showCounts() {
    const QString counts = ui::qs("Összes tételw " + std::to_string(run_.Examined) +
                                  " ebből hibásw" + std::to_string(run_.Faulty));
    l_allapot->setText(counts);
    l_allapot2->setText(counts);
}

// Saves the text standing in Memo1, not run_.Log.
void Tszrendbeofm::b_mentesClick() {
    ui::FileDialogOptions options;
    options.filter = "Szöveg fájl |*.TXT|Szöveg fájl Excelhez|*.CSV";
    options.defaultExtension = "TXT";
    options.overwritePrompt = true;
    const std::optional<ui::FileChoice> chosen = ui::dialogs().saveFile(options);
    if (!chosen) return;
    std::vector<std::string> lines;
    for (const QString& line : Memo1->toPlainText().split('\n')) lines.push_back(ui::utf8(line));
    // showLog() ends each line with a line break, so the split leaves an empty last piece:
    // "a\nb\n" gives "a", "b" and "". Without this the file would get an extra blank line.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    try {
        SaveSzrendbeoLog(chosen->path, lines);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
    }
}

void Tszrendbeofm::b_tarolClick() {
    const std::string question = run_.Faulty == 0 ? "Indulhat a bizonylat tárolása ?"
                                                  : "Van hibás tétel. A többit letárolja ?";
    if (core::AskChoice(question, 0, {"Igen", "Nem"}) != 0) return;
    std::string number;
    try {
        number = StoreSzrendbeo(td_, DocTypeCode, run_);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // An empty number means no document was made; the dialog stays open, as it does after an
    // exception.
    if (number.empty()) {
        core::showUserMessage("A bizonylat nem készült el.");
        return;
    }
    core::showUserMessage("A bizonylat elkészült. Sorszáma: " + number);
    // The next run receives run_.TempDoc, so the stored document must not remain there.
    run_.TempDoc = kSzrendbeoNoTempDoc;
    q_sorok.Close();
    close();
    refreshOpener();
}

void Tszrendbeofm::refreshOpener() {
    // Any flag other than "N" means the customer orders list. The cast gives null both for a list
    // that isn't open and for a form of another kind, and then nothing is refreshed.
    ui::Form* list = core::ExistingFormOfClass(CustomerOrderFlag != "N" ? "Tvrendfm" : "Tszrendfm");
    if (auto* docs = dynamic_cast<documents::DocListForm*>(list)) docs->Refresh();
}

}  // namespace zerib::orders
