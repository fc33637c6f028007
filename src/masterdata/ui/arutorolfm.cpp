/*
 * Collects a group list and a code range from the user, shows which of the matching articles may
 * be deleted, and deletes them in one run. The three edit fields are the only store of the
 * conditions, and selection() reads them afresh on each call. Viewing, exporting and deleting all
 * start with listed(), which turns down an empty selection and brings q_lista in line with
 * cleanUp_. cleanUp_ supplies the list query, the count and the deletion, while q_lista only feeds
 * the grid, the viewer and the export. After a run that was not refused, ArticlesDeleted tells the
 * opener to refresh.
 */
#include "arutorolfm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/tobsafm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

namespace {

// Shared by Count() and listed(), so that both turn down a selection without conditions, which
// would stand for the whole article master.
constexpr const char* emptySelectionText =
    "Tessék megadni valami feltételt. Nem fogom törölni a teljes cikktörzset.";

}  // namespace

Tarutorolfm::Tarutorolfm(core::Td& td)
    : ui::Form("arutorolfm"),
      td_(td),
      cleanUp_(td),
      q_lista(td.db1, "q_lista"),
      ds_lista(this, "ds_lista") {
    setCaption("Cikkek csoportos törlése");
    ui::FormBuilder build(*this);
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    // The item's caption is handed on as the viewer's title, so rewording the item rewords the
    // title too.
    ui::addItem(almenu, "Listaatrolhetocikkekrol1", "Lista a törölhető cikkekről",
                [this](QObject* s) { ListInViewer(ui::senderCaption(s)); });
    ui::addItem(almenu, "Tablazatatorolhetocikkekrol1", "Táblázat a törölhető cikkekről",
                [this](QObject*) { Export(); });
    ui::addItem(almenu, "Amegadottcikkektorlese1", "A megadott cikkek törlése",
                [this](QObject*) { DeleteArticles(); });
    ui::addItem(almenu, "Feltetelektorlese1", "Feltételek törlése",
                [this](QObject*) { ClearSelection(); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
    // Captures build by reference, so it may only be used inside this constructor. The stretch of
    // 1 gives the edit field the width that label and button leave over.
    auto row = [&build](const char* label, const char* caption, QLineEdit* edit,
                        QPushButton* button) {
        auto* line = new QHBoxLayout;
        line->addWidget(build.label(label, caption));
        line->addWidget(edit, 1);
        line->addWidget(button);
        build.column()->addLayout(line);
    };
    e_csoport = build.edit("e_csoport");
    // Group codes get in only through pick(), which joins them with AppendGroupCode(). The two
    // code fields below stay open to typing.
    e_csoport->setReadOnly(true);
    b_csoport = build.button("b_csoport", "?");
    b_csoport->setFixedWidth(24);
    row("Label1", " Árucsoportok:", e_csoport, b_csoport);
    e_kodtol = build.edit("e_kodtol");
    b_kodtol = build.button("b_kodtol", "?");
    b_kodtol->setFixedWidth(24);
    row("Label2", " Cikkszám -tól:", e_kodtol, b_kodtol);
    e_kodig = build.edit("e_kodig");
    b_kodig = build.button("b_kodig", "?");
    b_kodig->setFixedWidth(24);
    row("Label3", " Cikkszám -ig:", e_kodig, b_kodig);
    auto* count = new QHBoxLayout;
    l_darab = build.label("l_darab", "");
    count->addWidget(l_darab, 1);
    b_szamol = build.button("b_szamol", "<-- Megszámol");
    count->addWidget(b_szamol);
    build.column()->addLayout(count);
    build.column()->addWidget(build.label(
        "l_megjegyzes",
        "Csak azok a cikkek törölhetők, amelyeknek nincs készlete és nem volt forgalma ."));
    l_torolheto = build.label("l_torolheto", "");
    build.column()->addWidget(l_torolheto);
    g_lista = build.make<ui::DBGrid>("g_lista");
    build.column()->addWidget(g_lista, 1);
    resize(640, 480);
}

void Tarutorolfm::FormCreate() {
    bindMode("ArticlesDeleted", &ArticlesDeleted);
    ds_lista.setDataSet(&q_lista);
    g_lista->setDataSource(&ds_lista);
    // The first argument names a field of the query that cleanUp_ supplies, so a column renamed
    // there has to be renamed here as well.
    g_lista->addColumn("CSOPORT1", "Csop", 50);
    g_lista->addColumn("KOD", "Kód", 110);
    g_lista->addColumn("NEV", "Megnevezés 1", 180);
    g_lista->addColumn("NEV2", "Megnevezés 2", 120);
    g_lista->addColumn("TOROLHETO", "Törölhető?", 150);
    ui::onClick(b_csoport, [this](QObject*) { pick(e_csoport, "SZ_ACSOP1", true); });
    ui::onClick(b_kodtol, [this](QObject*) { pick(e_kodtol, "ARU", false); });
    ui::onClick(b_kodig, [this](QObject*) { pick(e_kodig, "ARU", false); });
    ui::onClick(b_szamol, [this](QObject*) { Count(); });
}

void Tarutorolfm::FormShow() {
    // Conditions left from an earlier showing must not feed a new deletion.
    ClearSelection();
}

ArticleSelection Tarutorolfm::selection() const {
    return {ui::utf8(e_csoport->text()), ui::utf8(e_kodtol->text()), ui::utf8(e_kodig->text())};
}

void Tarutorolfm::ClearSelection() {
    e_csoport->clear();
    e_kodtol->clear();
    e_kodig->clear();
    l_darab->clear();
}

// When the table window returns false, the field keeps its text. With append the chosen code joins
// the groups already there and the count is renewed at once; without it the choice replaces the
// old code.
void Tarutorolfm::pick(QLineEdit* edit, const char* table, bool append) {
    std::string chosen;
    if (!core::PickFromTableWindow(td_, table, 1, {}, "", chosen)) return;
    edit->setText(ui::qs(append ? AppendGroupCode(ui::utf8(edit->text()), chosen) : chosen));
    if (append) Count();
}

void Tarutorolfm::Count() {
    // Tested first so that an empty selection does not reach CountSelectedArticles(). The label
    // then keeps its former text.
    if (selection().empty()) {
        core::showUserMessage(emptySelectionText);
        return;
    }
    l_darab->setText(ui::qs(std::to_string(CountSelectedArticles(td_, selection())) + " db"));
}

bool Tarutorolfm::listed() {
    if (selection().empty()) {
        core::showUserMessage(emptySelectionText);
        return false;
    }
    // List() stands left of the || so that it runs each time and cleanUp_ gets the current
    // selection even while q_lista is closed. The query is reopened when List() returns true or
    // when q_lista is not active, as after a deletion; otherwise the rows already open stay.
    if (cleanUp_.List(selection()) || !q_lista.Active()) {
        q_lista.Close();
        q_lista.SQL().Assign(cleanUp_.ListQuery());
        q_lista.Open();
    }
    l_torolheto->setText(
        ui::qs("A törölhető termékek száma: " + std::to_string(cleanUp_.DeletableCount())));
    return true;
}

void Tarutorolfm::ListInViewer(const std::string& title) {
    if (listed()) core::ShowInTextViewer(q_lista, title, true);
}

void Tarutorolfm::Export() {
    if (!listed()) return;
    std::string saved;
    core::ExportDataSet(q_lista, "", true, true, false, saved);
}

void Tarutorolfm::DeleteArticles() {
    if (!listed()) return;
    // The answer is an index into the list of choices: 0 is "Igen", and any other result ends here
    // with nothing deleted.
    if (core::AskChoice("Indulhat a csoportos árutörlés?", 0, {"Igen", "Nem"}) != 0) return;
    const CleanUpResult result = cleanUp_.DeleteListed();
    // A refusal leaves the conditions, the open list and ArticlesDeleted as they were, so the user
    // can try again.
    if (!result.refusal.empty()) {
        core::showUserMessage(result.refusal);
        return;
    }
    // Closing the query also makes the next listed() rebuild the list, because that method checks
    // Active().
    q_lista.Close();
    ClearSelection();
    ArticlesDeleted = true;
    if (!result.kept.empty()) {
        std::string names;
        // The separator goes before each code but the first: A1 and B2 become "A1, B2".
        for (const std::string& code : result.kept) names += (names.empty() ? "" : ", ") + code;
        core::showUserMessage("Törölve: " + std::to_string(result.deleted) +
                              " cikk. Közben készlete vagy forgalma lett, megmaradt: " + names);
    }
}

}  // namespace zerib::masterdata
