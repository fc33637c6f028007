/*
 * Builds and drives the line panel of the entry page and stores the finished invoice. The fields
 * are the working copy of one line: an article fills them, leaving a price or the quantity
 * recomputes them, and the line's store reads them back as text. Stored lines are kept under the
 * work number and return through q_forgsor, whose open and scroll events refill the fields.
 * Storing or deleting a line is followed by new totals. The final store passes header and work
 * number to StoreKtgInvoice, then empties the form and returns to the search page.
 */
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
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "finance/ui/ktgszamlafm.h"
#include "finance/ui/ktgszamlafmfields.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "platform/db/dataset.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "printing/voucherprint.h"

// The lines of the cost invoice form, their totals and the invoice's store.
namespace zerib::finance {

using namespace ktgfields;

namespace {

// Text that does not parse as a number counts as 0, so the callers need no error path.
double amount(const QLineEdit* edit) {
    return core::ParseNumberDef(str(edit), 0);
}

}  // namespace

// Has to run before wireLines, which uses the widgets created here. The three read-only fields
// hold computed values, while both prices can be typed.
QWidget* Tktgszamlafm::buildLinePanel(QWidget* page) {
    auto* panel = new QWidget(page);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    p_sorgomb = ui::named(new QWidget(panel), "p_sorgomb");
    auto* bar = new QHBoxLayout(p_sorgomb);
    const auto button = [](QWidget* parent, const char* name, const char* caption) {
        return ui::named(new QPushButton(ui::qs(caption), parent), name);
    };
    b_ujsor = button(p_sorgomb, "b_ujsor", "Új tétel");
    b_modositsor = button(p_sorgomb, "b_modositsor", "Módosítás");
    b_torolsor = button(p_sorgomb, "b_torolsor", "Törlés");
    b_tarolsor = button(p_sorgomb, "b_tarolsor", "Tárolás");
    b_megsemsor = button(p_sorgomb, "b_megsemsor", "Mégsem");
    for (QWidget* b : {b_ujsor, b_modositsor, b_torolsor, b_tarolsor, b_megsemsor})
        bar->addWidget(b);
    bar->addStretch();
    column->addWidget(p_sorgomb);

    p_sordata = ui::named(new QWidget(panel), "p_sordata");
    auto* grid = new QGridLayout(p_sordata);
    const auto edit = [this](const char* name, int width = 0, bool readOnly = false) {
        auto* e = ui::named(new QLineEdit(p_sordata), name);
        if (width) e->setMaxLength(width);
        e->setReadOnly(readOnly);
        return e;
    };
    int row = 0;
    const auto put = [&](const char* caption, std::initializer_list<QWidget*> controls) {
        grid->addWidget(new QLabel(ui::qs(caption), p_sordata), row, 0);
        auto* cell = new QHBoxLayout;
        for (QWidget* c : controls) cell->addWidget(c);
        cell->addStretch();
        grid->addLayout(cell, row++, 1);
    };
    e_arukod = edit("e_arukod");
    b_arukod = button(p_sordata, "b_arukod", "?");
    e_arunev = edit("e_arunev");
    e_arunev2 = edit("e_arunev2");
    put(" Cikk:", {e_arukod, b_arukod, e_arunev, e_arunev2});
    e_mennyiseg = edit("e_mennyiseg");
    e_nettoar = edit("e_nettoar");
    e_bruttoar = edit("e_bruttoar");
    put(" Mennyiség", {e_mennyiseg, new QLabel(ui::qs(" Nettó ár"), p_sordata), e_nettoar,
                       new QLabel(ui::qs("Bruttó ár"), p_sordata), e_bruttoar});
    e_netto = edit("e_netto", 0, true);
    e_afakulcs = edit("e_afakulcs", 2);
    B_afa = button(p_sordata, "B_afa", "?");
    e_afa = edit("e_afa", 0, true);
    e_bruttosor = edit("e_bruttosor", 0, true);
    put(" Nettó érték:", {e_netto, new QLabel(ui::qs(" ÁFA"), p_sordata), e_afakulcs, B_afa, e_afa,
                          new QLabel(ui::qs(" Bruttó érték:"), p_sordata), e_bruttosor});
    l_ktgkodcim = ui::named(new QLabel(ui::qs(" Költség kód"), p_sordata), "l_ktgkodcim");
    e_ktgkod = edit("e_ktgkod", 3);
    b_ktgkod = button(p_sordata, "b_ktgkod", "?");
    l_ktgnev = ui::named(new QLabel(p_sordata), "l_ktgnev");
    // This row is added by hand because its caption is the member l_ktgkodcim, while put makes a
    // label of its own. The three put calls took rows 0, 1 and 2, so row is 3 here.
    grid->addWidget(l_ktgkodcim, row, 0);
    auto* cost = new QHBoxLayout;
    for (QWidget* c : {static_cast<QWidget*>(e_ktgkod), static_cast<QWidget*>(b_ktgkod),
                       static_cast<QWidget*>(l_ktgnev)})
        cost->addWidget(c);
    cost->addStretch();
    grid->addLayout(cost, row++, 1);
    column->addWidget(p_sordata);

    ds_forgsor.setDataSet(&q_forgsor);
    DBGrid2 = ui::named(new ui::DBGrid(panel), "DBGrid2");
    DBGrid2->setDataSource(&ds_forgsor);
    for (const auto& [field, title] :
         std::initializer_list<std::pair<const char*, const char*>>{{"ARUKOD", "Kód"},
                                                                    {"ARUNEV", "Megnevezés"},
                                                                    {"ARUNEV2", "Név 2"},
                                                                    {"NETTOAR", "Nettó ár (Ft)"},
                                                                    {"MENNYISEG", "Menny."},
                                                                    {"NETTO", "Nettó érték"},
                                                                    {"AFAKULCS", "ÁFA%"},
                                                                    {"AFA", "ÁFA érték"},
                                                                    {"BRUTTO", "Bruttó (Ft)"}})
        DBGrid2->addColumn(field, title);
    DBGrid2->setRowSelect(true);
    column->addWidget(DBGrid2, 1);
    return panel;
}

// Connecting reads the member pointers at once, so the widgets must exist by now, including
// b_tarol, which buildLinePanel does not create.
void Tktgszamlafm::wireLines() {
    ui::onClick(b_ujsor, [this](QObject*) { b_ujsorClick(); });
    ui::onClick(b_modositsor, [this](QObject*) { b_modositsorClick(); });
    ui::onClick(b_torolsor, [this](QObject*) { b_torolsorClick(); });
    ui::onClick(b_tarolsor, [this](QObject*) { b_tarolsorClick(); });
    ui::onClick(b_megsemsor, [this](QObject*) { b_megsemsorClick(); });
    ui::onClick(b_arukod, [this](QObject*) { b_arukodClick(); });
    ui::onClick(B_afa, [this](QObject*) { B_afaClick(); });
    ui::onClick(b_ktgkod, [this](QObject*) { b_ktgkodClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onExit(e_arukod, [this](QObject*, QWidget*) { e_arukodExit(); });
    // Quantity and net price share a handler, so a changed quantity keeps the net price and
    // derives the gross price and the values from it.
    for (QLineEdit* e : {e_mennyiseg, e_nettoar})
        ui::onExit(e, [this](QObject*, QWidget*) { e_nettoarExit(); });
    ui::onExit(e_bruttoar, [this](QObject*, QWidget*) { e_bruttoarExit(); });
    ui::onExit(e_afakulcs, [this](QObject*, QWidget* next) { e_afakulcsExit(next); });
    q_forgsor.AfterScroll = [this](db::Dataset&) { q_forgsorAfterScroll(); };
    // The masks are set at each opening, so the columns follow the Decimals in force then; a
    // column missing from the result is passed over. The closing call brings the fields up to date
    // for an empty list too, where they have to be cleared.
    q_forgsor.AfterOpen = [this](db::Dataset& q) {
        for (const char* f : {"NETTOAR", "NETTO", "AFA", "BRUTTO"})
            if (db::Field* field = q.FindField(f)) field->SetDisplayFormat(Decimals.TotalMask());
        q_forgsorAfterScroll();
    };
    ui::chainEntryFields({e_arukod, e_arunev, e_arunev2, e_mennyiseg, e_nettoar, e_bruttoar,
                          e_afakulcs, e_ktgkod, b_tarolsor},
                         [this] { b_megsemsorClick(); });
    for (QLineEdit* e : {e_mennyiseg, e_nettoar, e_bruttoar}) ui::acceptAmountKeysOnly(e);
}

// Collects the key and state for the line functions from the fields at the moment of the call, so
// e_tipus and WorkNumber must be set before. A rate that does not parse goes in as 0. The result
// is a copy: when a function may change HeaderRowWritten in it, the caller has to write the flag
// back to the form.
KtgWork Tktgszamlafm::work() const {
    return {str(e_tipus), WorkNumber, core::ParseNumberDef(str(e_arfolyam), 0), HeaderRowWritten,
            Decimals.Huf};
}

// ---- showing a line ----

void Tktgszamlafm::clearLine() {
    // e_mennyiseg is not in this list because it gets 1 below, so a price typed on a new line
    // counts for one unit at once.
    for (QLineEdit* e : {e_arukod, e_arunev, e_arunev2, e_nettoar, e_bruttoar, e_netto, e_afakulcs,
                         e_afa, e_bruttosor, e_ktgkod})
        e->clear();
    l_ktgnev->clear();
    set(e_mennyiseg, "1");
    // No field shows the multiplier, so it has to be reset together with the fields or it would
    // outlive the line it belongs to.
    VatRate = 0;
}

void Tktgszamlafm::showLine(const KtgLine& l) {
    const std::string mask = Decimals.LineMask();
    set(e_arukod, l.Arukod);
    set(e_arunev, l.Arunev);
    set(e_arunev2, l.Arunev2);
    set(e_mennyiseg, text::formatFloat("#######.##", l.Mennyiseg));
    set(e_nettoar, text::formatFloat(mask, l.Amounts.Nettoar));
    set(e_bruttoar, text::formatFloat(mask, l.Amounts.Bruttoar));
    set(e_netto, text::formatFloat(mask, l.Amounts.Netto));
    set(e_afa, text::formatFloat("######0.##", l.Amounts.Afa));
    set(e_bruttosor, text::formatFloat(mask, l.Amounts.Brutto));
    set(e_afakulcs, l.Afakulcs);
    VatRate = l.Afaszorzo;
    set(e_ktgkod, l.Ktsgkod);
}

// Brings the fields in line with the list's current row. It is also called after opening, before a
// change and after a cancel, so a closed or empty list has to work too and clears the fields.
// HeaderRate and the document decimals take part in reading the line, so they must belong to the
// invoice shown.
void Tktgszamlafm::q_forgsorAfterScroll() {
    if (!q_forgsor.Active() || q_forgsor.IsEmpty())
        clearLine();
    else
        showLine(ReadKtgLine(q_forgsor, HeaderRate, Decimals.Document));
}

// Derives the prices and values of the line from one price, the quantity and VatRate. With
// fromGross true, e_bruttoar is read and e_nettoar is overwritten; with false it is the other way
// round. A quantity that KtgQuantity refuses brings a message and leaves the amounts as they were.
void Tktgszamlafm::recomputeLine(bool fromGross) {
    const auto quantity = KtgQuantity(str(e_mennyiseg));
    if (!quantity) {
        core::showUserMessage(kKtgBadQuantity);
        return;
    }
    const KtgLineAmounts a =
        fromGross ? KtgAmountsFromGross(*quantity, amount(e_bruttoar), VatRate, Decimals.Document)
                  : KtgAmountsFromNet(*quantity, amount(e_nettoar), VatRate, Decimals.Document);
    // The price that was the source is rewritten as well. b_tarolsorClick later parses these
    // texts, so what is stored is the formatted figure and not the unformatted result.
    const std::string mask = Decimals.LineMask();
    set(e_nettoar, text::formatFloat(mask, a.Nettoar));
    set(e_bruttoar, text::formatFloat(mask, a.Bruttoar));
    set(e_netto, text::formatFloat(mask, a.Netto));
    set(e_afa, text::formatFloat(mask, a.Afa));
    set(e_bruttosor, text::formatFloat(mask, a.Brutto));
}

void Tktgszamlafm::e_nettoarExit() {
    recomputeLine(false);
}

// There is no check for a change: leaving the field makes its gross price the basis, and the net
// price is worked back from it.
void Tktgszamlafm::e_bruttoarExit() {
    recomputeLine(true);
}

// Takes an article over with its VAT, price and cost code. The price depends on the type, date,
// customer and currency in the header fields, so those have to be filled in first.
void Tktgszamlafm::fillLineFromArticle(const KtgArticle& a) {
    // An article whose two names already stand on the line is not taken again; otherwise merely
    // leaving the code field would replace a price typed by hand.
    if (str(e_arunev) == a.Nev && str(e_arunev2) == a.Nev2) return;
    set(e_arukod, a.Kod);
    set(e_arunev, a.Nev);
    set(e_arunev2, a.Nev2);
    set(e_afakulcs, a.Afakulcs);
    // Has to precede recomputeLine below, which works with VatRate and not with the code in
    // e_afakulcs.
    if (a.Afaszorzo) VatRate = *a.Afaszorzo;
    const double price =
        KtgArticlePrice(td_, priceQueries_,
                        {str(e_tipus), a.Kod, str(e_teljkelt), str(e_ugyfelkod), str(e_devizanem)});
    set(e_nettoar, text::formatFloat(Decimals.LineMask(), price));
    recomputeLine(false);
    // A cost code already on the line stays unless the article brings one of its own.
    if (td_.HasArticleCostCode && !a.Ktsgkod.empty()) {
        set(e_ktgkod, a.Ktsgkod);
        l_ktgnev->setText(ui::qs(a.KtgNev));
    }
}

// ---- the line's pickers ----

void Tktgszamlafm::b_arukodClick() {
    if (td_.CegValue("KOD") == "VANTU") {
        pickOnArticleForm();
        return;
    }
    if (!core::PickFromTable(td_, "ARU", {kKtgArticleFilter, {}}, str(e_arukod), false, "", ""))
        return;
    if (db::Dataset* row = core::PickedRow(td_)) fillLineFromArticle(ReadKtgArticle(td_, *row));
}

// The company whose articles are chosen on the article master with the partner's prices.
void Tktgszamlafm::pickOnArticleForm() {
    auto& picker = dynamic_cast<masterdata::Tcikktorzsfm&>(core::FormOfClass(td_, "Tcikktorzsfm"));
    // What the picker needs is set before showModal, which returns when the form is closed.
    // WasSelected then tells a choice from a mere closing.
    picker.BrowseTable = "ARU";
    picker.ControlModule = "ARU";
    picker.KeyFieldCount = "1";
    picker.StartKey = str(e_arukod);
    picker.CustomerCode = str(e_ugyfelkod);
    picker.CustomerGroup = "AKÁRKI";
    picker.CustomerGroup2.clear();
    picker.ApplyCustomerDiscount = true;
    picker.TitleText = "Cikk kiválasztása";
    picker.CollectMany = false;
    // Without FULL access the form still opens, but nothing can be selected on it.
    const bool full = ArticleAccess() == "FULL";
    picker.SelectAllowed = full;
    picker.CachedUpdates = full;
    picker.setCaption("Cikk kiválasztása * ");
    picker.showModal();
    if (!picker.WasSelected) return;
    const KtgArticle article = ReadKtgArticle(td_, picker.Articles());
    if (article.Aktiv == "N") {
        core::showUserMessage(kKtgInactiveArticle);
        return;
    }
    fillLineFromArticle(article);
}

void Tktgszamlafm::e_arukodExit() {
    if (auto a = KtgArticleOf(td_, str(e_arukod)))
        fillLineFromArticle(*a);
    else
        b_arukodClick();
}

void Tktgszamlafm::B_afaClick() {
    if (!core::PickFromTable(td_, "SZ_ADO", {}, str(e_afakulcs), false, "", "")) return;
    const std::string code = core::PickedValue(td_);
    set(e_afakulcs, code);
    // A code without a rate gives 0, so the multiplier of the previous code does not stay beside
    // the new one.
    VatRate = KtgVatRate(td_, code).value_or(0);
}

// An unknown code opens the picker, except when the focus moves to B_afa: the click on that button
// opens the same picker, which would otherwise come up twice.
void Tktgszamlafm::e_afakulcsExit(QWidget* next) {
    if (auto rate = KtgVatRate(td_, str(e_afakulcs)))
        VatRate = *rate;
    else if (next != B_afa)
        B_afaClick();
}

void Tktgszamlafm::b_ktgkodClick() {
    if (!core::PickFromTable(td_, "SZ_BESZKTG", {}, str(e_ktgkod), false, "", "")) return;
    set(e_ktgkod, core::PickedValue(td_));
    if (db::Dataset* row = core::PickedRow(td_))
        l_ktgnev->setText(ui::qs(text::trim(row->FieldByName("NEV").AsString())));
}

// ---- line commands ----

void Tktgszamlafm::b_ujsorClick() {
    // checkHeader stands last because it shows messages: it is reached when the modes already
    // allow a new line.
    if (HeaderMode == core::EditMode::Browse || HeaderMode == core::EditMode::View ||
        LineMode != core::EditMode::Browse || !checkHeader())
        return;
    clearLine();
    setLineMode(core::EditMode::Insert);
    e_arukod->setFocus();
}

void Tktgszamlafm::b_modositsorClick() {
    if (HeaderMode == core::EditMode::Browse || HeaderMode == core::EditMode::View ||
        LineMode != core::EditMode::Browse || !q_forgsor.Active() || q_forgsor.IsEmpty())
        return;
    // Refills the fields from the row, so the change starts from the stored values.
    q_forgsorAfterScroll();
    setLineMode(core::EditMode::Update);
}

// Writes the fields as a line under the work number. They are collected in line before the list is
// reopened, because reopening overwrites them.
void Tktgszamlafm::b_tarolsorClick() {
    if (LineMode == core::EditMode::Browse) return;
    const auto quantity = KtgQuantity(str(e_mennyiseg));
    if (!quantity) {
        core::showUserMessage(kKtgBadQuantity);
        return;
    }
    // A changed line keeps its TETELSOR, read from the list's current row, so the list must still
    // stand on that line. A new line goes in with 0, and the number returned by StoreKtgLine is
    // used to find it in the list.
    KtgLine line{LineMode == core::EditMode::Update
                     ? static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger())
                     : 0,
                 str(e_arukod),
                 str(e_arunev),
                 str(e_arunev2),
                 str(e_afakulcs),
                 str(e_ktgkod),
                 *quantity,
                 VatRate,
                 {amount(e_nettoar), amount(e_bruttoar), amount(e_netto), amount(e_afa),
                  amount(e_bruttosor)}};
    KtgWork w = work();
    const int tetelsor = StoreKtgLine(td_, w, line);
    // The flag may have changed in the copy; if it were not written back, the next line would be
    // stored with the old state of the header row.
    HeaderRowWritten = w.HeaderRowWritten;
    // In Load mode the list is left alone here; b_modositClick opens it itself once the lines are
    // copied.
    if (HeaderMode != core::EditMode::Load) {
        OpenKtgLines(q_forgsor, w.Tipus, WorkNumber);
        q_forgsor.Locate("TETELSOR", tetelsor);
    }
    setLineMode(core::EditMode::Browse);
    recomputeTotals();
}

void Tktgszamlafm::b_megsemsorClick() {
    if (core::AskChoice(kKtgDropLineQuestion) != 0) return;
    setLineMode(core::EditMode::Browse);
    q_forgsorAfterScroll();
}

// A line being entered blocks the deletion, since reopening the list would overwrite its fields.
void Tktgszamlafm::b_torolsorClick() {
    if (HeaderMode == core::EditMode::Browse || HeaderMode == core::EditMode::View ||
        LineMode != core::EditMode::Browse || !q_forgsor.Active() || q_forgsor.IsEmpty())
        return;
    if (core::AskChoice(kKtgDeleteLineQuestion) != 0) return;
    DeleteKtgLine(td_, work(), static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger()));
    OpenKtgLines(q_forgsor, str(e_tipus), WorkNumber);
    recomputeTotals();
}

// Works from the lines under the work number and not from the line's fields, so it has to run
// after a line was stored or deleted.
void Tktgszamlafm::recomputeTotals() {
    const KtgTotals t =
        ComputeKtgTotals(td_, work(), Decimals, {str(e_teljkelt), str(e_fizmod), str(e_devizanem)});
    showTotals(t.Nettoert, t.Nettoft, t.Bruttoert, t.Brutto, t.Bruttoft);
}

// ---- the invoice's store ----

void Tktgszamlafm::b_tarolClick() {
    if (!q_forgsor.Active() || q_forgsor.IsEmpty()) {
        core::showUserMessage(kKtgNoLines);
        return;
    }
    if (!checkHeader() || core::AskChoice(kKtgStoreQuestion) != 0) return;
    KtgInvoice inv;
    // Insert creates an invoice; any other mode goes in as Modify, with LoadedNumber and
    // LoadedSorszam telling which stored invoice is meant.
    inv.Mode =
        HeaderMode == core::EditMode::Insert ? core::EditMode::Insert : core::EditMode::Modify;
    inv.Header = readHeader();
    // The texts are matched by position, so their order must be that of the struct's members; two
    // swapped ones would still compile.
    inv.Customer = {str(e_ugyfelkod),  str(e_ugyfelnev), str(e_ugyfelirsz),   str(e_ugyfelvaro),
                    str(e_ugyfelutca), str(e_ugyfelker), str(e_ugyfelkozter), str(e_ugyfelkozjel),
                    str(e_ugyfelhsz),  str(e_ugyfelep),  str(e_ugyfellh),     str(e_ugyfelem),
                    str(e_ugyfelajto), str(e_ugyfelado)};
    inv.Afas = str(e_afas);
    inv.Komment = str(e_komment);
    inv.Decimals = Decimals;
    inv.WorkNumber = WorkNumber;
    inv.LoadedNumber = LoadedNumber;
    inv.LoadedSorszam = LoadedSorszam;
    // The tick counts only with a cash desk payment, so one left over from another payment mode
    // makes no voucher.
    inv.MakeVoucher = CashDeskPayment && cb_pt->isChecked();
    const auto stored = StoreKtgInvoice(td_, inv);
    // Without a result the fields, modes and work number stay, so the user can go on with the same
    // invoice.
    if (!stored) return;
    core::showUserMessage(inv.Mode == core::EditMode::Insert
                              ? "A bizonylat sorszáma: " + stored->Number
                              : "A bizonylat változásait tároltuk (" + stored->Number + ")");
    // Printing needs a voucher number in the result, the print tick and a voucher found by type
    // and number. If one of them is missing, nothing is printed and the invoice remains stored.
    if (!stored->VoucherNumber.empty() && cb_ptny->isChecked())
        if (auto v = KtgVoucherOf(td_, inv.Header.Tipus, stored->Number))
            printing::PrintCashVoucher(td_, v->Ptipus, v->Pbizonylat, v->Penztarkod, true);
    // From here on the type and number come from inv and stored, because clearHeader empties the
    // fields. The modes return to Browse before the page changes, so no entry is in progress when
    // the search page appears.
    WorkNumber.clear();
    LoadedNumber.clear();
    clearHeader();
    clearLine();
    setHeaderMode(core::EditMode::Browse);
    setLineMode(core::EditMode::Browse);
    reopenList(inv.Header.Tipus, stored->Number);
    PC1->setCurrentWidget(ts_keres);
}

}  // namespace zerib::finance
