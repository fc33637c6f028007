/*
 * Shows an article group's old and new margins and rewrites the group's prices from a chosen day.
 * The caller fills the public fields before showing the form; FormShow copies them to the labels
 * and resets the day and the options. Reprice reads the same fields again with the day and the
 * check boxes, packs them into one RepricingRun and hands it to RepriceGroup, whose callback moves
 * the gauge.
 */
#include "masterdata/ui/arszorozfm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/getdatumfm.h"
#include "masterdata/arszoroz.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

Tarszorozfm::Tarszorozfm(core::Td& td) : ui::Form("arszorozfm"), td_(td) {
    setCaption("Árrés szorzók érvényesítése");
    ui::FormBuilder build(*this);
    l_csoport = build.label("l_csoport", "");
    build.column()->addWidget(l_csoport);
    l_darab = build.label("l_darab", "");
    build.column()->addWidget(l_darab);
    auto* pairs = new QGridLayout;
    // Makes one grid row of four labels and stores the two value labels in the members passed by
    // reference. The caption labels are not returned; they can be reached by the value label's
    // name with "_cim" added.
    const auto pair = [&](int row, const char* oldCaption, const char* newCaption,
                          QLabel*& oldLabel, QLabel*& newLabel, const char* oldName,
                          const char* newName) {
        pairs->addWidget(build.label(std::string(oldName) + "_cim", oldCaption), row, 0);
        oldLabel = build.label(oldName, "");
        pairs->addWidget(oldLabel, row, 1);
        pairs->addWidget(build.label(std::string(newName) + "_cim", newCaption), row, 2);
        newLabel = build.label(newName, "");
        pairs->addWidget(newLabel, row, 3);
    };
    pair(0, "Régi árrés", "Új árrés", l_regiarres, l_ujarres, "l_regiarres", "l_ujarres");
    pair(1, "Régi kisker. árrés", "Új kisker. árrés", l_regiarresk, l_ujarresk, "l_regiarresk",
         "l_ujarresk");
    pair(2, "Régi besz. szorzó", "Új besz. szorzó", l_regibeszorzo, l_ujbeszorzo, "l_regibeszorzo",
         "l_ujbeszorzo");
    // Found by the names the third pair call gave them, so this must follow that call; FormShow
    // uses both without a null check.
    l_besztitle1 = findChild<QLabel*>("l_regibeszorzo_cim");
    l_besztitle2 = findChild<QLabel*>("l_ujbeszorzo_cim");
    build.column()->addLayout(pairs);
    e_datum = build.edit("e_datum");
    b_nap = build.button("b_nap", "Nap");
    build.buttonBar({build.label("l_datum", " Árak ettől a dátumtól változnak:"), e_datum, b_nap},
                    false);
    cb_felulir = build.make<QCheckBox>("cb_felulir");
    cb_felulir->setText("Aznapi árakat felülírjuk");
    build.column()->addWidget(cb_felulir);
    cb_akcios = build.make<QCheckBox>("cb_akcios");
    cb_akcios->setText(" Akciós termékek eladási ára nem változik");
    cb_akcios->setToolTip("szorzószám < 1");
    build.column()->addWidget(cb_akcios);
    gauge = build.make<QProgressBar>("gauge");
    build.column()->addWidget(gauge);
    b_indul = build.button("b_indul", "&Indul az átszorzás");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_indul, b_vissza});
    ui::onClick(b_nap, [this](QObject*) {
        e_datum->setText(ui::qs(core::PickDate(ui::utf8(e_datum->text()))));
    });
    ui::onClick(b_indul, [this](QObject*) { Reprice(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

// Colours both labels red from a difference of 0.001. So 1.25 against 1.2504 stays plain, while
// 1.251 against 1.253 turns red although both show the same two decimals. The empty style clears
// the red of an earlier showing.
void Tarszorozfm::showPair(QLabel* oldLabel, QLabel* newLabel, double oldValue, double newValue) {
    oldLabel->setText(ui::qs(text::formatFloat("##0.##", oldValue)));
    newLabel->setText(ui::qs(text::formatFloat("##0.##", newValue)));
    const QString colour = std::fabs(oldValue - newValue) >= 0.001 ? "color: red" : "";
    oldLabel->setStyleSheet(colour);
    newLabel->setStyleSheet(colour);
}

void Tarszorozfm::FormShow() {
    l_csoport->setText(ui::qs(GroupCode + " " + GroupName));
    l_darab->setText(ui::qs("Az árucsoportban levő termékek száma: " +
                            std::to_string(GroupPriceRowCount(td_, GroupCode, core::TodayText()))));
    showPair(l_regiarres, l_ujarres, OldMargin, NewMargin);
    showPair(l_regiarresk, l_ujarresk, OldMargin2, NewMargin2);
    // A negative value means there is no purchase multiplier, and its four labels are hidden; 0
    // counts as a real value and is shown.
    const bool multiplier = NewPurchaseMultiplier >= 0;
    for (QLabel* label : {l_regibeszorzo, l_ujbeszorzo, l_besztitle1, l_besztitle2})
        label->setVisible(multiplier);
    if (multiplier)
        showPair(l_regibeszorzo, l_ujbeszorzo, OldPurchaseMultiplier, NewPurchaseMultiplier);
    e_datum->setText(ui::qs(core::TodayText()));
    cb_felulir->setChecked(true);
    // Set even when the box is hidden on the next line, so Reprice then passes true for it.
    cb_akcios->setChecked(true);
    cb_akcios->setVisible(td_.FirmPriceMultiplier);
    gauge->setValue(0);
    b_indul->setFocus();
}

void Tarszorozfm::Reprice() {
    RepricingRun run;
    run.GroupCode = GroupCode;
    run.Day = ui::utf8(e_datum->text());
    run.Overwrite = cb_felulir->isChecked();
    // The values are matched by position, so their order must follow that of the receiving type.
    run.Rules = {NewMargin,
                 NewMargin2,
                 NewPurchaseMultiplier,
                 td_.CegValue("KOD") == "DROVIK",
                 td_.FirmPriceMultiplier,
                 cb_akcios->isChecked()};
    // The progress callback lets events through during the run, so an enabled button could start a
    // second run inside the first.
    b_indul->setEnabled(false);
    // Enables the button again when Reprice is left, also by an exception from RepriceGroup.
    struct Enable {
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enable{b_indul};
    RepriceGroup(td_, run, [this](int done, int total) {
        gauge->setMaximum(total);
        gauge->setValue(done);
        // Repaints and handles input at every tenth step: 10, 20, 30 and so on.
        if (done % 10 == 0) QApplication::processEvents();
    });
    // Ends on a full gauge even if the callback did not run; the maximum is then the one it had
    // before.
    gauge->setValue(gauge->maximum());
    b_vissza->setFocus();
}

}  // namespace zerib::masterdata
