/*
 * Merges the marked orders or reservations into one document of the same type. The handler looks
 * up the type's counter in q_biztip, fills a request with it and the marked keys, lets
 * MergeCustomerOrders do the work, and reopens the list on the result.
 */
#include <exception>

#include "core/apphooks.h"
#include "core/usermessage.h"
#include "documents/ui/rendmaradkeys.h"
#include "orders/vrendmerge.h"
#include "platform/ui/dbgrid.h"
#include "vrendfm.h"

namespace zerib::orders {

void Tvrendfm::rendelesosszevonasClick(QObject* sender) {
    // One handler serves two items; any sender but foglalasosszevonas means orders.
    const bool reservation = sender == foglalasosszevonas;
    const std::string type = reservation ? ReservationDocTypeCode : DocTypeCode;
    openDocTypes();
    std::string counter;
    bool found = false;
    // The counter is copied inside the loop because Next still runs after a match and moves the
    // cursor on.
    for (q_biztip.First(); !q_biztip.Eof() && !found; q_biztip.Next()) {
        if (q_biztip.FieldByName("KOD").AsString() != type) continue;
        counter = q_biztip.FieldByName("SORSZAM").AsString();
        found = true;
    }
    if (!found) {
        core::showUserMessage("Hiányzó sorszám mező: " + type);
        return;
    }
    OrderMergeRequest request;
    request.type = type;
    request.counter = counter;
    request.reservation = reservation;
    documents::SelectedDocumentKeys(*g_fej, request.selected, ui::SelectionOrder::Marked);
    request.chooseMode = [](const std::string& question) {
        return core::AskChoice(question, 0, MergeModeButtons());
    };
    OrderMergeResult made;
    try {
        made = MergeCustomerOrders(td_, request);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
        Refresh();
        return;
    }
    // An empty number means no merged document, so the list stays as it is.
    if (made.number.empty()) return;
    core::showUserMessage(made.message);
    reopenOn(type, made.number);
}

}  // namespace zerib::orders
