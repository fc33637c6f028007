/*
 * Carries out the commands of the analysis window: filling the filters from pick lists, running
 * the analysis, saving or opening it by name, and making a document from it. A run goes from
 * indulClick through Analysis.Run to list, which reopens q_lista with SQL taken from the analysis;
 * opening a saved analysis joins that path at list. Saving and opening share the name panel, and
 * savingName_ tells b_okClick which of the two is under way.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <optional>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docentryui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "orders/ui/szrendgen2fm.h"
#include "orders/ui/szrendgenfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::orders {

namespace {

// Index 1 gives the view above the optimal stock; 0, or no selection, falls back to the one below
// the minimum.
AnalysisView viewOf(const ui::RadioGroup* group) {
    return group->itemIndex() == 1 ? AnalysisView::AboveOptimal : AnalysisView::BelowMinimum;
}

// The pick's chosen code, "" when the user chose none.
std::string picked(core::Td& td, const std::string& table, const core::PickFilter& filter) {
    return core::PickFromTable(td, table, filter, "", false, "", "") ? core::PickedValue(td)
                                                                     : std::string();
}

}  // namespace

void Tszrendgen2fm::wireFilters() {
    ui::onClick(b_arucsop1, [this](QObject*) {
        const std::string code = picked(td_, "SZ_ACSOP1", {});
        if (!code.empty()) addToList(e_arucsop1, {code});
    });
    ui::onClick(b_afocsop, [this](QObject*) { pickMainGroup(); });
    ui::onClick(b_raktar, [this](QObject*) {
        // Offers only warehouses with both flags set to "I"; the values travel as named
        // parameters, apart from the condition text.
        const std::string code =
            picked(td_, "SZ_RAKTAR",
                   {"where HELYI = :helyi and AKTIV = :aktiv", {{"helyi", "I"}, {"aktiv", "I"}}});
        if (!code.empty()) addToList(e_raktar, {code});
    });
    ui::onClick(b_helyiek, [this](QObject*) { addToList(e_raktar, ActiveLocalWarehouses(td_)); });
    ui::onClick(b_arutol, [this](QObject*) { pickArticle(e_Arutol); });
    ui::onClick(b_aruig, [this](QObject*) { pickArticle(e_aruig); });
    // Cancelling the pick leaves the field as it was. The name comes from the NEV field of the
    // picked row, or from the picked value when there is no row.
    ui::onClick(b_nev, [this](QObject*) {
        if (!core::PickFromTable(td_, "TMP_TABLAK", {}, "", false, "", "")) return;
        db::Dataset* row = core::PickedRow(td_);
        e_nev->setText(ui::qs(row ? row->FieldByName("NEV").AsString() : core::PickedValue(td_)));
    });
}

// The list exists only as the text of the field: the present text and the new codes go through
// WithListItems, and its result replaces the whole field.
void Tszrendgen2fm::addToList(QLineEdit* edit, const std::vector<std::string>& codes) {
    edit->setText(ui::qs(WithListItems(ui::utf8(edit->text()), codes)));
}

// Fills two filters from one choice: the main group goes into its own field, and the groups
// belonging to it are added to the group list.
void Tszrendgen2fm::pickMainGroup() {
    const std::string code = picked(td_, "SZ_AFOCSOP", {});
    if (code.empty()) return;
    addToList(e_afocsop, {code});
    addToList(e_arucsop1, GroupsOfMainGroup(td_, code));
}

// The text of the field goes in as the starting code, and the same variable then holds the chosen
// one. The article's group is added to the group list as well, unless it has none.
void Tszrendgen2fm::pickArticle(QLineEdit* edit) {
    std::string code = text::trim(ui::utf8(edit->text()));
    if (!core::PickArticle(td_, code)) return;
    edit->setText(ui::qs(code));
    const std::string group = ArticleGroupOf(td_, code);
    if (!group.empty()) addToList(e_arucsop1, {group});
}

void Tszrendgen2fm::indulClick() {
    if (ProposalListItems(ui::utf8(e_raktar->text())).empty()) {
        // Index 0 is "Igen"; any other answer leaves before setRunning, so the menus and the
        // present list stay as they were.
        if (core::AskChoice("Biztos, hogy minden raktárra kell?", 0, {"Igen", "Nem"}) != 0) return;
        addToList(e_raktar, ActiveWarehouses(td_));
    }
    setRunning(true);
    // Read only now, so that the warehouses just added for an empty field are included.
    const AnalysisFilters filters = Filters();
    try {
        // When no new run is needed, only list() is called. Switching rg_szempont alone does not
        // change the filters, so it is the listing that picks up the new view.
        if (Analysis.NeedsRun(filters)) {
            q_lista.Close();
            std::optional<ui::LoopProgress> progress;
            gauge->show();
            // The total is known only at the first callback, so the progress object is created
            // there and each call, the first included, then advances it.
            const int examined = Analysis.Run(filters, Week, [this, &progress](int, int total) {
                if (!progress) progress.emplace(gauge, total, 20);
                progress->step();
            });
            gauge->hide();
            l_lepes->setText(ui::qs(std::to_string(examined) + " tételt vizsgálunk"));
        }
        list();
    } catch (...) {
        // An exception skips the hide after the run, so it is repeated here. The exception ends in
        // this handler, which lets setRunning(false) below free the menus again.
        gauge->hide();
        core::ReportException(nullptr, std::current_exception());
    }
    setRunning(false);
}

// The query is closed before its SQL is replaced, and the display formats are set after Open, when
// the fields of the new result are there.
void Tszrendgen2fm::list() {
    const AnalysisView view = viewOf(rg_szempont);
    q_lista.Close();
    q_lista.SQL().Assign({Analysis.ListSql(view)});
    q_lista.Open();
    for (const char* name : {"HETENTE", "MINKESZLET", "OPTKESZLET"})
        q_lista.FieldByName(name).SetDisplayFormat("######0.###");
    l_db->setText(ui::qs(std::to_string(Analysis.ListedCount(view)) + " tétel megfelelő"));
}

void Tszrendgen2fm::ShowMovements() {
    // Active is tested first, so a closed query is never asked whether it is empty.
    if (q_lista.Active() && !q_lista.IsEmpty())
        ShowArticleMovements(td_, q_lista.FieldByName("ARUKOD").AsString());
}

void Tszrendgen2fm::mentesfajlbaClick() {
    ExportListedRows(q_lista);
}

void Tszrendgen2fm::tarolasClick() {
    if (AskSaveWorksheet(q_lista)) showNamePanel(true);
}

void Tszrendgen2fm::megnyitasClick() {
    if (MayOpenSavedWorksheet(q_lista)) showNamePanel(false);
}

// Sets the purpose that b_okClick will act on. The button for picking an existing name is shown
// only for opening, and the field is cleared so an earlier name is not carried over.
void Tszrendgen2fm::showNamePanel(bool saving) {
    savingName_ = saving;
    b_nev->setVisible(!saving);
    e_nev->clear();
    p_nev->show();
    e_nev->setFocus();
}

void Tszrendgen2fm::b_okClick() {
    const std::string name = text::trim(ui::utf8(e_nev->text()));
    if (name.empty()) {
        e_nev->setFocus();
        return;
    }
    if (savingName_) {
        try {
            // A name already in use, or a failed save, returns with the panel still open so that
            // another name can be tried. Only a successful save closes the form.
            if (Analysis.Save(name) == SaveOutcome::NameInUse) {
                core::showUserMessage("Már van ilyen néven mentés");
                return;
            }
        } catch (...) {
            core::ReportException(nullptr, std::current_exception());
            core::showUserMessage("Hát ez nem megy...");
            return;
        }
        p_nev->hide();
        q_lista.Close();
        close();
        return;
    }
    const OpenOutcome opened = Analysis.Open(name);
    if (opened == OpenOutcome::NotFound) core::showUserMessage("Nincs ilyen néven mentés");
    if (opened == OpenOutcome::Missing)
        core::showUserMessage("Valaki kitörölhette, mert nincs meg...");
    // Only this outcome rebuilds the list and enables the commands; the other two show their
    // message and leave q_lista alone. The panel is hidden in each case.
    if (opened == OpenOutcome::Opened) {
        list();
        b_forgalom->show();
        for (QAction* item : {Bizonylat1, Mentesfajlba1}) item->setEnabled(true);
    }
    p_nev->hide();
    DBGrid1->setFocus();
}

void Tszrendgen2fm::szrendgenClick(AnalysisDocKind Kind) {
    const AnalysisView view = viewOf(rg_szempont);
    // A closed list counts as 0 rows, so the refusal check also covers a click made with nothing
    // listed.
    const int listed = q_lista.Active() ? Analysis.ListedCount(view) : 0;
    const std::string refusal = AnalysisDocumentRefusal(view, listed);
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    AnalysisDocument doc;
    try {
        doc = Analysis.WriteDocument(Kind);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // Without a document number there is nothing to enter, so the entry form is not started.
    if (doc.Number == core::NoDocNumber) return;
    std::string result;
    // The entry form takes the document over as it opens and works beside this form.
    core::StartDocumentEntry(td_, doc.DocType, doc.Number, doc.DocType, doc.Module,
                             core::DocEntryFlags{false, false, false}, result);
    // Either of these results means that the document written above is not kept, so it is deleted
    // here. A failure to delete is reported and goes no further.
    if (result == "-" || result == core::NoDocNumber) {
        try {
            DeleteTemporaryDocument(td_, doc.DocType, doc.Number);
        } catch (...) {
            core::ReportException(nullptr, std::current_exception());
        }
    }
}

}  // namespace zerib::orders
