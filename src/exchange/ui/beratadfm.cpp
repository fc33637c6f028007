/*
 * Shows the wage items waiting to be handed over and passes them to the wage database at one
 * press. The list is read only once the wage database is connected, and the count and the start
 * button are set from that same reading. A successful handover reads the list again, so the window
 * ends up showing what still waits.
 */
#include "exchange/ui/beratadfm.h"

#include <QLabel>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "exchange/beratad.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

Tberatadfm::Tberatadfm(core::Td& td)
    : ui::Form("beratadfm"), q_elober(td.db1, "q_elober"), td_(td), ds_elober(this, "ds_elober") {
    setCaption(BeratadCaption);
    q_elober.SQL().Assign({beratad_q_elober});
    ds_elober.setDataSet(&q_elober);
    ui::FormBuilder build(*this);
    DBGrid1 = build.grid("DBGrid1", &ds_elober,
                         {{"ID", "Azonosító", 80},
                          {"HONAP", "Hónap", 70},
                          {"JOGCIM", "Jogcím", 200},
                          {"FT", "Összeg", 100}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    l_db = build.make<QLabel>("l_db");
    build.row("Label1", "Átadható tétel:", l_db);
    b_indul = build.button("b_indul", "Indul");
    Button2 = build.button("Button2", "Vissza");
    build.buttonBar({b_indul, Button2});
    setBackButton(Button2);

    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(Button2, [this](QObject*) { close(); });
    resize(520, 400);
}

void Tberatadfm::FormShow() {
    l_db->setText(ui::qs("0"));
    // This is the state that stays when the connection fails: the window is open, but nothing can
    // be started.
    b_indul->setEnabled(false);
    if (!ConnectWageDb(td_)) return;
    showWaiting();
}

void Tberatadfm::FormClose(ui::CloseAction&) {
    q_elober.Close();
}

// The button follows the count: with 0 rows it is disabled, with 1 or more it can be pressed.
void Tberatadfm::showWaiting() {
    core::Td::ReopenQuery(q_elober);
    const int count = q_elober.RecordCount();
    l_db->setText(ui::qs(std::to_string(count)));
    b_indul->setEnabled(count > 0);
}

void Tberatadfm::b_indulClick() {
    try {
        HandOverWageItems(td_, WageItemsOf(q_elober));
    } catch (...) {
        // After an error the list is not read again and no completion message appears.
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // Read before the message, so the grid behind it is already up to date.
    showWaiting();
    core::showUserMessage(BeratadDoneText);
}

void RegisterWageHandoverForm() {
    core::RegisterFormClass<Tberatadfm>("Tberatadfm");
}

}  // namespace zerib::exchange
