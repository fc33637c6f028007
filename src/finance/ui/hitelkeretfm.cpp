/*
 * Builds the credit-limit list on request and shows it in the text viewer. B_NYOMTATClick drives
 * the whole run: list_ does the building and reports progress through a callback, then its report
 * SQL is opened in q_lista, which the viewer reads. An exception while building or opening is
 * reported and ends the run before the viewer appears.
 */
#include "finance/ui/hitelkeretfm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <optional>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/tobsafm.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

ThitelkeretFm::ThitelkeretFm(core::Td& td)
    : ui::Form("hitelkeretFm"), q_lista(td.db1, "q_lista"), td_(td), list_(td) {
    setCaption(khitelkeretCaption);
    ui::FormBuilder build(*this);
    l_db = build.label("l_db", khitelkeretCountLabel);
    build.row("l_dbcim", "", l_db);
    Gauge1 = build.make<QProgressBar>("Gauge1");
    Gauge1->setValue(0);
    Gauge1->setMinimumWidth(320);
    build.row("l_gauge", "", Gauge1);
    B_NYOMTAT = build.button("B_NYOMTAT", "&Indul");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({B_NYOMTAT, b_vissza});
}

void ThitelkeretFm::FormCreate() {
    ui::onClick(B_NYOMTAT, [this](QObject*) { B_NYOMTATClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
}

void ThitelkeretFm::FormShow() {
    B_NYOMTAT->setFocus();
}

void ThitelkeretFm::B_NYOMTATClick() {
    Gauge1->setValue(0);
    try {
        std::optional<ui::LoopProgress> gauge;
        // The call with done equal to 0 must come first: it supplies the total and creates the
        // gauge, which later calls step through the optional. With a total of 40 the label ends in
        // "40".
        list_.Build([this, &gauge](int done, int total) {
            if (done == 0) {
                l_db->setText(ui::qs(khitelkeretCountLabel + std::to_string(total)));
                gauge.emplace(Gauge1, total);
            } else {
                gauge->step();
            }
        });
        // q_lista is still open from a previous run, so it is closed before its SQL is replaced.
        q_lista.Close();
        q_lista.SQL().Assign({list_.ReportSql()});
        q_lista.Open();
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    core::ShowInTextViewer(q_lista, khitelkeretCaption, true);
    b_vissza->setFocus();
}

void ThitelkeretFm::b_visszaClick() {
    close();
}

}  // namespace zerib::finance
