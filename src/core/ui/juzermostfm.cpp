/*
 * Lists the open sessions to administrators and closes them in two ways: the button takes those
 * from before today, a double click those of the selected login time. Both then run
 * b_frissitClick, so the grid shows what is left. The SQL is set once in the constructor, and the
 * query is open only between showing and closing the form.
 */
#include "core/ui/juzermostfm.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/juzermost.h"
#include "core/menujog.h"
#include "core/usermessage.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::core {

Tjuzermostfm::Tjuzermostfm(Td& td)
    : Form("juzermostfm"), q_juzerlog(td.db1, "q_juzerlog"), td_(td) {
    setCaption("aktív kapcsolatok");
    q_juzerlog.SQL().Assign(OpenSessionLines());
    ui::FormBuilder build(*this);
    ds_juzerlog.setDataSet(&q_juzerlog);
    DBGrid1 = build.grid("DBGrid1", &ds_juzerlog,
                         {{"NEV", "Felhasználó neve"}, {"LOGINTIME", "Belépés ideje"}}, true);
    build.column()->addWidget(DBGrid1, 1);
    DBNavigator1 = build.make<ui::DBNavigator>("DBNavigator1");
    DBNavigator1->setDataSource(&ds_juzerlog);
    DBNavigator1->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                                     ui::NavigateButton::Next, ui::NavigateButton::Last});
    b_vissza = build.button("b_vissza", "&Vissza");
    b_frissit = build.button("b_frissit", "&Frissítés");
    b_kileptet = build.button("b_kileptet", "Inaktívak lezárása");
    build.buttonBar({DBNavigator1, b_frissit, b_kileptet, b_vissza});
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
    ui::onClick(b_frissit, [this](QObject*) { b_frissitClick(); });
    ui::onClick(b_kileptet, [this](QObject*) { b_kileptetClick(); });
    ui::onDblClick(DBGrid1, [this](QObject*) { DBGrid1DblClick(); });
    setBackButton(b_vissza);
}

// The right is checked before the form appears, so the list is never opened for other users.
bool Tjuzermostfm::FormMayShow() {
    if (MayAdministerRights(td_)) return true;
    showUserMessage(kSessionsAdministratorOnly);
    return false;
}

void Tjuzermostfm::FormShow() {
    b_frissitClick();
}

void Tjuzermostfm::b_frissitClick() {
    // An open query keeps the rows it has read, so only closing and opening it brings in new
    // logins.
    q_juzerlog.Close();
    q_juzerlog.Open();
}

void Tjuzermostfm::b_kileptetClick() {
    // Today is the limit, which leaves today's sessions to the double click.
    CloseSessionsBefore(td_, TodayText());
    b_frissitClick();
}

void Tjuzermostfm::DBGrid1DblClick() {
    // A double click on an empty grid has no row to read the login time from.
    if (!q_juzerlog.Active() || q_juzerlog.IsEmpty()) return;
    CloseSessionsAt(td_, q_juzerlog.FieldByName("LOGINTIME").AsString());
    b_frissitClick();
}

void Tjuzermostfm::b_visszaClick() {
    close();
}

void Tjuzermostfm::FormClose(ui::CloseAction&) {
    q_juzerlog.Close();
}

}  // namespace zerib::core
