/*
 * Collects the filters for the schedule of reservations to be delivered and hands them to one
 * report layout, either for preview or straight to the printer. The constructor builds the
 * controls and routes the print and preview menu items and buttons to KepernyoreClick, which tells
 * them apart by the sender. Filter and Detail read the controls at that moment, and Layout keeps
 * the report for the life of the form.
 */
#include "orders/ui/utvonalfm.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "orders/ui/qr_szallitani.h"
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

Tutvonalfm::Tutvonalfm(core::Td& td) : ui::Form("utvonalfm"), td_(td) {
    setCaption("Kiszállítandó foglalások");
    MainMenu1 = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    QMenu* settings = ui::addSubmenu(MainMenu1, "Belltsok1", "Beállítások");
    ui::addItem(settings, "Nyomtatbellts1", "Nyomtató beállítás",
                [this](QObject*) { NyomtatobeallitasClick(); });
    QMenu* run = ui::addSubmenu(MainMenu1, "Indul1", "Indul");
    ui::addItem(run, "Kpernyre1", "Képernyőre",
                [this](QObject* sender) { KepernyoreClick(sender); });
    Nyomtatra1 = ui::addItem(run, "Nyomtatra1", "Nyomtatóra",
                             [this](QObject* sender) { KepernyoreClick(sender); });
    ui::addItem(MainMenu1, "Vissza1", "Vissza", [this](QObject*) { close(); });

    ui::FormBuilder build(*this);
    e_utvonal = build.edit("e_utvonal");
    build.row("Label1", " Útvonal (járatszám):", e_utvonal);
    build.row("Label9", "A szállítási határidőre vonatkozóan:", build.inLine("", {}));
    const auto dateRow = [this, &build](const char* edit, const char* button, const char* label,
                                        const char* caption, QLineEdit*& e, QPushButton*& b) {
        e = build.edit(edit);
        e->setMaxLength(10);
        b = build.button(button, "Dátum");
        build.row(label, caption, build.inLine("", {e, b}));
        // The handler copies the pointer assigned above, not the reference parameter, and PickDate
        // starts from the date already in the edit.
        ui::onClick(b, [e](QObject*) { e->setText(ui::qs(core::PickDate(ui::utf8(e->text())))); });
    };
    dateRow("e_datumtol", "b_datumtol", "Label2", " Időszak kezdete:", e_datumtol, b_datumtol);
    dateRow("e_datumig", "b_datumig", "Label3", " Időszak vége:", e_datumig, b_datumig);
    const auto pickRow = [this, &build](const char* edit, const char* button, const char* label,
                                        const char* caption, const char* table, QLineEdit*& e,
                                        QPushButton*& b) {
        e = build.edit(edit);
        // PickCodeIntoEdit below gets the edit but no table, so the hint is where the edit carries
        // the name of its code table.
        ui::setHint(e, table, false);
        b = build.button(button, "?");
        b->setFixedWidth(24);
        build.row(label, caption, build.inLine("", {e, b}));
        ui::onClick(b, [this, e](QObject*) { core::PickCodeIntoEdit(td_, e, false, false); });
    };
    pickRow("e_szallmod", "b_szallmod", "Label4", " Szállítás módja:", "SZ_SZALLMOD", e_szallmod,
            b_szallmod);
    e_szallmod->setText("S");
    pickRow("e_ugyfel", "b_ugyfel", "Label5", " Ügyfél kódja:", "UGYFEL", e_ugyfel, b_ugyfel);
    pickRow("e_ugyfcsop", "b_ugyfcsop", "Label6", " Ügyfél csoport kódja:", "SZ_UGYCSOP",
            e_ugyfcsop, b_ugyfcsop);
    rg_helyi = build.make<ui::RadioGroup>("rg_helyi");
    rg_helyi->setTitle(ui::qs(" Ügyfelek "));
    rg_helyi->setItems({"Minden ügyfél", "Csak a helyiek", "Csak a nem helyiek"});
    rg_helyi->setItemIndex(0);
    rg_szint = build.make<ui::RadioGroup>("rg_szint");
    rg_szint->setTitle(ui::qs(" Részletesség "));
    rg_szint->setItems({"Ügyfél", "Ügyfél, bizonylat", "Ügyfél, bizonylat, cikk"});
    // Starts on the middle level, customer and document. The item order has to match UtvonalDetail
    // because Detail casts the index.
    rg_szint->setItemIndex(1);
    build.column()->addWidget(build.inLine("", {rg_helyi, rg_szint}));
    b_kepernyore = build.button("b_kepernyore", "&Képernyőre");
    b_nyomtatora = build.button("b_nyomtatora", "&Nyomtatóra");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_kepernyore, b_nyomtatora, b_vissza});
    setBackButton(b_vissza);
    ui::onClick(b_kepernyore, [this](QObject* sender) { KepernyoreClick(sender); });
    ui::onClick(b_nyomtatora, [this](QObject* sender) { KepernyoreClick(sender); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
}

// Defined here because destroying layout_ needs the full Tqrszallitani type, which the header only
// declares.
Tutvonalfm::~Tutvonalfm() = default;

UtvonalFilter Tutvonalfm::Filter() const {
    const auto text = [](const QLineEdit* edit) { return ui::utf8(edit->text()); };
    // The values are given by position and the first six are all text, so swapping two would still
    // compile and filter by the wrong field. The customer choice is the index cast to the enum, a
    // negative index counting as the first item, every customer.
    return {text(e_utvonal),
            text(e_datumtol),
            text(e_datumig),
            text(e_szallmod),
            text(e_ugyfel),
            text(e_ugyfcsop),
            static_cast<UtvonalCustomers>(std::max(0, rg_helyi->itemIndex()))};
}

UtvonalDetail Tutvonalfm::Detail() const {
    return static_cast<UtvonalDetail>(std::max(0, rg_szint->itemIndex()));
}

// Reusing one layout means that the printer set up from the menu belongs to the same layout that
// later prints.
Tqrszallitani& Tutvonalfm::Layout() {
    if (!layout_) layout_ = std::make_unique<Tqrszallitani>(td_);
    return *layout_;
}

void Tutvonalfm::KepernyoreClick(QObject* sender) {
    Tqrszallitani& layout = Layout();
    layout.title = caption();
    // Copied on each run because the layout outlives it and would otherwise keep the filters of
    // the previous run.
    layout.Filter = Filter();
    layout.Detail = Detail();
    // Only the print menu item and the print button match; any other sender gets the preview.
    if (sender == Nyomtatra1 || sender == b_nyomtatora) {
        layout.printer().print();
        layout.q_szallitani.Close();
        layout.q_cikkek.Close();
    } else {
        layout.preview().show(true);
    }
}

void Tutvonalfm::NyomtatobeallitasClick() {
    Layout().printer().setup();
}

}  // namespace zerib::orders
