// The list of other stock movements offscreen: opened from its menu items, one type of the
// working year, the storno of the row's version with its colours and position, the prints of
// the row's version, the search cut to the sort field.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docprinting.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "stock/ui/egyebfm.h"
#include "storedentry.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

// Runs the list form against documents written by the entry store, while printing is replaced by
// handlers that only note their calls. A test stores its documents, opens the list through list(),
// acts on the form, then compares the form's datasets, the recorded calls or the database tables
// with what it stored.
class OtherMovementListTest : public NumberingFixture {
  protected:
    // The application object comes first because Qt widgets cannot be created without it. Clearing
    // the form registry and registering the class anew lets the form be requested by its class
    // name, with no form left over from an earlier test.
    OtherMovementListTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<stock::Tegyebfm>("Tegyebfm");
        td.LoginUserCode = "ADM";
        td.ProgramVersion = "T1";
    }
    // The forms go in the destructor's body, which runs before the members and the base are
    // destroyed, so the print handlers, calls and the inherited td still exist while the forms are
    // hidden and removed.
    ~OtherMovementListTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The type and module are set before the form is shown. The module is fixed at the decreasing
    // side, which fits the callers here, as they all pass ME-. The reference cast throws if the
    // class name yields another kind of form.
    stock::Tegyebfm& list(const std::string& type) {
        auto& form = dynamic_cast<stock::Tegyebfm&>(core::FormOfClass(td, "Tegyebfm"));
        form.DocTypeCode = type;
        form.ControlModule = "EGYEB-";
        form.showNonModal();
        return form;
    }
    // A document of the type with A001 from warehouse 1 on June 1st of the working year, stored
    // by the entry store; given a stored number, its next version.
    std::string store(const std::string& type, double quantity, const std::string& number = {},
                      int version = 1) {
        // Each call uses an entry store of its own, so nothing typed for one document carries over
        // to the next.
        EntryStore entry(td);
        return StoreEntryVersion(td, entry, type, "V000001", td.WorkingYear + ".06.01",
                                 {{"A001", quantity}}, number, version);
    }
    // Reads by row index in the dataset's own order, so comparing the result also checks the
    // sorting; no rows give an empty list.
    static Lines shown(db::Query& rows, const char* field) {
        Lines values;
        for (int row = 0; row < rows.rowCount(); ++row)
            values.push_back(rows.valueAt(row, rows.FieldByName(field).Index()).asString());
        return values;
    }
    // Calls the grid's draw handler directly for column 0 instead of painting. Every row starts
    // from a fresh style, so a colour set for one row cannot show up on the next. An entry reads
    // as the document number, a space and the colour, such as #ff00ff.
    Lines colours(stock::Tegyebfm& form) {
        auto* grid = ui::findControl<ui::DBGrid>(&form, "DBGrid1");
        Lines result;
        for (int row = 0; row < form.Headers().rowCount(); ++row) {
            ui::CellStyle style;
            grid->drawCellHandler()(grid, ui::GridRow(form.Headers(), row), 0, style);
            result.push_back(shown(form.Headers(), "BIZONYLAT")[static_cast<std::size_t>(row)] +
                             " " + style.textColor.name().toStdString());
        }
        return result;
    }

    // Declared before the installation whose handlers append to it, so it is destroyed after them.
    Lines calls;
    documents::DocumentPrintingInstallation printing{
        {[this](core::Td&, const std::string& type, const std::string& number, int version, bool) {
             calls.push_back("dialog " + type + " " + number + " " + std::to_string(version));
             return 0;
         },
         [this](core::Td&, const std::string& type, const std::string& number, bool preview,
                int version) {
             // The suffix is added only for a preview, so a real print and a preview of the same
             // version give different entries.
             calls.push_back("print " + type + " " + number + " " + std::to_string(version) +
                             (preview ? " preview" : ""));
             return 0;
         },
         [this](core::Td&, int copies, bool) {
             calls.push_back("copies " + std::to_string(copies));
         },
         {}}};
    core::StockServicesInstallation stock{
        {[](core::Td&, std::string_view, std::string_view, std::string_view, std::string_view,
            std::string_view, std::string_view, std::string_view) {},
         {},
         {}}};
};

TEST_F(OtherMovementListTest, TheMenuItemsOpenTheListOfTheirTypes) {
    auto& mainForm = ui::forms().get<core::Tzeribmainfm>(td);
    const struct {
        const char *item, *type, *module, *caption;
    } cases[] = {{"egyebnovekedes", "ME+", "EGYEB+", "Egyéb készlet növekedés"},
                 {"egyebcsokkenes", "ME-", "EGYEB-", "Egyéb készlet csökkenés"}};
    for (const auto& c : cases) {
        mainForm.MenuItemClick(c.item);
        auto* form = dynamic_cast<stock::Tegyebfm*>(core::ExistingFormOfClass("Tegyebfm"));
        ASSERT_NE(form, nullptr) << c.item;
        EXPECT_EQ(form->DocTypeCode, c.type);
        EXPECT_EQ(form->ControlModule, c.module);
        EXPECT_EQ(form->windowTitle().toStdString(), c.caption);
        // Hidden before the next menu item is clicked, so the second case does not start with the
        // first one's list on screen.
        form->hide();
    }
}

TEST_F(OtherMovementListTest, OneTypeOfTheWorkingYearLists) {
    const std::string d1 = store("ME-", 1);
    store("ME+", 1);
    store("MC-", 1);
    {
        // Last year's, stored while the session worked in that year.
        const std::string lastYear = std::to_string(std::stoi(td.WorkingYear) - 1);
        // Lives only to the end of the block, so d2 below is stored after it is gone. In a working
        // year of 2024 the document inside would be dated 2023.06.01.
        const WorkingYearSession inLastYear(td, lastYear);
        EntryStore entry(td);
        StoreEntryVersion(td, entry, "ME-", "V000001", lastYear + ".06.01", {{"A001", 1}});
    }
    const std::string d2 = store("ME-", 2);
    stock::Tegyebfm& form = list("ME-");
    EXPECT_EQ(shown(form.Headers(), "BIZONYLAT"), (Lines{d1, d2}));
}

TEST_F(OtherMovementListTest, StornoCancelsTheRowsVersionAndStandsOnTheStorno) {
    const std::string d1 = store("ME-", 4);
    // The second version keeps the number but changes the quantity from 4 to 7, so the later
    // checks can tell which version was used.
    ASSERT_EQ(store("ME-", 7, d1, 2), d1);
    const std::string d2 = store("ME-", 1);
    stock::Tegyebfm& form = list("ME-");
    // With d2 listed too, the row has to be chosen explicitly: the buttons and Storno below act on
    // the current row.
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", d1, {}));
    EXPECT_EQ(shown(form.Lines(), "MENNYISEG"), (Lines{"7"}));
    ui::findControl<QPushButton>(&form, "sb_print")->click();
    ui::findControl<QPushButton>(&form, "sb_preview")->click();
    // Set beforehand, because the test gets no turn between the start of Storno and its return.
    answers = {0};
    form.Storno();
    const Lines storno =
        column("select BIZONYLAT from FORGFEJ where TIPUS = 'ME-' and STORNOJEL = 'S'");
    // Stops the test unless exactly one storno exists, since storno[0] is read from here on.
    ASSERT_EQ(storno.size(), 1u);
    // The order follows the clicks: version 2 of d1 for print and preview, then version 1 of the
    // storno, whose number exists only once Storno has run.
    EXPECT_EQ(calls, (Lines{"dialog ME- " + d1 + " 2", "copies 1", "print ME- " + d1 + " 2 preview",
                            "dialog ME- " + storno[0] + " 1"}));
    EXPECT_EQ(form.Headers().FieldByName("BIZONYLAT").AsString(), storno[0]);
    // The cancelled document is magenta, the untouched one black and the storno blue.
    EXPECT_EQ(colours(form), (Lines{d1 + " #ff00ff", d2 + " #000000", storno[0] + " #0000ff"}));
    // The storno repeats the lines of the listed version.
    EXPECT_EQ(column("select MENNYISEG from FORGSOR where BIZONYLAT = '" + storno[0] + "'"),
              (Lines{"7"}));
}

TEST_F(OtherMovementListTest, SearchTextIsCutToTheSortField) {
    const std::string d1 = store("ME-", 1);
    stock::Tegyebfm& form = list("ME-");
    auto* search = ui::findControl<QLineEdit>(&form, "e_keres");
    auto* sort = ui::findControl<QComboBox>(&form, "cb_sorrend");
    sort->setCurrentIndex(1);
    form.SortChosen(false);
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_order")->text().toStdString(), "TELJKELT");
    search->setText(QString(40, 'D'));
    // Of the 40 characters 10 remain, the length of a date written like 2024.06.01.
    EXPECT_EQ(search->text().size(), 10);
    // Back to the document number, which is narrower: the text typed for the date is cut.
    sort->setCurrentIndex(0);
    form.SortChosen(false);
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_order")->text().toStdString(), "BIZONYLAT");
    EXPECT_EQ(search->text().size(), td.DocNumberWidth);
    // Guards the check above: if document numbers were 10 wide or more, the change of sort field
    // would have had nothing to cut.
    ASSERT_LT(td.DocNumberWidth, 10);
    sort->setCurrentIndex(1);
    form.SortChosen(false);
    // Seven characters, such as 2024.06, fit the date's limit and are the beginning of the June
    // 1st date that store() gave d1.
    search->setText(QString::fromStdString(td.WorkingYear + ".06"));
    EXPECT_EQ(form.Headers().FieldByName("BIZONYLAT").AsString(), d1);
}

}  // namespace
}  // namespace zerib::test
