/*
 * Turns a stock request into an order through a panel on the form. atminositesrendelesseClick
 * locks the document and shows the panel, b_indulClick converts it line by line, and b_okClick
 * closes the panel, frees the lock and refreshes the list. requestNumber_ and requestVersion_
 * carry the document between these steps, so they must not change while the panel is open.
 */
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "platform/ui/qtext.h"
#include "rkozifm.h"

namespace zerib::stock {

void Trkozifm::setMenusEnabled(bool enabled) {
    almenu->setEnabled(enabled);
    for (QPushButton* b : {sb_frissit, sb_print, sb_preview, sb_save, sb_sendmail, sb_szinkod})
        b->setEnabled(enabled);
}

void Trkozifm::atminositesrendelesseClick() {
    if (!hasRow()) return;
    const std::string number = rowText("BIZONYLAT");
    const int version = rowVersion();
    if (core::DocLockedOrInactive(td_, DocTypeCode, number, version, true)) return;
    // The lock outlives this method; b_okClick gives it back.
    if (!core::TakeDocLockOrTell(td_, DocTypeCode, number, version)) return;
    requestNumber_ = number;
    requestVersion_ = version;
    l_atminosit->setText(
        ui::qs(number + "sz. raktárközi készletigénylés " + "átminősítése rendeléssé"));
    l_rendelesszam->clear();
    // At least 1, because a Qt progress bar with the range 0 to 0 shows a busy indicator.
    g_atminosit->setRange(0, std::max(1, RequestLineCount(td_, number, version)));
    g_atminosit->setValue(0);
    b_indul->setVisible(true);
    b_megsem->setVisible(true);
    b_ok->setVisible(false);
    setMenusEnabled(false);
    p_atminosit->setVisible(true);
}

void Trkozifm::b_indulClick() {
    // Hidden first, so the conversion cannot be started twice.
    b_indul->setVisible(false);
    b_megsem->setVisible(false);
    try {
        const std::string order = RequalifyRequest(td_, requestNumber_, requestVersion_, [this] {
            g_atminosit->setValue(g_atminosit->value() + 1);
        });
        if (!order.empty()) l_rendelesszam->setText(ui::qs("Az elkészült rendelés száma:" + order));
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    // Shown after a failure too, since b_okClick is what releases the lock and the menus.
    b_ok->setVisible(true);
}

void Trkozifm::b_okClick() {
    p_atminosit->setVisible(false);
    setMenusEnabled(true);
    core::SetDocLock(td_, false, DocTypeCode, requestNumber_, requestVersion_);
    Refresh();
}

}  // namespace zerib::stock
