/*
 * Collects the settings of a VAT return export and starts the run. FormShow fills the edits from
 * the fields the opener has set and from the database, so those fields must be set before showing.
 * b_indulClick then reads the edits back through readRequest, has them checked, asks for
 * confirmation and calls WriteReturn65. The year and the stored version are kept between these
 * steps, so that a version changed by the user is saved after a successful run.
 */
#include "xmlbe2fm.h"
#include "platform/ui/qtext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/getdatumfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"

namespace zerib::taxreporting {

namespace {

// Puts several controls into one widget, because a form row takes a single one. The layout moves
// the controls under the new box, which then owns them as their Qt parent.
QWidget* inRow(QWidget* parent, const char* name, std::initializer_list<QWidget*> controls) {
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) layout->addWidget(control);
    return box;
}

}  // namespace

TXmlbe2Fm::TXmlbe2Fm(core::Td& td) : ui::Form("Xmlbe2Fm"), td_(td) {
    setCaption("XML fájl készítése");
    ui::FormBuilder build(*this);
    E_export = build.edit("E_export");
    b_talloz = build.button("b_talloz", "Tallóz");
    // build.row receives the edit and its button as one control; the buttons get their handlers
    // later, in FormCreate.
    build.row("l_export", "Export helye:", inRow(build.body(), "p_export", {E_export, b_talloz}));
    E_nyomtatvany = build.edit("E_nyomtatvany");
    E_nyomtatvany->setReadOnly(true);
    build.row("l_nyomtatvany", "Nyomtatvány:", E_nyomtatvany);
    E_verzio = build.edit("E_verzio");
    build.row("l_verzio", "Nyomtatvány verzió", E_verzio);
    l_deftabla = build.label("l_deftabla", "");
    build.row("l_definicio", "Definíciós tábla:", l_deftabla);
    E_tol = build.edit("E_tol");
    E_ig = build.edit("E_ig");
    // Ten characters are exactly the length of "yyyy.mm.dd".
    for (QLineEdit* edit : {E_tol, E_ig}) edit->setMaxLength(10);
    b_naptar1 = build.button("b_naptar1", "Naptár");
    b_naptar2 = build.button("b_naptar2", "Naptár");
    build.row("l_idoszak", "Bevallási időszak ( tól - ig ) :",
              inRow(build.body(), "p_idoszak", {E_tol, b_naptar1, E_ig, b_naptar2}));
    cb_helyesbites = build.make<QCheckBox>("cb_helyesbites");
    build.row("l_helyesbites", "Helyesbítés:", cb_helyesbites);
    pb_1 = build.make<QProgressBar>("pb_1");
    build.column()->addWidget(pb_1);
    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
}

void TXmlbe2Fm::FormCreate() {
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_talloz, [this](QObject*) { b_tallozClick(); });
    ui::onClick(b_naptar1, [this](QObject*) { pickDateInto(E_tol); });
    ui::onClick(b_naptar2, [this](QObject*) { pickDateInto(E_ig); });
    setBackButton(b_vissza);
}

// Reloads the edits at each showing, which discards what was typed before. The correction tick is
// not touched and keeps its state.
void TXmlbe2Fm::FormShow() {
    E_nyomtatvany->setText(ui::qs(FormCode));
    E_export->setText(ui::qs(td_.CegValue("INPUTPATH")));
    // For information: the text tells whether the table exists, and b_indulClick does not look at
    // it.
    l_deftabla->setText(td_.TableExists("ANYK_DEF") ? QStringLiteral("van")
                                                    : QStringLiteral("nincs"));
    pb_1->reset();
    E_tol->setText(ui::qs(PeriodFrom));
    E_ig->setText(ui::qs(PeriodTo));
    // The first four characters, "2026" of "2026.03.01", are the year under which the version is
    // stored.
    year_ = text::trim(PeriodFrom).substr(0, 4);
    // Can write to the database: with the table present but no row for this form code and year, a
    // first row is inserted. The call also sets versionTableExists_.
    storedVersion_ = StoredFormVersion(td_, FormCode, year_, versionTableExists_);
    E_verzio->setText(ui::qs(storedVersion_));
}

// A save dialog serves as a folder picker: the file name is dropped and the part up to and
// including the last separator is kept, so "C:\Out\AFA.XML" gives "C:\Out\". Cancelling leaves the
// edit as it was.
void TXmlbe2Fm::b_tallozClick() {
    ui::FileDialogOptions options;
    options.fileName = "AFA.XML";
    options.initialFolder = td_.CegValue("INPUTPATH");
    const std::optional<ui::FileChoice> chosen = ui::dialogs().saveFile(options);
    if (!chosen) return;
    const std::size_t separator = chosen->path.rfind(core::PathDelimiter);
    if (separator != std::string::npos)
        E_export->setText(ui::qs(chosen->path.substr(0, separator + 1)));
}

void TXmlbe2Fm::pickDateInto(QLineEdit* edit) {
    edit->setText(ui::qs(core::PickDate(ui::editText(edit))));
}

ReturnRequest TXmlbe2Fm::readRequest() const {
    ReturnRequest request;
    request.FormCode = ui::editText(E_nyomtatvany);
    request.Folder = ui::editText(E_export);
    request.PeriodFrom = ui::editText(E_tol);
    request.PeriodTo = ui::editText(E_ig);
    request.Version = ui::editText(E_verzio);
    request.Correction = cb_helyesbites->isChecked();
    return request;
}

void TXmlbe2Fm::b_indulClick() {
    ReturnRequest request = readRequest();
    // The check also adds the trailing separator to request.Folder, hence the write-back to the
    // edit on the next line, which happens even when errors follow.
    const ReturnCheck check = CheckReturnRequest(request, OwnTaxNumber(td_));
    E_export->setText(ui::qs(request.Folder));
    if (!check.Errors.empty()) {
        ui::dialogs().showMessage(ReturnCheckMessage(check));
        // Focus stays None when both dates are good, for example when the folder alone is wrong;
        // the cursor is then left where it is.
        if (check.Focus != BadDate::None) (check.Focus == BadDate::From ? E_tol : E_ig)->setFocus();
        return;
    }
    // Answer 0 means go ahead; any other ends here with nothing written.
    if (core::AskChoice("Indulhat az adatexport? " + ReturnFileName(request), 0) != 0) return;
    // Taken again from the edit, since the user may have changed the start date after the form was
    // shown.
    year_ = text::trim(request.PeriodFrom).substr(0, 4);
    if (request.FormCode != "65") return;

    b_indul->setEnabled(false);
    // Also after an error, so that the user can run again or leave.
    struct Enable {
        TXmlbe2Fm* form;
        ~Enable() {
            form->b_indul->setEnabled(true);
            form->b_vissza->setFocus();
        }
    } enableAfterwards{this};
    // Empty until the run reports its number of steps, as the bar needs the total; the step
    // callback therefore relies on start having been called first. Declared after the guard, it is
    // destroyed before the buttons are enabled again.
    std::optional<ui::LoopProgress> progress;
    const ReturnOutcome outcome = WriteReturn65(
        td_, request,
        {[&](int total) { progress.emplace(pb_1, total, 10); }, [&] { progress->step(); }});
    // A declined or stopped run leaves the stored version alone, so ANYK_VER records versions of
    // files that were written.
    if (outcome != ReturnOutcome::Written) return;
    if (versionTableExists_ && request.Version != storedVersion_) {
        UpdateStoredFormVersion(td_, request.FormCode, year_, request.Version);
        // Keeps the copy in step with the table, so a second run with the same version does not
        // update it again.
        storedVersion_ = request.Version;
    }
}

}  // namespace zerib::taxreporting
