// The to-order form offscreen on the demo database: both ways on their twin layouts' page
// model, the group pickers, the rebuild only after a filter changed and the cleared filters.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include "analysesformfixture.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "orders/ui/megrendelnifm.h"
#include "orders/ui/qrrendelni.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "scriptedpicker.h"
#include "uitest.h"

namespace zerib::orders {
namespace {

using test::Texts;

using test::textsOf;

// Warehouse "4" accumulates into "1", so its 4 pieces of A002 lower what "1" has to order. B001 in
// "3" has no supplier order and no such stock to lean on.
class ToOrderFormTest : public test::AnalysesFormFixture<Tmegrendelnifm> {
  protected:
    ToOrderFormTest() : AnalysesFormFixture("Tmegrendelnifm") {
        warehouse("4", "1");
        order("EBR", "R1", "2026.06.01", "1", "A002", 10);
        order("BBR", "B1", "2026.06.01", "1", "A002", 2);
        order("EBR", "R2", "2026.06.01", "3", "B001", 5);
        stock("A002", "1", 3);
        stock("A002", "4", 4);
        stock("B001", "3", 1);
        // A first name ending in a dash is joined to the second without the dash or a space,
        // giving "Ragasztópisztoly" on the page, while A002's two names are kept apart by a space.
        exec("update ARU set NEV = 'Ragasztó-', NEV2 = 'pisztoly' where KOD = 'B001'");
    }
};

TEST_F(ToOrderFormTest, BothWaysListWhatToOrderGroupedAsAsked) {
    Tmegrendelnifm& f = form();
    for (const bool workTable : {true, false}) {
        SCOPED_TRACE(workTable);
        // Ticked, the figures come from the work table and the layout qr_rendelni2; unticked, from
        // the stock counters and qr_rendelni. On this data both ways must list the same.
        f.cb_nyu->setChecked(workTable);
        f.rg_sorrend->setItemIndex(0);
        report::PreparedReport pages = f.KepernyoreClick(f.b_tablazat).prepare();
        EXPECT_EQ(textsOf(pages, "qrl_csoport"), (Texts{"1 Főraktár", "3 Bolti raktár"}));
        EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Texts{"A002", "B001"}));
        EXPECT_EQ(textsOf(pages, "qrl_nev"), (Texts{"Fúrógép 750 W ütvefúró", "Ragasztópisztoly"}));
        // 10 - (3 + 2) - 4 and 5 - 1.
        EXPECT_EQ(textsOf(pages, "qrl_rendelni"), (Texts{"1", "4"}));
        EXPECT_EQ(textsOf(pages, "qrl_unit"),
                  Texts{workTable ? "Zerib 5 * qr_rendelni2" : "Zerib 5 * qr_rendelni"});
        // The second sort order turns the group headings from warehouses into article groups. The
        // pages are prepared again, as those already made keep the old grouping.
        f.rg_sorrend->setItemIndex(1);
        pages = f.KepernyoreClick(f.b_tablazat).prepare();
        EXPECT_EQ(textsOf(pages, "qrl_csoport"), (Texts{"SZE Szerszámok", "VEG Vegyi áruk"}));
    }
    test::saveImage(&f, "megrendelnifm");
}

TEST_F(ToOrderFormTest, OnlyAChangedFilterRebuildsAndClearingStartsAfresh) {
    Tmegrendelnifm& f = form();
    f.KepernyoreClick(f.b_tablazat);
    const std::string table = f.Analysis().WorkTable();
    order("EBR", "R3", "2026.06.02", "1", "A002", 5);
    f.rg_sorrend->setItemIndex(1);
    // Each call asks for the screen output anew, so each one is an occasion for a rebuild.
    auto rows = [&f] { return textsOf(f.KepernyoreClick(f.b_tablazat).prepare(), "qrl_rendelni"); };
    // R3's 5 more pieces do not show yet: the sort order is no filter, so changing it only reads
    // the table built before in another order.
    EXPECT_EQ(rows(), (Texts{"1", "4"}));
    f.e_raktar->setText("1,");
    // The new filter forces a build that now sees R3: 15 ordered, less 3 + 2, less 4, is 6. B001
    // drops out, being ordered in warehouse "3".
    EXPECT_EQ(rows(), Texts{"6"});
    EXPECT_EQ(f.Analysis().WorkTable(), table);
    f.FeltetelektorleseClick();
    EXPECT_EQ(ui::utf8(f.e_raktar->text()), "");
    EXPECT_EQ(rows(), (Texts{"6", "4"}));
}

TEST_F(ToOrderFormTest, ThePickersAddCodesAndAMainGroupAllItsGroups) {
    core::RegisterFormClass<test::ScriptedPicker>("Ttorzsfm");
    Tmegrendelnifm& f = form();
    test::ScriptedPicker::reset();
    // The picks are used up in this order, one for each click below, so the clicks must keep the
    // same sequence.
    test::ScriptedPicker::script = {"3", "1", "KON", "BAR"};
    f.b_raktar->click();
    f.b_raktar->click();
    f.b_cikkcsop->click();
    f.b_afocsop->click();
    EXPECT_EQ(ui::utf8(f.e_raktar->text()), "3,1,");
    EXPECT_EQ(ui::utf8(f.e_afocsop->text()), "BAR,");
    // "BAR" puts its groups SZE and VEG after the KON picked before. KON adds no row to the list,
    // as neither ordered article belongs to it.
    EXPECT_EQ(ui::utf8(f.e_cikkcsop->text()), "KON,SZE,VEG,");
    EXPECT_TRUE(test::ScriptedPicker::script.empty());
    // The main group is no condition of its own: both groups of "BAR" in warehouses 1 and 3.
    EXPECT_EQ(textsOf(f.KepernyoreClick(f.b_tablazat).prepare(), "qrdb_arukod"),
              (Texts{"A002", "B001"}));
}

}  // namespace
}  // namespace zerib::orders
