/*
 * Runs the entry screen for the bank items of one account: it builds the controls, lists today's
 * items and takes a new or changed item from the typed fields to the store. Choosing an account
 * comes first, since it sets account_ and lastNumber_ and opens the list the other handlers work
 * on. From there the form moves between browsing and entry, with mode_ deciding which controls are
 * enabled and whether row moves may refill the fields. Storing checks the entry, writes it, then
 * reopens the list on the written key and recomputes the sums. The key in loaded_ is what
 * separates changing an item from adding one.
 */
#include "finance/ui/bankfelfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
#include "finance/ui/szamlavalasztfm.h"
#include "platform/text/floatformat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {
// The closing 0 keeps one digit in place for a zero sum, which a mask made only of # does not ask
// for.
constexpr const char* kWholeMask = "###,###,###,##0";

// A date field takes digits, the dot, Backspace and Enter; typing on after the year or the
// month puts the dot in first, so "20260310" reads "2026.03.10".
void acceptDateKeysOnly(QLineEdit* field) {
    // The handler runs before the key reaches the field, so a dot inserted here lands in front of
    // the digit. Typing 0 after "2026" gives "2026." and then "2026.0"; at length 7, "2026.03",
    // the next digit gets its dot the same way.
    ui::onKeyPress(field, [field](QObject*, QChar& key) {
        if (!key.isDigit() && key != '.' && key != '\b' && key != '\r') {
            key = QChar(0);
            return;
        }
        const qsizetype length = field->text().size();
        // The dot goes in only when typing at the very end with nothing selected. With the cursor
        // inside the text it would be appended in the middle of the date, and with a selection the
        // insert would replace the selected part.
        if (key.isDigit() && (length == 4 || length == 7) && field->cursorPosition() == length &&
            !field->hasSelectedText())
            field->insert(".");
    });
}
}  // namespace

// The builders must run before the two mode lists below, because those lists take the widget
// pointers as they stand at that moment. The pages widget has to exist before the entry page,
// which uses it as parent.
Tbankfelfm::Tbankfelfm(core::Td& td)
    : ui::Form("bankfelfm"),
      q_penzugy(td.db1, "q_penzugy"),
      q_penzugyker(td.db1, "q_penzugyker"),
      q_ugyfel(td.db1, "q_ugyfel"),
      td_(td),
      P_(FinanceModuleOf(td)),
      ds_penzugy(this),
      ds_penzugyker(this) {
    setCaption("Banki tételek rögzítése");
    buildTop();
    pages = new QTabWidget(this);
    pages->setObjectName("pages");
    buildEntryPage();
    buildSearchPage();
    centralWidget()->layout()->addWidget(pages);
    // Panels stand for their contents here: disabling p_ugyfelkod or p_masdev disables the fields
    // inside, so those are not listed one by one. The grid is in the browsing list, which keeps
    // the user from moving to another row in the middle of an entry.
    modes_.whileEntering({rb_bevetel, rb_kiadas, cbx_sz_biztip, e_pbizonylat, cbx_ugyfel,
                          p_ugyfelkod, e_szamlaszam, b_szamlaszam, e_teljkelt, b_teljkelt, e_ertek,
                          cb_sconto, p_masdev, e_szoveg, b_tarol, b_megsem});
    modes_.whileBrowsing({DBG_felvivo, b_uj, b_mod, b_storno, b_aktmod, b_kerstorno});
}

void Tbankfelfm::buildTop() {
    ui::FormBuilder build(*this);
    cbx_bank = build.make<QComboBox>("cbx_bank");
    b_lista = build.button("b_lista", "Időszaki banki &lista");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.row("l_bank",
              "Bankszámla kiválasztása:", build.inLine("p_bank", {cbx_bank, b_lista, b_vissza}));
    l_nyito = build.label("l_nyito", "");
    l_zaro = build.label("l_zaro", "");
    l_bdevizanem = build.label("l_bdevizanem", "");
    build.row("l_nyitocim", "Előző záró:", build.inLine("p_nyito", {l_nyito, l_bdevizanem}));
    build.row("l_zarocim", "Mostani záró:", l_zaro);
    l_utolso = build.label("l_utolso", "");
    l_ptipus = build.label("l_ptipus", "");
    l_szamlaszam = build.label("l_szamlaszam", "");
    l_ertek = build.label("l_ertek", "");
    build.row("l_utolsocim", "Utolsó rögzített:",
              build.inLine("p_utolso", {l_utolso, l_ptipus, l_szamlaszam, l_ertek}));
}

void Tbankfelfm::buildEntryPage() {
    auto* page = new QWidget(pages);
    page->setObjectName("ts_adatrogzites");
    auto* column = new QVBoxLayout(page);
    auto edit = [page](const char* name) { return ui::named(new QLineEdit(page), name); };
    auto label = [page](const char* name, const char* caption = "") {
        return ui::named(new QLabel(QString::fromUtf8(caption), page), name);
    };
    auto button = [page](const char* name, const char* caption) {
        return ui::named(new QPushButton(QString::fromUtf8(caption), page), name);
    };
    // The trailing stretch keeps the controls of a line together on the left instead of spreading
    // them over the width of the page.
    auto line = [column](std::initializer_list<QWidget*> controls) {
        auto* row = new QHBoxLayout;
        for (QWidget* c : controls) row->addWidget(c);
        row->addStretch();
        column->addLayout(row);
    };
    p_entry = ui::named(new QWidget(page), "p_entry");
    rb_bevetel = ui::named(new QRadioButton(QString::fromUtf8("Bevétel"), page), "rb_bevetel");
    rb_kiadas = ui::named(new QRadioButton(QString::fromUtf8("Kiadás"), page), "rb_kiadas");
    cbx_sz_biztip = ui::named(new QComboBox(page), "cbx_sz_biztip");
    e_pbizonylat = edit("e_pbizonylat");
    cb_automata =
        ui::named(new QCheckBox(QString::fromUtf8("Automatikus sorszámozás"), page), "cb_automata");
    cb_csakez = ui::named(new QCheckBox(QString::fromUtf8("Csak ezt a sorszámot lássuk"), page),
                          "cb_csakez");
    line({rb_bevetel, rb_kiadas, label("l_biztip", "Számla típus:"), cbx_sz_biztip,
          label("l_pbizonylat", "Banki sorszám:"), e_pbizonylat, cb_automata, cb_csakez});
    cbx_ugyfel = ui::named(new QComboBox(page), "cbx_ugyfel");
    e_ugyfel = edit("e_ugyfel");
    b_ugyfel = button("b_ugyfel", "?");
    l_ugyfelnev = label("l_ugyfelnev");
    p_ugyfelkod = ui::named(new QWidget(page), "p_ugyfelkod");
    auto* codeRow = new QHBoxLayout(p_ugyfelkod);
    codeRow->setContentsMargins(0, 0, 0, 0);
    // The casts give the braced list a single element type; a label, an edit and a button pointer
    // side by side would not deduce one.
    for (QWidget* c : {static_cast<QWidget*>(label("l_ugyfelkeres", "Ügyfél keresés:")),
                       static_cast<QWidget*>(e_ugyfel), static_cast<QWidget*>(b_ugyfel),
                       static_cast<QWidget*>(l_ugyfelnev)}) {
        // The helpers created these controls as children of the page. Under the panel they follow
        // its enabled state.
        c->setParent(p_ugyfelkod);
        codeRow->addWidget(c);
    }
    line({label("l_ugyfelvalaszt", "Ügyfél választás:"), cbx_ugyfel, p_ugyfelkod});
    e_szamlaszam = edit("e_szamlaszam");
    b_szamlaszam = button("b_szamlaszam", "?");
    l_brutto = label("l_brutto");
    l_devizanem = label("l_devizanem");
    l_kifizetve = label("l_kifizetve");
    l_szamlajel = label("l_szamlajel");
    l_aktiv = label("l_aktiv");
    line({label("l_szamla", "Számlaszám:"), e_szamlaszam, b_szamlaszam,
          label("l_bruttocim", "Számla érték:"), l_brutto, l_devizanem,
          label("l_kifizetvecim", "Eddig kifizetve:"), l_kifizetve,
          label("l_szamlajelcim", "Számlajel:"), l_szamlajel, label("l_aktivcim", "Aktív?"),
          l_aktiv});
    e_teljkelt = edit("e_teljkelt");
    b_teljkelt = button("b_teljkelt", "Naptár");
    e_ertek = edit("e_ertek");
    cb_sconto =
        ui::named(new QCheckBox(QString::fromUtf8("Sconto kiegyenlítés:"), page), "cb_sconto");
    line({label("l_teljkelt", "Teljesítés kelte:"), e_teljkelt, b_teljkelt,
          label("l_ertekcim", "Tranzakció összege:"), e_ertek, cb_sconto});
    // The visibility of this panel also serves as a flag: the date handlers recompute the bank
    // amount only while it is shown.
    p_masdev = ui::named(new QWidget(page), "p_masdev");
    auto* otherRow = new QHBoxLayout(p_masdev);
    otherRow->setContentsMargins(0, 0, 0, 0);
    e_pertek = ui::named(new QLineEdit(p_masdev), "e_pertek");
    e_arfolyam = ui::named(new QLineEdit(p_masdev), "e_arfolyam");
    otherRow->addWidget(new QLabel(QString::fromUtf8("a bank devizanemében:"), p_masdev));
    otherRow->addWidget(e_pertek);
    otherRow->addWidget(new QLabel(QString::fromUtf8("Árfolyam:"), p_masdev));
    otherRow->addWidget(e_arfolyam);
    e_szoveg = edit("e_szoveg");
    line({p_masdev, label("l_szoveg", "Megjegyzés:"), e_szoveg});
    b_uj = button("b_uj", "&Új tétel");
    b_mod = button("b_mod", "&Módosítás");
    b_tarol = button("b_tarol", "&Tárolás");
    b_megsem = button("b_megsem", "&Elvetés");
    b_storno = button("b_storno", "&Stornó");
    l_state = label("l_state");
    line({b_uj, b_mod, b_tarol, b_megsem, b_storno, l_state});
    ds_penzugy.setDataSet(&q_penzugy);
    DBG_felvivo = ui::named(new ui::DBGrid(page), "DBG_felvivo");
    DBG_felvivo->setDataSource(&ds_penzugy);
    for (const auto& [field, title] :
         std::initializer_list<std::pair<const char*, const char*>>{{"PTIPUS", "Típ."},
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
                                                                    {"JUZER", "User"},
                                                                    {"SZEMETKE", "#"}})
        DBG_felvivo->addColumn(field, title);
    // The grid is the only stretching item of the column, so it takes the spare height when the
    // window grows.
    column->addWidget(DBG_felvivo, 1);
    l_db = label("l_db", "0 db.");
    l_bevetel = label("l_bevetel");
    l_kiadas = label("l_kiadas");
    l_egyenleg = label("l_egyenleg");
    line({l_db, label("l_bevetelcim", "Bevétel:"), l_bevetel, label("l_kiadascim", "Kiadás:"),
          l_kiadas, label("l_egyenlegcim", "Egyenleg:"), l_egyenleg});
    pages->addTab(page, QString::fromUtf8("Adatrögzítés"));
}

void Tbankfelfm::FormCreate() {
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_lista, [this](QObject*) { b_listaClick(); });
    // The activated signal comes from a user's choice only, not from setCurrentIndex. Refilling
    // the combos from code therefore starts no handler, and code that selects an entry has to call
    // the handler itself.
    QObject::connect(cbx_bank, &QComboBox::activated, this, [this] { cbx_bankChange(); });
    // Both radio buttons share one handler, which reads the direction from rb_bevetel alone.
    ui::onClick(rb_bevetel, [this](QObject*) { rb_bevetelClick(); });
    ui::onClick(rb_kiadas, [this](QObject*) { rb_bevetelClick(); });
    QObject::connect(cbx_sz_biztip, &QComboBox::activated, this, [this] { cbx_sz_biztipChange(); });
    QObject::connect(cbx_ugyfel, &QComboBox::activated, this, [this] { cbx_ugyfelClick(); });
    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_storno, [this](QObject*) { b_stornoClick(q_penzugy); });
    ui::onClick(cb_csakez, [this](QObject*) { cb_csakezClick(); });
    ui::onClick(b_szamlaszam, [this](QObject*) { b_szamlaszamClick(); });
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    ui::onExit(e_szamlaszam, [this](QObject*, QWidget*) { e_szamlaszamExit(); });
    ui::onExit(e_teljkelt, [this](QObject*, QWidget*) {
        if (p_masdev->isVisible()) RecalcBankAmount();
    });
    ui::onClick(b_teljkelt, [this](QObject*) {
        // Setting the text from code does not make the field lose focus, so the exit handler above
        // cannot be relied on and the amount is recomputed here as well.
        e_teljkelt->setText(ui::qs(core::PickDate(ui::utf8(e_teljkelt->text()))));
        if (p_masdev->isVisible()) RecalcBankAmount();
    });
    for (QWidget* amount : {e_ertek, e_pertek, e_arfolyam}) ui::acceptAmountKeysOnly(amount);
    acceptDateKeysOnly(e_teljkelt);
    ui::chainEntryFields({cbx_sz_biztip, e_pbizonylat, cbx_ugyfel, e_ugyfel, e_szamlaszam,
                          e_teljkelt, e_ertek, e_pertek, e_arfolyam, e_szoveg},
                         [this] { b_megsemClick(); });
    // Each move of the current row shows that item in the fields. It stays silent in entry mode,
    // where it would overwrite what is being typed, and while loading_ is set, because reopenToday
    // fills the fields once itself when the list is ready.
    q_penzugy.AfterScroll = [this](db::Dataset& rows) {
        if (loading_ || core::IsEntryMode(mode_)) return;
        if (rows.IsEmpty())
            ClearBankItem();
        else
            LoadBankItem(rows);
    };
}

void Tbankfelfm::FormShow() {
    // The length check and the field limits are done once per form. On a mismatch the method
    // returns with settingsDone_ still false, so nothing below is prepared and the next showing
    // checks again.
    if (!settingsDone_) {
        if (auto mismatch = DocumentNumberLengthMismatch(td_)) {
            core::showUserMessage(*mismatch);
            return;
        }
        int length = 0;
        bool notNull = false;
        std::string type;
        // The same length variable receives the result of every ColumnInfo call, so each value
        // must be applied before the next call replaces it.
        td_.ColumnInfo("PENZUGY", "PBIZONYLAT", length, notNull, type);
        for (QLineEdit* number : {e_pbizonylat, e_pbiztol, e_pbizig}) number->setMaxLength(length);
        td_.ColumnInfo("PENZUGY", "SZAMLASZAM", length, notNull, type);
        e_szamlaszam->setMaxLength(length);
        td_.ColumnInfo("PENZUGY", "SZOVEG", length, notNull, type);
        e_szoveg->setMaxLength(length);
        // The search values are bound to columns of these lengths: a longer one would fail.
        td_.ColumnInfo("UGYFEL", "KOD", length, notNull, type);
        e_ugyfelkod->setMaxLength(length);
        td_.ColumnInfo("UGYFEL", "CSOPORT", length, notNull, type);
        e_csoport->setMaxLength(length);
        // Ten characters hold a full date such as "2026.03.10", dots included.
        for (QLineEdit* date : {e_teljkelt, e_teljkelttol, e_teljkeltig, e_bizkelttol, e_bizkeltig})
            date->setMaxLength(10);
        settingsDone_ = true;
    }
    // With an empty account, accountChosen refuses a new or changed item until a bank is picked
    // again.
    account_ = {};
    // Qt does not let the checked button of an exclusive group be unchecked. Taking one of the
    // pair out of the group for a moment frees both, so the form can open with neither direction
    // chosen; the setting is put back right after.
    rb_bevetel->setAutoExclusive(false);
    rb_bevetel->setChecked(false);
    rb_kiadas->setChecked(false);
    rb_bevetel->setAutoExclusive(true);
    for (QLabel* l : {l_nyito, l_zaro, l_utolso, l_ptipus, l_szamlaszam, l_ertek, l_bevetel,
                      l_kiadas, l_egyenleg, l_bdevizanem})
        l->clear();
    l_db->setText("0 db.");
    cb_automata->setChecked(!IsManualBankEdition(td_));
    // The full type list is loaded here, but the combo stays empty until a direction is chosen,
    // since rb_bevetelClick filters this list into it.
    types_ = BankDocTypes(td_);
    cbx_sz_biztip->clear();
    shownTypes_.clear();
    fillCustomers();
    // The excluded payment modes are kept in the invoice chooser's form object, so the list is
    // emptied before it is filled for this showing.
    ui::forms().get<Tszamlavalasztfm>(td_).ExcludedPaymentModes.clear();
    core::NonFinancialPayModes(td_, ui::forms().get<Tszamlavalasztfm>(td_).ExcludedPaymentModes);
    accounts_ = EntryBankAccounts(td_);
    cbx_bank->clear();
    for (const EntryBankAccount& a : accounts_) cbx_bank->addItem(ui::qs(a.Text));
    // Qt selects the first entry added to an empty combo; -1 takes that back, so no account
    // appears chosen while account_ is still empty.
    cbx_bank->setCurrentIndex(-1);
    // Closing the list before setMode matters: with the query inactive the change and storno
    // buttons come out disabled.
    q_penzugy.Close();
    p_entry->setEnabled(false);
    setMode(core::EditMode::Browse);
    // A single account leaves nothing to choose, so it is opened at once.
    if (accounts_.size() == 1) {
        cbx_bank->setCurrentIndex(0);
        cbx_bankChange();
    }
}

void Tbankfelfm::setMode(core::EditMode mode) {
    mode_ = mode;
    l_state->setText(ui::qs(core::ModeCaption(core::EditModeText(mode))));
    // This enables the browsing buttons as a group; the block below then narrows two of them to a
    // list that has rows. The result reflects the query at the time of the call, so code that
    // reopens the list calls setMode afterwards.
    modes_.apply(core::IsEntryMode(mode));
    if (!core::IsEntryMode(mode)) {
        const bool rows = q_penzugy.Active() && !q_penzugy.IsEmpty();
        b_mod->setEnabled(rows);
        b_storno->setEnabled(rows);
    }
}

bool Tbankfelfm::accountChosen() {
    if (!account_.Kod.empty()) return true;
    core::showUserMessage(kNoBankAccount);
    return false;
}

void Tbankfelfm::cbx_bankChange() {
    const int index = cbx_bank->currentIndex();
    // An index of -1, meaning no choice, or one beyond the list leaves the current account as it
    // was.
    if (index < 0 || index >= static_cast<int>(accounts_.size())) return;
    account_ = accounts_[index];
    // The last item does more than fill the labels: its number is what automatic numbering
    // continues from. An account without one gives an empty number and blank labels.
    const auto last = FindLastBankItem(td_, account_.Kod, core::TodayText(), td_.WorkingYear);
    lastNumber_ = last ? last->PBizonylat : "";
    l_utolso->setText(ui::qs(lastNumber_));
    l_ptipus->setText(ui::qs(last ? last->PTipus : ""));
    l_szamlaszam->setText(ui::qs(last ? last->SzamlaSzam : ""));
    l_ertek->setText(ui::qs(last ? text::formatFloat("###,###,###,###", last->Ertek) : ""));
    l_bdevizanem->setText(ui::qs(account_.Devizanem));
    p_entry->setEnabled(true);
    // The number of decimals follows the account's currency. The mask is set on the fields only
    // after the list has been opened for this account.
    const std::string mask =
        core::NumberFormatMask(12, BankDecimals(account_.Devizanem), true, true);
    reopenToday(std::nullopt);
    for (db::Query* q : {&q_penzugy})
        for (const char* f : {"ERTEK", "PERTEK"}) q->FieldByName(f).SetDisplayFormat(mask);
    showSums();
    setMode(core::EditMode::Browse);
}

void Tbankfelfm::showSums() {
    // The sums are computed from the account and the day, not from the rows on show, so narrowing
    // the list to one number does not change them.
    const BankDaySums sums =
        ComputeBankDaySums(td_, account_.Kod, core::TodayText(), !IsManualBankEdition(td_));
    l_nyito->setText(ui::qs(text::formatFloat("###,###,###,###", sums.PreviousClosing)));
    l_bevetel->setText(ui::qs(text::formatFloat(kWholeMask, sums.Receipts)));
    l_kiadas->setText(ui::qs(text::formatFloat(kWholeMask, sums.Payments)));
    l_egyenleg->setText(ui::qs(text::formatFloat(kWholeMask, sums.Balance())));
    l_zaro->setText(ui::qs(text::formatFloat(kWholeMask, sums.CurrentClosing())));
}

void Tbankfelfm::reopenToday(std::optional<BankItemKey> at) {
    // Opening and locating both move the current row; the flag keeps AfterScroll from loading the
    // fields for those passing positions.
    loading_ = true;
    // The number filter is read from the entry field before the fields are reloaded below. After a
    // store it is thus still the number just written.
    OpenTodayBankItems(q_penzugy, account_.Kod, core::TodayText(),
                       cb_csakez->isChecked() ? ui::utf8(e_pbizonylat->text()) : "");
    // All five columns together identify the row, so a shared bank number alone is not enough to
    // return to it.
    if (at)
        q_penzugy.Locate("PTIPUS;PBIZONYLAT;FTIPUS;FBIZONYLAT;SZEMETKE",
                         {at->PTipus, at->PBizonylat, at->FTipus, at->FBizonylat, at->Szemetke});
    loading_ = false;
    l_db->setText(ui::qs(std::to_string(q_penzugy.RecordCount()) + " db."));
    // AfterScroll was muted, so the fields are brought into line with the final row here, or
    // emptied when there is none.
    if (q_penzugy.IsEmpty())
        ClearBankItem();
    else
        LoadBankItem(q_penzugy);
}

void Tbankfelfm::rb_bevetelClick() {
    shownTypes_ = BankDocTypesFor(types_, rb_bevetel->isChecked());
    cbx_sz_biztip->clear();
    for (const BankDocType& t : shownTypes_) cbx_sz_biztip->addItem(ui::qs(t.Text()));
    // Filling the combo would leave its first type selected; -1 makes the user pick one, and until
    // then chosenType returns null.
    cbx_sz_biztip->setCurrentIndex(-1);
}

const BankDocType* Tbankfelfm::chosenType() const {
    // The code is cut from the front of the shown text, so this relies on Text() starting with a
    // three-byte code. An empty combo gives an empty code. The returned pointer is into types_ and
    // is good only until that list is loaded again.
    const std::string code = ui::utf8(cbx_sz_biztip->currentText()).substr(0, 3);
    for (const BankDocType& t : types_)
        if (t.Kod == code) return &t;
    return nullptr;
}

void Tbankfelfm::cbx_sz_biztipChange() {
    const BankDocType* type = chosenType();
    // The tick is removed before the box may be hidden, because readEntry takes the checked state
    // whether the box is visible or not.
    cb_sconto->setChecked(false);
    cb_sconto->setVisible(type && !type->Fix);
}

void Tbankfelfm::b_ujClick() {
    if (mode_ != core::EditMode::Browse || !accountChosen()) return;
    // The state of the list and the two field values are saved first, as ClearBankItem empties the
    // fields. When the list has rows, the date carries over to the next item; the number carries
    // over only with manual numbering.
    const bool gridEmpty = q_penzugy.IsEmpty();
    const std::string keptNumber = ui::utf8(e_pbizonylat->text());
    const std::string keptDate = ui::utf8(e_teljkelt->text());
    ClearBankItem();
    if (!cb_automata->isChecked() && !gridEmpty) e_pbizonylat->setText(ui::qs(keptNumber));
    if (!gridEmpty) e_teljkelt->setText(ui::qs(keptDate));
    // A new item has no stored key, so the one from the row last shown is dropped.
    loaded_.reset();
    setMode(core::EditMode::Insert);
    if (cb_automata->isChecked())
        e_pbizonylat->setText(
            ui::qs(NextBankItemNumber(lastNumber_)).left(e_pbizonylat->maxLength()));
}

void Tbankfelfm::b_modClick() {
    if (mode_ != core::EditMode::Browse || !accountChosen() || q_penzugy.IsEmpty()) return;
    // A handed-over item belongs to the bookkeeping now, from either page; a cancelled one
    // comes back only through the storno button.
    if (const std::string refusal = BankChangeRefusal(BankItemFromRow(q_penzugy));
        !refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    // The fields are filled from the current row before the mode changes, so editing starts from
    // the stored values.
    LoadBankItem(q_penzugy);
    setMode(core::EditMode::Modify);
}

BankEntry Tbankfelfm::readEntry() const {
    BankEntry e;
    e.Receipt = rb_bevetel->isChecked();
    e.Payment = rb_kiadas->isChecked();
    e.PBizonylat = ui::utf8(e_pbizonylat->text());
    const BankDocType* type = chosenType();
    // Without a chosen type the code is left empty, and it is up to CheckBankItem to judge the
    // entry. The amounts are likewise passed on as typed text.
    e.FTipus = type ? type->Kod : "";
    e.FBizonylat = fbizonylat_;
    e.SzamlaSzam = ui::utf8(e_szamlaszam->text());
    e.BankKod = account_.Kod;
    e.BankDevizanem = account_.Devizanem;
    e.TeljKelt = ui::utf8(e_teljkelt->text());
    e.Devizanem = ui::utf8(l_devizanem->text());
    e.Ertek = ui::utf8(e_ertek->text());
    e.PErtek = ui::utf8(e_pertek->text());
    e.Arfolyam = ui::utf8(e_arfolyam->text());
    e.Sconto = cb_sconto->isChecked();
    // The gross amount comes from a label formatted for display, so it is turned back into plain
    // number text.
    e.Brutto = core::NormalizeNumberText(ui::utf8(l_brutto->text()));
    e.Szoveg = ui::utf8(e_szoveg->text());
    e.UgyfelKod = ui::utf8(e_ugyfel->text());
    e.UgyfelNev = ui::utf8(l_ugyfelnev->text());
    return e;
}

void Tbankfelfm::b_tarolClick() {
    if (!core::IsEntryMode(mode_)) return;
    const BankEntry entry = readEntry();
    const core::CollectedErrors errors = CheckBankItem(P_, entry);
    // On errors the form stays in entry mode with the typed values untouched, so they can be
    // corrected and stored again.
    if (!errors.empty()) {
        core::showUserMessage(errors.message());
        return;
    }
    const bool inserting = mode_ == core::EditMode::Insert;
    // The old key is handed over only for a change; an insert passes none.
    const BankItemKey key =
        StoreBankItem(P_, entry, core::IsChangeMode(mode_) ? loaded_ : std::nullopt);
    // Only a new item moves the last recorded line and the base of automatic numbering; changing
    // an older item leaves both. This has to precede the refresh, which reloads the invoice field
    // read here.
    if (inserting) {
        lastNumber_ = key.PBizonylat;
        l_utolso->setText(ui::qs(key.PBizonylat));
        l_ptipus->setText(ui::qs(key.PTipus));
        l_szamlaszam->setText(e_szamlaszam->text());
        l_ertek->setText(
            ui::qs(text::formatFloat("###,###,###,###", core::ParseAmount(entry.Ertek))));
    }
    RefreshAfterWrite(key);
}

void Tbankfelfm::RefreshAfterWrite(const BankItemKey& key) {
    setMode(core::EditMode::Browse);
    // Page 0 is the entry page, as it is added first. The search result is reopened only when the
    // write happened from another page and a search is open.
    if (pages->currentIndex() != 0 && q_penzugyker.Active()) {
        // The search result comes back on the row that was current.
        std::optional<BankItemKey> current;
        // The key is copied out before reopening, because the query loses its position then.
        if (!q_penzugyker.IsEmpty()) current = BankItemFromRow(q_penzugyker).Key;
        core::Td::ReopenQuery(q_penzugyker);
        if (current)
            q_penzugyker.Locate("PTIPUS;PBIZONYLAT;FTIPUS;FBIZONYLAT;SZEMETKE",
                                {current->PTipus, current->PBizonylat, current->FTipus,
                                 current->FBizonylat, current->Szemetke});
    }
    reopenToday(key);
    showSums();
    // The list may have gained its first row or lost its last one, so the buttons are worked out
    // again after the reopening.
    setMode(core::EditMode::Browse);
}

void Tbankfelfm::b_megsemClick() {
    // Giving up a new item leaves the fields empty even when the list has rows; giving up a change
    // puts the stored values of the current row back.
    if (mode_ == core::EditMode::Insert || q_penzugy.IsEmpty())
        ClearBankItem();
    else
        LoadBankItem(q_penzugy);
    setMode(core::EditMode::Browse);
}

void Tbankfelfm::cb_csakezClick() {
    if (e_pbizonylat->text().trimmed().isEmpty() || !q_penzugy.Active()) return;
    std::optional<BankItemKey> at;
    // The current item is remembered so that it stays selected after the list is narrowed or
    // widened, provided it is still in it.
    if (!q_penzugy.IsEmpty()) at = BankItemFromRow(q_penzugy).Key;
    reopenToday(at);
    // The mode itself does not change; the call is for the change and storno buttons, which depend
    // on whether the filter left any rows.
    setMode(mode_);
}

}  // namespace zerib::finance
