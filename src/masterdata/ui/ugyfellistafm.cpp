/*
 * Builds the entry form for the partner lists and turns its entries into a CustomerListRequest.
 * The constructor creates the menu and all controls, FormCreate then attaches the behaviour that
 * needs them, and the choice of list type switches the entries that matter for it. Request reads
 * the controls afresh at each call, so nothing has to be kept in step with them. The runs started
 * from the menu take their selection from that request.
 */
#include "masterdata/ui/ugyfellistafm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "masterdata/ui/qr_ugyfelboritek.h"
#include "masterdata/ui/qr_ugyfelcimke.h"
#include "masterdata/ui/qr_ugyfellista.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::masterdata {

namespace {

QLineEdit* entry(ui::FormBuilder& build, const char* name, const char* text = "") {
    QLineEdit* edit = build.edit(name);
    edit->setText(ui::qs(text));
    return edit;
}

QCheckBox* box(ui::FormBuilder& build, const char* name, const char* caption, bool ticked) {
    auto* check = build.make<QCheckBox>(name);
    check->setText(ui::qs(caption));
    check->setChecked(ticked);
    return check;
}

// The items are numbered from 0 and selected is such an index. Request casts the order and type
// indexes to enums, so reordering those items changes their meaning.
ui::RadioGroup* radios(ui::FormBuilder& build, const char* name, const char* caption,
                       const std::vector<std::string>& items, int selected) {
    auto* group = build.make<ui::RadioGroup>(name);
    group->setTitle(ui::qs(caption));
    group->setItems(items);
    group->setItemIndex(selected);
    return group;
}

}  // namespace

// The query shares the database of td, and td is kept as a reference, so it must outlive the form.
Tugyfellistafm::Tugyfellistafm(core::Td& td)
    : ui::Form("ugyfellistafm"), q_ugyfel(td.db1, "q_ugyfel"), td_(td) {
    setCaption("Ügyfél listák");
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    ui::addItem(settings, "Feltetelektorlese", "Feltételek törlése",
                [this](QObject*) { FeltetelektorleseClick(); });
    ui::addItem(settings, "Nyomtatasbeallitas", "Nyomtatás beállítás",
                [this](QObject*) { NyomtatasbeallitasClick(); });
    QMenu* run = ui::addSubmenu(almenu, "Indul1", "Indul");
    ui::addItem(run, "Kepernyore", "Képernyőre", [this](QObject*) { KepernyoreClick(); });
    ui::addItem(run, "Nyomtatora", "Nyomtatóra", [this](QObject*) { NyomtatoraClick(); });
    ui::addItem(run, "Tarolastablaba", "Tárolás táblába",
                [this](QObject*) { TarolastablabaClick(); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
    ui::FormBuilder build(*this);
    buildEntries(build);
    buildOptions(build);
}

// Defined here because the header only forward-declares the layouts, printers and previews, and
// unique_ptr needs the complete types to delete them. Members go in reverse order of declaration:
// previews, then printers, then layouts, and q_ugyfel, which the layouts use, after them.
Tugyfellistafm::~Tugyfellistafm() = default;

void Tugyfellistafm::buildEntries(ui::FormBuilder& build) {
    e_tol = entry(build, "e_tol");
    build.row("Label1", " Első nyomtatandó", e_tol);
    e_ig = entry(build, "e_ig");
    build.row("Label2", " Utolsó nyomtatandó", e_ig);
    e_jelolo = entry(build, "e_jelolo");
    e_jelolo->setToolTip(ui::qs("A jelölő kódokat válassza el vesszővel!"));
    build.row("Label3", " Jelölő kód(ok)", e_jelolo);
    e_engtipus = entry(build, "e_engtipus");
    e_engtipus->setToolTip(ui::qs("A típusokat válassza el vesszővel!"));
    build.row("Label4", " Engedménytípus(ok)", e_engtipus);
    e_fizmod = entry(build, "e_fizmod");
    e_fizmod->setToolTip(ui::qs("A típusokat válassza el vesszővel!"));
    build.row("Label5", " Fizetési mód(ok)", e_fizmod);
    // The label grid starts at 2 columns by 8 rows, that is 16 labels. Both entries stay text and
    // are passed to the label layout as such.
    e_cimkeoszlop = entry(build, "e_cimkeoszlop", "2");
    e_cimkesor = entry(build, "e_cimkesor", "8");
    build.row("Label6", " Címkén oszlop és sor:", build.inLine("", {e_cimkeoszlop, e_cimkesor}));
    // Customers are ticked at the start and suppliers are not, so an untouched form asks for
    // customers.
    cb_vevo = box(build, "cb_vevo", " A vevőket kiírjuk", true);
    cb_szallito = box(build, "cb_szallito", " A szállítókat kiírjuk", false);
    build.column()->addWidget(build.inLine("", {cb_vevo, cb_szallito}));
    e_bx = entry(build, "e_bx", "162");
    e_by = entry(build, "e_by", "115");
    build.row("Label7", " Boríték mérete (mm):", build.inLine("", {e_bx, e_by}));
    b_sokugyfel = build.button("b_sokugyfel", "?");
    l_felt = build.label("l_felt", "");
    // A hidden entry that holds the condition made in the filter dialog. The user sees just the
    // l_felt indicator, but Request reads the condition from here.
    E_brindiwhere = entry(build, "E_brindiwhere");
    E_brindiwhere->hide();
    build.row("Label8", " Mindenféle feltételek", build.inLine("", {b_sokugyfel, l_felt}));
}

void Tugyfellistafm::buildOptions(ui::FormBuilder& build) {
    // The starting choices are name order (1), the A/4 list (0) and the billing address (0).
    rg_sorrend = radios(build, "rg_sorrend", " Sorrend ",
                        {"Kód sorrend", "Név sorrend", "Jelölőkód sorrend"}, 1);
    rg_fajta = radios(build, "rg_fajta", " Lista típusa",
                      {"A/4 adat lista", "Címke (boríték címzésére)", "Boríték "}, 0);
    rg_cim = radios(build, "rg_cim", " A cím adatok ", {"Számlázási cím", "Szállítási cím"}, 0);
    build.column()->addWidget(build.inLine("", {rg_sorrend, rg_fajta, rg_cim}));
}

void Tugyfellistafm::FormCreate() {
    // Ties the names to the members, so a caller that sets the mode field "CustomerCode" fills
    // CustomerCode without knowing this class.
    bindMode("CustomerCode", &CustomerCode);
    bindMode("CustomerName", &CustomerName);
    rg_fajta->setOnClick([this](QObject*) { rg_fajtaClick(); });
    ui::onClick(b_sokugyfel, [this](QObject*) { b_sokugyfelClick(); });
    // Finds the line edits that exist at this moment, which is why it must run after the
    // constructor has built them; one added later would not get the arrow keys.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        ui::onKeyDown(edit, [this](QObject*, int& key, Qt::KeyboardModifiers) {
            // Down and Up walk through the entries like Tab and Shift+Tab.
            if (key == Qt::Key_Down) focusNextChild();
            if (key == Qt::Key_Up) focusPreviousChild();
        });
    // The starting type was selected before the handler was attached, so the enabled states are
    // set once by hand. With type 0 this disables the address choice, the label grid and the
    // envelope size.
    rg_fajtaClick();
}

void Tugyfellistafm::FormShow() {
    // The indicator starts blank at every showing, while a condition chosen earlier stays.
    l_felt->setText(ui::qs("       "));
}

// Each type leaves usable what it needs: 1 enables the address choice and the label grid, 2 the
// address choice and the envelope size, 0 none of them.
void Tugyfellistafm::rg_fajtaClick() {
    const int kind = rg_fajta->itemIndex();
    rg_cim->setEnabled(kind == 1 || kind == 2);
    e_cimkeoszlop->setEnabled(kind == 1);
    e_cimkesor->setEnabled(kind == 1);
    e_bx->setEnabled(kind == 2);
    e_by->setEnabled(kind == 2);
}

void Tugyfellistafm::FeltetelektorleseClick() {
    for (QLineEdit* edit : {e_tol, e_ig, e_jelolo, e_fizmod, e_engtipus}) edit->clear();
}

CustomerListRequest Tugyfellistafm::Request() const {
    CustomerListRequest request;
    request.From = ui::utf8(e_tol->text());
    request.To = ui::utf8(e_ig->text());
    request.Markings = ui::utf8(e_jelolo->text());
    request.DiscountTypes = ui::utf8(e_engtipus->text());
    request.PaymentMethods = ui::utf8(e_fizmod->text());
    request.Customers = cb_vevo->isChecked();
    request.Suppliers = cb_szallito->isChecked();
    // A group with nothing selected gives -1, which the clamp turns into 0, so the cast cannot
    // yield a value outside the three choices. Index 1 becomes the order with value 1; the type
    // below works the same way.
    request.Order = static_cast<CustomerListOrder>(std::clamp(rg_sorrend->itemIndex(), 0, 2));
    request.Kind = static_cast<CustomerListKind>(std::clamp(rg_fajta->itemIndex(), 0, 2));
    // Only index 1 means the shipping address; anything else, no selection included, is the
    // billing address.
    request.ShippingAddress = rg_cim->itemIndex() == 1;
    request.FreeCondition = ui::utf8(E_brindiwhere->text());
    return request;
}

void RegisterCustomerLists() {
    // The name is the key by which other forms ask for this one through FormOfClass, so it must
    // stay equal to the text used there.
    core::RegisterFormClass<Tugyfellistafm>("Tugyfellistafm");
}

}  // namespace zerib::masterdata
