/*
 * Runs the window that prepares a stock count. A warehouse is typed or picked, and the open count
 * found for it decides whether the fields are filled for a new or a continued count. FormCreate
 * ties the controls to the handlers; codeExit and pickCode lead to selectWarehouse, which shows
 * the parameters and enables the run. b_indulClick then gathers the fields into a request, runs
 * the preparation, previews the tickets and marks the count printed, in that order. The enabled
 * state of p_ujra carries the choice between new and continued from the show methods to
 * readRequest.
 */
#include "stock/ui/leluresfm.h"
#include "platform/ui/qtext.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <initializer_list>
#include <optional>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/progress.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/qr_lelures.h"
#include "stock/ui/qr_leluresiv.h"

namespace zerib::stock {

Tleluresfm::~Tleluresfm() = default;

void Tleluresfm::FormCreate() {
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_raktar, [this](QObject*) { pickCode(E_RAKTAR, "SZ_RAKTAR", L_RAKTARNEV); });
    ui::onClick(b_csoport, [this](QObject*) { pickCode(E_CSOPORT, "SZ_ACSOP1", L_CSOPORTNEV); });
    ui::onClick(b_aru, [this](QObject*) { pickCode(E_ARUKOD, "ARU", L_ARUNEV); });
    ui::onClick(b_datum, [this](QObject*) {
        E_FORDULONAP->setText(ui::qs(core::PickDate(E_FORDULONAP->text().toStdString())));
    });
    ui::onExit(E_RAKTAR, [this](QObject*, QWidget* next) {
        codeExit(E_RAKTAR, next, "SZ_RAKTAR", L_RAKTARNEV);
    });
    ui::onExit(E_CSOPORT, [this](QObject*, QWidget* next) {
        codeExit(E_CSOPORT, next, "SZ_ACSOP1", L_CSOPORTNEV);
    });
    ui::onExit(E_ARUKOD,
               [this](QObject*, QWidget* next) { codeExit(E_ARUKOD, next, "ARU", L_ARUNEV); });
    // The third method uses bought forms, so the number of empty tickets to print is closed for
    // it; showContinuedCount applies the same rule.
    rg_tipus->setOnClick([this](QObject*) { E_URES->setEnabled(rg_tipus->itemIndex() != 2); });
    for (QWidget* control : std::initializer_list<QWidget*>{
             E_RAKTAR, E_FORDULONAP, E_KELT, E_URES, E_SZAMOLAS, E_CSOPORT, E_ARUKOD, E_TOL, E_IG})
        ui::moveFocusWithKeys(control);
    setBackButton(b_vissza);
}

// The window opens without a warehouse: the parameters stay hidden and the run disabled until
// selectWarehouse has found out which kind of count it is dealing with.
void Tleluresfm::FormShow() {
    E_RAKTAR->clear();
    L_RAKTARNEV->clear();
    p_parameter->hide();
    p_ujra->hide();
    b_indul->setEnabled(false);
    core::Td::ReopenQuery(q_lelvez);
    E_RAKTAR->setFocus();
}

// A known code is taken as it is; any other opens the picker. Leaving for "&Vissza" checks
// nothing, so the window can be closed with an unfinished code.
void Tleluresfm::codeExit(QLineEdit* edit, QWidget* next, const char* table, QLabel* shown) {
    if (next == b_vissza) return;
    const std::string code = ui::trimmedEditText(edit);
    // The first group and article of a continued count may stay empty: all of them.
    if (code.empty() && edit != E_RAKTAR) {
        // Otherwise the name of the earlier code would stay beside an empty field.
        shown->clear();
        return;
    }
    // CodeExists leaves the row it found in q_szotvan, so the name has to be read before another
    // lookup uses that query.
    if (!code.empty() && core::CodeExists(td_, code, table, "KOD", false)) {
        shown->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
        if (edit == E_RAKTAR) selectWarehouse(code);
        return;
    }
    // An empty warehouse code also gets here, because the warehouse, unlike the group and the
    // article, may not be left out.
    pickCode(edit, table, shown);
}

// When PickFromTable returns false, the field and the shown name stay as they were. Otherwise the
// text is set before selectWarehouse runs, because showContinuedCount reads the warehouse back
// from E_RAKTAR.
void Tleluresfm::pickCode(QLineEdit* edit, const char* table, QLabel* shown) {
    if (!core::PickFromTable(td_, table, {}, edit->text().toStdString(), false, "", "KOD")) return;
    const std::string code = text::trim(core::PickedValue(td_));
    edit->setText(ui::qs(code));
    if (core::CodeExists(td_, code, table, "KOD", false))
        shown->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
    if (edit == E_RAKTAR) selectWarehouse(code);
}

// Locate puts the grid back on the warehouse's row after the reopening; with an empty code the
// position is left as the reopened query gives it.
void Tleluresfm::reopenCounts(const std::string& warehouse) {
    core::Td::ReopenQuery(q_lelvez);
    if (!warehouse.empty()) q_lelvez.Locate("RAKTAR", warehouse);
}

void Tleluresfm::selectWarehouse(const std::string& code) {
    reopenCounts(code);
    const std::optional<OpenCount> count = FindOpenCount(td_, code);
    if (!count) {
        showNewCount();
    } else {
        // The number returned is cast straight to RestartAnswer, so the list from RestartAnswers()
        // and the enumerators have to agree.
        switch (static_cast<RestartAnswer>(
            core::AskChoice(RestartQuestion(code, count->state), 0, RestartAnswers()))) {
            case RestartAnswer::FromEmpty:
                // The restart comes before reopenCounts, so that the grid shows the state after
                // it; from there the warehouse is handled like one without an open count.
                RestartFromEmpty(td_, code, count->state);
                E_URES->clear();
                reopenCounts(code);
                showNewCount();
                break;
            case RestartAnswer::Continue:
                showContinuedCount(*count);
                break;
            // Any other answer closes the window and returns at once, so the parameters are not
            // shown and the run is not enabled.
            default:
                close();
                return;
        }
    }
    p_parameter->show();
    b_indul->setEnabled(true);
}

void Tleluresfm::showNewCount() {
    const NewCountDefaults d = DefaultsForNewCount(td_, core::TodayText());
    rg_tipus->setItemIndex(1);
    // A continued count chosen earlier may have left the date, the number of counts and the order
    // locked.
    for (QWidget* w : std::initializer_list<QWidget*>{rg_tipus, E_FORDULONAP, b_datum, E_SZAMOLAS,
                                                      rg_sorrend, E_URES})
        w->setEnabled(true);
    E_FORDULONAP->setText(ui::qs(d.cutoffDate));
    E_KELT->setText(ui::qs(d.ticketDate));
    E_SZAMOLAS->setText(ui::qs(d.countTimes));
    E_URES->clear();
    rg_sorrend->setItemIndex(0);
    p_ujra->hide();
    // Hiding is not enough: readRequest takes an enabled p_ujra to mean a continued count.
    p_ujra->setEnabled(false);
}

// The position of the kind's letter in TicketKinds is also its position in rg_tipus: a letter
// found at 2 selects the third button and closes E_URES. An empty or unknown kind gives npos,
// which selects no button and leaves E_URES open.
void Tleluresfm::showContinuedCount(const OpenCount& count) {
    const std::size_t kind =
        count.kind.empty() ? std::string_view::npos : TicketKinds.find(count.kind[0]);
    rg_tipus->setItemIndex(kind == std::string_view::npos ? -1 : static_cast<int>(kind));
    E_URES->setEnabled(kind != 2);
    E_FORDULONAP->setText(ui::qs(count.cutoffDate));
    E_SZAMOLAS->setText(QString::number(count.countTimes));
    // These values belong to the count already started, so they are shown but cannot be changed
    // when it is continued.
    for (QWidget* w :
         std::initializer_list<QWidget*>{E_FORDULONAP, b_datum, E_SZAMOLAS, rg_sorrend})
        w->setEnabled(false);
    E_KELT->setText(ui::qs(TicketDateFor(count.cutoffDate)));
    E_URES->setText(QString::number(EmptyTicketCount(td_, ui::trimmedEditText(E_RAKTAR))));
    rg_sorrend->setItemIndex(count.order);
    p_ujra->show();
    p_ujra->setEnabled(true);
}

PreparationRequest Tleluresfm::readRequest() const {
    PreparationRequest r;
    r.warehouse = ui::trimmedEditText(E_RAKTAR);
    const int kind = rg_tipus->itemIndex();
    // Without a selected button the index is -1, which must not reach TicketKinds; 'A', the sheet,
    // is taken instead.
    r.kind = kind >= 0 && kind < 3 ? TicketKinds[static_cast<std::size_t>(kind)] : 'A';
    r.cutoffDate = ui::trimmedEditText(E_FORDULONAP);
    r.emptyWanted = E_URES->text().toStdString();
    r.allArticles = rg_cikkek->itemIndex() == 0;
    r.countTimes = E_SZAMOLAS->text().toStdString();
    // An unselected order, -1, becomes 0, the first order.
    r.order = std::max(0, rg_sorrend->itemIndex());
    r.continued = p_ujra->isEnabled();
    r.firstGroup = ui::trimmedEditText(E_CSOPORT);
    r.firstArticle = ui::trimmedEditText(E_ARUKOD);
    r.firstTicket = ui::trimmedEditText(E_TOL);
    r.lastTicket = ui::trimmedEditText(E_IG);
    return r;
}

// Both layouts are built on q_lelures, so the query has to be opened for this run's range before
// Preview. Kind 'A' goes to the sheet layout, the other kinds to the ticket layout, which also
// takes the ticket date.
void Tleluresfm::printTickets(const PreparationRequest& r, const PreparationResult& result) {
    OpenTicketPrintQuery(q_lelures, r.warehouse, result.printFrom, result.printTo);
    if (r.kind == 'A') {
        Tqrleluresiv& sheet = SheetLayout();
        sheet.CutoffDate = E_FORDULONAP->text().toStdString();
        sheet.Warehouse = r.warehouse;
        sheet.Preview();
    } else {
        Tqrlelures& tickets = TicketLayout();
        tickets.CutoffDate = E_FORDULONAP->text().toStdString();
        tickets.TicketDate = E_KELT->text().toStdString();
        tickets.Preview();
    }
}

void Tleluresfm::b_indulClick() {
    b_indul->setEnabled(false);
    // Also after an error, so that the user can run again.
    struct Enable {
        // The destructor runs on every way out of the handler, the early return for a stopped run
        // included.
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enableAfterwards{b_indul};

    const PreparationRequest request = readRequest();
    // The bar is created when the preparation reports its total, so that callback has to come
    // before the first step.
    std::optional<ui::LoopProgress> progress;
    const PreparationResult result = RunPreparation(
        td_, request,
        {[&](int total) { progress.emplace(pb_folyamat, total, 10); }, [&] { progress->step(); }});
    if (result.stopped) return;
    reopenCounts(request.warehouse);
    if (result.print) printTickets(request, result);
    // Marking follows the preview, and the second reopening brings the changed count into the
    // grid.
    if (result.markPrinted) {
        MarkCountPrinted(td_, request.warehouse, request.kind, result.firstNumber,
                         result.lastNumber);
        reopenCounts(request.warehouse);
    }
}

}  // namespace zerib::stock
