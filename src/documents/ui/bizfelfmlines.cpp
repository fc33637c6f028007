#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "bizfelfm.h"
#include "core/dat.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"

namespace zerib::documents {

namespace {

using masterdata::LineControl;
using masterdata::LineControlState;

void showControl(QWidget* control, const LineControl& how) {
    control->setVisible(how.state != LineControlState::Hidden);
    control->setEnabled(how.state == LineControlState::Editable);
}

// An edit shows read-only values without greying them out.
void showEdit(QLineEdit* edit, const LineControl& how) {
    edit->setVisible(how.state != LineControlState::Hidden);
    edit->setEnabled(how.state != LineControlState::Hidden);
    edit->setReadOnly(how.state != LineControlState::Editable);
}

bool shown(const LineControl& how) {
    return how.state != LineControlState::Hidden;
}

}  // namespace

void Tbizfelfm::buildLineInput(ui::FormBuilder& build, QWidget* parent) {
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(2, 2, 2, 2);
    const auto label = [&](const char* name, const char* caption, int r, int c) {
        QLabel* made = build.label(name, caption, parent);
        grid->addWidget(made, r, c);
        return made;
    };
    const auto edit = [&](const char* name, int r, int c, int span = 1) {
        QLineEdit* made = build.edit(name, {ui::CharCase::Normal, false, true}, parent);
        grid->addWidget(made, r, c, 1, span);
        return made;
    };
    l_ean = label("l_ean", "Vonalkód:", 0, 0);
    e_ean = edit("e_ean", 0, 1);
    l_partnerkod = label("l_partnerkod", "Partner kód:", 0, 2);
    e_partnerkod = edit("e_partnerkod", 0, 3);
    l_szkod = label("l_szkod", "Száll. kód:", 0, 4);
    e_szkod = edit("e_szkod", 0, 5);
    l_gyarikod = label("l_gyarikod", "Gyári kód:", 0, 6);
    e_gyarikod = edit("e_gyarikod", 0, 7);
    label("l_cikk", "Cikk:", 1, 0);
    e_cikk = edit("e_cikk", 1, 1);
    e_cikknev = edit("e_cikknev", 1, 2, 3);
    e_cikknev2 = edit("e_cikknev2", 1, 5, 3);
    l_raktar = label("l_raktar", "Raktár:", 2, 0);
    b_raktar = build.button("b_raktar", "?", parent);
    grid->addWidget(b_raktar, 2, 1);
    e_raktar = edit("e_raktar", 2, 2);
    l_raktarnev = label("l_raktarnev", "", 2, 3);
    label("l_mennyiseg", "Mennyiség:", 2, 4);
    e_mennyiseg = edit("e_mennyiseg", 2, 5);
    l_listaar = label("l_listaar", "Nettó listaár:", 3, 0);
    e_ar = edit("e_ar", 3, 1);
    l_afas = label("l_afas", "ÁFÁs", 3, 2);
    e_bruttoar = edit("e_bruttoar", 3, 3);
    l_engedmeny = label("l_engedmeny", "Engedmény % / érték:", 3, 4);
    e_engedmeny = edit("e_engedmeny", 3, 5);
    e_engert = edit("e_engert", 3, 6);
    e_akcdev = edit("e_akcdev", 3, 7);
    ui::setHint(e_akcdev, "Akc.dev");
    b_sorkomment = build.button("b_sorkomment", "Megj.", parent);
    b_gyariszam = build.button("b_gyariszam", "Gyári számok", parent);
    b_tobbcikk = build.button("b_tobbcikk", "++", parent);
    b_uj = build.button("b_uj", "&Uj", parent);
    b_ok = build.button("b_ok", "&OK", parent);
    b_megsem = build.button("b_megsem", "Még&sem", parent);
    b_modosit = build.button("b_modosit", "&Módosít", parent);
    b_torol = build.button("b_torol", "&Töröl", parent);
    b_beszur = build.button("b_beszur", "B&eszúr", parent);
    int c = 0;
    for (QPushButton* button : {b_sorkomment, b_gyariszam, b_tobbcikk, b_uj, b_ok, b_megsem,
                                b_modosit, b_torol, b_beszur})
        grid->addWidget(button, 4, c++);
}

void Tbizfelfm::applyLinePanel() {
    LinePanelContext ctx;
    ctx.userRights = td_.UserRights;
    ctx.priceEditRight = td_.PriceEditRight;
    ctx.edition = td_.CegValue("KOD");
    ctx.barcodeScanner = td_.BarcodeScanner;
    ctx.barcodeTable = td_.TableExists("ARUEAN");
    ctx.hasLineComments = td_.HasLineComments;
    core::Td::OpenQueryParams(q_sorvezerlo, {"kod"}, false, {db::Value(DocTypeCode)});
    const LinePanel panel = LinePanelFor(masterdata::ReadSorvezerlo(td_, DocTypeCode),
                                         SorvezerloAfas(q_sorvezerlo), ctx);

    showEdit(e_cikk, panel.article);
    showEdit(e_cikknev, panel.name1);
    showEdit(e_cikknev2, panel.name2);
    for (QWidget* control : {static_cast<QWidget*>(l_raktar), static_cast<QWidget*>(b_raktar),
                             static_cast<QWidget*>(l_raktarnev)})
        control->setVisible(shown(panel.warehouse));
    showEdit(e_raktar, panel.warehouse);
    showEdit(e_mennyiseg, panel.quantity);
    l_listaar->setVisible(shown(panel.price));
    showEdit(e_ar, panel.price);
    ui::setHint(e_ar, panel.price.hint);
    l_afas->setVisible(panel.grossLabel);
    showEdit(e_bruttoar, panel.grossPrice);
    l_engedmeny->setVisible(panel.discountLabel);
    showEdit(e_engedmeny, panel.discountPct);
    ui::setHint(e_engedmeny, panel.discountPct.hint);
    showEdit(e_engert, panel.discountAmount);
    const std::pair<QLabel*, QLineEdit*> coded[] = {
        {l_ean, e_ean}, {l_gyarikod, e_gyarikod}, {l_szkod, e_szkod}, {l_partnerkod, e_partnerkod}};
    const LineControl* codes[] = {&panel.barcode, &panel.makerCode, &panel.supplierCode,
                                  &panel.partnerCode};
    for (int i = 0; i < 4; ++i) {
        coded[i].first->setVisible(shown(*codes[i]));
        showEdit(coded[i].second, *codes[i]);
    }
    showControl(b_sorkomment, panel.lineComment);

    // The foreign promotional price is a supplier-side column of one edition.
    const bool supplier = type_.supplierSide();
    e_akcdev->setVisible(ctx.edition == "DROVIK" && supplier);
    for (int i = 0; i < g_sorok->columnCount(); ++i) {
        const std::string& field = g_sorok->column(i).fieldName;
        if (field == "KOMMENT" || field == "NETTOAR2")
            g_sorok->setColumnVisible(i, shown(panel.lineComment));
        else if (field == "PARUKOD")
            g_sorok->setColumnVisible(i, supplier);
    }
    // The first code the user can type starts the line: it comes first in the tab order.
    std::vector<QWidget*> order = {e_ean,      e_partnerkod, e_szkod,  e_gyarikod,  e_cikk,
                                   e_cikknev,  e_cikknev2,   e_raktar, e_mennyiseg, e_ar,
                                   e_bruttoar, e_engedmeny,  e_engert};
    for (QLineEdit* first : {e_ean, e_partnerkod, e_szkod, e_cikk}) {
        if (first->isHidden() || !first->isEnabled()) continue;
        order.erase(std::find(order.begin(), order.end(), first));
        order.insert(order.begin(), first);
        break;
    }
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace zerib::documents
