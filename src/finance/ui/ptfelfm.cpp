/*
 * Records, changes, cancels, searches and prints the vouchers of one cash desk. Choosing a desk
 * opens its lines of today in q_penzugy and its totals in day_; in Browse mode the row under the
 * cursor is copied into the entry fields and kept in loaded_. A button then switches Mode, the
 * user edits, and b_tarolClick gathers the fields into a CashEntry, checks it, stores it and
 * reloads the lists. The search page works on q_penzugyker and hands a found row to the same entry
 * fields. Handlers depend on desk_ being set and on Mode, so the order in which these change
 * matters.
 */
#include "finance/ui/ptfelfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/docroutines.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
#include "finance/ui/qrppegyenleg.h"
#include "finance/ui/szamlavalasztfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "printing/voucherprint.h"

namespace zerib::finance {

namespace {

void set(QLineEdit* edit, const std::string& value) {
    edit->setText(ui::qs(value));
}
void set(QLabel* label, const std::string& value) {
    label->setText(ui::qs(value));
}

constexpr const char* kEntryPage = "Adatrögzítés";
constexpr const char* kSearchPage = "Rögzített tételek visszakeresése";

}  // namespace

Tptfelfm::Tptfelfm(core::Td& td)
    : ui::Form("ptfelfm"),
      q_penzugy(td.db1, "q_penzugy"),
      q_penzugyker(td.db1, "q_penzugyker"),
      td_(td),
      P_(FinanceModuleOf(td)),
      ds_penzugy(this, "ds_penzugy"),
      ds_penzugyker(this, "ds_penzugyker") {
    setCaption("Pénztárbizonylatok rögzítése");
    ds_penzugy.setDataSet(&q_penzugy);
    ds_penzugyker.setDataSet(&q_penzugyker);
    ui::FormBuilder build(*this);
    cbx_penztar = build.make<QComboBox>("cbx_penztar");
    l_mode = build.label("l_mode", "");
    build.row("Label1", " Pénztár:", build.inLine("p_penztar", {cbx_penztar, l_mode}));
    pc_lapok = build.make<QTabWidget>("pc_lapok");
    // The entry page must stay the first tab: setMode, b_ujClick and b_aktmodClick address it as
    // index 0.
    pc_lapok->addTab(buildEntryPage(), ui::qs(kEntryPage));
    pc_lapok->addTab(buildSearchPage(), ui::qs(kSearchPage));
    build.column()->addWidget(pc_lapok);
    // The parent of e_pbizonylat is the p_adatok panel, so naming it switches the whole entry grid
    // at once. Both lists take widget pointers and therefore have to follow the building of the
    // two pages. The day's grid and the desk combo belong to browsing, which keeps the row and the
    // desk from changing under an unfinished entry.
    modes_.whileEntering({e_pbizonylat->parentWidget(), b_tarol, b_megsem});
    modes_.whileBrowsing({g_penzugy, b_uj, b_ujsor, b_mod, b_storno, b_nyomtat, b_nyomtatkep,
                          b_aktmod, b_stornoker, b_nyomtatker, b_nyomtatkepker, cbx_penztar});
    wire();
}

QWidget* Tptfelfm::buildEntryPage() {
    auto* page = ui::named(new QWidget, "ts_rogzit");
    auto* column = new QVBoxLayout(page);
    const auto label = [page](const char* name, const char* caption) {
        return ui::named(new QLabel(ui::qs(caption), page), name);
    };
    const auto edit = [page](const char* name) { return ui::named(new QLineEdit(page), name); };
    const auto button = [page](const char* name, const char* caption) {
        return ui::named(new QPushButton(ui::qs(caption), page), name);
    };
    g_penzugy = ui::named(new ui::DBGrid(page), "g_penzugy");
    g_penzugy->setDataSource(&ds_penzugy);
    for (auto [field, title] : {std::pair{"PTIPUS", "Típ."},
                                {"PBIZONYLAT", "Sorszám"},
                                {"UGYFELNEV", "Ügyfél neve"},
                                {"SZAMLASZAM", "Számlaszám"},
                                {"TELJKELT", "Telj.kelte"},
                                {"ERTEK", "Érték"},
                                {"SZOVEG", "Megjegyzés"},
                                {"SCONTO", "Sconto"},
                                {"UGYFELKOD", "Ügyfélkód"},
                                {"PERTEK", "Számlaérték"},
                                {"ARFOLYAM", "Árfolyam"},
                                {"ALAPBIZ", "Alapbiz."},
                                {"STORNOJEL", "St."},
                                {"FTIPUS", "F.típ"},
                                {"FBIZONYLAT", "Bizonylat"},
                                {"JUZER", "User"}})
        g_penzugy->addColumn(field, title);
    g_penzugy->setRowSelect(true);
    column->addWidget(g_penzugy);

    auto* entry = ui::named(new QWidget(page), "p_adatok");
    auto* grid = new QGridLayout(entry);
    int row = 0;
    // Adds one captioned row and moves the shared counter on. The stretch at the end keeps the
    // controls to the left at their natural width.
    const auto put = [grid, &row, entry](const char* name, const char* caption,
                                         std::initializer_list<QWidget*> controls) {
        grid->addWidget(ui::named(new QLabel(ui::qs(caption), entry), name), row, 0);
        auto* cell = new QHBoxLayout;
        for (QWidget* c : controls) cell->addWidget(c);
        cell->addStretch();
        grid->addLayout(cell, row++, 1);
    };
    e_pbizonylat = ui::named(new QLineEdit(entry), "e_pbizonylat");
    e_pbizonylat->setReadOnly(true);
    rb_bevetel = ui::named(new QRadioButton(ui::qs("Bevétel"), entry), "rb_bevetel");
    rb_kiadas = ui::named(new QRadioButton(ui::qs("Kiadás"), entry), "rb_kiadas");
    put("Label2", " Pénztárbizonylat:", {e_pbizonylat, rb_bevetel, rb_kiadas});
    cbx_sz_biztip = ui::named(new QComboBox(entry), "cbx_sz_biztip");
    put("Label3", " Számla típus:", {cbx_sz_biztip});
    cbx_ugyfel = ui::named(new QComboBox(entry), "cbx_ugyfel");
    put("Label4", " Ügyfél:", {cbx_ugyfel});
    e_szamlaszam = ui::named(new QLineEdit(entry), "e_szamlaszam");
    b_szamlaszam = ui::named(new QPushButton("?", entry), "b_szamlaszam");
    put("Label5", " Számlaszám:", {e_szamlaszam, b_szamlaszam});
    e_teljkelt = ui::named(new QLineEdit(entry), "e_teljkelt");
    e_teljkelt->setMaxLength(10);
    b_teljkelt = ui::named(new QPushButton(ui::qs("Naptár"), entry), "b_teljkelt");
    put("Label6", " Teljesítés kelte:", {e_teljkelt, b_teljkelt});
    l_brutto = ui::named(new QLabel(entry), "l_brutto");
    put("Label7", " Számla érték:", {l_brutto});
    e_ertek = ui::named(new QLineEdit(entry), "e_ertek");
    cb_sconto = ui::named(new QCheckBox(ui::qs(" Sconto kiegyenlítés:"), entry), "cb_sconto");
    put("Label8", " Tranzakció összege:", {e_ertek, cb_sconto});
    p_deviza = ui::named(new QWidget(entry), "p_deviza");
    {
        auto* line = new QHBoxLayout(p_deviza);
        line->setContentsMargins(0, 0, 0, 0);
        l_devizanem = ui::named(new QLabel(p_deviza), "l_devizanem");
        e_pertek = ui::named(new QLineEdit(p_deviza), "e_pertek");
        e_arfolyam = ui::named(new QLineEdit(p_deviza), "e_arfolyam");
        line->addWidget(l_devizanem);
        line->addWidget(
            ui::named(new QLabel(ui::qs("  a pt. devizanemében:"), p_deviza), "Label9"));
        line->addWidget(e_pertek);
        line->addWidget(ui::named(new QLabel(ui::qs(" Árfolyam:"), p_deviza), "Label10"));
        line->addWidget(e_arfolyam);
    }
    // The currency panel has no caption in the first column, so it bypasses put and has to advance
    // the row counter itself; otherwise the remark below would land in the same cell.
    grid->addWidget(p_deviza, row++, 1);
    e_szoveg = ui::named(new QLineEdit(entry), "e_szoveg");
    e_szoveg->setMaxLength(100);
    put("Label11", " Megjegyzés:", {e_szoveg});
    l_kifizetve = ui::named(new QLabel(entry), "l_kifizetve");
    put("Label12", " Eddig kifizetve: ", {l_kifizetve});
    cbx_cimzett = ui::named(new QComboBox(entry), "cbx_cimzett");
    e_cimzett = ui::named(new QLineEdit(entry), "e_cimzett");
    e_cimzett->setMaxLength(50);
    put("Label13", " Címzett:", {cbx_cimzett, e_cimzett});
    l_bizkelt = ui::named(new QLabel(entry), "l_bizkelt");
    put("Label14", " Bizonylat kelte:", {l_bizkelt});
    column->addWidget(entry);

    auto* summary = ui::named(new QWidget(page), "p_osszesito");
    auto* sums = new QGridLayout(summary);
    int at = 0;
    const auto sum = [&](const char* name, const char* caption) {
        sums->addWidget(label((std::string(name) + "_c").c_str(), caption), at / 4, at % 4);
        auto* value = ui::named(new QLabel(summary), name);
        sums->addWidget(value, at / 4, at % 4 + 1);
        at += 2;
        return value;
    };
    l_elozo = sum("l_elozo", "Előző záró:");
    l_madb = sum("l_madb", "Ma rögzített:");
    l_bevetel = sum("l_bevetel", "Bevétel:");
    l_kiadas = sum("l_kiadas", "Kiadás:");
    l_mai = sum("l_mai", "Mai záró:");
    l_egyenleg = sum("l_egyenleg", "Egyenleg:");
    l_utolsobe = sum("l_utolsobe", "Utolsó rögzített: bevételi bizonylat");
    l_utolsoki = sum("l_utolsoki", "kiadási bizonylat");
    column->addWidget(summary);

    b_uj = button("b_uj", "Új bizonylat");
    b_ujsor = button("b_ujsor", "Új sor");
    b_mod = button("b_mod", "Módosítás");
    b_tarol = button("b_tarol", "Tárolás");
    b_megsem = button("b_megsem", "Mégsem");
    b_storno = button("b_storno", "Stornó");
    b_nyomtat = button("b_nyomtat", "Nyomtatás");
    b_nyomtatkep = button("b_nyomtatkep", "Nyomtatási kép");
    auto* bar = new QHBoxLayout;
    for (QWidget* b : {b_uj, b_ujsor, b_mod, b_tarol, b_megsem, b_storno, b_nyomtat, b_nyomtatkep})
        bar->addWidget(b);
    column->addLayout(bar);
    (void)edit;
    return page;
}

QWidget* Tptfelfm::buildSearchPage() {
    auto* page = ui::named(new QWidget, "ts_keres");
    auto* column = new QVBoxLayout(page);
    auto* conditions = new QGridLayout;
    int row = 0;
    const auto edit = [page](const char* name) { return ui::named(new QLineEdit(page), name); };
    const auto button = [page](const char* name, const char* caption) {
        return ui::named(new QPushButton(ui::qs(caption), page), name);
    };
    const auto put = [&](const char* name, const char* caption,
                         std::initializer_list<QWidget*> controls) {
        conditions->addWidget(ui::named(new QLabel(ui::qs(caption), page), name), row, 0);
        auto* cell = new QHBoxLayout;
        for (QWidget* c : controls) cell->addWidget(c);
        cell->addStretch();
        conditions->addLayout(cell, row++, 1);
    };
    e_pbiztol = edit("e_pbiztol");
    e_pbiztol->setMaxLength(7);
    e_pbizig = edit("e_pbizig");
    e_pbizig->setMaxLength(7);
    put("Label20", " Sorszám:", {e_pbiztol, e_pbizig});
    e_teljtol = edit("e_teljtol");
    e_teljig = edit("e_teljig");
    // The four calendar buttons are not kept as members, so they are connected on this page rather
    // than in wire().
    QPushButton* b_teljtol = button("b_teljtol", "Naptár");
    QPushButton* b_teljig = button("b_teljig", "Naptár");
    put("Label21", " Teljesítés kelte:", {e_teljtol, b_teljtol, e_teljig, b_teljig});
    e_biztol = edit("e_biztol");
    e_bizig = edit("e_bizig");
    QPushButton* b_biztol = button("b_biztol", "Naptár");
    QPushButton* b_bizig = button("b_bizig", "Naptár");
    put("Label22", " Rögzítés dátuma:", {e_biztol, b_biztol, e_bizig, b_bizig});
    e_ugyfelkod = edit("e_ugyfelkod");
    b_ugyfelkod = button("b_ugyfelkod", "?");
    l_ugyfelnev = ui::named(new QLabel(page), "l_ugyfelnev");
    put("Label23", " Ügyfél:", {e_ugyfelkod, b_ugyfelkod, l_ugyfelnev});
    e_kercimzett = edit("e_kercimzett");
    put("Label24", " Címzett:", {e_kercimzett});
    cb_lezart = ui::named(new QCheckBox(ui::qs("Lezárt időszak nem látszik "), page), "cb_lezart");
    cb_stornolat = ui::named(new QCheckBox(ui::qs("Stornó(zott) bizonylat nem látszik "), page),
                             "cb_stornolat");
    put("Label25", "", {cb_lezart, cb_stornolat});
    column->addLayout(conditions);
    // Each handler holds its own copy of the target pointer, since it outlives the loop. The text
    // already in the field is passed to PickDate as its starting value.
    for (auto [b, target] : {std::pair{b_teljtol, e_teljtol},
                             {b_teljig, e_teljig},
                             {b_biztol, e_biztol},
                             {b_bizig, e_bizig}})
        ui::onClick(
            b, [target](QObject*) { set(target, core::PickDate(ui::trimmedEditText(target))); });

    b_keres = button("b_keres", "Keresés a megadott feltételekkel");
    column->addWidget(b_keres);
    g_penzugyker = ui::named(new ui::DBGrid(page), "g_penzugyker");
    g_penzugyker->setDataSource(&ds_penzugyker);
    for (auto [field, title] : {std::pair{"STORNOJEL", "St."},
                                {"PTIPUS", "P.típ."},
                                {"PBIZONYLAT", "Sorszám"},
                                {"FTIPUS", "Sz.típ."},
                                {"FBIZONYLAT", "Bizonylat"},
                                {"SZAMLASZAM", "Számlaszám"},
                                {"TELJKELT", "Telj.kelte"},
                                {"ERTEK", "Érték"},
                                {"SZOVEG", "Megjegyzés"},
                                {"UGYFELNEV", "Ügyfél neve"},
                                {"UGYFELKOD", "Ügyfélkód"},
                                {"SCONTO", "Sconto"},
                                {"PERTEK", "Sz.érték"},
                                {"ARFOLYAM", "Árfolyam"},
                                {"ALAPBIZ", "Alapbiz"},
                                {"JUZER", "User"},
                                {"BIZKELT", "Rögzítve"}})
        g_penzugyker->addColumn(field, title);
    g_penzugyker->setRowSelect(true);
    column->addWidget(g_penzugyker);
    b_aktmod = button("b_aktmod", "Módosítás");
    b_stornoker = button("b_stornoker", "Stornó");
    b_nyomtatker = button("b_nyomtatker", "Nyomtatás");
    b_nyomtatkepker = button("b_nyomtatkepker", "Nyomtatási kép");
    b_tarolexcel = button("b_tarolexcel", "Eredmény tábla tárolása");
    b_lista = button("b_lista", "Időszaki lista");
    auto* bar = new QHBoxLayout;
    for (QWidget* b : {b_aktmod, b_stornoker, b_nyomtatker, b_nyomtatkepker, b_tarolexcel, b_lista})
        bar->addWidget(b);
    column->addLayout(bar);
    return page;
}

void Tptfelfm::wire() {
    // The activated signal fires on a choice by the user and not on setCurrentIndex. That lets
    // writeEntry, setCustomer and fillTypes set the combos from code without starting these
    // handlers; a signal for any index change would make loading a line look up invoices again.
    QObject::connect(cbx_penztar, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { ui::runGuarded([this] { cbx_penztarChange(); }); });
    QObject::connect(cbx_sz_biztip, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { ui::runGuarded([this] { cbx_sz_biztipChange(); }); });
    QObject::connect(cbx_ugyfel, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { ui::runGuarded([this] { cbx_ugyfelClick(); }); });
    QObject::connect(cbx_cimzett, qOverload<int>(&QComboBox::activated), this,
                     [this](int) { ui::runGuarded([this] { cbx_cimzettClick(); }); });
    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_ujsor, [this](QObject*) { b_ujsorClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_aktmod, [this](QObject*) { b_aktmodClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_storno, [this](QObject*) { b_stornoClick(false); });
    ui::onClick(b_stornoker, [this](QObject*) { b_stornoClick(true); });
    ui::onClick(b_nyomtat, [this](QObject*) { b_megnezClick(true, false); });
    ui::onClick(b_nyomtatkep, [this](QObject*) { b_megnezClick(false, false); });
    ui::onClick(b_nyomtatker, [this](QObject*) { b_megnezClick(true, true); });
    ui::onClick(b_nyomtatkepker, [this](QObject*) { b_megnezClick(false, true); });
    ui::onClick(b_keres, [this](QObject*) { b_keresClick(); });
    ui::onClick(b_tarolexcel, [this](QObject*) { b_tarolexcelClick(); });
    ui::onClick(b_lista, [this](QObject*) { b_listaClick(); });
    // Both radio buttons share one handler because fillTypes reads the direction from the buttons
    // themselves.
    ui::onClick(rb_bevetel, [this](QObject*) { rb_bevetelClick(); });
    ui::onClick(rb_kiadas, [this](QObject*) { rb_bevetelClick(); });
    ui::onClick(b_szamlaszam, [this](QObject*) { b_szamlaszamClick(); });
    ui::onClick(b_teljkelt, [this](QObject*) { b_teljkeltClick(); });
    ui::onClick(b_ugyfelkod, [this](QObject*) { b_ugyfelkodClick(); });
    ui::onExit(e_szamlaszam, [this](QObject*, QWidget*) { e_szamlaszamExit(); });
    ui::onExit(e_teljkelt, [this](QObject*, QWidget*) { e_teljkeltExit(); });
    ui::onExit(e_ertek, [this](QObject*, QWidget*) { convert(); });
    // The widget receiving the focus is passed on here, because e_ugyfelkodExit has to tell a move
    // to its own picker button from other moves.
    ui::onExit(e_ugyfelkod, [this](QObject*, QWidget* next) { e_ugyfelkodExit(next); });
    ui::chainEntryFields(
        {e_pbizonylat, rb_bevetel, rb_kiadas, cbx_sz_biztip, cbx_ugyfel, e_szamlaszam, e_teljkelt,
         e_ertek, cb_sconto, e_pertek, e_arfolyam, e_szoveg, cbx_cimzett, e_cimzett},
        [this] { b_megsemClick(); });
    for (QLineEdit* amount : {e_ertek, e_pertek, e_arfolyam}) ui::acceptAmountKeysOnly(amount);
    // While an entry is open, a cursor move must not replace what the user has typed, so the row
    // is loaded in Browse mode only. Code that reopens q_penzugy relies on this check and sets
    // Mode beforehand according to whether the fields may be overwritten.
    q_penzugy.AfterScroll = [this](db::Dataset&) {
        if (Mode == core::EditMode::Browse) loadCurrentLine();
    };
}

// ---- state ----

void Tptfelfm::setMode(core::EditMode mode) {
    Mode = mode;
    l_mode->setText(ui::qs(core::ModeCaption(core::EditModeText(mode))));
    // The general switch comes first, as the lines after it narrow the result: the direction,
    // payee and date fields are locked for a line joining a voucher, and changing or cancelling is
    // disabled when the desk has no line today.
    modes_.apply(core::IsEntryMode(mode));
    // The direction, the payee and the date belong to the voucher a new line joins.
    const bool voucherFields = mode != core::EditMode::New;
    for (QWidget* w : {static_cast<QWidget*>(rb_bevetel), static_cast<QWidget*>(rb_kiadas),
                       static_cast<QWidget*>(cbx_cimzett), static_cast<QWidget*>(e_cimzett),
                       static_cast<QWidget*>(e_teljkelt), static_cast<QWidget*>(b_teljkelt)})
        w->setEnabled(voucherFields);
    // This reads the current state of q_penzugy, so callers reopen the query before they call
    // setMode. Otherwise b_mod and b_storno would follow the previous contents.
    const bool hasLines = q_penzugy.Active() && !q_penzugy.IsEmpty();
    if (mode == core::EditMode::Browse) {
        b_mod->setEnabled(hasLines);
        b_storno->setEnabled(hasLines);
        if (pc_lapok->currentIndex() == 0) ui::focusIfPossible(b_uj);
    }
}

// Shows the message itself, so a handler can simply return on false. A true result is also what
// permits the later dereferencing of desk_.
bool Tptfelfm::needDesk() const {
    if (desk_) return true;
    core::showUserMessage(kNoDeskMessage);
    return false;
}

void Tptfelfm::FormShow() {
    clearEntry();
    // Merges the two lists that CashDocTypes returns for its two flag values. A type of the second
    // list is added only if its Kod is not there yet, so a code present in both appears once, with
    // the data of the first.
    allTypes_ = CashDocTypes(td_, true);
    for (const CashDocType& t : CashDocTypes(td_, false))
        if (std::none_of(allTypes_.begin(), allTypes_.end(),
                         [&t](const CashDocType& a) { return a.Kod == t.Kod; }))
            allTypes_.push_back(t);
    db::Query q_ugyfel(td_.db1, "q_ugyfel");
    q_ugyfel.SQL().Assign({kq_ptugyfel});
    cbx_ugyfel->clear();
    customerCodes_.clear();
    // Fills the combo and customerCodes_ in step. currentCustomer and setCustomer translate
    // between index and code through this pairing, so sorting or filtering one of them alone would
    // attach a voucher to the wrong customer.
    core::FillComboFromQuery(cbx_ugyfel, q_ugyfel, customerCodes_, false, "", false);
    db::Query q_cimzett(td_.db1, "q_cimzett");
    q_cimzett.SQL().Assign({kq_cimzett});
    // The payee codes are dropped after filling, since choosing a payee copies just the combo's
    // text into e_cimzett.
    std::vector<std::string> payees;
    cbx_cimzett->clear();
    core::FillComboFromQuery(cbx_cimzett, q_cimzett, payees, false, "", false);
    std::string excluded;
    core::NonFinancialPayModes(td_, excluded);
    // The picker form is fetched again by the invoice handlers, so the payment modes excluded here
    // apply to their later searches.
    ui::forms().get<Tszamlavalasztfm>(td_).ExcludedPaymentModes = excluded;

    desks_ = OfferedCashDesks(td_);
    cbx_penztar->clear();
    for (const CashDesk& d : desks_) cbx_penztar->addItem(ui::qs(d.ComboText()));
    // A desk left from an earlier showing must not stay in force while the combo shows none. The
    // queries are closed with it, because their rows belong to that desk.
    desk_.reset();
    q_penzugy.Close();
    q_penzugyker.Close();
    cbx_penztar->setCurrentIndex(-1);
    // With one desk there is nothing to choose. Setting the index from code does not emit
    // activated, so the handler has to be called directly to open the day.
    if (desks_.size() == 1) {
        cbx_penztar->setCurrentIndex(0);
        cbx_penztarChange();
    }
    // Qt ignores an attempt to uncheck the checked button of an auto-exclusive group. Taking
    // rb_bevetel out for a moment leaves rb_kiadas alone in its group, so both can be cleared;
    // afterwards they exclude each other again.
    rb_bevetel->setAutoExclusive(false);
    rb_bevetel->setChecked(false);
    rb_kiadas->setChecked(false);
    rb_bevetel->setAutoExclusive(true);
    fillTypes();
    setMode(core::EditMode::Browse);
}

void Tptfelfm::FormClose(ui::CloseAction&) {
    q_penzugy.Close();
    q_penzugyker.Close();
}

// Copies the desk into desk_ before anything else, because refreshDay and loadCurrentLine work
// from it. An index outside desks_, such as -1, leaves the present desk in place.
void Tptfelfm::cbx_penztarChange() {
    const int index = cbx_penztar->currentIndex();
    if (index < 0 || index >= static_cast<int>(desks_.size())) return;
    desk_ = desks_[static_cast<std::size_t>(index)];
    const std::string mask = DeskAmountMask(desk_->Devizanem);
    refreshDay();
    for (const char* field : {"ERTEK", "PERTEK"})
        q_penzugy.FieldByName(field).SetDisplayFormat(mask);
    // The found rows were searched for under the previous desk, while changing, cancelling and
    // searching again would use the new one.
    q_penzugyker.Close();
    loadCurrentLine();
    setMode(core::EditMode::Browse);
}

// Needs desk_ to be set. The list and the totals are renewed together so that they describe the
// same moment; day_.TodaysClosing is later used in checking an entry and in the question before a
// cancellation.
void Tptfelfm::refreshDay() {
    OpenTodaysCashLines(q_penzugy, *desk_, core::TodayText());
    day_ = ReadCashDay(td_, *desk_, core::TodayText());
    showDay();
}

void Tptfelfm::showDay() {
    set(l_elozo, CashSummaryAmount(day_.PreviousClosing));
    set(l_madb, std::to_string(day_.Count) + " db.");
    set(l_bevetel, CashSummaryAmount(day_.Receipts));
    set(l_kiadas, CashSummaryAmount(day_.Payments));
    set(l_egyenleg, CashSummaryAmount(day_.Balance));
    set(l_mai, CashSummaryAmount(day_.TodaysClosing));
    set(l_utolsobe, day_.LastReceipt);
    set(l_utolsoki, day_.LastPayment);
}

// Rebuilds types_ and the combo side by side for the chosen direction, and leaves both empty when
// neither button is checked. Pointers returned earlier by currentType are no longer valid after
// this call.
void Tptfelfm::fillTypes() {
    cbx_sz_biztip->clear();
    types_.clear();
    if (!rb_bevetel->isChecked() && !rb_kiadas->isChecked()) return;
    const bool receipt = rb_bevetel->isChecked();
    for (const CashDocType& t : allTypes_) {
        // An empty Tartozik fits both directions. With rb_bevetel checked, a type marked "I" or
        // left empty is offered and one marked "N" is skipped; for a payment "I" is skipped
        // instead.
        if (!t.Tartozik.empty() && t.Tartozik != (receipt ? "I" : "N")) continue;
        types_.push_back(t);
        cbx_sz_biztip->addItem(ui::qs(t.ComboText()));
    }
    // Qt selects the first item added to an empty combo, so the selection is removed to make the
    // user choose a type deliberately.
    cbx_sz_biztip->setCurrentIndex(-1);
}

// Returns null when no type is chosen. The pointer leads into types_, so use it before the list is
// filled again and do not store it.
const CashDocType* Tptfelfm::currentType() const {
    const int index = cbx_sz_biztip->currentIndex();
    if (index < 0 || index >= static_cast<int>(types_.size())) return nullptr;
    return &types_[static_cast<std::size_t>(index)];
}

std::string Tptfelfm::currentCustomer() const {
    const int index = cbx_ugyfel->currentIndex();
    if (index < 0 || index >= static_cast<int>(customerCodes_.size())) return {};
    return customerCodes_[static_cast<std::size_t>(index)];
}

// docCustomer_ takes the code even if the customer is missing from the combo. readEntry stores
// from docCustomer_ and not from the combo's index, so such a line keeps its customer.
void Tptfelfm::setCustomer(const std::string& code, const std::string& name) {
    docCustomer_ = code;
    const auto found = std::find(customerCodes_.begin(), customerCodes_.end(), code);
    if (found != customerCodes_.end())
        cbx_ugyfel->setCurrentIndex(static_cast<int>(found - customerCodes_.begin()));
    else {
        cbx_ugyfel->setCurrentIndex(-1);
        cbx_ugyfel->setEditable(true);
        cbx_ugyfel->setEditText(ui::qs(name));
        cbx_ugyfel->setEditable(false);
    }
}

// ---- the fields ----

void Tptfelfm::clearEntry() {
    // Clears the fields but leaves the direction, the type list, loaded_ and Mode alone; callers
    // that begin a new voucher reset those themselves.
    for (QLineEdit* e : {e_pbizonylat, e_szamlaszam, e_teljkelt, e_ertek, e_szoveg, e_cimzett,
                         e_pertek, e_arfolyam})
        e->clear();
    for (QLabel* l : {l_brutto, l_kifizetve, l_bizkelt, l_devizanem}) l->clear();
    cb_sconto->setChecked(false);
    cb_sconto->setVisible(true);
    cbx_ugyfel->setCurrentIndex(-1);
    cbx_cimzett->setCurrentIndex(-1);
    p_deviza->setVisible(false);
    // These values of the settled document are not read back from a widget. Left uncleared, they
    // would go unnoticed into the next entry through readEntry.
    fbizonylat_.clear();
    docCustomer_.clear();
    docCurrency_.clear();
}

CashEntry Tptfelfm::readEntry() const {
    CashEntry e;
    e.Direction = rb_bevetel->isChecked()  ? CashDirection::Receipt
                  : rb_kiadas->isChecked() ? CashDirection::Payment
                                           : CashDirection::None;
    e.Pbizonylat = ui::trimmedEditText(e_pbizonylat);
    // A stored line may have a type that the present list does not contain, in which case nothing
    // is selected. Its code is then taken from loaded_, so changing the amount does not lose the
    // type. For a new line loaded_ is empty and no code is filled in.
    if (const CashDocType* type = currentType()) {
        e.Ftipus = type->Kod.substr(0, 3);
        e.Fix = type->Fix;
    } else if (loaded_) {
        e.Ftipus = loaded_->Ftipus;
    }
    // The document number and the customer come from members set when a document was taken or a
    // line loaded. The invoice number is read separately from its field.
    e.Fbizonylat = fbizonylat_;
    e.UgyfelKod = docCustomer_;
    e.UgyfelNev = text::trim(ui::utf8(cbx_ugyfel->currentText()));
    e.Szamlaszam = ui::trimmedEditText(e_szamlaszam);
    e.Teljkelt = ui::trimmedEditText(e_teljkelt);
    e.Bizkelt = text::trim(ui::utf8(l_bizkelt->text()));
    e.Ertek = ui::trimmedEditText(e_ertek);
    e.Brutto = text::trim(ui::utf8(l_brutto->text()));
    // A tick in a hidden box does not count, since the discount is not offered for types with Fix
    // set.
    e.Sconto = cb_sconto->isVisible() && cb_sconto->isChecked();
    e.Szoveg = ui::utf8(e_szoveg->text());
    e.Cimzett = ui::utf8(e_cimzett->text());
    e.DocCurrency = docCurrency_;
    // isHidden asks for the panel's own state, which stays correct even if a parent is not on
    // screen; isVisible would then be false.
    e.Conversion = !p_deviza->isHidden();
    e.DeskAmount = ui::trimmedEditText(e_pertek);
    e.Rate = ui::trimmedEditText(e_arfolyam);
    return e;
}

void Tptfelfm::writeEntry(const CashEntry& e) {
    set(e_pbizonylat, e.Pbizonylat);
    rb_bevetel->setChecked(e.Direction == CashDirection::Receipt);
    rb_kiadas->setChecked(e.Direction == CashDirection::Payment);
    // The direction has to be set before this call, which filters by it, and the type can be
    // selected only afterwards because the call empties the selection.
    fillTypes();
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (types_[i].Kod == e.Ftipus) cbx_sz_biztip->setCurrentIndex(static_cast<int>(i));
    cb_sconto->setVisible(!e.Fix);
    fbizonylat_ = e.Fbizonylat;
    setCustomer(e.UgyfelKod, e.UgyfelNev);
    set(e_szamlaszam, e.Szamlaszam);
    set(e_teljkelt, e.Teljkelt);
    set(l_bizkelt, e.Bizkelt);
    set(e_ertek, e.Ertek);
    set(l_brutto, e.Brutto);
    cb_sconto->setChecked(e.Sconto);
    set(e_szoveg, e.Szoveg);
    set(e_cimzett, e.Cimzett);
    docCurrency_ = e.DocCurrency;
    set(l_devizanem, e.DocCurrency);
    p_deviza->setVisible(e.Conversion);
    set(e_pertek, e.DeskAmount);
    set(e_arfolyam, e.Rate);
}

// Needs desk_ to be set. loaded_ keeps the line as it was read, and b_tarolClick passes it to the
// check and to the storing along with the edited entry. The amount paid so far is blanked because
// it is worked out only when a document is taken.
void Tptfelfm::loadLine(const db::Dataset& row) {
    loaded_ = ReadCashLine(row);
    writeEntry(LoadCashEntry(td_, *loaded_, *desk_));
    set(l_kifizetve, "");
}

void Tptfelfm::loadCurrentLine() {
    // With no desk, a closed query or an empty day, the previous line must not stay visible or in
    // loaded_, so both are cleared. Otherwise the fields follow the cursor of q_penzugy.
    if (!desk_ || !q_penzugy.Active() || q_penzugy.IsEmpty()) {
        loaded_.reset();
        clearEntry();
        return;
    }
    loadLine(q_penzugy);
}

// The common end of choosing a customer, picking from the list and typing an invoice number: the
// row found becomes the proposed amount, remark and customer of the entry. It needs both a type
// and a desk, and without either it leaves the fields unchanged.
void Tptfelfm::takeDocument(const db::Dataset& row) {
    const CashDocType* type = currentType();
    if (!type || !desk_) return;
    const SettledDocument doc = ReadSettledDocument(row);
    if (ui::trimmedEditText(e_szamlaszam) != doc.Szamlaszam) set(e_szamlaszam, doc.Szamlaszam);
    const DocumentProposal p = ProposeForDocument(P_, *type, doc, *desk_);
    fbizonylat_ = doc.Bizonylat;
    docCurrency_ = doc.Devizanem;
    set(l_devizanem, doc.Devizanem);
    set(l_brutto, p.Brutto);
    set(e_ertek, p.Ertek);
    set(l_kifizetve, p.PaidSoFar);
    set(e_szoveg, p.Szoveg);
    setCustomer(doc.UgyfelKod, doc.UgyfelNev);
    // The panel is shown before convert is called, because convert returns at once while it is
    // hidden. The document's currency and the proposed amount are also in place by now, as the
    // calculation reads them. Without conversion the rate is simply 1.
    p_deviza->setVisible(p.Conversion);
    if (p.Conversion)
        convert();
    else
        set(e_arfolyam, "1");
}

// Recalculates the rate and the desk amount from the entered amount, the document's currency and
// the fulfilment date. It overwrites both fields, so a rate typed by hand lasts until the amount
// or the date field is next left. It does nothing when the panel is hidden.
void Tptfelfm::convert() {
    if (p_deviza->isHidden() || !desk_) return;
    const Conversion c = ConvertCashAmount(td_, docCurrency_, *desk_, ui::trimmedEditText(e_ertek),
                                           ui::trimmedEditText(e_teljkelt));
    set(e_arfolyam, c.Rate);
    set(e_pertek, c.DeskAmount);
}

// Steps through the rows and leaves the cursor on the one whose five key fields all match. All
// five are compared because the lines of one voucher share its type and number. If none matches,
// the cursor goes back to the first row.
void Tptfelfm::locate(db::Query& query, const CashLineKey& key) {
    for (query.First(); !query.Eof(); query.Next()) {
        const CashLine line = ReadCashLine(query);
        if (line.Ptipus == key.Ptipus && line.Pbizonylat == key.Pbizonylat &&
            line.Ftipus == key.Ftipus && line.Fbizonylat == key.Fbizonylat &&
            line.Szemetke == key.Szemetke)
            return;
    }
    query.First();
}

// ---- the buttons ----

void Tptfelfm::b_ujClick() {
    if (Mode != core::EditMode::Browse || !needDesk()) return;
    pc_lapok->setCurrentIndex(0);
    // With loaded_ empty, the check and the storing receive no earlier line, which marks this as a
    // new one.
    loaded_.reset();
    clearEntry();
    // The exclusivity is lifted for the same reason as in FormShow, so a new voucher starts with
    // no direction.
    rb_bevetel->setAutoExclusive(false);
    rb_bevetel->setChecked(false);
    rb_kiadas->setChecked(false);
    rb_bevetel->setAutoExclusive(true);
    fillTypes();
    set(l_bizkelt, core::TodayText());
    setMode(core::EditMode::Insert);
    ui::focusIfPossible(rb_bevetel);
}

void Tptfelfm::b_ujsorClick() {
    if (Mode != core::EditMode::Browse || !needDesk()) return;
    if (!q_penzugy.Active() || q_penzugy.IsEmpty()) return;
    // The current line is loaded first to bring in the voucher's number, direction, date and
    // payee. The steps below then clear just what belongs to the single document, so the new line
    // joins the same voucher. Clearing everything would lose that link.
    loadCurrentLine();
    // The voucher's customer is remembered apart from docCustomer_, which changes when another
    // document is taken. CheckCashEntry receives it together with the new line.
    voucherCustomer_ = docCustomer_;
    const std::string customerName = text::trim(ui::utf8(cbx_ugyfel->currentText()));
    loaded_.reset();
    for (QLineEdit* e : {e_szamlaszam, e_ertek, e_szoveg, e_pertek, e_arfolyam}) e->clear();
    for (QLabel* l : {l_brutto, l_kifizetve, l_devizanem}) l->clear();
    fbizonylat_.clear();
    cb_sconto->setChecked(false);
    p_deviza->setVisible(false);
    set(l_bizkelt, core::TodayText());
    setCustomer(voucherCustomer_, customerName);
    setMode(core::EditMode::New);
    ui::focusIfPossible(cbx_sz_biztip);
}

void Tptfelfm::b_modClick() {
    if (Mode != core::EditMode::Browse || !needDesk()) return;
    if (!q_penzugy.Active() || q_penzugy.IsEmpty()) return;
    // The row under the cursor is tested before the mode changes, so a refused line leaves the
    // form browsing.
    const std::string refusal = ChangeRefusal(ReadCashLine(q_penzugy));
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    // Loading again is needed because the fields may show another row: after cancelling a change
    // begun on the search page they hold the found line, not the one under the cursor of
    // q_penzugy.
    loadCurrentLine();
    setMode(core::EditMode::Modify);
    ui::focusIfPossible(e_ertek);
}

void Tptfelfm::b_aktmodClick() {
    if (Mode != core::EditMode::Browse || !needDesk()) return;
    if (!q_penzugyker.Active() || q_penzugyker.IsEmpty()) return;
    const std::string refusal = ChangeRefusal(ReadCashLine(q_penzugyker));
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    // The found row fills the same entry fields as a line of today. Update mode, as opposed to
    // Modify, records that it came from the search list, and both storing and cancelling go back
    // to that list because of it.
    loadLine(q_penzugyker);
    pc_lapok->setCurrentIndex(0);
    setMode(core::EditMode::Update);
    ui::focusIfPossible(e_ertek);
}

void Tptfelfm::b_tarolClick() {
    if (!core::IsEntryMode(Mode) || !needDesk()) return;
    const CashEntry entry = readEntry();
    // The check gets today's closing balance and the line as it was before the change, so it can
    // judge the entry against both. The errors come back as one message and the form stays in
    // entry mode with the typed values.
    const core::CollectedErrors errors = CheckCashEntry(
        P_, entry, {Mode, day_.TodaysClosing, loaded_ ? &*loaded_ : nullptr, voucherCustomer_});
    if (!errors.empty()) {
        core::showUserMessage(errors.message());
        return;
    }
    // Mode is overwritten before the lists are reloaded, so its value is kept to decide whether
    // the search has to be repeated.
    const core::EditMode stored = Mode;
    std::string refusal;
    const std::optional<CashLineKey> key =
        StoreCashLine(P_, *desk_, entry, Mode, loaded_ ? &*loaded_ : nullptr, &refusal);
    if (!key) {
        if (!refusal.empty()) {
            // Mode is still an entry mode here, so reopening the day's list renews the totals
            // without the scroll handler replacing the typed fields. The user can correct the
            // entry and store again.
            refreshDay();
            core::showUserMessage(refusal);
        }
        return;
    }
    // Assigned directly and not through setMode, so that the reopened list may load its rows while
    // the buttons are switched just once, at the end, when the cursor stands on the stored line.
    Mode = core::EditMode::Browse;
    refreshDay();
    // The search is run again only if the line came from it. Its conditions are read afresh from
    // the fields, and a line that no longer meets them leaves the cursor on the first row.
    if (stored == core::EditMode::Update) {
        OpenCashSearch(q_penzugyker, *desk_, readSearch());
        locate(q_penzugyker, *key);
    }
    // The list holds the lines of today. A changed line that is not among them is not found, and
    // the first row is shown instead.
    locate(q_penzugy, *key);
    loadCurrentLine();
    setMode(core::EditMode::Browse);
}

void Tptfelfm::b_megsemClick() {
    // Puts back the values of the row the entry began from: the found row for Update, the day's
    // current row otherwise. Loading comes before the return to Browse, so the fields are restored
    // by the time the buttons are switched.
    if (Mode == core::EditMode::Update && q_penzugyker.Active() && !q_penzugyker.IsEmpty())
        loadLine(q_penzugyker);
    else
        loadCurrentLine();
    setMode(core::EditMode::Browse);
}

void Tptfelfm::b_stornoClick(bool fromSearch) {
    if (Mode != core::EditMode::Browse || !needDesk()) return;
    db::Query& list = fromSearch ? q_penzugyker : q_penzugy;
    if (!list.Active() || list.IsEmpty()) return;
    // The line is copied out before the lists are reopened. Its key is needed afterwards to find
    // the row again in the search result.
    const CashLine line = ReadCashLine(list);
    const std::string refusal = StornoRefusal(line);
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    // The answer is the position in the list, so 0 means "Igen" and any other result leaves the
    // voucher as it is.
    if (core::AskChoice(StornoQuestion(line, day_.TodaysClosing), 0, {"Igen", "Nem"}) != 0) return;
    setMode(core::EditMode::Storno);
    std::optional<std::string> number;
    std::string stornoRefusal;
    try {
        number = StornoCashVoucher(P_, *desk_, line, &stornoRefusal);
    } catch (...) {
        // If the storno throws, the form would otherwise remain in Storno mode, where the other
        // handlers refuse to start. Browse is restored before the exception travels on.
        setMode(core::EditMode::Browse);
        throw;
    }
    if (!stornoRefusal.empty()) core::showUserMessage(stornoRefusal);
    // The lists are reloaded after a refusal as well as after a success, so the screen shows the
    // stored state in either case.
    Mode = core::EditMode::Browse;
    refreshDay();
    if (fromSearch) {
        OpenCashSearch(q_penzugyker, *desk_, readSearch());
        locate(q_penzugyker,
               {line.Ptipus, line.Pbizonylat, line.Ftipus, line.Fbizonylat, line.Szemetke});
    }
    loadCurrentLine();
    setMode(core::EditMode::Browse);
    (void)number;
}

void Tptfelfm::b_megnezClick(bool print, bool fromSearch) {
    if (!needDesk()) return;
    db::Query& list = fromSearch ? q_penzugyker : q_penzugy;
    if (!list.Active() || list.IsEmpty()) return;
    // The voucher is taken from the row under the cursor of the chosen list, not from the entry
    // fields, and the desk code comes from that row too.
    const CashLine line = ReadCashLine(list);
    printing::PrintCashVoucher(td_, line.Ptipus, line.Pbizonylat, line.Penztarkod, print);
}

CashSearch Tptfelfm::readSearch() const {
    // The values are matched to the members of CashSearch by position. Most are strings, so two
    // exchanged ones would still compile and search the wrong field; keep the order when adding a
    // condition.
    return {ui::trimmedEditText(e_pbiztol),   ui::trimmedEditText(e_pbizig),
            ui::trimmedEditText(e_teljtol),   ui::trimmedEditText(e_teljig),
            ui::trimmedEditText(e_biztol),    ui::trimmedEditText(e_bizig),
            ui::trimmedEditText(e_ugyfelkod), cb_lezart->isChecked(),
            cb_stornolat->isChecked(),        ui::utf8(e_kercimzett->text())};
}

void Tptfelfm::b_keresClick() {
    if (!needDesk()) return;
    OpenCashSearch(q_penzugyker, *desk_, readSearch());
    const std::string mask = DeskAmountMask(desk_->Devizanem);
    // The amount columns follow the currency of the chosen desk, as in the day's list.
    for (const char* field : {"ERTEK", "PERTEK"})
        q_penzugyker.FieldByName(field).SetDisplayFormat(mask);
}

void Tptfelfm::b_tarolexcelClick() {
    if (!needDesk() || !q_penzugyker.Active()) return;
    core::ExportAndOfferToOpen(q_penzugyker);
}

void Tptfelfm::b_listaClick() {
    if (!needDesk()) return;
    // The list needs a start date, which it takes from the fulfilment dates of the search
    // conditions. The end may be empty and is passed on as it is.
    if (ui::trimmedEditText(e_teljtol).empty()) {
        core::showUserMessage(kNoPeriodStartMessage);
        ui::focusIfPossible(e_teljtol);
        return;
    }
    ShowCashPeriodList(td_, ui::trimmedEditText(e_teljtol), ui::trimmedEditText(e_teljig),
                       desk_->Kod, ui::utf8(cbx_penztar->currentText()));
}

// ---- choosing the document ----

void Tptfelfm::rb_bevetelClick() {
    // Changing the direction discards the chosen type, so the discount box returns to its visible
    // state until a type with Fix set is selected.
    fillTypes();
    cb_sconto->setVisible(true);
}

void Tptfelfm::cbx_sz_biztipChange() {
    const CashDocType* type = currentType();
    if (!type) return;
    // The tick is removed before the box may be hidden, so a discount chosen for one type does not
    // reappear with the next.
    cb_sconto->setChecked(false);
    cb_sconto->setVisible(!type->Fix);
}

void Tptfelfm::cbx_ugyfelClick() {
    const CashDocType* type = currentType();
    if (!type) return;
    auto& picker = ui::forms().get<Tszamlavalasztfm>(td_);
    // The document is taken over at once only if the customer has exactly one open invoice. With
    // none or several the choice is left to the user.
    if (picker.PickOpenInvoice(type->Kod, currentCustomer(), !type->Fix, true) &&
        picker.q_szamla.RecordCount() == 1) {
        takeDocument(picker.q_szamla);
        return;
    }
    // No single document fits, so the number and amounts of the one taken before are removed.
    // fbizonylat_ goes with them, or the entry would still point to that document.
    for (QLineEdit* e : {e_szamlaszam, e_ertek, e_pertek}) e->clear();
    for (QLabel* l : {l_brutto, l_kifizetve}) l->clear();
    fbizonylat_.clear();
}

void Tptfelfm::b_szamlaszamClick() {
    const CashDocType* type = currentType();
    if (!type) {
        core::showUserMessage(kNoTypeMessage);
        return;
    }
    auto& picker = ui::forms().get<Tszamlavalasztfm>(td_);
    picker.setCaption(ui::utf8(b_szamlaszam->text()));
    if (!picker.PickOpenInvoice(type->Kod, currentCustomer(), !type->Fix, false)) return;
    set(e_szamlaszam, picker.SelectedInvoiceNumber);
    takeDocument(picker.q_szamla);
}

void Tptfelfm::e_szamlaszamExit() {
    if (!core::IsEntryMode(Mode) || ui::trimmedEditText(e_szamlaszam).empty()) return;
    const CashDocType* type = currentType();
    if (!type) return;
    // One match is accepted without asking. No match, or the same number on several invoices,
    // opens the picker so that the user decides.
    if (P_.FindInvoicesByNumber(type->Kod, ui::trimmedEditText(e_szamlaszam), false) == 1) {
        takeDocument(P_.q_forgfejben);
        return;
    }
    b_szamlaszamClick();
}

void Tptfelfm::b_teljkeltClick() {
    set(e_teljkelt, core::PickDate(ui::trimmedEditText(e_teljkelt)));
    // The rate depends on the fulfilment date, so a date set from the calendar has to trigger the
    // same recalculation as leaving the field.
    convert();
}

void Tptfelfm::e_teljkeltExit() {
    convert();
}

void Tptfelfm::cbx_cimzettClick() {
    e_cimzett->setText(cbx_cimzett->currentText());
}

void Tptfelfm::b_ugyfelkodClick() {
    if (!core::PickFromTable(td_, "UGYFEL", {}, ui::trimmedEditText(e_ugyfelkod), false, "", "KOD"))
        return;
    set(e_ugyfelkod, core::PickedValue(td_));
    // The code is already in the field at this point; the name is replaced only if the picked row
    // is available.
    if (db::Dataset* row = core::PickedRow(td_))
        set(l_ugyfelnev, text::trim(row->FieldByName("NEV").AsString()));
}

void Tptfelfm::e_ugyfelkodExit(QWidget* next) {
    // Moving to the picker button skips the lookup, since an unknown code would open the picker
    // here and the click would open it again. An emptied code also clears the name beside it.
    if (next == b_ugyfelkod || ui::trimmedEditText(e_ugyfelkod).empty()) {
        if (ui::trimmedEditText(e_ugyfelkod).empty()) l_ugyfelnev->clear();
        return;
    }
    // A successful CodeExists leaves the customer's row in td_.q_szotvan, so the name is read
    // straight away, before another lookup can reuse that query. An unknown code falls through to
    // the picker.
    if (core::CodeExists(td_, ui::trimmedEditText(e_ugyfelkod), "UGYFEL", "KOD", false)) {
        set(l_ugyfelnev, text::trim(td_.q_szotvan.FieldByName("NEV").AsString()));
        return;
    }
    b_ugyfelkodClick();
}

}  // namespace zerib::finance
