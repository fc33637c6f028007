/*
 * Turns orders into other documents from the list's menu. Conversions listed in VrendConversions
 * all go through kiskerszamlaClick, while FoglalassaminositesClick checks the row under the cursor
 * and leads either to reserveByHand, which opens the document entry, or to openReservationPanel,
 * which runs inside the list. The panel's path is openReservationPanel, b_indulClick, b_okClick:
 * the first takes the order's lock and keeps its key in panelNumber_ and panelVersion_, the last
 * gives the lock back. After a stored result the list is reopened on a chosen document.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <functional>
#include <utility>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/orderrework.h"
#include "core/ui/docentryui.h"
#include "core/ui/doclockui.h"
#include "core/usermessage.h"
#include "documents/ui/rendmaradkeys.h"
#include "orders/vrendconv.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "vrendfm.h"

namespace zerib::orders {

namespace {

// Both reservation items share one handler, which tells them apart by comparing the sender's
// object name with this constant, so the item must be created under this very name.
constexpr const char* kAutomaticItem = "Foglalassaminositesautomatikus";

}  // namespace

void Tvrendfm::buildConversionItems(QMenu* items) {
    ui::addSeparator(items, "N4");
    Foglalassaminositesautomatikus =
        ui::addItem(items, kAutomaticItem, "Rendelés foglalássá minősítése - automatikus",
                    [this](QObject* sender) { FoglalassaminositesClick(sender); });
    ui::addItem(items, "Foglalassaminositeskezi", "Rendelés foglalássá minősítése - kézi",
                [this](QObject* sender) { FoglalassaminositesClick(sender); });
    ui::addSeparator(items, "N5");
    // The object name given here is the key by which kiskerszamlaClick finds the conversion again,
    // so one handler serves the whole table.
    for (const VrendConversion& c : VrendConversions())
        ui::addItem(items, c.item, c.caption,
                    [this](QObject* sender) { kiskerszamlaClick(sender); });
}

// Builds the panel hidden; openReservationPanel shows it. b_megsem and b_ok both end in b_okClick,
// so the lock is released on either way out, and the flag decides whether the list is reopened.
void Tvrendfm::buildReservationPanel(ui::FormBuilder& build) {
    p_atminosit = build.make<QWidget>("p_atminosit");
    auto* grid = new QGridLayout(p_atminosit);
    grid->addWidget(build.label("l_atmin", "Átminősítendő  rendelés száma:", p_atminosit), 0, 0);
    l_atminrendeles = build.label("l_atminrendeles", "", p_atminosit);
    grid->addWidget(l_atminrendeles, 0, 1);
    cb_tartjuk = build.make<QCheckBox>("cb_tartjuk", p_atminosit);
    cb_tartjuk->setText("Tartjuk a nem foglalható rendeléseket ");
    grid->addWidget(cb_tartjuk, 1, 0, 1, 2);
    pb_atmin = build.make<QProgressBar>("pb_atmin", p_atminosit);
    grid->addWidget(pb_atmin, 2, 0, 1, 2);
    l_nincskeszlet = build.label("l_nincskeszlet", kNoFreeStockText, p_atminosit);
    grid->addWidget(l_nincskeszlet, 3, 0, 1, 2);
    grid->addWidget(build.label("l_ujfoglalascim", "Az elkészült foglalás száma:", p_atminosit), 4,
                    0);
    l_ujfoglalas = build.label("l_ujfoglalas", "", p_atminosit);
    grid->addWidget(l_ujfoglalas, 4, 1);
    b_indul = build.button("b_indul", "&Indul", p_atminosit);
    b_megsem = build.button("b_megsem", "&Mégsem", p_atminosit);
    b_ok = build.button("b_ok", "&OK", p_atminosit);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {b_indul, b_megsem, b_ok}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(b_indul, &QPushButton::clicked, this, [this] { b_indulClick(); });
    connect(b_megsem, &QPushButton::clicked, this, [this] { b_okClick(false); });
    connect(b_ok, &QPushButton::clicked, this, [this] { b_okClick(true); });
    build.column()->addWidget(p_atminosit);
    p_atminosit->hide();
}

void Tvrendfm::kiskerszamlaClick(QObject* sender) {
    // A call without a sender, or from an item that is not in the table, finds no conversion and
    // ends silently.
    const VrendConversion* conversion =
        sender ? VrendConversionOfItem(sender->objectName().toStdString()) : nullptr;
    if (!conversion || !hasRow()) return;
    const std::string refusal =
        ConversionSourceRefusal(*conversion, rowText("TIPUS"), DocTypeCode, ReservationDocTypeCode);
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    // With two or more rows selected the cursor moves to the first of them in dataset order, not
    // in the order they were marked. With one or none it stays where it is.
    if (g_fej->selectedCount() >= 2)
        q_forgfej.GotoBookmark(g_fej->selectedRows(ui::SelectionOrder::Dataset).front());
    const std::string list = core::CollectSelectedDocs(
        td_, *g_fej, "BIZONYLAT", "UGYFELKOD",
        ConversionSourceType(*conversion, DocTypeCode, ReservationDocTypeCode), "");
    // The keys of the selected documents go to ConversionConsumption below, while the entry itself
    // receives the collected list of numbers.
    documents::TSzelekted sources;
    documents::SelectedDocumentKeys(*g_fej, sources);
    if (list == core::NoDocNumber) return;
    // Copied before the entry starts, so the list returns to the source document even if the
    // members change meanwhile.
    const std::string type = currentType_, number = currentNumber_;
    // The sources are marked (and what a reservation leaves kept, as the user answers when
    // storing) in the store's own transaction.
    std::function<bool()> keepQuestion;
    // For other source types the function stays empty, and ConversionConsumption receives it that
    // way.
    if (type == ReservationDocTypeCode)
        keepQuestion = [] {
            // The answer is the index of the button: 0 is "Igen" and means keep, while anything
            // else counts as no.
            return core::AskChoice(kKeepUnusedLinesQuestion, 0, {"Igen", "Nem"}) == 0;
        };
    core::DocEntryFlags flags{true, true, conversion->derived};
    flags.Consume = ConversionConsumption(*conversion, sources, std::move(keepQuestion));
    std::string created;
    core::StartDocumentEntry(td_, conversion->targetType, list, type, conversion->module,
                             std::move(flags), created);
    if (NothingStored(created)) return;
    // The list goes back to the source document, whereas reserveByHand moves on to the one just
    // created.
    reopenOn(type, number);
}

// The checks run from cheap to costly: the selection count, the presence of a row, its type, then
// the lock. Number and version are read once here and passed on, so both ways of reserving work on
// the version that was checked.
void Tvrendfm::FoglalassaminositesClick(QObject* sender) {
    if (g_fej->selectedCount() >= 2) {
        core::showUserMessage("Egyszerre csak 1 bizonylat minősíthető át.");
        return;
    }
    if (!hasRow()) return;
    const std::string number = rowText("BIZONYLAT");
    const int version = rowVersion();
    if (rowText("TIPUS") != DocTypeCode) {
        core::showUserMessage("Csak rendelésből lehet foglalás");
        return;
    }
    // Either answer ends the operation. "Igen" rereads the list on the same order, and the user
    // has to start again from the fresh row.
    if (core::DocLockedOrInactive(td_, DocTypeCode, number, version, false)) {
        if (core::AskChoice("A bizonylat foglalt. Frissítsünk?", 0, {"Igen", "Nem"}) == 0)
            reopenOn(DocTypeCode, number);
        return;
    }
    // Anything but the automatic item, a null sender included, takes the manual way.
    if (sender && sender->objectName() == kAutomaticItem)
        openReservationPanel(number, version);
    else
        reserveByHand(number, version);
}

void Tvrendfm::reserveByHand(const std::string& number, int version) {
    // The order is reworked in the store's own transaction, the reservation stored with it.
    core::DocEntryFlags flags{true, true, false};
    // The consumption is tied to the number and version read from the row, and is handed over with
    // the flags before the entry starts.
    flags.Consume = core::ReservationConsumption(DocTypeCode, number, version);
    std::string created;
    core::StartDocumentEntry(td_, ReservationDocTypeCode, number, DocTypeCode, ControlModule,
                             std::move(flags), created);
    if (NothingStored(created)) return;
    reopenOn(ReservationDocTypeCode, created);
}

// Takes the lock before touching the panel, so a refusal leaves the screen as it was. The lock
// outlives this method and is held until b_okClick.
void Tvrendfm::openReservationPanel(const std::string& number, int version) {
    if (!core::TakeDocLockOrTell(td_, DocTypeCode, number, version)) return;
    // The key is kept apart from the list's current row, because b_okClick must release exactly
    // the lock taken here.
    panelNumber_ = number;
    panelVersion_ = version;
    l_atminrendeles->setText(ui::qs(number));
    // Resets what an earlier run left behind: b_indulClick hides the two start buttons, shows b_ok
    // and may fill the labels and the progress bar.
    b_indul->show();
    b_megsem->show();
    b_ok->hide();
    l_nincskeszlet->hide();
    pb_atmin->setValue(0);
    l_ujfoglalas->clear();
    enableListControls(false);
    p_atminosit->show();
}

void Tvrendfm::b_indulClick() {
    openDocTypes();
    // Hidden before the work starts, because processEvents below lets clicks through while the
    // reservation is running, and a second start or a cancel would release or reuse the lock
    // midway.
    b_indul->hide();
    b_megsem->hide();
    AutoReservationResult result;
    try {
        result = ReserveOrderStock(td_,
                                   {DocTypeCode, panelNumber_, panelVersion_,
                                    ReservationDocTypeCode, cb_tartjuk->isChecked()},
                                   [this](int position, int count) {
                                       // The count arrives with each call, so the maximum is set
                                       // before the position that has to fit under it.
                                       pb_atmin->setMaximum(count);
                                       pb_atmin->setValue(position);
                                       // Events are processed at every tenth position, such as 10,
                                       // 20 and 30, which keeps the bar moving without paying for
                                       // it at each step.
                                       if (position % 10 == 0) QApplication::processEvents();
                                   });
    } catch (...) {
        // The panel stays open after a failure, with b_ok as its way out, so the lock is still
        // released by b_okClick.
        core::ReportException(&q_forgfej, std::current_exception());
        b_ok->show();
        return;
    }
    // Lack of free stock is told by a label on the panel, other unsuccessful outcomes by a
    // message, and success by the new number.
    if (result.outcome == AutoReservationOutcome::NoFreeStock) {
        l_nincskeszlet->show();
    } else if (result.outcome != AutoReservationOutcome::Done) {
        core::showUserMessage(AutoReservationMessage(result, ReservationDocTypeCode, panelNumber_));
    } else {
        l_ujfoglalas->setText(ui::qs(result.number));
        // Remembered before the panel closes, since b_okClick reopens the list on currentType_ and
        // currentNumber_.
        remember(ReservationDocTypeCode, result.number);
        // A finished reservation can still have something to report; an empty text means there is
        // nothing to show.
        const std::string shortfall = AutoReservationMessage(result, ReservationDocTypeCode);
        if (!shortfall.empty()) core::showUserMessage(shortfall);
    }
    b_ok->show();
}

void Tvrendfm::b_okClick(bool Ok) {
    enableListControls(true);
    p_atminosit->hide();
    // An empty number means the panel holds no lock. Clearing it after the release keeps a second
    // call from releasing again.
    if (!panelNumber_.empty())
        core::SetDocLock(td_, false, DocTypeCode, panelNumber_, panelVersion_);
    panelNumber_.clear();
    // Cancelling leaves the list unread, as nothing was started.
    if (Ok) reopenOn(currentType_, currentNumber_);
}

void Tvrendfm::enableListControls(bool enabled) {
    // Controls that were not created are null and are skipped.
    for (QWidget* w :
         std::initializer_list<QWidget*>{e_keres, e_keres2, cb_sorrend, sb_frissit, sb_print,
                                         sb_preview, sb_save, sb_szinkod, sb_rendbeo})
        if (w) w->setEnabled(enabled);
    for (QAction* menu : ui::items(almenu)) menu->setEnabled(enabled);
}

}  // namespace zerib::orders
