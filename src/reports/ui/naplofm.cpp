/*
 * Collects the daily activity log of a period and writes it to an Excel workbook, one sheet per
 * collected result. b_indulClick does it all in one pass: it takes the filter, has the sheets
 * collected while the label shows the state, then exports them. Events are handled in between, so
 * the start button is locked for the whole run.
 */
#include "reports/ui/naplofm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/naplo.h"

namespace zerib::reports {

namespace {

// Only the label name is derived from the edit: "e_bizkelttol" gives "l_bizkelttol". The button
// name is passed separately because it follows another pattern, here "b_naptartol".
QLineEdit* dateRow(ui::FormBuilder& build, const char* name, const char* button,
                   const char* caption) {
    QLineEdit* edit = build.edit(name);
    QPushButton* pick = build.button(button, "Naptár");
    build.row(std::string("l_") + (name + 2), caption, build.inLine("", {edit, pick}));
    ui::onClick(
        pick, [edit](QObject*) { edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text())))); });
    return edit;
}

}  // namespace

Tnaplofm::Tnaplofm(core::Td& td) : ui::Form("naplofm"), td_(td) {
    setCaption("Napi tevékenységi napló");
    ui::FormBuilder build(*this);
    e_bizkelttol = dateRow(build, "e_bizkelttol", "b_naptartol", " Időszak kezdete:");
    e_bizkeltig = dateRow(build, "e_bizkeltig", "b_naptarig", " Időszak vége:");
    cb_cikk = build.make<QCheckBox>("cb_cikk");
    cb_cikk->setText(ui::qs(" A bizonylatok cikkelemenként is"));
    cb_cikk->setChecked(true);
    build.column()->addWidget(cb_cikk);
    cb_torzs = build.make<QCheckBox>("cb_torzs");
    cb_torzs->setText(ui::qs(" A törzs változások is kellenek"));
    cb_torzs->setChecked(true);
    build.column()->addWidget(cb_torzs);
    l_state = build.label("l_state", "");
    build.column()->addWidget(l_state);
    pbar = build.make<QProgressBar>("pbar");
    build.column()->addWidget(pbar);
    build.column()->addStretch(1);
    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
    setBackButton(b_vissza);
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    resize(420, 260);
}

// Both ends are set to today at each showing, so the period offered is a single day.
void Tnaplofm::FormShow() {
    e_bizkelttol->setText(ui::qs(core::TodayText()));
    e_bizkeltig->setText(ui::qs(core::TodayText()));
}

void Tnaplofm::b_indulClick() {
    // The filter is a copy taken before the work starts. Edits changed while events are handled do
    // not affect the running collection.
    const NaploFilter filter{text::trim(ui::utf8(e_bizkelttol->text())),
                             text::trim(ui::utf8(e_bizkeltig->text())), cb_cikk->isChecked(),
                             cb_torzs->isChecked()};
    if (!core::IsValidDateText(filter.DateFrom, true) ||
        !core::IsValidDateText(filter.DateTo, true))
        return;
    // Handling events during the collection would also deliver a second click, which would start
    // another run inside this one.
    b_indul->setEnabled(false);
    struct Restore {
        Tnaplofm* form;
        // The destructor runs on every way out, including the early return below and an exception,
        // so the button cannot stay disabled.
        ~Restore() {
            form->b_indul->setEnabled(true);
            form->l_state->clear();
        }
    } restore{this};
    NaploResult r = CollectNaplo(td_, filter, [this](const std::string& state) {
        l_state->setText(ui::qs(state));
        QApplication::processEvents();
    });
    if (!r.Write) {
        core::showUserMessage(kNaploNothing);
        return;
    }
    l_state->setText(ui::qs("Tárolás"));
    // Without handling events here, the new state would not be painted before the export takes
    // over the thread.
    QApplication::processEvents();
    // These are plain pointers to rows that r.Sheets holds, so r must live until the export
    // returns. Names and queries are matched by position and must be pushed together.
    std::vector<db::Dataset*> queries;
    std::vector<std::string> names;
    for (NaploSheet& sheet : r.Sheets) {
        queries.push_back(sheet.Rows.get());
        names.push_back(sheet.Name);
    }
    std::string written;
    pbar->setValue(0);
    core::ExportQueriesToExcel(queries, names, "", true, true, true, written);
    pbar->setValue(pbar->maximum());
}

}  // namespace zerib::reports
