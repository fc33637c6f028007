/*
 * Builds the query form for stocked articles that did not sell in a period and shows the answer in
 * the text viewer. The constructor creates the fields through three local helpers (code list,
 * article, date) and wires the buttons. Showing the form and clearing it both go through
 * setDefaultPeriod, so the dates start from the same default either way. A run collects the fields
 * into one filter, turns it into a statement for q_nehezen, opens that query and hands it to the
 * viewer with a title made from the same filter.
 */
#include "reports/ui/nehezenfm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "core/ui/tobsafm.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::reports {

Tnehezenfm::Tnehezenfm(core::Td& td)
    : ui::Form("nehezenfm"), q_nehezen(td.db1, "q_nehezen"), td_(td) {
    setCaption(kNehezenCaption);
    ui::FormBuilder build(*this);
    // A code list filled by its picker: "?" adds a code, "X" empties the list.
    const auto listEdit = [&](const char* name, const char* caption, const char* table) {
        QLineEdit* edit = build.edit(name);
        // Read-only, so codes get in through the picker and leave through the "X" button, not by
        // typing.
        edit->setReadOnly(true);
        // The picker call below passes the edit but no table name, so the code table is recorded
        // here on the edit itself.
        ui::setHint(edit, table, false);
        ui::setTag(edit, 7);
        QPushButton* pick = build.button(std::string("b_") + name, "?");
        QPushButton* clear = build.button(std::string("b_") + name + "_torol", "X");
        clear->setToolTip(ui::qs("Beviteli mező törlése"));
        // The handlers run long after this helper has returned, so they copy the edit pointer;
        // capturing the helper's local by reference would leave it dangling.
        ui::onClick(pick,
                    [this, edit](QObject*) { core::PickCodeIntoEdit(td_, edit, true, false); });
        ui::onClick(clear, [edit](QObject*) { edit->clear(); });
        build.row(std::string("l_") + name, caption,
                  build.inLine(std::string("p_") + name, {edit, pick, clear}));
        return edit;
    };
    const auto articleEdit = [&](const char* name, const char* caption) {
        QLineEdit* edit = build.edit(name);
        QPushButton* pick = build.button(std::string("b_") + name, "?");
        // The code is passed in with the current text and comes back changed. The field is written
        // only when the picker reports a choice, so giving up keeps what was there.
        ui::onClick(pick, [this, edit](QObject*) {
            std::string code = ui::utf8(edit->text());
            if (core::PickArticle(td_, code)) edit->setText(ui::qs(code));
        });
        build.row(std::string("l_") + name, caption,
                  build.inLine(std::string("p_") + name, {edit, pick}));
        return edit;
    };
    const auto dateEdit = [&](const char* name, const char* caption) {
        QLineEdit* edit = build.edit(name);
        QPushButton* pick = build.button(std::string("b_") + name, "Dátum");
        ui::onClick(pick, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
        build.row(std::string("l_") + name, caption,
                  build.inLine(std::string("p_") + name, {edit, pick}));
        return edit;
    };
    e_acsop = listEdit("e_acsop", " Árucsoport(ok):", "SZ_ACSOP1");
    e_arutol = articleEdit("e_arutol", " Árukódtól:");
    e_aruig = articleEdit("e_aruig", " Árukódig:");
    e_raktar = listEdit("e_raktar", " Raktár(ak):", "SZ_RAKTAR");
    e_datumtol = dateEdit("e_datumtol", " Időszak kezdete:");
    e_datumig = dateEdit("e_datumig", " Időszak vége:");
    auto* note = build.make<QPlainTextEdit>("m_megjegyzes");
    note->setReadOnly(true);
    note->setPlainText(ui::qs(kNehezenNote));
    note->setMaximumHeight(80);
    build.column()->addWidget(note);
    b_torol = build.button("b_torol", "Feltételek törlése");
    b_indul = build.button("b_indul", "Indul");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_torol, b_indul, b_vissza});
    ui::onClick(b_torol, [this](QObject*) { b_torolClick(); });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
}

// Takes the period from NehezenDefaultPeriod, which fills both ends from today's date, and
// overwrites whatever the two date fields hold.
void Tnehezenfm::setDefaultPeriod() {
    std::string from, to;
    NehezenDefaultPeriod(core::TodayText(), from, to);
    e_datumtol->setText(ui::qs(from));
    e_datumig->setText(ui::qs(to));
}

// Each showing resets the period, while the group, article and warehouse fields keep what they
// held.
void Tnehezenfm::FormShow() {
    setDefaultPeriod();
}

// The four list and article fields become empty, but the dates go back to the default period
// instead of being blanked.
void Tnehezenfm::b_torolClick() {
    for (QLineEdit* edit : {e_acsop, e_arutol, e_aruig, e_raktar}) edit->clear();
    setDefaultPeriod();
}

// Values are trimmed, so a field holding just spaces counts as empty in the statement and in the
// title.
NehezenFilter Tnehezenfm::Filter() const {
    NehezenFilter f;
    f.Groups = ui::trimmedEditText(e_acsop);
    f.ArticleFrom = ui::trimmedEditText(e_arutol);
    f.ArticleTo = ui::trimmedEditText(e_aruig);
    f.Warehouses = ui::trimmedEditText(e_raktar);
    f.DateFrom = ui::trimmedEditText(e_datumtol);
    f.DateTo = ui::trimmedEditText(e_datumig);
    return f;
}

void Tnehezenfm::b_indulClick() {
    // The fields are read once; the rows and the title therefore describe the same filter.
    const NehezenFilter filter = Filter();
    AssignStockListStatement(q_nehezen, NehezenStatement(filter));
    q_nehezen.Open();
    core::ShowInTextViewer(q_nehezen, NehezenTitle(caption(), filter), true);
}

}  // namespace zerib::reports
