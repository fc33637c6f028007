/*
 * Builds the form for a receipt's later costs, connects its controls and keeps the entry fields in
 * step with the item list. The opener sets the three mode fields; FormShow then reads the
 * receipt's header and opens the list, and each move of the cursor copies a row into the entry
 * fields. The edit mode decides whether that copying happens: while an item is being entered, the
 * fields belong to the user and scrolling does not touch them. The VAT multiplier is kept beside
 * the fields, because the gross value is calculated from it and is not read from the list.
 */
#include "orders/ui/forgktgfm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/getdatumfm.h"
#include "platform/text/floatformat.h"
#include "platform/text/numparse.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

namespace {
// The masks shape text that is later parsed back into numbers, so a change here also affects what
// the entry handlers read.
constexpr const char* kAmountMask = "#########.###";
constexpr const char* kRateMask = "####.###";

// The box gets a QVBoxLayout at once, and addLine relies on exactly that type.
QWidget* panel(ui::FormBuilder& build, const char* name, const char* title) {
    auto* box = build.make<QGroupBox>(name);
    box->setTitle(ui::qs(title));
    new QVBoxLayout(box);
    return box;
}

// Adds one left-aligned row to a box made by panel(). The layout is cast without a check, so a box
// with another kind of layout must not be passed in.
void addLine(QWidget* box, std::initializer_list<QWidget*> controls) {
    auto* row = new QHBoxLayout;
    for (QWidget* c : controls) {
        c->setParent(box);
        row->addWidget(c);
    }
    row->addStretch();
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
}
}  // namespace

// q_forgveg is declared before td_ in the class and so is initialized first; that is why it takes
// its connection from the parameter. The data source is declared later than the query and is
// therefore destroyed before it.
Tforgktgfm::Tforgktgfm(core::Td& td)
    : ui::Form("forgktgfm"), q_forgveg(td.db1, "q_forgveg"), td_(td), ds_forgveg(this) {
    setCaption("Költség ráterhelése a bizonylatra");
    // The receipts list sets these fields by name, so the strings have to match the ones it uses.
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocNumber", &DocNumber);
    bindMode("DocVersion", &DocVersion);
    q_forgveg.SQL().Assign({kforgktg_list});
    ui::FormBuilder build(*this);
    // The three build methods assign the control pointers. They have to run before the mode lists
    // below, which take the pointer values as they are at that moment.
    buildEntry(build);
    buildHeader(build);
    buildButtons(build);
    ds_forgveg.setDataSet(&q_forgveg);
    DBG_forgveg = build.grid("DBG_forgveg", &ds_forgveg,
                             {{"KOD", "Ktg.kód"},
                              {"NEV", "Költség megnevezés"},
                              {"ELOJEL", "Előjel"},
                              {"DEVIZANEM", "Devizanem"},
                              {"ARFOLYAM", "Árfolyam"},
                              {"SZAZALEK", "Ktg %"},
                              {"ERTEK", "Nettó érték"},
                              {"FTERTEK", "Nettó érték HUF"},
                              {"AFAKULCS", "ÁFA%"}},
                             true);
    build.column()->addWidget(DBG_forgveg, 1);
    // Controls in this list are for entering, those in the next for browsing. b_torol and
    // Mindensortorlese are in neither, so their click handlers test the mode themselves.
    modes_.whileEntering({e_kod, b_kod, e_elojel, b_elojel, e_devizanem, b_devizanem, e_arfolyam,
                          e_afakulcs, b_afakulcs, e_szazalek, e_ertek, e_ftertek, e_brutto,
                          p_ktgszamla, b_tarol, b_megsem});
    modes_.whileBrowsing({DBG_forgveg, b_uj, b_mod});
}

void Tforgktgfm::buildEntry(ui::FormBuilder& build) {
    auto edit = [&build](const char* name) { return build.edit(name); };
    e_kod = edit("e_kod");
    b_kod = build.button("b_kod", "?");
    e_elojel = edit("e_elojel");
    // The sign is a single character: +, 0 or -.
    e_elojel->setMaxLength(1);
    b_elojel = build.button("b_elojel", "+ 0 -");
    e_devizanem = edit("e_devizanem");
    b_devizanem = build.button("b_devizanem", "?");
    e_arfolyam = edit("e_arfolyam");
    e_afakulcs = edit("e_afakulcs");
    b_afakulcs = build.button("b_afakulcs", "?");
    e_szazalek = edit("e_szazalek");
    e_ertek = edit("e_ertek");
    e_ftertek = edit("e_ftertek");
    e_brutto = edit("e_brutto");
    build.row("l_kod", "Költség kód:", build.inLine("p_kod", {e_kod, b_kod}));
    build.row("l_elojel", "Előjel:", build.inLine("p_elojel", {e_elojel, b_elojel}));
    build.row("l_deviza", "Devizanem:", build.inLine("p_deviza", {e_devizanem, b_devizanem}));
    build.row("l_arfolyam", "Árfolyam:", e_arfolyam);
    build.row("l_afakulcs", "ÁFA kulcs:", build.inLine("p_afa", {e_afakulcs, b_afakulcs}));
    build.row("l_szazalek", "Költség %:", e_szazalek);
    build.row("l_ertek", "Nettó érték:", e_ertek);
    build.row("l_ftertek", "Nettó érték HUF:", e_ftertek);
    build.row("l_brutto", "Bruttó érték HUF:", e_brutto);
}

// Builds the receipt's panel and the cost invoice's panel. l_nettoert and l_nettoft are parsed
// back as numbers when a percentage is entered, so they must hold the bare amount; the currency
// has its own label.
void Tforgktgfm::buildHeader(ui::FormBuilder& build) {
    p_eredeti = panel(build, "p_eredeti", "Eredeti bizonylat");
    l_tipus = build.label("l_tipus", "");
    l_tipusnev = build.label("l_tipusnev", "");
    l_bizonylat = build.label("l_bizonylat", "");
    // The completion date can be edited: it selects the exchange rate and is passed on with the
    // stored item.
    e_teljkelt = build.edit("e_teljkelt");
    b_naptar = build.button("b_naptar", "Naptár");
    l_nettoert = build.label("l_nettoert", "");
    l_devizanem = build.label("l_devizanem", "");
    l_nettoft = build.label("l_nettoft", "");
    addLine(p_eredeti, {build.label("l_tipuscim", "Típus:"), l_tipus, l_tipusnev});
    addLine(p_eredeti, {build.label("l_bizonylatcim", "Sorszám:"), l_bizonylat});
    addLine(p_eredeti, {build.label("l_teljkeltcim", "Teljesítés kelte:"), e_teljkelt, b_naptar});
    addLine(p_eredeti, {build.label("l_nettoertcim", "Nettó érték:"), l_nettoert, l_devizanem});
    addLine(p_eredeti, {build.label("l_nettoftcim", "Nettó érték HUF:"), l_nettoft});
    build.column()->addWidget(p_eredeti);
    p_ktgszamla = panel(build, "p_ktgszamla", "Költségszámla");
    e_ktgtipus = build.edit("e_ktgtipus");
    // Type and number of the cost invoice come from the pick buttons or from a loaded row, never
    // from typing.
    e_ktgtipus->setReadOnly(true);
    b_ktgtipus = build.button("b_ktgtipus", "?");
    e_ktgbiz = build.edit("e_ktgbiz");
    e_ktgbiz->setReadOnly(true);
    b_ktgbiz = build.button("b_ktgbiz", "?");
    l_ktgnetto = build.label("l_ktgnetto", "");
    l_ktgdeviza = build.label("l_ktgdeviza", "");
    addLine(p_ktgszamla, {build.label("l_ktgtipuscim", "Típus:"), e_ktgtipus, b_ktgtipus,
                          build.label("l_ktgbizcim", "Sorszám:"), e_ktgbiz, b_ktgbiz});
    addLine(p_ktgszamla, {build.label("l_ktgnettocim", "Nettó érték:"), l_ktgnetto, l_ktgdeviza});
    build.column()->addWidget(p_ktgszamla);
}

void Tforgktgfm::buildButtons(ui::FormBuilder& build) {
    b_uj = build.button("b_uj", "&Új tétel");
    b_mod = build.button("b_mod", "&Módosítás");
    b_tarol = build.button("b_tarol", "&Tárolás");
    b_megsem = build.button("b_megsem", "&Mégsem");
    b_torol = build.button("b_torol", "T&örlés");
    Mindensortorlese = build.button("Mindensortorlese", "Minden sor törlése");
    getszamla = build.button("getszamla", "&Költségszámla");
    b_raterhel = build.button("b_raterhel", "&Ráterhelés");
    Vege = build.button("Vege", "&Vissza");
    l_state = build.label("l_state", "");
    build.buttonBar({b_uj, b_mod, b_tarol, b_megsem, b_torol, Mindensortorlese, l_state}, false);
    Elsosor = build.button("Elsosor", "Első sor");
    Elozosor = build.button("Elozosor", "Előző sor");
    Kovetkezosor = build.button("Kovetkezosor", "Következő sor");
    Utolsosor = build.button("Utolsosor", "Utolsó sor");
    build.buttonBar({Elsosor, Elozosor, Kovetkezosor, Utolsosor, getszamla, b_raterhel, Vege});
}

void Tforgktgfm::FormCreate() {
    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_torol, [this](QObject*) { b_torolClick(); });
    ui::onClick(Mindensortorlese, [this](QObject*) { MindensortorleseClick(); });
    ui::onClick(getszamla, [this](QObject*) { getszamlaClick(); });
    ui::onClick(b_raterhel, [this](QObject*) { b_raterhelClick(); });
    ui::onClick(Vege, [this](QObject*) { close(); });
    // The four navigation buttons stay usable during an entry. The cursor then moves, but
    // showCurrentRow leaves the typed values in place.
    ui::onClick(Elsosor, [this](QObject*) { q_forgveg.First(); });
    ui::onClick(Elozosor, [this](QObject*) { q_forgveg.Prior(); });
    ui::onClick(Kovetkezosor, [this](QObject*) { q_forgveg.Next(); });
    ui::onClick(Utolsosor, [this](QObject*) { q_forgveg.Last(); });
    ui::onClick(b_kod, [this](QObject*) { b_kodClick(); });
    ui::onClick(b_devizanem, [this](QObject*) { b_devizanemClick(); });
    ui::onClick(b_afakulcs, [this](QObject*) { b_afakulcsClick(); });
    ui::onClick(b_ktgtipus, [this](QObject*) { b_ktgtipusClick(); });
    ui::onClick(b_ktgbiz, [this](QObject*) { b_ktgbizClick(); });
    ui::onClick(b_elojel, [this](QObject*) {
        e_elojel->setText(ui::qs(NextCostSign(ui::utf8(e_elojel->text()))));
    });
    ui::onClick(b_naptar, [this](QObject*) {
        e_teljkelt->setText(ui::qs(core::PickDate(ui::utf8(e_teljkelt->text()))));
    });
    // These handlers run when a field is left and fill in the values that depend on it. Text set
    // by the code does not start them, so loading a row recalculates nothing.
    ui::onExit(e_kod, [this](QObject*, QWidget*) { e_kodExit(); });
    ui::onExit(e_devizanem, [this](QObject*, QWidget*) { e_devizanemExit(); });
    ui::onExit(e_szazalek, [this](QObject*, QWidget*) { e_szazalekExit(); });
    ui::onExit(e_ertek, [this](QObject*, QWidget*) { e_ertekExit(); });
    ui::onExit(e_brutto, [this](QObject*, QWidget*) { e_bruttoExit(); });
    // The date field is included, so it accepts the same keys as the amounts.
    for (QWidget* amount : {e_arfolyam, e_szazalek, e_ertek, e_ftertek, e_brutto, e_teljkelt})
        ui::acceptAmountKeysOnly(amount);
    ui::onKeyPress(e_elojel, [](QObject*, QChar& key) {
        const bool sign = key == '+' || key == '0' || key == '-';
        // Control keys are let through so that editing keys such as Backspace still work; another
        // character is replaced by a null one.
        if (!sign && !core::IsControlKey(key.unicode())) key = QChar(0);
    });
    ui::chainEntryFields({e_kod, e_elojel, e_devizanem, e_arfolyam, e_afakulcs, e_szazalek, e_ertek,
                          e_ftertek, e_brutto},
                         [this] { b_megsemClick(); });
    q_forgveg.AfterScroll = [this](db::Dataset&) {
        // Opening and locating move the cursor several times. The flag holds back the display
        // until reopenList is done and shows the final row once.
        if (!loading_) showCurrentRow();
    };
}

ReceiptKey Tforgktgfm::receiptKey() const {
    // A version that is missing or not a number counts as version 1: "3" gives 3, an empty text
    // gives 1.
    return {DocTypeCode, DocNumber, text::tryToInt(DocVersion).value_or(1)};
}

void Tforgktgfm::FormShow() {
    // Browse has to be set before the list is opened, because showCurrentRow does nothing in an
    // entry mode and values from an earlier session would remain.
    setMode(core::EditMode::Browse);
    header_ = ReadReceiptCostHeader(td_, receiptKey());
    // If the receipt is not found, the labels show the defaults of an empty header, while header_
    // itself stays empty so that b_raterhelClick can try the reading again.
    const ReceiptCostHeader h = header_.value_or(ReceiptCostHeader{});
    l_tipus->setText(ui::qs(DocTypeCode));
    l_tipusnev->setText(ui::qs(h.TypeName));
    l_bizonylat->setText(ui::qs(DocNumber));
    e_teljkelt->setText(ui::qs(h.TeljKelt));
    l_nettoert->setText(ui::qs(text::formatFloat(kAmountMask, h.NettoErt)));
    l_devizanem->setText(ui::qs(h.Devizanem));
    l_nettoft->setText(ui::qs(text::formatFloat(kAmountMask, h.NettoFt)));
    reopenList("");
    // A first cost starts with the receipt's own currency and rate. This comes after reopenList,
    // whose clearing leaves these two fields alone; with items present, the current row has
    // already filled them.
    if (q_forgveg.IsEmpty()) {
        e_devizanem->setText(ui::qs(h.Devizanem));
        e_arfolyam->setText(ui::qs(text::formatFloat(kRateMask, h.Arfolyam)));
    }
    p_ktgszamla->setVisible(false);
    setMode(core::EditMode::Browse);
}

// Changes the mode together with its caption and controls. Code that only needs a different mode
// for a moment assigns mode_ directly and so avoids the change of focus.
void Tforgktgfm::setMode(core::EditMode mode) {
    mode_ = mode;
    l_state->setText(ui::qs(core::ModeCaption(core::EditModeText(mode))));
    modes_.apply(core::IsEntryMode(mode));
    // Comes after the controls are switched, since Qt gives no focus to a disabled button.
    if (mode == core::EditMode::Browse) b_uj->setFocus();
}

// Reads the items again and, if a cost code is given, moves to that item; an empty code leaves the
// cursor where opening put it.
void Tforgktgfm::reopenList(const std::string& at) {
    loading_ = true;
    q_forgveg.Close();
    q_forgveg.ParamByName("tipus").SetAsString(DocTypeCode);
    q_forgveg.ParamByName("bizonylat").SetAsString(DocNumber);
    q_forgveg.ParamByName("verzio").SetAsInteger(receiptKey().Verzio);
    q_forgveg.Open();
    if (!at.empty()) q_forgveg.Locate("KOD", at);
    loading_ = false;
    showCurrentRow();
}

void Tforgktgfm::showCurrentRow() {
    // Protects a half-typed item from being overwritten by a cursor move or a rereading of the
    // list.
    if (core::IsEntryMode(mode_)) return;
    if (q_forgveg.IsEmpty())
        clearEntry();
    else
        loadRow(q_forgveg);
}

// Copies a list row into the entry fields, formatting amounts with the same masks that the entry
// handlers use.
void Tforgktgfm::loadRow(const db::Dataset& row) {
    auto text = [&row](const char* name) { return ui::qs(row.FieldByName(name).AsString()); };
    auto amount = [&row](const char* name, const char* mask) {
        return ui::qs(text::formatFloat(mask, row.FieldByName(name).AsFloat()));
    };
    e_kod->setText(text("KOD"));
    e_elojel->setText(text("ELOJEL"));
    e_devizanem->setText(text("DEVIZANEM"));
    e_arfolyam->setText(amount("ARFOLYAM", kRateMask));
    e_afakulcs->setText(text("AFAKULCS"));
    e_szazalek->setText(amount("SZAZALEK", "###.###"));
    e_ertek->setText(amount("ERTEK", kAmountMask));
    e_ftertek->setText(amount("FTERTEK", kAmountMask));
    // Set before the gross value, which needs it. The multiplier is a fraction: a net 1000 HUF at
    // 0.27 is shown as 1270.
    afaszorzo_ = row.FieldByName("AFASZORZO").AsFloat();
    e_brutto->setText(ui::qs(
        text::formatFloat(kAmountMask, row.FieldByName("FTERTEK").AsFloat() * (1 + afaszorzo_))));
    e_ktgtipus->setText(text("KTGTIPUS"));
    e_ktgbiz->setText(text("KTGBIZ"));
}

// Currency and rate stay as shown: the next item is mostly of the same currency.
void Tforgktgfm::clearEntry() {
    // afaszorzo_ is not reset either; it keeps its value until a cost code, a VAT code or a row
    // sets another.
    for (QLineEdit* e : {e_kod, e_elojel, e_afakulcs, e_szazalek, e_ertek, e_ftertek, e_brutto,
                         e_ktgtipus, e_ktgbiz})
        e->clear();
}

}  // namespace zerib::orders
