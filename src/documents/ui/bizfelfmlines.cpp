/*
 * Builds the input panel for one document line, then fits it to the document type and the user.
 * buildLineInput creates the labels, edits and buttons and binds the edits to ds_forgsor, so it
 * has to run before applyLinePanel, which works on those same pointers. applyLinePanel collects
 * rights and settings into a LinePanelContext, gets a LinePanel of per-control states back from
 * LinePanelFor and applies them through the small helpers. It ends with the grid columns and the
 * tab order, because the tab order depends on which edits have just been hidden.
 */
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "bizfelfm.h"
#include "core/dat.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"

namespace zerib::documents {

namespace {

using masterdata::LineControl;
using masterdata::LineControlState;

// A state that is neither Hidden nor Editable leaves the control visible but disabled. That suits
// buttons, which have no read-only mode.
void showControl(QWidget* control, const LineControl& how) {
    control->setVisible(how.state != LineControlState::Hidden);
    control->setEnabled(how.state == LineControlState::Editable);
}

// An edit shows read-only values without greying them out.
void showEdit(ui::DBEdit* edit, const LineControl& how) {
    // Visibility is set explicitly in both directions, so isHidden() gives the right answer later
    // even if the form itself is not on screen yet.
    edit->setVisible(how.state != LineControlState::Hidden);
    edit->setEnabled(how.state != LineControlState::Hidden);
    edit->setReadOnly(how.state != LineControlState::Editable);
}

bool shown(const LineControl& how) {
    return how.state != LineControlState::Hidden;
}

}  // namespace

// Lays the panel out on five grid rows: codes, article, warehouse and quantity, prices, buttons.
// Controls that applyLinePanel has to reach are kept in members; the captions of the article and
// the quantity are not, since no rule hides them.
void Tbizfelfm::buildLineInput(ui::FormBuilder& build, QWidget* parent) {
    auto* grid = new QGridLayout(parent);
    grid->setContentsMargins(2, 2, 2, 2);
    const auto label = [&](const char* name, const char* caption, int r, int c) {
        QLabel* made = build.label(name, caption, parent);
        grid->addWidget(made, r, c);
        return made;
    };
    // The span counts columns. dbe_arunev at column 2 with span 3 covers columns 2 to 4,
    // dbe_arunev2 covers 5 to 7, and so b_aruval goes to column 8.
    const auto edit = [&](const char* name, const char* field, int r, int c, int span = 1) {
        auto* made = build.make<ui::DBEdit>(name, parent);
        made->setDataSource(&ds_forgsor);
        made->setDataField(field);
        grid->addWidget(made, r, c, 1, span);
        return made;
    };
    l_ean = label("l_ean", "Vonalkód:", 0, 0);
    DBE_EAN = edit("DBE_EAN", "EAN", 0, 1);
    l_partnerkod = label("l_partnerkod", "Partner kód:", 0, 2);
    dbe_partnerkod = edit("dbe_partnerkod", "PARUKOD", 0, 3);
    l_szkod = label("l_szkod", "Száll. kód:", 0, 4);
    DBE_szkod = edit("DBE_szkod", "SZKOD", 0, 5);
    l_gyarikod = label("l_gyarikod", "Gyári kód:", 0, 6);
    dbe_gyarikod = edit("dbe_gyarikod", "GYARIKOD", 0, 7);
    label("l_cikk", "Cikk:", 1, 0);
    dbe_arukod = edit("dbe_arukod", "ARUKOD", 1, 1);
    dbe_arunev = edit("dbe_arunev", "ARUNEV", 1, 2, 3);
    dbe_arunev2 = edit("dbe_arunev2", "ARUNEV2", 1, 5, 3);
    b_aruval = build.button("b_aruval", "?", parent);
    grid->addWidget(b_aruval, 1, 8);
    l_raktar = label("l_raktar", "Raktár:", 2, 0);
    b_raktar = build.button("b_raktar", "?", parent);
    grid->addWidget(b_raktar, 2, 1);
    dbe_raktarsor = edit("dbe_raktarsor", "RAKTAR", 2, 2);
    dbe_raktarnev = edit("dbe_raktarnev", "RAKTARNEV", 2, 3);
    // The warehouse name is for display only: it takes no typing, and neither Tab nor a click
    // stops on it.
    dbe_raktarnev->setReadOnly(true);
    dbe_raktarnev->setFocusPolicy(Qt::NoFocus);
    label("l_mennyiseg", "Mennyiség:", 2, 4);
    dbe_mennyiseg = edit("dbe_mennyiseg", "MENNYISEG", 2, 5);
    b_plus = build.button("b_plus", "+", parent);
    b_minus = build.button("b_minus", "-", parent);
    grid->addWidget(b_plus, 2, 6);
    grid->addWidget(b_minus, 2, 7);
    l_listaar = label("l_listaar", "Nettó listaár:", 3, 0);
    dbe_ar = edit("dbe_ar", "INPUTAR", 3, 1);
    l_afas = label("l_afas", "ÁFÁs", 3, 2);
    dbe_afas = edit("dbe_afas", "BRUTTOAR", 3, 3);
    l_engedmeny = label("l_engedmeny", "Engedmény % / érték:", 3, 4);
    dbe_engszaz = edit("dbe_engszaz", "ENGEDMENY", 3, 5);
    dbe_engert = edit("dbe_engert", "ENGERT", 3, 6);
    dbe_akcdev = edit("dbe_akcdev", "NETTOAR2", 3, 7);
    ui::setHint(dbe_akcdev, "Akc.dev");
    b_forgsorduma = build.button("b_forgsorduma", "Megj.", parent);
    b_gyariszam = build.button("b_gyariszam", "Gyári számok", parent);
    b_tobbcikk = build.button("b_tobbcikk", "++", parent);
    b_uj = build.button("b_uj", "&Uj", parent);
    b_ok = build.button("b_ok", "&OK", parent);
    b_megsem = build.button("b_megsem", "Még&sem", parent);
    b_modosit = build.button("b_modosit", "&Módosít", parent);
    b_torol = build.button("b_torol", "&Töröl", parent);
    b_beszur = build.button("b_beszur", "B&eszúr", parent);
    b_vege = build.button("b_vege", "&Vége", parent);
    // The order of this list is the order on screen, from column 0 to column 9 of the last row.
    int c = 0;
    for (QPushButton* button : {b_forgsorduma, b_gyariszam, b_tobbcikk, b_uj, b_ok, b_megsem,
                                b_modosit, b_torol, b_beszur, b_vege})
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
    // The control rows must be open before SorvezerloAfas reads them in the next statement. They
    // stay open, and applyWarehouseRule later takes its RAKTAR rule from the same query.
    core::Td::OpenQueryParams(q_sorvezerlo, {"kod"}, false, {db::Value(DocTypeCode)});
    const LinePanel panel = LinePanelFor(masterdata::ReadSorvezerlo(td_, DocTypeCode),
                                         SorvezerloAfas(q_sorvezerlo), ctx);

    showEdit(dbe_arukod, panel.article);
    showEdit(dbe_arunev, panel.name1);
    showEdit(dbe_arunev2, panel.name2);
    // dbe_raktarnev gets its visibility only. showEdit would lift its read-only setting whenever
    // the warehouse code is editable.
    for (QWidget* control : {static_cast<QWidget*>(l_raktar), static_cast<QWidget*>(b_raktar),
                             static_cast<QWidget*>(dbe_raktarnev)})
        control->setVisible(shown(panel.warehouse));
    showEdit(dbe_raktarsor, panel.warehouse);
    showEdit(dbe_mennyiseg, panel.quantity);
    l_listaar->setVisible(shown(panel.price));
    showEdit(dbe_ar, panel.price);
    ui::setHint(dbe_ar, panel.price.hint);
    l_afas->setVisible(panel.grossLabel);
    showEdit(dbe_afas, panel.grossPrice);
    l_engedmeny->setVisible(panel.discountLabel);
    showEdit(dbe_engszaz, panel.discountPct);
    ui::setHint(dbe_engszaz, panel.discountPct.hint);
    showEdit(dbe_engert, panel.discountAmount);
    // This array and codes below run in parallel: the pair at index 0 takes its state from
    // panel.barcode, the one at index 3 from panel.partnerCode. A new code needs an entry at the
    // same position in both, and a higher loop bound.
    const std::pair<QLabel*, ui::DBEdit*> coded[] = {{l_ean, DBE_EAN},
                                                     {l_gyarikod, dbe_gyarikod},
                                                     {l_szkod, DBE_szkod},
                                                     {l_partnerkod, dbe_partnerkod}};
    const LineControl* codes[] = {&panel.barcode, &panel.makerCode, &panel.supplierCode,
                                  &panel.partnerCode};
    for (int i = 0; i < 4; ++i) {
        coded[i].first->setVisible(shown(*codes[i]));
        showEdit(coded[i].second, *codes[i]);
    }
    showControl(b_forgsorduma, panel.lineComment);

    // The foreign promotional price is a supplier-side column of one edition.
    const bool supplier = type_.supplierSide();
    dbe_akcdev->setVisible(ctx.edition == "DROVIK" && supplier);
    // Columns are found by field name, so their order in the grid does not matter. Columns with
    // other names keep the visibility they had.
    for (int i = 0; i < g_sorok->columnCount(); ++i) {
        const std::string& field = g_sorok->column(i).fieldName;
        if (field == "KOMMENT" || field == "NETTOAR2")
            g_sorok->setColumnVisible(i, shown(panel.lineComment));
        else if (field == "PARUKOD")
            g_sorok->setColumnVisible(i, supplier);
    }
    // The first code the user can type starts the line: it comes first in the tab order.
    std::vector<QWidget*> order = {DBE_EAN,       dbe_partnerkod, DBE_szkod,   dbe_gyarikod,
                                   dbe_arukod,    dbe_arunev,     dbe_arunev2, dbe_raktarsor,
                                   dbe_mennyiseg, dbe_ar,         dbe_afas,    dbe_engszaz,
                                   dbe_engert};
    // If DBE_EAN and dbe_partnerkod are hidden and DBE_szkod is shown, the order becomes
    // DBE_szkod, DBE_EAN, dbe_partnerkod, dbe_gyarikod and so on. If no candidate qualifies, the
    // default order stands.
    for (ui::DBEdit* first : {DBE_EAN, dbe_partnerkod, DBE_szkod, dbe_arukod}) {
        if (first->isHidden() || !first->isEnabled()) continue;
        // Erased before it is inserted, so that the edit is not in the chain twice. The find
        // cannot miss, as the four candidates are all in the initial list.
        order.erase(std::find(order.begin(), order.end(), first));
        order.insert(order.begin(), first);
        break;
    }
    // Qt links two widgets per call, so the chain is set pair by pair from the front: 13 edits
    // take 12 calls.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace zerib::documents
