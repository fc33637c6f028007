/*
 * Lists code tables in a grid and opens the chosen one for maintenance. The button, a double click
 * and Enter all end in b_indulClick, which reads the current row of q_tablak, passes it to
 * MaintainTable and then calls RefreshAfterMaintaining. FormShow loads the list by TableKind, so
 * the kind has to be set before the form is shown.
 */
#include "szotarinditfm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::core {

// q_tablak is declared ahead of td_ and so is initialised first; it must take the connection from
// the parameter td, as td_ is not yet bound.
Tszotarinditfm::Tszotarinditfm(Td& td)
    : ui::Form("szotarinditfm"), q_tablak(td.db1, "q_tablak"), td_(td), ds_tablak(this) {
    bindMode("TableKind", &TableKind);
    ui::FormBuilder build(*this);
    setCaption("Szótárak kezelése");
    build.column()->addWidget(build.label("Label1", "Kérem, válassza ki a  kívánt táblát !"));
    g_tablak = build.grid("g_tablak", &ds_tablak, {{"MEGNEVEZES", "Megnevezés", 320}}, true);
    build.column()->addWidget(g_tablak);
    b_indul = build.button("b_indul", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_indul, b_vissza});
    setBackButton(b_vissza);
    resize(380, 460);
}

void Tszotarinditfm::FormCreate() {
    ds_tablak.setDataSet(&q_tablak);
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onDblClick(g_tablak, [this](QObject*) { b_indulClick(); });
    ui::onKeyDown(g_tablak, [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        // key is a reference, so the caller sees 0 instead of the Enter code once the stroke has
        // been used here.
        key = 0;
        b_indulClick();
    });
}

void Tszotarinditfm::FormShow() {
    OpenDictionaryList(td_, q_tablak, TableKind);
}

void Tszotarinditfm::b_indulClick() {
    // Enter or a double click can arrive while the list is empty or closed, when there is no row
    // to read the fields from.
    if (!q_tablak.Active() || q_tablak.IsEmpty()) return;
    // The name is copied out before the maintenance starts, so the refresh gets the same table
    // even if the query's row changes meanwhile.
    const std::string table = q_tablak.FieldByName("TABLANEV").AsString();
    const int keyCount = q_tablak.FieldByName("KEYNUM").AsInteger();
    MaintainTable(td_, table, {}, "", keyCount, true, "");
    RefreshAfterMaintaining(td_, table);
}

}  // namespace zerib::core
