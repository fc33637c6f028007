/*
 * Puts together the window of the price import, with its menu, input rows, option boxes, progress
 * bar and result pages, and sets its state at opening. The constructor runs build() and then
 * wire(), so the handlers find their widgets in place. build() calls buildColumns(),
 * buildOptions() and buildResults() in the order the blocks stand on the form, and buildOptions()
 * also fills in the defaults. Later FormShow() refreshes the day and the company data at each
 * opening, and showPanels() fits the panels to the ticked boxes.
 */
#include "masterdata/ui/arbeofm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

namespace {

constexpr ui::EditStyle kMoving{ui::CharCase::Normal, false, true};

}  // namespace

// build() has to come first: the widget pointers hold nothing usable until it has run, and wire()
// attaches handlers to them.
Tarbeofm::Tarbeofm(core::Td& td) : ui::Form("arbeofm"), td_(td) {
    setCaption("Árak beolvasása Excelből");
    build();
    wire();
}

void Tarbeofm::build() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* start = ui::addSubmenu(almenu, "Indul1", "&Indul");
    // The submenu's own action is kept because disabling it blocks the check and the real run
    // together.
    Indul1 = start->menuAction();
    Elzetesellenrzs1 = ui::addItem(start, "Elzetesellenrzs1", "Előzetes ellenőrzés");
    rvltozsoktvezetse1 = ui::addItem(start, "rvltozsoktvezetse1", "Árváltozások átvezetése");
    Vissza1 = ui::addItem(almenu, "Vissza1", "&Vissza");

    ui::FormBuilder build(*this);
    e_file = build.edit("e_file", kMoving);
    e_file->setReadOnly(true);
    b_browse = build.button("b_browse", "Tallóz");
    build.buttonBar({build.label("Label1", " A beolvasandó XLS fájl neve:"), e_file, b_browse},
                    false);
    e_mikortol = build.edit("e_mikortol", kMoving);
    e_mikortol->setReadOnly(true);
    b_mikortol = build.button("b_mikortol", "Dátum");
    e_ugyfel = build.edit("e_ugyfel", kMoving);
    e_ugyfelnev = build.edit("e_ugyfelnev", kMoving);
    e_ugyfelnev->setReadOnly(true);
    b_ugyfel = build.button("b_ugyfel", "?");
    build.buttonBar({build.label("Label2", " Árváltozás kelte: "), e_mikortol, b_mikortol,
                     build.label("Label3", " Szállító kódja: "), e_ugyfel, e_ugyfelnev, b_ugyfel},
                    false);
    e_tol = build.edit("e_tol", kMoving);
    // Two characters let the first data row go up to 99, the six of e_ig let the last one go up to
    // 999999.
    e_tol->setMaxLength(2);
    e_ig = build.edit("e_ig", kMoving);
    e_ig->setMaxLength(6);
    cb_elsoures = build.make<QCheckBox>("cb_elsoures");
    cb_elsoures->setText("Az első üres sornál megállunk");
    build.buttonBar({build.label("Label4", " Az első adatsor: "), e_tol,
                     build.label("Label5", " Az utolsó adatsor: "), e_ig, cb_elsoures},
                    false);
    cb_mezo = build.make<QComboBox>("cb_mezo");
    // Input() hands over the index of the chosen entry, so the entries must stay in the order of
    // ImportKeyOptions().
    for (const ImportKeyOption& option : ImportKeyOptions())
        cb_mezo->addItem(ui::qs(option.caption));
    e_kod = build.edit("e_kod", {ui::CharCase::Upper, false, true});
    e_kod->setMaxLength(2);
    build.buttonBar({build.label("Label6", " Azonosító adat a Zeribben: "), cb_mezo,
                     build.label("Label7", " Az azonosító kód oszlopa: "), e_kod},
                    false);
    // Must precede buildOptions(), which writes defaults into e_devnem and e_arfolyam, both
    // created here.
    buildColumns(build);
    buildOptions(build);
    buildResults(build);
}

void Tarbeofm::buildOptions(ui::FormBuilder& build) {
    // Takes the member pointer by reference, so one call creates the box, stores it and returns it
    // for use inside a bar's list.
    const auto check = [&](QCheckBox*& box, std::string_view name, std::string_view caption,
                           QWidget* parent = nullptr) {
        box = build.make<QCheckBox>(name, parent);
        box->setText(ui::qs(caption));
        return box;
    };
    check(cb_csakcsop, "cb_csakcsop", " Csak ezekre az árucsoportokra");
    e_csakcsop = build.edit("e_csakcsop", kMoving);
    e_csakcsop->setReadOnly(true);
    b_csakcsop = build.button("b_csakcsop", "?");
    build.buttonBar({cb_csakcsop, e_csakcsop, b_csakcsop}, false);
    check(cb_ar, "cb_ar", " Árakat frissítjük?");
    rb_egyeng = build.make<QRadioButton>("rb_egyeng");
    rb_egyeng->setText(" Kapott engedmény % minden cikkre");
    e_eng = build.edit("e_eng", kMoving);
    rb_csopeng = build.make<QRadioButton>("rb_csopeng");
    rb_csopeng->setText(" Engedmény az árucsoport alapján");
    build.buttonBar({cb_ar, rb_egyeng, e_eng, rb_csopeng}, false);
    build.buttonBar({check(cb_eladar, "cb_eladar", " Eladási árak is módosulnak?"),
                     check(cb_atir, "cb_atir", " Aznapi létező árakat felülírjuk?"),
                     check(cb_nov, "cb_nov", " Csak az árnövekedést vesszük át")},
                    false);
    build.buttonBar({check(cb_frissit, "cb_frissit", " Termék adatlapját frissítjük "),
                     check(cb_ujaru, "cb_ujaru", " Új termékeket bevisszük a törzsbe"),
                     check(cb_verbose, "cb_verbose", " Részletes riport")},
                    false);
    // A panel of its own, so that showPanels() can hide the new-article fields together while
    // cb_ujaru is off.
    p_ujcikk = build.make<QWidget>("p_ujcikk");
    auto* grid = new QGridLayout(p_ujcikk);
    e_csoport1mind = build.edit("e_csoport1mind", kMoving, p_ujcikk);
    e_csoport1mind->setReadOnly(true);
    b_arucsop = build.button("b_arucsop", "?", p_ujcikk);
    grid->addWidget(build.label("Label8", " Új termék árucsoportja (1)", p_ujcikk), 0, 0);
    grid->addWidget(e_csoport1mind, 0, 1);
    grid->addWidget(b_arucsop, 0, 2);
    grid->addWidget(check(cb_csopXLS, "cb_csopXLS", "XLS-ből", p_ujcikk), 0, 3);
    grid->addWidget(
        check(cb_ujkod, "cb_ujkod", "Az új termék kódja az azonosító kód lesz", p_ujcikk), 1, 0, 1,
        4);
    e_aktiv = build.edit("e_aktiv", kMoving, p_ujcikk);
    e_aktiv->setReadOnly(true);
    grid->addWidget(build.label("Label9", " Új termék aktív kódja: (I/N/L)", p_ujcikk), 2, 0);
    grid->addWidget(e_aktiv, 2, 1);
    grid->addWidget(build.label("Label10", "I= aktív, N= nem aktív, L= Listákra", p_ujcikk), 2, 2,
                    1, 2);
    build.column()->addWidget(p_ujcikk);

    // The defaults of a new form; the form keeps its inputs between runs.
    e_tol->setText("2");
    // The boxes are ticked before wire() has attached a handler, so no click code runs here;
    // FormShow() brings the panels in line later.
    cb_elsoures->setChecked(true);
    e_devnem->setText("EUR");
    e_arfolyam->setText("1");
    cb_ar->setChecked(true);
    rb_egyeng->setChecked(true);
    e_eng->setText("0");
    // cb_csakcsop and cb_nov are left out and so start unticked: no group filter, and no limit to
    // price increases.
    for (QCheckBox* box :
         {cb_eladar, cb_atir, cb_frissit, cb_ujaru, cb_csopXLS, cb_ujkod, cb_verbose})
        box->setChecked(true);
    e_aktiv->setText("I");
}

void Tarbeofm::buildResults(ui::FormBuilder& build) {
    ProgressBar1 = build.make<QProgressBar>("ProgressBar1");
    build.column()->addWidget(ProgressBar1);
    l_rossz = build.label("l_rossz", "0");
    l_uj = build.label("l_uj", "0");
    l_mod = build.label("l_mod", "0");
    l_ujar = build.label("l_ujar", "0");
    l_modar = build.label("l_modar", "0");
    build.buttonBar({build.label("Label11", "Termék"), build.label("Label12", "Hibás:"), l_rossz,
                     build.label("Label13", "Új:"), l_uj, build.label("Label14", "Módosult:"),
                     l_mod, build.label("Label15", "Ár"), build.label("Label16", "Új:"), l_ujar,
                     build.label("Label17", "Módosult:"), l_modar},
                    false);
    PageControl1 = build.make<QTabWidget>("PageControl1");
    // Memo1 receives the import's Ok lines and Memo2 the Bad ones. Both are made without a parent
    // and belong to the tab widget once added.
    Memo1 = ui::named(new QPlainTextEdit, "Memo1");
    Memo2 = ui::named(new QPlainTextEdit, "Memo2");
    for (QPlainTextEdit* memo : {Memo1, Memo2}) memo->setReadOnly(true);
    PageControl1->addTab(Memo1, "Rendben");
    PageControl1->addTab(Memo2, "Hibás");
    build.column()->addWidget(PageControl1, 1);
}

// Esc together with a modifier goes on to ui::Form like the other keys, so the base form's key
// handling stays in force.
void Tarbeofm::keyPressEvent(QKeyEvent* event) {
    // "Vissza" is a menu item, so Esc closes the form here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    ui::Form::keyPressEvent(event);
}

// As the inputs are kept, a file chosen earlier lets the next opening start at once, while the key
// choice returns to the first entry and the day to today. company_ is read again here because
// Run() passes it on as it stands.
void Tarbeofm::FormShow() {
    Indul1->setEnabled(!e_file->text().isEmpty());
    cb_mezo->setCurrentIndex(0);
    e_mikortol->setText(ui::qs(core::TodayText()));
    company_ = ReadImportCompany(td_);
    showPanels();
}

// Hides or disables but clears nothing: with cb_ar off, the fields on p_ar keep their text and
// Input() still copies them, with WritePrices false beside them.
void Tarbeofm::showPanels() {
    p_ujcikk->setVisible(cb_ujaru->isChecked());
    p_ar->setVisible(cb_ar->isChecked());
    // With rb_csopeng the discount goes by article group, so the single percentage is locked.
    e_eng->setEnabled(rb_egyeng->isChecked());
}

}  // namespace zerib::masterdata
