/*
 * Prepares a list of articles to order and sends it to the preview, the printer or an export.
 * KepernyoreClick does the work: the cb_nyu box decides between a work table filled by analysis_
 * and a query on the stock counters, each with a layout of its own. From then on both are handled
 * through their common base RendelniLayout, so the output step does not depend on the choice. The
 * filter and the order are read from the controls at the time of the click.
 */
#include "orders/ui/megrendelnifm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "orders/ui/qrrendelni.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::orders {

Tmegrendelnifm::Tmegrendelnifm(core::Td& td) : ui::Form("megrendelnifm"), td_(td), analysis_(td) {
    setCaption(kMegrendelniCaption);
    MainMenu1 = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    const auto output = [this](QObject* sender) { KepernyoreClick(sender); };
    QMenu* run = ui::addSubmenu(MainMenu1, "Indul1", "Indul");
    Kepernyore_lista = ui::addItem(run, "Kepernyorelista1", "Képernyőre (lista)", output);
    Nyomtatora1 = ui::addItem(run, "Nyomtatora1", "Nyomtatóra", output);
    Fileba1 = ui::addItem(run, "Fileba1", "File-ba", output);
    Kepernyore_tablazat = ui::addItem(run, "Kepernyoretablazat1", "Képernyőre (táblázat)", output);
    QMenu* settings = ui::addSubmenu(MainMenu1, "Belltas1", "Beállítás");
    ui::addItem(settings, "Feltetelektorlese1", "Feltételek törlése",
                [this](QObject*) { FeltetelektorleseClick(); });
    ui::addItem(MainMenu1, "Vissza1", "Vissza", [this](QObject*) { close(); });

    ui::FormBuilder build(*this);
    // Fills the member pointers through its last two reference parameters. It holds build by
    // reference, so it may be used only inside this constructor.
    const auto pickRow = [&build](const char* edit, const char* button, const char* label,
                                  const char* caption, const char* table, QLineEdit*& e,
                                  QPushButton*& b) {
        e = build.edit(edit);
        ui::setHint(e, table, false);
        b = build.button(button, "?");
        b->setFixedWidth(24);
        build.row(label, caption, build.inLine("", {e, b}));
    };
    pickRow("e_raktar", "b_raktar", "Label1", " Raktár(ak):", "SZ_RAKTAR", e_raktar, b_raktar);
    pickRow("e_cikkcsop", "b_cikkcsop", "Label2", " Árucsoport(ok): ", "SZ_ACSOP1", e_cikkcsop,
            b_cikkcsop);
    pickRow("e_afocsop", "b_afocsop", "Label3", " Áru főcsoport(ok): ", "SZ_AFOCSOP", e_afocsop,
            b_afocsop);
    for (auto [button, edit] : {std::pair{b_raktar, e_raktar}, {b_cikkcsop, e_cikkcsop}})
        ui::onClick(button,
                    [this, edit](QObject*) { core::PickCodeIntoEdit(td_, edit, true, false); });
    // Picking main groups also changes the article group edit. The loop goes over the whole list
    // in e_afocsop, and each call receives the result of the one before: with two codes, the first
    // call starts from the text already in e_cikkcsop and the second from what the first returned.
    // When the pick returns false, the article groups are left alone.
    ui::onClick(b_afocsop, [this](QObject*) {
        if (!core::PickCodeIntoEdit(td_, e_afocsop, true, false)) return;
        std::string groups = ui::utf8(e_cikkcsop->text());
        for (const std::string& main : stock::splitCodeList(ui::utf8(e_afocsop->text())))
            groups = AddMainGroupGroups(td_, groups, main);
        e_cikkcsop->setText(ui::qs(groups));
    });
    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend");
    rg_sorrend->setTitle(ui::qs(" Sorrend:"));
    // Order() relies on these positions: index 1 means GroupFirst, so the items cannot be swapped
    // without changing it too.
    rg_sorrend->setItems({"Raktár, árucsoport, árukód", "Árucsoport, árukód, raktár"});
    rg_sorrend->setItemIndex(0);
    cb_nyu = build.make<QCheckBox>("cb_nyu");
    cb_nyu->setText(ui::qs("NYÚ VERZSÖN"));
    cb_nyu->setChecked(true);
    build.column()->addWidget(build.inLine("", {rg_sorrend, cb_nyu}));
    b_lista = build.button("b_lista", "Lista képernyőre");
    b_nyomtato = build.button("b_nyomtato", "Lista nyomtatóra");
    b_file = build.button("b_file", "Tárolás külső táblába (fájlba)");
    b_tablazat = build.button("b_tablazat", "Képernyőre (táblázat)");
    b_torles = build.button("b_torles", "Feltételek törlése");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_lista, b_nyomtato, b_file, b_tablazat, b_torles, b_vissza});
    for (QPushButton* button : {b_lista, b_nyomtato, b_file, b_tablazat})
        ui::onClick(button, output);
    ui::onClick(b_torles, [this](QObject*) { FeltetelektorleseClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

// Defined here because both unique_ptr members need their complete layout classes, which the
// header only declares.
Tmegrendelnifm::~Tmegrendelnifm() = default;

MegrendelniFilter Tmegrendelnifm::Filter() const {
    return {ui::utf8(e_raktar->text()), ui::utf8(e_cikkcsop->text()), ui::utf8(e_afocsop->text())};
}

// Only index 1 gives GroupFirst; any other index falls back to WarehouseFirst.
MegrendelniOrder Tmegrendelnifm::Order() const {
    return rg_sorrend->itemIndex() == 1 ? MegrendelniOrder::GroupFirst
                                        : MegrendelniOrder::WarehouseFirst;
}

Tqrrendelni& Tmegrendelnifm::CountersLayout() {
    // Created at the first request and then kept, so a form that stays on the work table way does
    // not build this layout.
    if (!counters_) counters_ = std::make_unique<Tqrrendelni>(td_);
    return *counters_;
}

Tqrrendelni2& Tmegrendelnifm::WorkTableLayout() {
    if (!workTable_) workTable_ = std::make_unique<Tqrrendelni2>(td_);
    return *workTable_;
}

void Tmegrendelnifm::FormShow() {
    FeltetelektorleseClick();
}

// Runs at each showing as well as from the button and the menu. The edits may have been empty
// already, which leaves the filter unchanged, so Forget is called whatever they held. The sort
// order and cb_nyu keep their state.
void Tmegrendelnifm::FeltetelektorleseClick() {
    for (QLineEdit* edit : {e_raktar, e_cikkcsop, e_afocsop}) edit->clear();
    analysis_.Forget();
}

RendelniLayout& Tmegrendelnifm::KepernyoreClick(QObject* sender) {
    const MegrendelniOrder order = Order();
    RendelniLayout* layout = nullptr;
    if (cb_nyu->isChecked()) {
        // The build takes the filter alone, and the order goes only into the query that reads the
        // work table. Build comes first, so that the rows query is set for a table that matches
        // the current filter.
        analysis_.Build(Filter());
        analysis_.SetRowsQuery(WorkTableLayout().q_rendelni, order);
        layout = &WorkTableLayout();
    } else {
        SetMegrendelniCountersQuery(CountersLayout().q_rendelni, Filter(), order);
        layout = &CountersLayout();
    }
    // Set on each click, because a kept layout would otherwise carry the order and title of an
    // earlier run.
    layout->Order = order;
    layout->title = caption();
    if (sender == Kepernyore_lista || sender == b_lista) {
        layout->preview().show(true);
    } else if (sender == Nyomtatora1 || sender == b_nyomtato) {
        layout->printer().print();
    } else if (sender == Fileba1 || sender == b_file) {
        std::string saved;
        core::ExportDataSet(layout->q_rendelni, "", true, true, false, saved);
    }
    return *layout;
}

}  // namespace zerib::orders
