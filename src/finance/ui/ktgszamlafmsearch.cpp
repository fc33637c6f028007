/*
 * Finds stored invoices and starts what can be done with one of them. The criteria fields go
 * through readSearch into q_forgfej, whose open event shows the count and sets the amount masks.
 * Changing and looking share b_modositClick, which copies the chosen invoice's lines under a
 * temporary work number and moves to the entry page. A look is ended by endView, which discards
 * that copy. A storno is made by core::StornoDocument; after it, as after a store on the entry
 * page, reopenList repeats the search and looks for the document.
 */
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
#include "core/storno.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/ktgszamlarows.h"
#include "finance/ui/ktgszamlafm.h"
#include "finance/ui/ktgszamlafmfields.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

// The search page of the cost invoice form: the list, the change, the look and the storno.
namespace zerib::finance {

using namespace ktgfields;

QWidget* Tktgszamlafm::buildSearchPage() {
    auto* page = ui::named(new QWidget, "ts_keres");
    auto* column = new QVBoxLayout(page);
    const auto edit = [page](const char* name, int width, bool upper = false) {
        auto* e = ui::named(new QLineEdit(page), name);
        e->setMaxLength(width);
        // Typing "ab" gives "AB". textEdited is sent for the user's edits and not for setText, so
        // writing the text back does not call this handler again.
        if (upper)
            QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // Text already in capitals is left alone, since setText would move the cursor to
                // the end.
                if (t != t.toUpper()) e->setText(t.toUpper());
            });
        return e;
    };
    const auto button = [page](const char* name, const char* caption) {
        return ui::named(new QPushButton(ui::qs(caption), page), name);
    };
    const auto line = [page, column](const char* caption,
                                     std::initializer_list<QWidget*> controls) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(ui::qs(caption), page);
        label->setMinimumWidth(130);
        row->addWidget(label);
        for (QWidget* c : controls) row->addWidget(c);
        row->addStretch();
        column->addLayout(row);
    };
    e_tipusker = edit("e_tipusker", 3, true);
    b_biztipker = button("b_biztipker", "?");
    l_tipusker = ui::named(new QLabel(page), "l_tipusker");
    line(" Típus", {e_tipusker, b_biztipker, l_tipusker});
    e_ugyfel = edit("e_ugyfel", 7);
    b_ugyfelker = button("b_ugyfelker", "?");
    l_ugyfel = ui::named(new QLabel(page), "l_ugyfel");
    line(" Ügyfél", {e_ugyfel, b_ugyfelker, l_ugyfel});
    e_teljkelttol = edit("e_teljkelttol", 10);
    b_teljkelttol = button("b_teljkelttol", "Dátum");
    e_teljkeltig = edit("e_teljkeltig", 10);
    b_teljkeltig = button("b_teljkeltig", "Dátum");
    line(" Teljesítés kelte",
         {e_teljkelttol, b_teljkelttol, new QLabel(" -->", page), e_teljkeltig, b_teljkeltig});
    e_szlakelttol = edit("e_szlakelttol", 10);
    b_szlakelttol = button("b_szlakelttol", "Dátum");
    e_szlakeltig = edit("e_szlakeltig", 10);
    b_szlakeltig = button("b_szlakeltig", "Dátum");
    line(" Számla kelte",
         {e_szlakelttol, b_szlakelttol, new QLabel(" -->", page), e_szlakeltig, b_szlakeltig});
    e_szlasz = edit("e_szlasz", 10, true);
    line(" Számla száma", {e_szlasz});
    e_devker = edit("e_devker", 3, true);
    b_devker = button("b_devker", "?");
    line(" Devizanem", {e_devker, b_devker});
    b_keres = button("b_keres", "Keresés a megadott feltételekkel");
    b_modosit = button("b_modosit", "Módosítás");
    b_megnez = button("b_megnez", "Megtekintés");
    b_storno = button("b_storno", "Stornó");
    l_db = ui::named(new QLabel(page), "l_db");
    // The empty caption still takes its minimum width, so the buttons start in line with the
    // fields above.
    line("", {b_keres, b_modosit, b_megnez, b_storno, l_db});

    ds_forgfej.setDataSet(&q_forgfej);
    DBGrid1 = ui::named(new ui::DBGrid(page), "DBGrid1");
    DBGrid1->setDataSource(&ds_forgfej);
    for (const auto& [name, title] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TIPUS", "Típ."},
             {"BIZONYLAT", "Bizonylat"},
             {"SZAMLASZAM", "Számlaszám"},
             {"AKTIV", "Él?"},
             {"STORNOJEL", "St."},
             {"HELYESBITO", "Hely."},
             {"SZAMLAJEL", "Jel"},
             {"TELJKELT", "Telj.kelt"},
             {"SZAMLAKELT", "Számla kelte"},
             {"FIZHATIDO", "Fiz. határidő"},
             {"BRUTTOERT", "Bruttó érték"},
             {"BRUTTO", "Fizetendő"},
             {"DEVIZANEM", "Devi."},
             {"UGYFELKOD", "Ügyfélkód"},
             {"UGYFELNEV", "Ügyfél neve"},
             {"UGYFELNEV2", "ügyfél neve 2"}})
        DBGrid1->addColumn(name, title);
    DBGrid1->setRowSelect(true);
    column->addWidget(DBGrid1, 1);
    return page;
}

void Tktgszamlafm::wireSearch() {
    ui::onClick(b_keres, [this](QObject*) { b_keresClick(); });
    ui::onClick(b_modosit, [this](QObject*) { b_modositClick(false); });
    ui::onClick(b_megnez, [this](QObject*) { b_modositClick(true); });
    ui::onClick(b_storno, [this](QObject*) { b_stornoClick(); });
    ui::onClick(b_biztipker, [this](QObject*) { b_biztipkerSearchClick(); });
    ui::onClick(b_ugyfelker, [this](QObject*) { b_ugyfelkerClick(); });
    ui::onClick(b_devker, [this](QObject*) { b_devkerClick(); });
    // Pairs each date button with the field it fills. The pointer is captured by value, as the
    // loop's variables are gone by the time a button is pressed.
    for (auto [b, e] :
         {std::pair{b_teljkelttol, e_teljkelttol}, std::pair{b_teljkeltig, e_teljkeltig},
          std::pair{b_szlakelttol, e_szlakelttol}, std::pair{b_szlakeltig, e_szlakeltig}})
        ui::onClick(b, [e](QObject*) { set(e, core::PickDate(str(e))); });
    ui::onExit(e_tipusker, [this](QObject*, QWidget*) { e_tipuskerExit(); });
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { e_ugyfelExit(); });
    DBGrid1->setOnTitleClick([this](QObject*, int column) { DBGrid1TitleClick(column); });
    // The first row's type decides the forint decimals for the whole list. An empty result has no
    // type to ask, so the earlier setting stays. This has to come before the loop, which takes its
    // masks from Decimals.
    q_forgfej.AfterOpen = [this](db::Dataset& q) {
        l_db->setText(ui::qs(std::to_string(q.RecordCount()) + " db találat"));
        if (!q.IsEmpty()) Decimals.Huf = KtgTypeDecimals(td_, ktgrows::text(q, "TIPUS")).Huf;
        for (const char* f : {"BRUTTOERT", "BRUTTO"})
            if (db::Field* amount = q.FindField(f)) amount->SetDisplayFormat(Decimals.TotalMask());
    };
    q_forgfej.AfterClose = [this](db::Dataset&) { l_db->clear(); };
    // The statement is assigned without opening the query.
    q_forgfej.SQL().Assign(KtgEmptySearchLines(OrderBy));
}

// The eight texts are matched by position, so they must follow the member order of KtgSearch; the
// compiler would not notice two swapped dates.
KtgSearch Tktgszamlafm::readSearch() const {
    return {str(e_tipusker),    str(e_ugyfel),     str(e_teljkelttol), str(e_teljkeltig),
            str(e_szlakelttol), str(e_szlakeltig), str(e_szlasz),      str(e_devker)};
}

// The criteria are read from the fields at each call, so sorting by a title or reopening the list
// also takes up what was typed since the last search.
void Tktgszamlafm::b_keresClick() {
    SearchKtgInvoices(q_forgfej, readSearch(), customerSide(), OrderBy);
}

// Sorts by searching again with the clicked column in OrderBy, where it stays for later searches.
// A closed list or a column that KtgOrderableColumn refuses changes nothing.
void Tktgszamlafm::DBGrid1TitleClick(int column) {
    const std::string name(DBGrid1->column(column).fieldName);
    if (!q_forgfej.Active() || !KtgOrderableColumn(name)) return;
    OrderBy = name;
    b_keresClick();
}

// A closed list stays closed, as there is nothing on screen to refresh.
void Tktgszamlafm::reopenList(const std::string& tipus, const std::string& number) {
    if (!q_forgfej.Active()) return;
    b_keresClick();
    // The number is looked for together with its type. If the criteria leave the document out,
    // there is no row to find, and the result of Locate is not used.
    q_forgfej.Locate("TIPUS;BIZONYLAT", {db::Value(tipus), db::Value(number)});
}

// ---- search pickers ----

void Tktgszamlafm::b_biztipkerSearchClick() {
    if (!core::PickFromTable(td_, "SZ_BIZTIP", {"where " + KtgTypeFilter(customerSide()), {}},
                             str(e_tipusker), false, "", ""))
        return;
    // The picked code is looked up as a whole type because its name and currency are needed too.
    // Picking thus also sets the currency criterion, while a code typed into e_tipusker brings the
    // name alone.
    const auto type = KtgTypeOf(td_, core::PickedValue(td_));
    if (!type) return;
    set(e_tipusker, type->Kod);
    l_tipusker->setText(ui::qs(type->Nev));
    set(e_devker, type->Doskod3);
}

void Tktgszamlafm::e_tipuskerExit() {
    const std::string code = str(e_tipusker);
    if (code.empty())
        l_tipusker->clear();
    else if (auto type = KtgTypeOf(td_, code))
        l_tipusker->setText(ui::qs(type->Nev));
    else
        b_biztipkerSearchClick();
}

void Tktgszamlafm::b_ugyfelkerClick() {
    if (!core::PickFromTable(td_, "UGYFEL", {}, str(e_ugyfel), false, "", "")) return;
    if (db::Dataset* row = core::PickedRow(td_)) {
        set(e_ugyfel, ktgrows::text(*row, "KOD"));
        l_ugyfel->setText(ui::qs(ktgrows::text(*row, "NEV")));
    }
}

void Tktgszamlafm::e_ugyfelExit() {
    const std::string code = str(e_ugyfel);
    // An empty field returns before the lookup, so passing through it does not open the picker.
    if (code.empty()) {
        l_ugyfel->clear();
        return;
    }
    if (auto customer = KtgCustomerOf(td_, code))
        l_ugyfel->setText(ui::qs(customer->Nev));
    else
        b_ugyfelkerClick();
}

void Tktgszamlafm::b_devkerClick() {
    if (core::PickFromTable(td_, "SZ_DEVIZA", {}, str(e_devker), false, "", ""))
        set(e_devker, core::PickedValue(td_));
}

// ---- change, look, storno ----

void Tktgszamlafm::endView() {
    // Outside a look, or without a work number, this does nothing, so it can be called without
    // checking the mode first.
    if (HeaderMode != core::EditMode::View || WorkNumber.empty()) return;
    // The copy is found by type and work number, so this has to run while e_tipus still holds the
    // type of the invoice looked at and before WorkNumber is emptied.
    DiscardKtgWork(td_, str(e_tipus), WorkNumber);
    WorkNumber.clear();
    setHeaderMode(core::EditMode::Browse);
}

void Tktgszamlafm::b_modositClick(bool view) {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    // An entry or change in progress must not be overwritten. A look may give way to another, as
    // it holds nothing waiting to be stored.
    if (HeaderMode != core::EditMode::Browse && HeaderMode != core::EditMode::View) {
        core::showUserMessage(kKtgBusyMessage);
        return;
    }
    // The refusal concerns changes alone, so an invoice that may not be changed can still be
    // looked at. An ATAD that is no number counts as 0.
    if (!view) {
        const std::string refusal = KtgModifyRefusal(
            ktgrows::text(q_forgfej, "SZAMLAJEL"), ktgrows::text(q_forgfej, "STORNOJEL"),
            core::DigitsToIntDef(ktgrows::text(q_forgfej, "ATAD"), 0));
        if (!refusal.empty()) {
            core::showUserMessage(refusal);
            return;
        }
    }
    // Drawn before anything is touched: if no number is given, the form and a look still open stay
    // as they were.
    const std::string drawn = core::DrawTempDocNumber(td_);
    if (drawn == core::NoDocNumber) return;
    endView();
    // Load is set before the page changes, because in Browse choosing the entry page fills the
    // header from the list by itself.
    setHeaderMode(core::EditMode::Load);
    HeaderRowWritten = false;
    PC1->setCurrentWidget(ts_uj);
    // work() below takes the type and rate from the fields, so the header has to be filled and
    // WorkNumber set before it is called.
    fillHeader(&q_forgfej);
    LoadedNumber = ktgrows::text(q_forgfej, "BIZONYLAT");
    LoadedSorszam = core::DigitsToIntDef(ktgrows::text(q_forgfej, "SORSZAM"), 0);
    WorkNumber = core::TempDocNumberShown(drawn);
    KtgWork w = work();
    CopyKtgInvoiceLines(td_, w, LoadedNumber, Decimals.Document);
    HeaderRowWritten = w.HeaderRowWritten;
    OpenKtgLines(q_forgsor, w.Tipus, WorkNumber);
    recomputeTotals();
    // The final mode comes last, when the lines and totals are already in place.
    setHeaderMode(view ? core::EditMode::View : core::EditMode::Modify);
}

void Tktgszamlafm::b_stornoClick() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    // Kept in a local because reopenList runs the query again and the list leaves this row.
    const std::string tipus = ktgrows::text(q_forgfej, "TIPUS");
    std::string newNumber;
    core::StornoDocument(td_, tipus, ktgrows::text(q_forgfej, "BIZONYLAT"), nullptr,
                         core::StornoQuestion::Ask, "", core::StornoPeriodCheck::Check, 1,
                         newNumber);
    // Without a new number there is no storno to report, and the list stays as it is.
    if (newNumber == core::NoDocNumber) return;
    core::showUserMessage("A stornó elkészült, bizonylatszáma: " + newNumber);
    reopenList(tipus, newNumber);
}

}  // namespace zerib::finance
