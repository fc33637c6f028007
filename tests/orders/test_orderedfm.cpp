/*
 * Drives the ordered products form through its own controls and checks the rows it puts in the
 * grid, the filters it gathers and the rows it hands to the export. The fixture stores two import
 * orders with three lines in all, and each test narrows or regroups those. A test gets the form
 * from form(), sets edits or answers pickers, triggers a menu action by its object name and then
 * counts the grid's rows. Some tests hide the form and call form() again, because showing it is
 * what refreshes its state.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <map>

#include <string>
#include <vector>

#include "core/dataexport.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "orders/ui/orderedfm.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "scriptedpicker.h"
#include "szrendfixture.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class OrderedProductsFormTest : public test::SupplierOrdersFixture {
  protected:
    OrderedProductsFormTest() {
        // The application comes first, since Qt needs one before a widget is built. The class is
        // registered so that form() can ask for the form by name.
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Torderedfm>("Torderedfm");
        supplierDoc("BIR", "I1", "S000001", {{"A001", "1", 2, 10}, {"B001", "1", 3, 5}}, "EUR");
        supplierDoc("BIR", "I2", "S000002", {{"A001", "1", 4, 11}}, "EUR");
    }
    ~OrderedProductsFormTest() override {
        // This body runs before the base fixture is destroyed, so the forms go while the desk they
        // were opened with still exists.
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // Tests keep the first reference across a second call, so they rely on getting the same form
    // back, shown again.
    Torderedfm& form() {
        auto& f = dynamic_cast<Torderedfm&>(core::FormOfClass(td, "Torderedfm"));
        f.setCaption("Összevont lista (Ordered products)");
        f.showNonModal();
        return f;
    }
    static QLineEdit* edit(Torderedfm& f, const char* name) {
        return ui::findControl<QLineEdit>(&f, name);
    }
    void click(Torderedfm& f, const char* item) {
        ui::runGuarded([&] { f.findChild<QAction*>(item)->trigger(); });
    }
    static int gridRows(Torderedfm& f) {
        return f.findChild<ui::DBGrid*>("DBGrid1")->model()->rowCount();
    }
};

TEST_F(OrderedProductsFormTest, ListsItemisedOrSummedAndSavesTheChosenList) {
    Torderedfm& f = form();
    EXPECT_TRUE(edit(f, "e_cikkcsop3")->isEnabled());
    // The text is an SQL condition. A001 stands on one line of I1 and one of I2, so two of the
    // three lines remain.
    edit(f, "e_feltetel")->setText("ARU.KOD = 'A001'");
    click(f, "Listaellltsa1");
    EXPECT_EQ(gridRows(f), 2);
    EXPECT_TRUE(f.List().Active());

    // Stays -1 if the export is never called, which tells that apart from an export of no rows.
    int savedRows = -1;
    core::DataExportServices services;
    services.ExportDataSet = [&](db::Dataset& rows, const std::string& name, bool ask, bool, bool,
                                 std::string& saved) {
        EXPECT_TRUE(name.empty());
        EXPECT_TRUE(ask);
        savedRows = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) ++savedRows;
        saved = "x.xlsx";
    };
    // Declared after savedRows, which the routine captures by reference, so it is destroyed before
    // it.
    core::DataExportServicesInstallation installed(std::move(services));
    f.findChild<QCheckBox*>("cb_teteles")->setChecked(false);
    edit(f, "e_feltetel")->clear();
    click(f, "orderedproducts");
    // Summed: S1 A001, S1 B001, S2 A001.
    EXPECT_EQ(savedRows, 3);
    EXPECT_EQ(gridRows(f), 3);
    EXPECT_TRUE(reports.empty());
}

TEST_F(OrderedProductsFormTest, PickersFillTheFiltersThatNarrowTheList) {
    // Takes the place of the picker the buttons open by class name, so a click returns the
    // scripted answer without a user. Its answer and table log are static, hence the reset.
    core::RegisterFormClass<test::ScriptedPicker>("Ttorzsfm");
    test::ScriptedPicker::reset();
    Torderedfm& f = form();
    const struct {
        const char* button;
        const char* answer;
    } picks[] = {{"b_cikktol", "A001"}, {"b_cikkig", "B001"},    {"b_cikkcsop", "SZE"},
                 {"b_cikkcsop", "VEG"}, {"b_ugyfel", "V000001"}, {"b_ugyfel", "S1"}};
    std::string name;
    for (const auto& p : picks) {
        test::ScriptedPicker::answer = p.answer;
        ui::findControl<QPushButton>(&f, p.button)->click();
        // Read right after this pick, because the later pick of S1 empties the name again.
        if (std::string(p.answer) == "V000001") name = edit(f, "e_ugyfelnev")->text().toStdString();
    }
    EXPECT_EQ(name, "Alfa Építő Kft.");
    EXPECT_EQ(test::ScriptedPicker::tables,
              (Lines{"ARU", "ARU", "SZ_ACSOP1", "SZ_ACSOP1", "UGYFEL", "UGYFEL"}));
    const OrderedFilters filters = f.Filters();
    EXPECT_EQ(filters.articleFrom, "A001");
    EXPECT_EQ(filters.articleTo, "B001");
    // Each group pick appends its code and a comma, while a second supplier pick replaces the
    // first.
    EXPECT_EQ(filters.groups1, "SZE,VEG,");
    EXPECT_EQ(filters.supplier, "S1");
    // S1 is no partner of the demo: its name stays empty.
    EXPECT_EQ(edit(f, "e_ugyfelnev")->text().toStdString(), "");
    click(f, "Listaellltsa1");
    EXPECT_EQ(gridRows(f), 0);
    // The supplier of the stored import orders: its lines in the range and groups.
    test::ScriptedPicker::answer = "S000001";
    ui::findControl<QPushButton>(&f, "b_ugyfel")->click();
    click(f, "Listaellltsa1");
    EXPECT_EQ(gridRows(f), 2);
}

TEST_F(OrderedProductsFormTest, TheThirdGroupRowOnlyWhereArticlesHaveThatGroup) {
    Torderedfm& f = form();
    ASSERT_TRUE(edit(f, "e_cikkcsop3")->isEnabled());
    // A filter left from before the column goes: it must not reach the query, which could no
    // longer name CSOPORT3.
    edit(f, "e_cikkcsop3")->setText("X,");
    f.hide();
    ddl("alter table ARU drop CSOPORT3");
    form();
    EXPECT_FALSE(edit(f, "e_cikkcsop3")->isEnabled());
    EXPECT_FALSE(ui::findControl<QPushButton>(&f, "b_cikkcsop3")->isEnabled());
    EXPECT_EQ(f.Filters().groups3, "");
    click(f, "Listaellltsa1");
    // All three stored lines, so the typed "X," no longer narrows anything.
    EXPECT_EQ(gridRows(f), 3);
}

TEST_F(OrderedProductsFormTest, ShowingAgainClosesTheItemisedList) {
    Torderedfm& f = form();
    click(f, "Listaellltsa1");
    // Makes sure the list was open, so that the closed state below comes from hiding and showing.
    ASSERT_TRUE(f.List().Active());
    f.hide();
    form();
    EXPECT_FALSE(f.List().Active());
}

}  // namespace
