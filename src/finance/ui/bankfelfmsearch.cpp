/*
 * Searches the stored items of the chosen account and acts on the current hit. b_keresClick
 * gathers the filter fields into a BankSearch and fills q_penzugyker, which the grid shows through
 * ds_penzugyker; change, storno and export then work on that open query. A change copies the row
 * to the entry page in Update mode, while a storno writes a new mark and passes the item's key to
 * RefreshAfterWrite. Both require Browse mode, so an entry in progress is not overwritten. The
 * periodic list is a separate form, preset here with the account and today's date.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
#include "finance/ui/bankfelfm.h"
#include "finance/ui/pbegyenlegfm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

// The search page of the bank entry, the storno of either page, the export and the periodic
// list.
namespace zerib::finance {

// The controls get the page as parent, so Qt deletes them together with it; the members are plain
// pointers that own nothing.
void Tbankfelfm::buildSearchPage() {
    auto* page = new QWidget(pages);
    page->setObjectName("ts_kereses");
    auto* column = new QVBoxLayout(page);
    auto edit = [page](const char* name) { return ui::named(new QLineEdit(page), name); };
    // Lays out one captioned row. The stretch at the end keeps the controls to the left, and
    // addLayout hands the row over to the column, so it is not deleted here.
    auto line = [page, column](const char* caption, std::initializer_list<QWidget*> controls) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromUtf8(caption), page));
        for (QWidget* c : controls) row->addWidget(c);
        row->addStretch();
        column->addLayout(row);
    };
    e_pbiztol = edit("e_pbiztol");
    e_pbizig = edit("e_pbizig");
    line("Banki sorszám tól - ig", {e_pbiztol, e_pbizig});
    e_teljkelttol = edit("e_teljkelttol");
    e_teljkeltig = edit("e_teljkeltig");
    line("Teljesítés kelte (tól-ig):", {e_teljkelttol, e_teljkeltig});
    e_bizkelttol = edit("e_bizkelttol");
    e_bizkeltig = edit("e_bizkeltig");
    line("Adatrögzítés kelte (tól-ig):", {e_bizkelttol, e_bizkeltig});
    e_ugyfelkod = edit("e_ugyfelkod");
    e_csoport = edit("e_csoport");
    line("Ügyfél:",
         {e_ugyfelkod, new QLabel(QString::fromUtf8("Ügyfélcsoport:"), page), e_csoport});
    cb_stornonem =
        ui::named(new QCheckBox(QString::fromUtf8("Stornózott bizonylat nem látszik "), page),
                  "cb_stornonem");
    // Cancelled items are hidden by default. The box is read when a search starts, so its state
    // belongs to the next search and not to the rows already shown.
    cb_stornonem->setChecked(true);
    auto button = [page](const char* name, const char* caption) {
        return ui::named(new QPushButton(QString::fromUtf8(caption), page), name);
    };
    b_keres = button("b_keres", "Keresés a megadott &feltételekkel");
    b_aktmod = button("b_aktmod", "&Aktuális tétel módosítása");
    b_kerstorno = button("b_kerstorno", "Aktuális tétel &stornója");
    b_tarolexcel = button("b_tarolexcel", "Eredmény tábla tárolása");
    l_kerdb = ui::named(new QLabel(page), "l_kerdb");
    line("", {cb_stornonem, b_keres, b_aktmod, b_kerstorno, b_tarolexcel, l_kerdb});
    ds_penzugyker.setDataSet(&q_penzugyker);
    DBG_keres = ui::named(new ui::DBGrid(page), "DBG_keres");
    DBG_keres->setDataSource(&ds_penzugyker);
    // Pairs of field name and heading, in the order the columns are added. The field names must
    // match the columns that SearchBankItems returns.
    for (const auto& [field, title] :
         std::initializer_list<std::pair<const char*, const char*>>{{"STORNOJEL", "St."},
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
        DBG_keres->addColumn(field, title);
    column->addWidget(DBG_keres, 1);
    // addTab appends, and b_aktmodClick goes back to the entry page by index 0, so that page must
    // have been added before this one.
    pages->addTab(page, QString::fromUtf8("Rögzített tételek visszakeresése"));
    ui::onClick(b_keres, [this](QObject*) { b_keresClick(); });
    ui::onClick(b_aktmod, [this](QObject*) { b_aktmodClick(); });
    ui::onClick(b_kerstorno, [this](QObject*) { b_stornoClick(q_penzugyker); });
    ui::onClick(b_tarolexcel, [this](QObject*) { b_tarolexcelClick(); });
}

// Needs an account, because its code is part of the search. The filter texts are passed on as
// typed, an empty field as an empty string.
void Tbankfelfm::b_keresClick() {
    if (!accountChosen()) return;
    BankSearch s{.BankKod = account_.Kod,
                 .NumberFrom = ui::utf8(e_pbiztol->text()),
                 .NumberTo = ui::utf8(e_pbizig->text()),
                 .TeljKeltFrom = ui::utf8(e_teljkelttol->text()),
                 .TeljKeltTo = ui::utf8(e_teljkeltig->text()),
                 .BizKeltFrom = ui::utf8(e_bizkelttol->text()),
                 .BizKeltTo = ui::utf8(e_bizkeltig->text()),
                 .UgyfelKod = ui::utf8(e_ugyfelkod->text()),
                 .Csoport = ui::utf8(e_csoport->text()),
                 .HideCancelled = cb_stornonem->isChecked()};
    SearchBankItems(q_penzugyker, s);
    l_kerdb->setText(ui::qs(std::to_string(q_penzugyker.RecordCount()) + " db. tételt találtunk."));
}

void Tbankfelfm::b_aktmodClick() {
    if (!q_penzugyker.Active() || q_penzugyker.IsEmpty() || mode_ != core::EditMode::Browse) return;
    // The refusal is asked for before anything is loaded, so a refused item leaves the entry
    // controls and the mode unchanged.
    if (const std::string refusal = BankChangeRefusal(BankItemFromRow(q_penzugyker));
        !refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    LoadBankItem(q_penzugyker);
    setMode(core::EditMode::Update);
    // The page is turned last, so LoadBankItem runs while the entry page is still behind this one;
    // its visibility test for the customer list allows for that.
    pages->setCurrentIndex(0);
}

// The plan supplies the refusal, the question and the new mark, so this method does not decide
// itself whether the item is being cancelled or restored.
void Tbankfelfm::b_stornoClick(db::Query& rows) {
    if (!rows.Active() || rows.IsEmpty() || mode_ != core::EditMode::Browse) return;
    // The key is copied out of the row, so it still names the item once the mark is written and
    // the rows are read again or moved.
    const BankItemKey key = BankItemFromRow(rows).Key;
    const StornoPlan plan = PlanBankItemStorno(td_, key);
    if (!plan.Refusal.empty()) {
        core::showUserMessage(plan.Refusal);
        return;
    }
    // The answer is an index into the list: 0 for "Igen" goes on, while 1 for "Nem" ends without a
    // write.
    if (core::AskChoice(plan.Question, 0, {"Igen", "Nem"}) != 0) return;
    SetBankItemStorno(P_, key, plan.NewMark);
    RefreshAfterWrite(key);
}

void Tbankfelfm::b_tarolexcelClick() {
    // An open query is enough: a search without hits is still passed on to the export.
    if (!q_penzugyker.Active()) return;
    std::string saved;
    core::ExportDataSet(q_penzugyker, "", true, true, false, saved);
}

void Tbankfelfm::b_listaClick() {
    ui::Form& list = core::FormOfClass(td_, "TPBegyenlegFm");
    // The period and the number range are the list's own fields; only the account is a mode
    // field, as the menu sets it.
    if (auto* turnover = dynamic_cast<TPBegyenlegFm*>(&list)) {
        const QString today = ui::qs(core::TodayText());
        turnover->e_tol->setText(today);
        turnover->e_ig->setText(today);
        turnover->e_sorszamtol->clear();
        turnover->e_sorszamig->clear();
    }
    // Set before the form is shown, so it comes up with the account already chosen.
    core::ModeFieldsOf(list).SetModeField("BankCode", account_.Kod);
    list.showNonModal();
}

}  // namespace zerib::finance
