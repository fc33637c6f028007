/*
 * Fills the bulk-change menu, creates the panel that takes the grid's place, and switches between
 * the two. A menu action gives up while a row is being typed; otherwise it hides the grid and then
 * tells the panel what to show. The panel reports back through onRunning around a run and through
 * onClosed at the end, when the rows are read again.
 */
#include <QMenu>
#include <QMenuBar>

#include "masterdata/ui/arfmspecialis.h"
#include "masterdata/ui/artorzsfm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"

// The price form's "Speciális" bulk changes and its "Lista", each shown in the panel in place
// of the editor area.
namespace zerib::masterdata {

void Tartorzsfm::buildSpecialMenu(QMenu* menu) {
    // Matched to kinds by index, and the loop's bound comes from kinds: a new change needs its
    // caption and its kind at the same position in both.
    const char* const captions[] = {"Besz.listaár átszorzás",      "Besz. ár átszorzás",
                                    "Bizományosi szorzó változás", "Csoportos árrés változás",
                                    "Akciós ár változás",          "Eladási ár átszorzása"};
    const BulkPriceKind kinds[] = {BulkPriceKind::PurchaseList, BulkPriceKind::Purchase,
                                   BulkPriceKind::Commission,   BulkPriceKind::GroupMargin,
                                   BulkPriceKind::Promotion,    BulkPriceKind::SellingPrice};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        const BulkPriceKind kind = kinds[i];
        ui::addItem(menu, BulkPriceMenuItem(kind), captions[i], [this, kind](QObject*) {
            if (refusedWhileEditing()) return;
            showSpecialPanel(true);
            spec_->ShowChange(kind);
        });
    }
    // The menu is built before spec_ exists, so the action reads it through this at the click.
    lista = ui::addItem(almenu, "Lista1", "Lista", [this](QObject*) {
        if (refusedWhileEditing()) return;
        showSpecialPanel(true);
        spec_->ShowList();
    });
}

void Tartorzsfm::buildSpecialPanel(ui::FormBuilder& build) {
    spec_ = new PriceSpecPanel(td_, q_arak, build.body());
    build.column()->addWidget(spec_, 1);
    spec_->onClosed = [this] {
        // The formats come after openRows because they are set on the fields of the reopened
        // query.
        showSpecialPanel(false);
        openRows();
        applyFormats();
    };
    spec_->onRunning = [this](bool running) {
        if (running)
            q_arak.DisableControls();
        else
            q_arak.EnableControls();
    };
}

void Tartorzsfm::showSpecialPanel(bool shown) {
    grid->setVisible(!shown);
    sbox->setVisible(!shown && CachedUpdates);
    if (!shown) spec_->hide();
}

}  // namespace zerib::masterdata
