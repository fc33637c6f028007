/*
 * Shows the rows of a work table in a grid and lets the user add articles picked in the article
 * master form or delete the current row. SetWorkTable has to run before the form is shown or a
 * button is used, because it supplies the query text and creates the two statements that the click
 * handlers dereference. After a change RefreshList reopens the query, so the grid and the count
 * follow the table.
 */
#include "hozzaadfm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "masterdata/arulistapick.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "platform/db/statement.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

Thozzaadfm::Thozzaadfm(core::Td& td)
    : ui::Form("hozzaadfm"), td_(td), q_aru(td.db1, "q_aru"), ds_tmp(this, "ds_tmp") {
    setCaption("Cikkek összeválogatása");
    ui::FormBuilder build(*this);
    auto* bar = new QHBoxLayout;
    l_db = build.label("l_db", "Kigyűjtött tétel:");
    bar->addWidget(l_db, 1);
    b_hozzaad = build.button("b_hozzaad", "&Hozzáad");
    b_kivesz = build.button("b_kivesz", "&Kivesz");
    b_vissza = build.button("b_vissza", "&Vissza");
    for (QPushButton* button : {b_hozzaad, b_kivesz, b_vissza}) bar->addWidget(button);
    build.column()->addLayout(bar);
    DBGrid1 = build.make<ui::DBGrid>("DBGrid1");
    build.column()->addWidget(DBGrid1, 1);
    ds_tmp.setDataSet(&q_aru);
    DBGrid1->setDataSource(&ds_tmp);
    ui::onClick(b_hozzaad, [this](QObject*) { b_hozzaadClick(); });
    ui::onClick(b_kivesz, [this](QObject*) { b_kiveszClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    resize(640, 480);
}

// Defined here because the header only forward-declares db::Statement, and the unique_ptr members
// need the complete type to delete it.
Thozzaadfm::~Thozzaadfm() = default;

void Thozzaadfm::SetWorkTable(const std::string& workTable, bool group3, bool extraColumns) {
    // Closed before its text changes, so that no rows of the former work table stay on view;
    // FormShow opens it again.
    q_aru.Close();
    q_aru.SQL().Assign(PickedRowsLines(workTable));
    // Each line gets its own line break, so the last word of one line cannot run into the first
    // word of the next.
    auto text = [](const std::vector<std::string>& lines) {
        std::string sql;
        for (const std::string& line : lines) sql += line + "\n";
        return sql;
    };
    qi_tmp = std::make_unique<db::Statement>(
        td_.db1, text(PickInsertLines(workTable, group3, extraColumns)));
    qd_tmp = std::make_unique<db::Statement>(td_.db1, text(PickDeleteLines(workTable)));
}

void Thozzaadfm::RefreshList(bool reopen) {
    // Without a reopen only the count is written again and the cursor stays where it is.
    if (reopen) {
        q_aru.Close();
        q_aru.Open();
    }
    l_db->setText(ui::qs("Kigyűjtött tétel: " + std::to_string(q_aru.RecordCount())));
}

void Thozzaadfm::FormShow() {
    RefreshList(true);
}

void Thozzaadfm::FormClose(ui::CloseAction&) {
    q_aru.Close();
}

void Thozzaadfm::b_hozzaadClick() {
    auto& master = dynamic_cast<Tcikktorzsfm&>(core::FormOfClass(td_, "Tcikktorzsfm"));
    master.BrowseTable = "ARU";
    master.ControlModule = "ARU";
    master.KeyFieldCount = "1";
    master.StartKey.clear();
    master.CustomerCode = CustomerCode;
    master.CustomerGroup = CustomerGroup;
    master.CustomerGroup2 = CustomerGroup2;
    master.SelectAllowed = true;
    master.CachedUpdates = false;
    // The marked rows come back in the order they were marked.
    master.CollectMany = true;
    master.OpenedForAdding = true;
    master.setCaption("Cikk hozzáadása * " + CustomerCode + " (" + CustomerGroup + ") árai");
    master.showModal();
    // The master form is not created here and outlives this call, so the two flags are taken back
    // as soon as the modal loop ends, also when nothing was selected.
    master.OpenedForAdding = false;
    master.CollectMany = false;
    if (!master.WasSelected) return;
    db::Query& articles = master.Articles();
    std::string last;
    // With no marked codes the current article row is taken. Otherwise each marked code is located
    // first, since the insert reads from the current row; a code that is not found is skipped.
    // With A, B and C marked and B not found, A and C are added and the cursor ends on C.
    if (master.SelectedCodes.empty()) {
        if (articles.IsEmpty()) return;
        last = articles.FieldByName("KOD").AsString();
        AddPickedArticle(td_, *qi_tmp, articles);
    } else {
        for (const std::string& code : master.SelectedCodes) {
            if (!articles.Locate("KOD", code)) continue;
            AddPickedArticle(td_, *qi_tmp, articles);
            last = code;
        }
    }
    RefreshList(true);
    if (!last.empty()) q_aru.Locate("KOD", last);
}

void Thozzaadfm::b_kiveszClick() {
    if (!q_aru.Active() || q_aru.IsEmpty()) return;
    // The code is read before the delete, because the refresh afterwards moves the cursor.
    const std::string code = q_aru.FieldByName("KOD").AsString();
    if (core::AskChoice("Árukód: " + code + "\nBiztos, hogy törli a sort?", 0) != 0) return;
    qd_tmp->setParam("kod", code);
    qd_tmp->execute();
    RefreshList(true);
}

}  // namespace zerib::masterdata
