/*
 * Runs the entry of cost invoices on two tabs, a search list and an entry page, with separate
 * modes for the header and the lines. A new invoice draws a temporary number, clears the page and
 * opens its lines under that number, which stays in WorkNumber until the work is dropped. Leaving
 * a code field looks the code up and fills the dependent fields, or opens a picker when the code
 * is not accepted. The type and the currency set Decimals, which showTotals uses to format
 * amounts, and HeaderRate holds the exchange rate as a number beside its text field. Discarding
 * goes through b_megsemClick, both from the button and when the form closes during entry.
 */
#include "finance/ui/ktgszamlafm.h"
#include "finance/ui/ktgszamlafmfields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/tableaccess.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

using namespace ktgfields;

Tktgszamlafm::Tktgszamlafm(core::Td& td)
    : ui::Form("ktgszamlafm"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfej(td.db1, "q_forgfej"),
      td_(td),
      P_(FinanceModuleOf(td)),
      priceQueries_(td) {
    setCaption("Költségszámlák");
    // Binds the form's CustomerSide setting to this text member; customerSide() turns it into a
    // yes or no.
    bindMode("CustomerSide", &CustomerSide);
    ui::FormBuilder build(*this);
    b_uj = build.button("b_uj", "Új bizonylat");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_uj, b_vissza}, false);
    PC1 = build.make<QTabWidget>("PC1");
    // Both pages have to be built before the mode groups and wire() below, which use the widget
    // pointers they set.
    ts_uj = buildEntryPage();
    ts_keres = buildSearchPage();
    PC1->addTab(ts_uj, ui::qs("Adatfelvitel"));
    PC1->addTab(ts_keres, ui::qs("Keresés"));
    build.column()->addWidget(PC1);
    // Header and lines form separate groups, so a line can be opened or closed while the header
    // stays in entry.
    headerModes_.whileEntering({p_fejgomb, p_fejdata});
    lineModes_.whileEntering({p_sordata, b_tarolsor, b_megsemsor});
    lineModes_.whileBrowsing({b_ujsor, b_modositsor, b_torolsor});
    SearchList = &q_forgfej;
    wire();
    // Comes after the pages because it clears labels they created. Called from the constructor, it
    // runs this class's own version.
    FormCreate();
}

QWidget* Tktgszamlafm::buildEntryPage() {
    auto* page = ui::named(new QWidget, "ts_uj");
    auto* column = new QVBoxLayout(page);
    p_fejgomb = ui::named(new QWidget(page), "p_fejgomb");
    {
        auto* bar = new QHBoxLayout(p_fejgomb);
        b_tarol = ui::named(new QPushButton(ui::qs("Bizonylat tárolása"), p_fejgomb), "b_tarol");
        b_megsem =
            ui::named(new QPushButton(ui::qs("Változtatások eldobása"), p_fejgomb), "b_megsem");
        bar->addWidget(b_tarol);
        bar->addWidget(b_megsem);
        bar->addStretch();
    }
    l_statefej = ui::named(new QLabel(page), "l_statefej");
    DBT_bizonylat = ui::named(new QLabel(page), "DBT_bizonylat");
    auto* top = new QHBoxLayout;
    top->addWidget(p_fejgomb);
    top->addWidget(DBT_bizonylat);
    top->addWidget(l_statefej);
    column->addLayout(top);

    p_fejdata = ui::named(new QWidget(page), "p_fejdata");
    auto* grid = new QGridLayout(p_fejdata);
    int row = 0;
    // A width of 0 sets no limit and leaves Qt's default length.
    const auto edit = [this](const char* name, int width = 0) {
        auto* e = ui::named(new QLineEdit(p_fejdata), name);
        if (width) e->setMaxLength(width);
        return e;
    };
    // For values the form fills in itself, such as the customer's address and the totals; the user
    // can select them but not type.
    const auto display = [&edit](const char* name) {
        QLineEdit* e = edit(name);
        e->setReadOnly(true);
        return e;
    };
    const auto button = [this](const char* name, const char* caption) {
        return ui::named(new QPushButton(ui::qs(caption), p_fejdata), name);
    };
    // Adds one captioned grid row and moves the shared row counter on, so the order of the calls
    // below is the order on the screen.
    const auto put = [&](const char* name, const char* caption,
                         std::initializer_list<QWidget*> controls) {
        grid->addWidget(ui::named(new QLabel(ui::qs(caption), p_fejdata), name), row, 0);
        auto* cell = new QHBoxLayout;
        for (QWidget* c : controls) cell->addWidget(c);
        cell->addStretch();
        grid->addLayout(cell, row++, 1);
    };
    e_tipus = edit("e_tipus");
    b_biztip = button("b_biztip", "?");
    l_tipusnev = ui::named(new QLabel(p_fejdata), "l_tipusnev");
    put("Label1", " Bizonylat tipusa:", {e_tipus, b_biztip, l_tipusnev});
    e_szamlaszam = edit("e_szamlaszam");
    put("Label2", " Eredeti számlaszám:", {e_szamlaszam});
    e_ugyfelkod = edit("e_ugyfelkod");
    b_ugyfel = button("b_ugyfel", "?");
    e_ugyfelnev = display("e_ugyfelnev");
    put("Label3", " Ügyfél kód,név:", {e_ugyfelkod, b_ugyfel, e_ugyfelnev});
    e_ugyfelirsz = display("e_ugyfelirsz");
    e_ugyfelvaro = display("e_ugyfelvaro");
    e_ugyfelutca = display("e_ugyfelutca");
    put("Label4", "  cím (irszám, település utca)", {e_ugyfelirsz, e_ugyfelvaro, e_ugyfelutca});
    e_ugyfelker = display("e_ugyfelker");
    e_ugyfelkozter = display("e_ugyfelkozter");
    e_ugyfelkozjel = display("e_ugyfelkozjel");
    e_ugyfelhsz = display("e_ugyfelhsz");
    e_ugyfelep = display("e_ugyfelep");
    e_ugyfellh = display("e_ugyfellh");
    e_ugyfelem = display("e_ugyfelem");
    e_ugyfelajto = display("e_ugyfelajto");
    put("Label5", "  cím NAV bontásban",
        {e_ugyfelker, e_ugyfelkozter, e_ugyfelkozjel, e_ugyfelhsz, e_ugyfelep, e_ugyfellh,
         e_ugyfelem, e_ugyfelajto});
    e_ugyfelado = display("e_ugyfelado");
    put("Label6", " adószám", {e_ugyfelado});
    e_devizanem = edit("e_devizanem");
    b_devizanem = button("b_devizanem", "?");
    put("Label7", " Devizanem:", {e_devizanem, b_devizanem});
    e_arfolyam = edit("e_arfolyam");
    put("Label8", " Árfolyam:", {e_arfolyam});
    e_teljkelt = edit("e_teljkelt", 10);
    b_teljkelt = button("b_teljkelt", "Naptár");
    put("Label9", " Teljesítés kelte:", {e_teljkelt, b_teljkelt});
    e_szamlakelt = edit("e_szamlakelt", 10);
    b_szamlakelt = button("b_szamlakelt", "Naptár");
    put("Label10", " Számla kelte:", {e_szamlakelt, b_szamlakelt});
    e_fizhatido = edit("e_fizhatido", 10);
    b_fizhatiso = button("b_fizhatiso", "Naptár");
    put("Label11", " Fizetési határidő:", {e_fizhatido, b_fizhatiso});
    e_fizmod = edit("e_fizmod");
    b_fizmod = button("b_fizmod", "?");
    l_fizmod = ui::named(new QLabel(p_fejdata), "l_fizmod");
    put("Label12", " Fizetési módja:", {e_fizmod, b_fizmod, l_fizmod});
    e_afas = edit("e_afas", 1);
    b_afas = button("b_afas", "INF");
    put("Label13", "ÁFÁs? ", {e_afas, b_afas});
    e_komment = edit("e_komment");
    put("Label14", " Megjegyzés:", {e_komment});
    e_nettoert = display("e_nettoert");
    e_nettoft = display("e_nettoft");
    put("Label15", "Nettó érték:",
        {e_nettoert, ui::named(new QLabel(ui::qs("Nettó Ft."), p_fejdata), "Label16"), e_nettoft});
    e_bruttoert = display("e_bruttoert");
    e_brutto = display("e_brutto");
    e_bruttoft = display("e_bruttoft");
    put("Label17", "Bruttó érték.",
        {e_bruttoert, ui::named(new QLabel(ui::qs("Fizetendő"), p_fejdata), "Label18"), e_brutto,
         ui::named(new QLabel(ui::qs("Bruttó Ft."), p_fejdata), "Label19"), e_bruttoft});
    p_enztar = ui::named(new QWidget(p_fejdata), "p_enztar");
    {
        auto* line = new QHBoxLayout(p_enztar);
        line->setContentsMargins(0, 0, 0, 0);
        cb_pt = ui::named(new QCheckBox(ui::qs("Pénztárbizonylat készül"), p_enztar), "cb_pt");
        cb_ptny =
            ui::named(new QCheckBox(ui::qs("Pénztárbizonylatot nyomtatunk"), p_enztar), "cb_ptny");
        line->addWidget(cb_pt);
        line->addWidget(cb_ptny);
    }
    // The cash panel has no caption of its own and therefore bypasses put, but it still has to
    // advance the same counter.
    grid->addWidget(p_enztar, row++, 1);
    column->addWidget(p_fejdata);

    l_statesor = ui::named(new QLabel(page), "l_statesor");
    column->addWidget(l_statesor);
    column->addWidget(buildLinePanel(page), 1);
    return page;
}

void Tktgszamlafm::wire() {
    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_biztip, [this](QObject*) { b_biztipkerClick(); });
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    ui::onClick(b_devizanem, [this](QObject*) { b_devizanemClick(); });
    ui::onClick(b_teljkelt, [this](QObject*) { b_teljkeltClick(); });
    ui::onClick(b_szamlakelt,
                [this](QObject*) { set(e_szamlakelt, core::PickDate(str(e_szamlakelt))); });
    ui::onClick(b_fizhatiso,
                [this](QObject*) { set(e_fizhatido, core::PickDate(str(e_fizhatido))); });
    ui::onClick(b_fizmod, [this](QObject*) { b_fizmodClick(); });
    ui::onClick(b_afas, [this](QObject*) { b_afasClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(true); });
    ui::onExit(e_tipus, [this](QObject*, QWidget*) { e_tipusExit(); });
    ui::onExit(e_ugyfelkod, [this](QObject*, QWidget*) { e_ugyfelkodExit(); });
    ui::onExit(e_devizanem, [this](QObject*, QWidget*) { e_devizanemExit(); });
    ui::onExit(e_arfolyam, [this](QObject*, QWidget*) { e_arfolyamExit(); });
    ui::onExit(e_teljkelt, [this](QObject*, QWidget*) { e_teljkeltExit(); });
    ui::onExit(e_afas, [this](QObject*, QWidget*) { e_teljkeltExit(); });
    ui::onExit(e_fizmod, [this](QObject*, QWidget*) { e_fizmodExit(); });
    // Connected only after the constructor has added the tabs, so adding them does not trigger
    // PC1Change.
    QObject::connect(PC1, &QTabWidget::currentChanged, this,
                     [this](int) { ui::runGuarded([this] { PC1Change(); }); });
    // textEdited reports typing only, so the setText inside does not call the handler again. The
    // comparison skips text already in capitals, because setText would move the cursor to the end.
    for (QLineEdit* upper : {e_tipus, e_devizanem})
        QObject::connect(upper, &QLineEdit::textEdited, upper, [upper](const QString& t) {
            if (t != t.toUpper()) upper->setText(t.toUpper());
        });
    ui::chainEntryFields({e_tipus, e_szamlaszam, e_ugyfelkod, e_devizanem, e_arfolyam, e_teljkelt,
                          e_szamlakelt, e_fizhatido, e_fizmod, e_afas, e_komment},
                         [this] { b_megsemClick(true); });
    ui::acceptAmountKeysOnly(e_arfolyam);
    wireLines();
    wireSearch();
}

// An empty or unreadable setting counts as 0 and so as false; "1" gives true.
bool Tktgszamlafm::customerSide() const {
    return core::DigitsToIntDef(CustomerSide, 0) != 0;
}

// Looks the access level up on first use and keeps it until FormCreate resets it. The returned
// reference points into that store, so it must not be held across a reset.
const std::string& Tktgszamlafm::ArticleAccess() {
    if (!articleAccess_) articleAccess_ = core::TableAccessLevel(td_, "ARU");
    return *articleAccess_;
}

// ---- state ----

void Tktgszamlafm::FormCreate() {
    for (QLabel* l : {l_db, l_tipusker, l_ugyfel}) l->clear();
    articleAccess_.reset();
}

void Tktgszamlafm::FormShow() {
    PC1->setCurrentWidget(ts_keres);
    setHeaderMode(core::EditMode::Browse);
    setLineMode(core::EditMode::Browse);
    // The casts give the braced list one common element type, without which the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(l_ktgkodcim), static_cast<QWidget*>(b_ktgkod),
                       static_cast<QWidget*>(e_ktgkod), static_cast<QWidget*>(l_ktgnev)})
        w->setVisible(td_.HasArticleCostCode);
    WorkNumber.clear();
    // Until a type or a stored invoice sets them, document amounts use the same number of decimals
    // as forint amounts.
    Decimals.Document = Decimals.Huf;
}

// Only Browse and View lock the header.
void Tktgszamlafm::setHeaderMode(core::EditMode mode) {
    HeaderMode = mode;
    set(l_statefej, core::ModeCaption(core::EditModeText(mode)));
    headerModes_.apply(mode != core::EditMode::Browse && mode != core::EditMode::View);
    // A stored invoice keeps its type while it is modified. This follows the group switch, which
    // enables the whole panel around these two controls.
    const bool typeEditable = mode != core::EditMode::Modify;
    e_tipus->setEnabled(typeEditable);
    b_biztip->setEnabled(typeEditable);
    DBT_bizonylat->setVisible(mode != core::EditMode::Insert);
}

// Only Browse counts as idle here; unlike in setHeaderMode, View would switch the line entry on.
void Tktgszamlafm::setLineMode(core::EditMode mode) {
    LineMode = mode;
    set(l_statesor, core::ModeCaption(core::EditModeText(mode)));
    lineModes_.apply(mode != core::EditMode::Browse);
}

// The values are matched to KtgHeader by position, so their order must follow the order of its
// fields.
KtgHeader Tktgszamlafm::readHeader() const {
    return {str(e_tipus),    str(e_szamlaszam), str(e_ugyfelkod), str(e_devizanem), str(e_arfolyam),
            str(e_teljkelt), str(e_szamlakelt), str(e_fizhatido), str(e_fizmod)};
}

// Returns true when the header can be accepted. Otherwise the errors found are shown in one
// message and the mode and the fields stay unchanged.
bool Tktgszamlafm::checkHeader() {
    const core::CollectedErrors errors = CheckKtgHeader(P_, readHeader(), HeaderMode);
    if (errors.empty()) return true;
    core::showUserMessage(KtgHeaderMessage(errors));
    return false;
}

void Tktgszamlafm::clearHeader() {
    for (QLineEdit* e :
         {e_tipus,      e_szamlaszam, e_ugyfelkod,    e_ugyfelnev,    e_ugyfelirsz, e_ugyfelvaro,
          e_ugyfelutca, e_ugyfelker,  e_ugyfelkozter, e_ugyfelkozjel, e_ugyfelhsz,  e_ugyfelep,
          e_ugyfellh,   e_ugyfelem,   e_ugyfelajto,   e_ugyfelado,    e_devizanem,  e_arfolyam,
          e_teljkelt,   e_szamlakelt, e_fizhatido,    e_fizmod,       e_komment,    e_nettoert,
          e_nettoft,    e_bruttoert,  e_brutto,       e_bruttoft})
        e->clear();
    l_tipusnev->clear();
    l_fizmod->clear();
    // Opening with two empty keys takes the previous invoice's lines off the screen. Code that
    // needs the lines of a work number has to open them after this call.
    OpenKtgLines(q_forgsor, "", "");
    // Reset together with the payment mode field, so an earlier invoice's cash setting does not
    // reach the date rule in e_teljkeltExit.
    CashPayment = false;
    set(e_afas, "I");
    HeaderRate = 0;
}

void Tktgszamlafm::fillHeader(const db::Dataset* row) {
    // No row pointer, a closed list and an empty list are treated alike and leave an empty header.
    if (!row || !row->Active() || row->IsEmpty()) {
        clearHeader();
        return;
    }
    const KtgStoredHeader stored = ReadKtgStoredHeader(*row);
    const KtgHeader& h = stored.Header;
    set(e_tipus, h.Tipus);
    // A type code that is not found still shows its code, with an empty name beside it; the
    // payment mode below works the same way.
    const auto type = KtgTypeOf(td_, h.Tipus);
    set(l_tipusnev, type ? type->Nev : std::string());
    setCustomer(stored.Customer);
    set(e_teljkelt, h.Teljkelt);
    set(e_szamlakelt, h.Szamlakelt);
    set(e_fizhatido, h.Fizhatido);
    set(e_szamlaszam, h.Szamlaszam);
    // The cash panel keeps what the last accepted payment mode set.
    set(e_fizmod, h.Fizmod);
    const auto payMode = KtgPayModeOf(td_, h.Fizmod);
    set(l_fizmod, payMode ? payMode->Nev : std::string());
    // Must precede showTotals, which formats with these decimals.
    Decimals = KtgInvoiceDecimals(td_, h.Tipus, h.Devizanem);
    showTotals(stored.Nettoert, stored.Nettoft, stored.Bruttoert, stored.Brutto, stored.Bruttoft);
    set(e_devizanem, h.Devizanem);
    // Taken from the stored number, not parsed back from the text shown in the rate field.
    HeaderRate = stored.Arfolyam;
    set(e_arfolyam, h.Arfolyam);
    set(e_afas, stored.Afas);
    set(e_komment, stored.Komment);
}

// Net, gross and payable amounts use the document currency's decimals and mask; the two forint
// amounts use their own. Decimals therefore has to match the invoice before the call.
void Tktgszamlafm::showTotals(double nettoert, double nettoft, double bruttoert, double brutto,
                              double bruttoft) {
    const std::string document = Decimals.LineMask();
    const std::string forint = Decimals.TotalMask();
    set(e_nettoert, KtgAmountText(nettoert, Decimals.Document, document));
    set(e_bruttoert, KtgAmountText(bruttoert, Decimals.Document, document));
    set(e_brutto, KtgAmountText(brutto, Decimals.Document, document));
    set(e_nettoft, KtgAmountText(nettoft, Decimals.Huf, forint));
    set(e_bruttoft, KtgAmountText(bruttoft, Decimals.Huf, forint));
}

// ---- handlers ----

void Tktgszamlafm::b_ujClick() {
    // An invoice in Insert or Modify has to be finished or discarded before a new one can start.
    if (HeaderMode != core::EditMode::Browse && HeaderMode != core::EditMode::View) {
        core::showUserMessage(kKtgBusyMessage);
        return;
    }
    // Drawn before anything changes, so when no number is available the form stays exactly as it
    // was.
    const std::string drawn = core::DrawTempDocNumber(td_);
    if (drawn == core::NoDocNumber) return;
    endView();
    // Insert has to be set before the tab switch: PC1Change runs during the switch and in Browse
    // it would load the found invoice into the page.
    setHeaderMode(core::EditMode::Insert);
    PC1->setCurrentWidget(ts_uj);
    clearHeader();
    clearLine();
    WorkNumber = core::TempDocNumberShown(drawn);
    HeaderRowWritten = false;
    // Has to come after clearHeader, which opens the lines with empty keys and would undo this.
    OpenKtgLines(q_forgsor, "", WorkNumber);
}

// Shows the type and takes over its defaults. A picked type, or one typed on a new invoice, also
// replaces the currency; otherwise the currency stays as it is.
void Tktgszamlafm::setType(const KtgDocType& type, bool fromPicker) {
    set(e_tipus, type.Kod);
    set(l_tipusnev, type.Nev);
    if (fromPicker || HeaderMode == core::EditMode::Insert) {
        set(e_devizanem, type.Doskod3);
        // Forint needs no conversion, so its rate is 1. With a type in EUR the rate field keeps
        // its text here and is looked up when the currency field is left.
        if (type.Doskod3 == "HUF") set(e_arfolyam, "1");
    }
    Decimals = KtgTypeDecimals(td_, type.Kod);
}

void Tktgszamlafm::b_biztipkerClick() {
    // The picker is limited to types of the form's side. Cancelling it returns false and leaves
    // the fields as they were.
    if (!core::PickFromTable(td_, "SZ_BIZTIP", {"where " + KtgTypeFilter(customerSide()), {}},
                             str(e_tipus), false, "", ""))
        return;
    if (auto type = KtgTypeOf(td_, core::PickedValue(td_))) setType(*type, true);
}

// An accepted code is taken without a dialog; an empty or unknown one opens the picker. The
// customer and payment mode fields follow the same pattern.
void Tktgszamlafm::e_tipusExit() {
    if (auto type = KtgMixedType(td_, str(e_tipus), customerSide()))
        setType(*type, false);
    else
        b_biztipkerClick();
}

// Fills code, name, tax number and both address forms in one go, so the fields cannot show parts
// of two customers. Stored headers, picked rows and typed codes all come through here.
void Tktgszamlafm::setCustomer(const KtgCustomer& c) {
    set(e_ugyfelkod, c.Kod);
    set(e_ugyfelnev, c.Nev);
    set(e_ugyfelirsz, c.Irsz);
    set(e_ugyfelvaro, c.Varos);
    set(e_ugyfelutca, c.Utca);
    set(e_ugyfelker, c.Ker);
    set(e_ugyfelkozter, c.Kozter);
    set(e_ugyfelkozjel, c.Kozjel);
    set(e_ugyfelhsz, c.Hsz);
    set(e_ugyfelep, c.Ep);
    set(e_ugyfellh, c.Lh);
    set(e_ugyfelem, c.Em);
    set(e_ugyfelajto, c.Ajto);
    set(e_ugyfelado, c.Ado);
}

void Tktgszamlafm::b_ugyfelClick() {
    if (!core::PickFromTable(td_, "UGYFEL", {}, str(e_ugyfelkod), true, "", "")) return;
    if (db::Dataset* row = core::PickedRow(td_)) setCustomer(ReadKtgCustomer(*row));
}

void Tktgszamlafm::e_ugyfelkodExit() {
    if (auto c = KtgCustomerOfSide(td_, str(e_ugyfelkod), customerSide()))
        setCustomer(*c);
    else
        b_ugyfelClick();
}

void Tktgszamlafm::b_devizanemClick() {
    if (!core::PickFromTable(td_, "SZ_DEVIZA", {}, str(e_devizanem), false, "", "")) return;
    // The rate depends on the performance date as well as on the currency, so both are passed to
    // the lookup.
    const std::string currency = core::PickedValue(td_);
    set(e_devizanem, currency);
    set(e_arfolyam, KtgRateText(td_, currency, str(e_teljkelt)));
    // Only the document's decimals change with the currency; the forint decimals are kept.
    Decimals.Document = KtgInvoiceDecimals(td_, str(e_tipus), currency).Document;
}

void Tktgszamlafm::e_devizanemExit() {
    const std::string currency = str(e_devizanem);
    // The empty check comes first and saves a table lookup for a field left blank.
    if (currency.empty() || !core::CodeExists(td_, currency, "SZ_DEVIZA", "KOD", false)) {
        b_devizanemClick();
        return;
    }
    set(e_arfolyam, KtgRateText(td_, currency, str(e_teljkelt)));
    // Text set by code does not trigger the rate field's exit handler, so the number is refreshed
    // here.
    HeaderRate = core::ParseNumberDef(str(e_arfolyam), 0);
}

// Text that is not a number gives a rate of 0.
void Tktgszamlafm::e_arfolyamExit() {
    HeaderRate = core::ParseNumberDef(str(e_arfolyam), 0);
}

void Tktgszamlafm::b_teljkeltClick() {
    set(e_teljkelt, core::PickDate(str(e_teljkelt)));
    // Choosing a date from the calendar does not pass through the field's exit event, so the
    // dependent dates are updated by a direct call.
    e_teljkeltExit();
}

// Lets FillCashDates work on a copy of the header with the current CashPayment flag, then writes
// back the invoice date and the due date only.
void Tktgszamlafm::e_teljkeltExit() {
    KtgHeader h = readHeader();
    FillCashDates(h, CashPayment);
    set(e_szamlakelt, h.Szamlakelt);
    set(e_fizhatido, h.Fizhatido);
}

// The one place that turns a payment mode into form state. CashPayment later steers the date
// filling in e_teljkeltExit.
void Tktgszamlafm::applyPayMode(const KtgPayMode& mode) {
    set(e_fizmod, mode.Kod);
    set(l_fizmod, mode.Nev);
    CashPayment = mode.Cash;
    CashDeskPayment = mode.CashDesk;
    p_enztar->setVisible(mode.PanelShown);
    // Both boxes follow the panel's visibility, so a hidden panel never keeps a ticked box.
    // Choosing a mode again also resets what the user had ticked.
    cb_pt->setChecked(mode.PanelShown);
    cb_ptny->setChecked(mode.PanelShown);
}

void Tktgszamlafm::b_fizmodClick() {
    if (!core::PickFromTable(td_, "SZ_FIZMOD", {}, str(e_fizmod), false, "", "")) return;
    if (auto mode = KtgPayModeOf(td_, core::PickedValue(td_))) applyPayMode(*mode);
}

void Tktgszamlafm::e_fizmodExit() {
    if (auto mode = KtgPayModeOf(td_, str(e_fizmod)))
        applyPayMode(*mode);
    else
        b_fizmodClick();
}

void Tktgszamlafm::b_afasClick() {
    set(e_afas, core::NextInCycle(str(e_afas), "INF"));
}

void Tktgszamlafm::b_megsemClick(bool userAsked) {
    // FormClose passes false because it has already asked. Answer 0 means go ahead; any other
    // answer keeps the work.
    if (userAsked && core::AskChoice(kKtgDiscardQuestion) != 0) return;
    // Needs the type field and WorkNumber, so it has to run before either is cleared.
    DiscardKtgWork(td_, str(e_tipus), WorkNumber);
    // Saved now because setHeaderMode below overwrites the mode that tells a new invoice from a
    // modified one.
    const bool wasNew = HeaderMode == core::EditMode::Insert;
    WorkNumber.clear();
    setHeaderMode(core::EditMode::Browse);
    setLineMode(core::EditMode::Browse);
    if (wasNew) {
        clearHeader();
        clearLine();
    } else {
        // A modified invoice exists in the search list, so its stored values replace the discarded
        // ones.
        fillHeader(SearchList);
    }
}

// Loads the list's current row when the user opens the entry tab. Outside Browse it does nothing,
// so switching tabs during entry keeps the typed values.
void Tktgszamlafm::PC1Change() {
    if (PC1->currentWidget() == ts_uj && HeaderMode == core::EditMode::Browse)
        fillHeader(SearchList);
}

void Tktgszamlafm::FormClose(ui::CloseAction& action) {
    if (HeaderMode != core::EditMode::Insert && HeaderMode != core::EditMode::Modify) {
        endView();
        q_forgfej.Close();
        return;
    }
    if (core::AskChoice(KtgCloseQuestion(HeaderMode)) != 0) {
        // Cancels the closing, and the form stays open with the entry untouched.
        action = ui::CloseAction::None;
        return;
    }
    // After a yes the work is discarded without a second question, and the closing goes on because
    // action keeps its value.
    b_megsemClick(false);
}

}  // namespace zerib::finance
