/*
 * Offers the filters of the warehouse stock list and turns them into a statement and layout
 * options. Filter() is the single place that reads the controls; CurrentValues, BuildResult and
 * BeforeOutput each call it, so comparison, query and print see the same choices. The base form
 * decides when to build, and BeforeOutput then hands the opened statement to the one layout made
 * in the constructor.
 */
#include "reports/ui/rkeszlistafm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qrrkeszlista.h"

namespace zerib::reports {

Trkeszlistafm::Trkeszlistafm(core::Td& td)
    : ReportForm(td, "rkeszlistafm", kRkeszlistaTitle), q_keszlet(td.db1, "q_keszlet") {
    buildFilters();
    layout_ = &KeepLayout<Tqrrkeszlista>(td);
}

void Trkeszlistafm::buildFilters() {
    ui::FormBuilder& build = Builder();
    // The two ends of the article range take a single code each, while the group and warehouse
    // edits below collect comma lists.
    e_arukodtol = AddCodeEdit("e_arukodtol", " Árukódtól:", "ARU", 15, false);
    e_arukodig = AddCodeEdit("e_arukodig", " Árukódig:", "ARU", 15, false);
    e_acsop = AddCodeEdit("e_acsop", " Árucsoport(ok):", "SZ_ACSOP1", 7, true);
    e_acsop2 = AddCodeEdit("e_acsop2", " Árucsoport 2:", "SZ_ACSOP2", 7, true);
    e_acsop3 = AddCodeEdit("e_acsop3", " Árucsoport 3:", "SZ_ACSOP3", 7, true);
    e_raktar = AddCodeEdit("e_raktar", " Raktár(ak):", "SZ_RAKTAR", 3, true);
    build.row("l_sorrend0", " Elsődleges sorrend:", build.label("l_raktarsorrend", "Raktár"));
    cb_sorrend1 = build.make<QComboBox>("cb_sorrend1");
    cb_sorrend2 = build.make<QComboBox>("cb_sorrend2");
    for (QComboBox* order : {cb_sorrend1, cb_sorrend2}) {
        for (const char* item : kRkeszlistaOrders) order->addItem(ui::qs(item));
        FilterKeys(order);
    }
    build.row("l_sorrend1", " Másodlagos sorrend:", cb_sorrend1);
    build.row("l_sorrend2", " Harmadlagos sorrend:", cb_sorrend2);
    cb_reszletes = build.make<QCheckBox>("cb_reszletes");
    cb_reszletes->setText(ui::qs(" Részletes"));
    cb_reszletes->setChecked(true);
    build.row("l_reszletes", "", cb_reszletes);
    rg_ar = build.make<QComboBox>("rg_ar");
    for (const char* item : kRkeszlistaPriceLevels) rg_ar->addItem(ui::qs(item));
    build.row("l_ar", " Készlet árszintje:", rg_ar);
    clb_keszlet = build.make<QListWidget>("clb_keszlet");
    for (const char* level : kRkeszlistaLevels) {
        // Passing the list as parent both inserts the item and gives the list ownership. The item
        // order matters, because Filter() reads the items by position.
        auto* item = new QListWidgetItem(ui::qs(level), clb_keszlet);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    clb_keszlet->setMaximumHeight(60);
    build.row("l_keszlet", "Raktári készlet szintje:", clb_keszlet);
    cb_szrend = build.make<QCheckBox>("cb_szrend");
    cb_szrend->setText(ui::qs(" Csak ahol van szállítói rendelés"));
    build.row(
        "l_szrend", "",
        build.inLine("p_szrend", {cb_szrend, build.label("l_csaktabla", "(csak táblázatba)")}));
    // Makes the price level the control that takes the focus before a run, so the code edits
    // finish their exit handling first.
    SetBreakdown(rg_ar);
}

// The base call forgets the previous run. Then the orders and stock levels return to their
// defaults, while the code edits, the detail box and the price level keep what the user left.
void Trkeszlistafm::FormShow() {
    ReportForm::FormShow();
    cb_sorrend1->setCurrentIndex(0);
    // -1 means no third order is chosen; without this the combo box would stand on its first item,
    // which Qt selects when it is added to an empty box.
    cb_sorrend2->setCurrentIndex(-1);
    for (int i = 0; i < clb_keszlet->count(); ++i) clb_keszlet->item(i)->setCheckState(Qt::Checked);
}

// The order indexes are passed on raw, so Order3 can be -1.
RkeszlistaFilter Trkeszlistafm::Filter() const {
    RkeszlistaFilter f;
    f.ArticleFrom = ui::trimmedEditText(e_arukodtol);
    f.ArticleTo = ui::trimmedEditText(e_arukodig);
    f.Groups1 = ui::trimmedEditText(e_acsop);
    f.Groups2 = ui::trimmedEditText(e_acsop2);
    f.Groups3 = ui::trimmedEditText(e_acsop3);
    f.Warehouses = ui::trimmedEditText(e_raktar);
    f.Order2 = cb_sorrend1->currentIndex();
    f.Order3 = cb_sorrend2->currentIndex();
    f.Detailed = cb_reszletes->isChecked();
    // An empty selection gives -1, which max turns into 0, the first level. The cast relies on
    // kRkeszlistaPriceLevels listing the levels in the order of the enum.
    f.PriceLevel = static_cast<StockPriceLevel>(std::max(0, rg_ar->currentIndex()));
    // Items 0, 1 and 2 are read as positive, zero and negative stock, so kRkeszlistaLevels must
    // keep that order.
    f.Positive = clb_keszlet->item(0)->checkState() == Qt::Checked;
    f.Zero = clb_keszlet->item(1)->checkState() == Qt::Checked;
    f.Negative = clb_keszlet->item(2)->checkState() == Qt::Checked;
    f.SupplierOrdersOnly = cb_szrend->isChecked();
    return f;
}

// Replaces the default, which knows only edits and the breakdown: a changed order, check box or
// stock level has to trigger a new build as well.
ReportRunValues Trkeszlistafm::CurrentValues() const {
    return RkeszlistaRunValues(Filter());
}

void Trkeszlistafm::BuildResult() {
    const RkeszlistaFilter filter = Filter();
    if (const std::string refusal = RkeszlistaRefusal(filter, td_.HasLastPurchasePrice);
        !refusal.empty()) {
        core::showUserMessage(refusal);
        // Leaves run before it keeps the new values, so the next attempt is checked again instead
        // of reusing a result. The user has already seen the reason.
        throw SilentAbort();
    }
    AssignStockListStatement(q_keszlet, RkeszlistaStatement(filter, core::TodayText()));
    q_keszlet.Open();
}

report::Report& Trkeszlistafm::CurrentLayout() {
    return *layout_;
}

// Applies the level and detail choice before each preview or print. The parameter can be ignored
// because CurrentLayout always returns layout_.
void Trkeszlistafm::BeforeOutput(report::Report&) {
    const RkeszlistaFilter filter = Filter();
    layout_->title = caption();
    layout_->SetOptions(RkeszlistaPriceColumnOf(filter.PriceLevel), filter.Detailed);
    // The layout prints from a query of its own, so the statement opened by BuildResult has to be
    // handed over before each output.
    HandStatementTo(q_keszlet, layout_->q_keszlet);
}

}  // namespace zerib::reports
