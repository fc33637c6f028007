/*
 * Takes the user from choosing a supplier to a finished order: the inputs are gathered into a
 * ProposalInput, Worksheet computes the proposal from it, and q_lista lists the result through the
 * SQL the worksheet supplies. Corrections and deletions go to Worksheet by article code, not
 * through the dataset, so reread has to follow them before the grid shows the change. editing_
 * guards the row being corrected, and savingName_ remembers what the shared name panel was opened
 * for. Saving under a name and completing the order both close q_lista and then the form.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <optional>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "orders/ui/qrszrendjav.h"
#include "orders/ui/szrendgenfm.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::orders {

namespace {

// Compares whole items, so the code "1" is not found in "10,11,", where a plain substring search
// would report it.
bool listHas(const std::string& list, const std::string& code) {
    for (const std::string& item : ProposalListItems(list))
        if (item == code) return true;
    return false;
}

}  // namespace

void Tszrendgenfm::wireInputs() {
    ui::onClick(b_szallito, [this](QObject*) {
        if (core::PickFromTable(td_, "UGYFEL", SupplierPickFilter({}),
                                ui::trimmedEditText(e_szallito), false, "", ""))
            TakeSupplier(core::PickedValue(td_), true);
    });
    // The "taken" property holds the code TakeSupplier last accepted, so leaving an unchanged edit
    // does not repeat the question about the supplier's groups. An unknown code opens the picker,
    // started from the typed text.
    ui::onExit(e_szallito, [this](QObject*, QWidget*) {
        const std::string code = ui::trimmedEditText(e_szallito);
        if (code.empty() || code == ui::utf8(e_szallito->property("taken").toString())) return;
        if (core::CodeExists(td_, code, "UGYFEL", "KOD", false))
            TakeSupplier(code, true);
        else
            b_szallito->click();
    });
    ui::onClick(b_arucsop1, [this](QObject*) { pickGroup(); });
    ui::onClick(b_arucsop1X, [this](QObject*) { e_arucsop1->clear(); });
    ui::onClick(b_raktarak, [this](QObject*) { pickCountedWarehouse(); });
    ui::onClick(b_raktarakX, [this](QObject*) { e_raktarak->clear(); });
    ui::onClick(b_raktar, [this](QObject*) { pickTargetWarehouse(); });
    ui::onExit(e_raktar, [this](QObject*, QWidget*) {
        const std::string code = ui::trimmedEditText(e_raktar);
        if (!code.empty() && !core::CodeExists(td_, code, "SZ_RAKTAR", "KOD", false))
            pickTargetWarehouse();
    });
    ui::onClick(b_arutol, [this](QObject*) { pickArticle(e_Arutol); });
    ui::onClick(b_aruig, [this](QObject*) { pickArticle(e_aruig); });
}

// An unknown code leaves every field as it was. Otherwise the fields are filled first, and only
// then, if Ask is set and the user agrees, do the supplier's groups replace the group list.
void Tszrendgenfm::TakeSupplier(const std::string& Code, bool Ask) {
    ProposalSupplier s;
    if (!ProposalSupplierOf(td_, Code, s)) return;
    e_szallito->setText(ui::qs(s.KOD));
    e_szallito->setProperty("taken", ui::qs(s.KOD));
    e_szallitonev->setText(ui::qs(s.NEV));
    e_irszam->setText(ui::qs(s.IRSZAM));
    e_varos->setText(ui::qs(s.VAROS));
    e_utca->setText(ui::qs(s.UTCA));
    if (!Ask || core::AskChoice("Az összes árucsoportjával foglalkozunk?", 0, {"Igen", "Nem"}) != 0)
        return;
    // Each code is followed by a comma, the form the pick methods append to: groups A and B give
    // "A,B,", and picking C later gives "A,B,C,". A supplier without groups empties the edit.
    std::string groups;
    for (const std::string& g : GroupsOfSupplier(td_, s.KOD)) groups += g + ",";
    e_arucsop1->setText(ui::qs(groups));
}

// Compares the group's first supplier with the chosen one and refuses the group if they differ. A
// group with no supplier is added without that check, and one already listed changes nothing.
void Tszrendgenfm::pickGroup() {
    if (!core::PickFromTable(td_, "SZ_ACSOP1", {}, "", false, "", "")) return;
    const std::string code = core::PickedValue(td_);
    const std::string list = ui::utf8(e_arucsop1->text());
    if (listHas(list, code)) return;
    const std::string first = FirstSupplierOfGroup(td_, code);
    const std::string supplier = ui::trimmedEditText(e_szallito);
    if (supplier.empty() && !first.empty()) {
        // Ask is false because the group edit is rewritten below from the list read before this
        // call, so groups filled in by TakeSupplier would be lost.
        TakeSupplier(first, false);
    } else if (!first.empty() && first != supplier) {
        core::showUserMessage("Ennek a csoportnak más a szállítója (" + first + ") " +
                              ", mint többinek ");
        return;
    }
    e_arucsop1->setText(ui::qs(list + code + ","));
}

void Tszrendgenfm::pickCountedWarehouse() {
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {}, "", false, "", "")) return;
    const std::string code = core::PickedValue(td_);
    const std::string list = ui::utf8(e_raktarak->text());
    if (listHas(list, code)) return;
    // Duplicates have already returned, so this question comes up only for a warehouse about to be
    // added.
    if (!WarehouseIsLocal(td_, code) &&
        core::AskChoice("Ez a raktár nem helyi. Biztosan beleszámítjuk?", 0, {"Igen", "Nem"}) != 0)
        return;
    e_raktarak->setText(ui::qs(list + code + ","));
}

void Tszrendgenfm::pickTargetWarehouse() {
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {}, ui::trimmedEditText(e_raktar), false, "", ""))
        return;
    e_raktar->setText(ui::qs(core::PickedValue(td_)));
    if (db::Dataset* row = core::PickedRow(td_))
        l_raktarnev->setText(ui::qs(row->FieldByName("NEV").AsString()));
}

// Serves both ends of the article range. The typed text goes in as the starting code and the
// chosen code comes back in the same variable; its group joins the group list if missing there.
void Tszrendgenfm::pickArticle(QLineEdit* edit) {
    std::string code = ui::trimmedEditText(edit);
    if (!core::PickArticle(td_, code)) return;
    edit->setText(ui::qs(code));
    const std::string g = ArticleGroupOf(td_, code);
    const std::string list = ui::utf8(e_arucsop1->text());
    if (!g.empty() && !listHas(list, g)) e_arucsop1->setText(ui::qs(list + g + ","));
}

// Finds the supplier when only groups were given. A single one is taken directly and the user is
// asked about its groups; with several, the picker is limited to them and the group list stays as
// it is.
bool Tszrendgenfm::supplierFromGroups() {
    const std::vector<std::string> groups = ProposalListItems(ui::utf8(e_arucsop1->text()));
    const std::vector<std::string> suppliers = FirstSuppliersOfGroups(td_, groups);
    // One group without a supplier is enough to stop: {"A", ""} is refused just as an empty list
    // is, while {"A", "B"} goes on to the picker.
    const bool noneNamed =
        suppliers.empty() || std::find(suppliers.begin(), suppliers.end(), "") != suppliers.end();
    if (noneNamed) {
        core::showUserMessage("Nem adott meg szállítót ...");
        return false;
    }
    if (suppliers.size() == 1)
        TakeSupplier(suppliers.front(), true);
    else if (core::PickFromTable(td_, "UGYFEL", SupplierPickFilter(suppliers), "", false, "", ""))
        TakeSupplier(core::PickedValue(td_), false);
    return true;
}

void Tszrendgenfm::bizonylatgeneralasaClick() {
    core::ModeFields& entry = core::ModeFieldsOf(core::FormOfClass(td_, "Tbizfelfm"));
    if (core::ModeFlag(entry, "EntryInProgress")) {
        core::showUserMessage("Bizonylat készítés közben van.\rFejezze be és utána generáljon.");
        return;
    }
    entry.SetModeField("CustomerGroup", std::string("AKÁRKI"));
    if (ui::trimmedEditText(e_szallito).empty() && !supplierFromGroups()) return;
    ProposalInput in;
    in.Groups = ProposalListItems(ui::utf8(e_arucsop1->text()));
    in.Warehouses = ProposalListItems(ui::utf8(e_raktarak->text()));
    in.ArticleFrom = ui::trimmedEditText(e_Arutol);
    in.ArticleTo = ui::trimmedEditText(e_aruig);
    // The index is cast straight to the enum, so the order of the radio items has to match
    // ProposalNeed, and likewise ProposalStock below. A negative index becomes the first item.
    in.Need = static_cast<ProposalNeed>(std::max(0, rg_mikor->itemIndex()));
    in.Stock = static_cast<ProposalStock>(std::max(0, rg_keszlet->itemIndex()));
    in.RoundToPacks = cb_kerek->isChecked();
    in.NoNegativeStock = cb_noneg->isChecked();
    q_lista.Close();
    // The total is known only when the first tick arrives, so the bar is created there. The
    // callback holds this local by reference and must not be kept beyond the Compute call.
    std::optional<ui::LoopProgress> progress;
    const ProposalCounts counts = Worksheet.Compute(
        in,
        {[this](const std::string& step) {
             l_lepes->setText(ui::qs(step));
             // The step is recognised by its text, so this literal has to stay equal to what
             // Compute reports, or the count of found rows is no longer shown.
             if (step == "Adatok szűrése")
                 l_db->setText(ui::qs(std::to_string(Worksheet.RowCount()) + " tételt találtam"));
         },
         [this, &progress](int, int total) {
             if (!progress) progress.emplace(gauge, total, 20);
             progress->step();
         }});
    reread();
    l_db->setText(ui::qs(std::to_string(counts.Left) + " tételt maradt"));
    setWorksheetEnabled(counts.Left > 0);
}

// Reopening loses the current row, so StoreRow passes its article for Locate to return to;
// DeleteRow passes none because its row is gone.
void Tszrendgenfm::reread(const std::string& article) {
    q_lista.Close();
    q_lista.SQL().Assign({Worksheet.ListSql()});
    q_lista.Open();
    if (!article.empty()) q_lista.Locate("ARUKOD", article);
}

void Tszrendgenfm::ModifyRow() {
    if (editing_ || !q_lista.Active() || q_lista.IsEmpty()) return;
    // The edit takes whole numbers, so a computed quantity is first rounded half away from zero:
    // 2.5 is offered as 3.
    e_mennyiseg->setText(ui::qs(std::to_string(
        static_cast<long long>(core::RoundHalfAway(q_lista.FieldByName("RENDELNI").AsFloat())))));
    setEditing(true);
    e_mennyiseg->setFocus();
}

void Tszrendgenfm::StoreRow() {
    if (!editing_) return;
    const std::string typed = ui::trimmedEditText(e_mennyiseg);
    // Bad input leaves editing_ set and the typed text in place, so the user can correct it.
    if (!core::IsNumberText(typed, true)) {
        core::showUserMessage("Nem megfelelő egész szám.");
        return;
    }
    const std::string article = q_lista.FieldByName("ARUKOD").AsString();
    Worksheet.SetQuantity(article, static_cast<std::int64_t>(core::ParseNumber(typed)));
    setEditing(false);
    reread(article);
}

void Tszrendgenfm::CancelRow() {
    setEditing(false);
}

void Tszrendgenfm::DeleteRow() {
    if (editing_) {
        core::showUserMessage(td_.EntryInProgressText);
        return;
    }
    if (!q_lista.Active() || q_lista.IsEmpty()) return;
    if (core::AskChoice("Biztos, hogy törölhető?", 0, {"Igen", "Nem"}) != 0) return;
    Worksheet.DeleteRow(q_lista.FieldByName("ARUKOD").AsString());
    reread();
}

// Answer 0 stays, 1 moves and drops the typed quantity, 2 stores it first. After a store the list
// has been reread and located on the same article, so the move starts from the edited row.
void Tszrendgenfm::MoveTo(void (db::Dataset::*move)()) {
    if (!q_lista.Active()) return;
    if (editing_) {
        const int answer = core::AskChoice("Adatbevitel közben van. Biztosan elnavigál?", 0,
                                           {"Nem", "Igen", "Igen, de előtte mentsünk"});
        if (answer == 0) return;
        if (answer == 2) {
            StoreRow();
            // StoreRow returns nothing, so editing_ still being set is the sign that it refused
            // the text.
            if (editing_) return;
        }
        setEditing(false);
    }
    (q_lista.*move)();
}

void ShowArticleMovements(core::Td& td, const std::string& Article) {
    ui::Form& card = core::FormOfClass(td, "Tkartonfm");
    core::ModeFields& fields = core::ModeFieldsOf(card);
    fields.SetModeField("ArticleCode", Article);
    fields.SetModeField("CardKind", std::string("0"));
    card.showModal();
}

void Tszrendgenfm::ShowMovements() {
    if (!q_lista.Active() || q_lista.IsEmpty()) return;
    ShowArticleMovements(td_, q_lista.FieldByName("ARUKOD").AsString());
}

bool AskSaveWorksheet(db::Dataset& List) {
    if (!List.Active() || List.IsEmpty()) {
        core::showUserMessage("Nincs mit menteni");
        return false;
    }
    return core::AskChoice("Menti a táblát és kilép?", 0, {"Igen", "Nem"}) == 0;
}

bool MayOpenSavedWorksheet(db::Dataset& List) {
    if (!List.Active() || List.IsEmpty()) return true;
    core::showUserMessage("Nem lehet, mert már van tételsor! (Lépjen ki, és kezdje újra!)");
    return false;
}

void ExportListedRows(db::Dataset& List) {
    if (!List.Active() || List.IsEmpty()) return;
    std::string saved;
    core::ExportDataSet(List, "", true, false, true, saved);
}

void Tszrendgenfm::genmentClick() {
    ExportListedRows(q_lista);
}

void Tszrendgenfm::mentesClick() {
    if (AskSaveWorksheet(q_lista)) showNamePanel(true);
}

void Tszrendgenfm::megnyitasClick() {
    if (MayOpenSavedWorksheet(q_lista)) showNamePanel(false);
}

void Tszrendgenfm::showNamePanel(bool saving) {
    savingName_ = saving;
    e_nev->clear();
    p_nev->show();
    e_nev->setFocus();
}

// The panel is hidden before anything is checked, so after an empty, used or unknown name the user
// starts again from the save or open command.
void Tszrendgenfm::b_okClick() {
    const std::string name = ui::trimmedEditText(e_nev);
    p_nev->hide();
    if (name.empty()) return;
    if (savingName_) {
        try {
            if (Worksheet.Save(name, ui::trimmedEditText(e_szallito)) == SaveOutcome::NameInUse) {
                core::showUserMessage("Már van ilyen néven mentés");
                return;
            }
        } catch (...) {
            core::ReportException(nullptr, std::current_exception());
            core::showUserMessage("Hát ez nem megy...");
            return;
        }
        q_lista.Close();
        close();
        return;
    }
    std::string supplier;
    const OpenOutcome opened = Worksheet.Open(name, supplier);
    if (opened == OpenOutcome::NotFound) {
        core::showUserMessage("Nincs ilyen néven mentés");
        return;
    }
    if (opened == OpenOutcome::Missing) {
        core::showUserMessage("Valaki kitörölhette, mert nincs meg...");
        return;
    }
    TakeSupplier(supplier, false);
    reread();
    setWorksheetEnabled(true);
    e_szallito->setFocus();
}

// With the rate panel hidden the order is in HUF at rate 1. Otherwise the currency must exist in
// SZ_DEVIZA, and a rate of 1 for a foreign currency has to be confirmed: EUR at 1 asks, HUF at 1
// and EUR at 400 do not.
bool Tszrendgenfm::currencyOfOrder(std::string& currency, double& rate) {
    currency = "HUF";
    rate = 1;
    if (!p_arfolyam->isVisible()) return true;
    rate = ProposalRate(ui::trimmedEditText(e_arfolyam));
    currency = ui::trimmedEditText(e_devizanem);
    if (!core::CodeExists(td_, currency, "SZ_DEVIZA", "KOD", true)) return false;
    return rate != 1 || currency == "HUF" ||
           core::AskChoice("Biztos, hogy az árfolyam értéke 1 Ft", 0, {"Igen", "Nem"}) == 0;
}

// An empty result means the user declined. The "no" answer has index 1 in the two-way question and
// 2 in the three-way one, where it falls to the default branch.
std::string Tszrendgenfm::chosenDocType() {
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    const char* question = "Biztos, hogy befejezzük a rendelést?";
    if (!ProposalOffersStockRequest(td_.q_ceg.FieldByName("KOD").AsString()))
        return core::AskChoice(question, 0, {"Igen", "Nem"}) == 0 ? DocTypeCode : std::string();
    switch (core::AskChoice(question, 0,
                            {"Igen, tároljuk szállítói megrendelésként",
                             "Igen, tároljuk raktárközi készlet igénylésként", "Nem"})) {
        case 0:
            return DocTypeCode;
        case 1:
            return "MRI";
        default:
            return {};
    }
}

void Tszrendgenfm::rendelesbefejezesClick() {
    CompletionRequest r;
    if (!currencyOfOrder(r.Currency, r.Rate)) return;
    if (!Worksheet.HasOrderedRows()) {
        core::AskChoice("Egyik cikkből sem rendelt semmit. Nincs mit tárolni", 1, {"OK"});
        return;
    }
    r.DocType = chosenDocType();
    if (r.DocType.empty()) return;
    ProposalSupplierOf(td_, ui::trimmedEditText(e_szallito), r.Supplier);
    r.TargetWarehouse = ui::trimmedEditText(e_raktar);
    std::string number;
    try {
        number = Worksheet.Complete(r);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
    }
    if (number == core::NoDocNumber) return;
    if (!number.empty()) {
        // Tszrendfm receives the type actually used, which is MRI rather than DocTypeCode when the
        // stock request was chosen.
        core::ModeFields& list = core::ModeFieldsOf(core::FormOfClass(td_, "Tszrendfm"));
        list.SetModeField("CurrentDocNumber", number);
        list.SetModeField("CurrentDocTypeCode", r.DocType);
    }
    q_lista.Close();
    Worksheet.Forget();
    close();
}

void Tszrendgenfm::listaClick() {
    if (!q_lista.Active() || q_lista.IsEmpty()) return;
    // The layout is made once and bound to q_lista, the grid's own query, which is why the list is
    // reread after the preview. The supplier texts are set on each call because they may have
    // changed.
    if (!qrszrendjav) qrszrendjav = std::make_unique<Tqrszrendjav>(td_, q_lista);
    qrszrendjav->SetSupplier(
        ui::trimmedEditText(e_szallito) + " " + ui::trimmedEditText(e_szallitonev),
        ui::trimmedEditText(e_irszam) + ", " + ui::trimmedEditText(e_varos) + " " +
            ui::trimmedEditText(e_utca),
        ui::utf8(e_arucsop1->text()));
    report::ReportPrinter printer(*qrszrendjav);
    report::ReportPreview(*qrszrendjav, printer).show(true);
    reread();
}

}  // namespace zerib::orders
