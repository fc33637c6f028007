/*
 * Carries a list from the controls to its output. hozzaadasClick checks the conditions, copies
 * them, lets list_ settle the copy and builds the work table from it, then goes on to the hand
 * pick or to runOutput. The price settings are read from the controls again later, in
 * FillPricesAndStock, so the controls have to agree with the settled copy by then.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

#include "arulistafm.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::masterdata {

namespace {

// Writes the trimmed text back into the field, so that later plain readings, as in priceSettings,
// get the same value: " 12 " becomes "12" in both places.
std::string trimmed(QLineEdit* edit) {
    const std::string text = text::trim(ui::utf8(edit->text()));
    edit->setText(ui::qs(text));
    return text;
}

}  // namespace

void Tarulistafm::FeltetelektorleseClick() {
    for (ui::RadioGroup* group : {rg_tipus, rg_sorrend, rg_keszlet}) group->setItemIndex(0);
    for (QLineEdit* edit : {e_tol, e_ig, e_ugyfel, e_acsop, e_raktar, E_brindiwhere}) edit->clear();
    e_szorzo->setText("1");
    cb_aktiv->setChecked(true);
    cb_kifuto->setChecked(false);
    cb_inaktiv->setChecked(false);
    ExtraFields.clear();
    l_plus->setText("+");
    // With the result closed, the next hand pick without an article filter asks again how to go
    // on.
    q_aru.Close();
}

// Although const, this changes what the fields show, because trimmed writes back into them.
ArticleListFilters Tarulistafm::filters() const {
    ArticleListFilters f;
    f.codeFrom = trimmed(e_tol);
    f.codeTo = trimmed(e_ig);
    f.nameFrom = trimmed(e_nevtol);
    f.nameTo = trimmed(e_nevig);
    f.customer = trimmed(e_ugyfel);
    f.customerGroup = trimmed(e_ugyfelcsop);
    f.groups1 = trimmed(e_acsop);
    f.groups2 = trimmed(e_acsop2);
    f.groups3 = trimmed(e_acsop3);
    f.warehouses = trimmed(e_raktar);
    f.markings = trimmed(e_jelol);
    f.name2 = trimmed(e_nev2);
    f.freeCondition = trimmed(E_brindiwhere);
    f.active = cb_aktiv->isChecked();
    f.phasingOut = cb_kifuto->isChecked();
    f.inactive = cb_inaktiv->isChecked();
    f.listedOnly = cb_listas->isChecked();
    f.stock = cb_keszlet->isChecked();
    f.consumption = cb_fogyas->isChecked();
    f.priceKind = rg_Ar->itemIndex();
    f.order = rg_sorrend->itemIndex();
    return f;
}

PriceFillSettings Tarulistafm::priceSettings() const {
    PriceFillSettings s;
    s.prices = cb_arak->isChecked();
    s.discount = cb_eng->isChecked();
    s.listedOnly = cb_listas->isChecked();
    s.customer = ui::utf8(e_ugyfel->text());
    s.customerGroup = ui::utf8(e_ugyfelcsop->text());
    s.priceDate = ui::utf8(e_mikori->text());
    s.priceKind = rg_Ar->itemIndex();
    s.listKind = rg_tipus->itemIndex();
    s.stock = cb_keszlet->isChecked();
    s.consumption = cb_fogyas->isChecked();
    s.freeStock = rg_keszlet->itemIndex();
    return s;
}

void Tarulistafm::FillPricesAndStock() {
    // The progress can start only when the row count is known, so the first callback creates it
    // and the second steps it. A step before the count would reach into an empty optional.
    std::optional<ui::LoopProgress> progress;
    // The namespace is needed here: the member of the same name hides the free function.
    masterdata::FillPricesAndStock(td_, list_, priceSettings(), StockSql,
                                   {[this, &progress](int rows) { progress.emplace(pbar, rows); },
                                    [&progress] { progress->step(); }});
}

// Tells the user about the first fault reported. Only a bad marking list has a single field to
// return to, so only that case moves the focus.
bool Tarulistafm::checkFilters() {
    switch (CheckFilters(filters())) {
        case FilterFault::MarkingList:
            core::showUserMessage(kMarkingListMessage);
            e_jelol->setFocus();
            return false;
        case FilterFault::NoState:
            core::showUserMessage(kNoStateMessage);
            return false;
        case FilterFault::None:
            break;
    }
    return true;
}

// The answer is the index of the chosen item: 0 and 1 pass through as the mode, and 2, going back
// to give a condition, becomes -1.
int Tarulistafm::askNoFilterMode() {
    const int answer =
        core::AskChoice("Nem adott szűrőfeltételt!", 0,
                        {"Az egész törzsre elindítja", "Egyenként válogat", "Mégis ad feltételt"});
    return answer == 2 ? -1 : answer;
}

void Tarulistafm::hozzaadasClick(QObject* sender) {
    // The customer and group fields take their leave before anything is read.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) cb_arak->setFocus();
    if (!checkFilters()) return;
    ArticleListFilters f = filters();
    int mode = 0;
    // Without a sender the name is empty: the work table is still built, but runOutput finds no
    // output for it.
    const QString item = sender ? sender->objectName() : QString();
    const bool picking = item == "hozzaadas";
    // An open result of an earlier output means the user is working with that list.
    if (picking && f.NoArticleFilter() && !q_aru.Active()) {
        mode = askNoFilterMode();
        if (mode < 0) return;
    }
    // Has to come first, because the steps below use the settled values of f.
    list_.SettleRun(f, ui::utf8(e_szorzo->text()));
    // priceSettings reads this box later, so it must show the value the work table was built with.
    cb_listas->setChecked(f.listedOnly);
    // Set before the output starts, since FillPricesAndStock passes this member on.
    StockSql = StockQuery(td_.HasConsumption, cb_helyi->isChecked(), f.warehouses);
    list_.BuildWorkTable(f, ExtraFields, mode == 1);
    if (picking) {
        OpenPickForm();
    } else {
        runOutput(item);
    }
}

}  // namespace zerib::masterdata
