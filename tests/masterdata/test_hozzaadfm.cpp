/*
 * Tests picking articles by hand into the list form's work table. The list form opens the pick
 * form, which in turn opens the article master, and the chosen codes travel back the same way into
 * the work table. Both inner forms are modal, so their handlers are registered before the step
 * that opens them, the master's from inside the pick form's handler. Results are read from the
 * pick form's counter, from the work table and from the recorded questions and messages.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "masterdata/arulistaoutput.h"
#include "masterdata/ui/arulistafm.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/hozzaadfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The list form on the demo company with the hand pick and the article master it adds from.
class HozzaadfmTest : public test::TdFixture {
  protected:
    // The classes are registered after the shared catalog is emptied, because the forms are looked
    // up by class name.
    HozzaadfmTest() {
        ui::forms().clear();
        core::RegisterFormClass<Tarulistafm>("Tarulistafm");
        core::RegisterFormClass<Thozzaadfm>("Thozzaadfm");
        core::RegisterFormClass<Tcikktorzsfm>("Tcikktorzsfm");
        RegisterCodeTableEditor();
        td.LoginUserCode = "ADM";
        td.UserRights = "E";
        td.UserWarehouse = "1";
        td.ArticleTableAccess = "FULL";
    }
    // The forms are hidden and released here, while the base fixture and its td are still alive.
    ~HozzaadfmTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    Tarulistafm& open() {
        // The cast is to a reference, so a class registered under this name that is not a
        // Tarulistafm would throw instead of yielding a null pointer.
        auto& form = dynamic_cast<Tarulistafm&>(core::FormOfClass(td, "Tarulistafm"));
        form.showNonModal();
        return form;
    }
    static void run(Tarulistafm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
    // The article master, when it shows, marks the codes in that order and chooses them;
    // without codes it chooses its current row, positioned on current.
    static void whenMasterShown(std::vector<std::string> marks, std::string current = {}) {
        // The handler runs after this function has returned, so both arguments are captured by
        // value.
        test::whenModalShown<Tcikktorzsfm>([marks, current](Tcikktorzsfm* master) {
            auto* grid = master->findChild<ui::DBGrid*>("grid");
            // Marks left in the grid are cleared first, because any of them would be chosen along
            // with the requested codes.
            grid->clearSelectedRows();
            for (const std::string& code : marks) {
                ASSERT_TRUE(master->Articles().Locate("KOD", code));
                grid->setCurrentRowSelected(true);
            }
            if (!current.empty()) {
                ASSERT_TRUE(master->Articles().Locate("KOD", current));
            }
            master->Choose();
        });
    }
    static std::string count(Thozzaadfm* pick) {
        return ui::utf8(pick->findChild<QLabel*>("l_db")->text());
    }
    std::vector<std::string> rows(Tarulistafm& form) {
        // The rows come back sorted by code, so this tells which articles are listed but not the
        // order in which they were added.
        return column("SELECT KOD FROM " + form.List().WorkTable() + " ORDER BY KOD");
    }

    ui::Application& app = test::uiApplication();
};

}  // namespace

TEST_F(HozzaadfmTest, PickModeStartsEmptyAndAddsTheMarkedRowsInMarkOrder) {
    Tarulistafm& form = open();
    // The reply 1 answers the pick-mode question, which comes up here because no output has been
    // made yet.
    answers = {1};
    std::string counted, current;
    test::whenModalShown<Thozzaadfm>([&](Thozzaadfm* pick) {
        // The counter is read before anything is added, to show that pick mode starts from an
        // empty table.
        counted = count(pick);
        whenMasterShown({"S001", "A001", "K001"});
        pick->b_hozzaadClick();
        current = pick->Rows().FieldByName("KOD").AsString();
        pick->findChild<QPushButton*>("b_vissza")->click();
    });
    run(form, "hozzaadas");
    EXPECT_EQ(counted, "Kigyűjtött tétel: 0");
    EXPECT_EQ(rows(form), (std::vector<std::string>{"A001", "K001", "S001"}));
    // K001 was marked last and is the current row after adding. Had the rows been added in code
    // order, S001 would have come last.
    EXPECT_EQ(current, "K001");
}

TEST_F(HozzaadfmTest, AnArticleAlreadyListedIsWrittenAnewWithZeroPrices) {
    Tarulistafm& form = open();
    form.findChild<QLineEdit*>("e_acsop")->setText("VEG,");
    // The output fills the work table with priced rows, so B001 has a nonzero price to lose.
    run(form, "Kepernyore");
    const std::string priced =
        "SELECT PARTNERAR FROM " + form.List().WorkTable() + " WHERE KOD = 'B001'";
    ASSERT_NE(std::stod(column(priced).at(0)), 0);
    std::string counted;
    test::whenModalShown<Thozzaadfm>([&](Thozzaadfm* pick) {
        whenMasterShown({}, "B001");
        pick->b_hozzaadClick();
        counted = count(pick);
        pick->close();
    });
    run(form, "hozzaadas");
    EXPECT_TRUE(questions.empty());  // the open result of the output: no pick-mode question
    // Two rows are counted after adding B001, which was already there. It was therefore replaced
    // and not listed twice.
    EXPECT_EQ(counted, "Kigyűjtött tétel: 2");
    EXPECT_EQ(std::stod(column(priced).at(0)), 0);
}

TEST_F(HozzaadfmTest, RemovingTheLastRowLeavesNothingToOutput) {
    Tarulistafm& form = open();
    // The replies are used in the order of the questions, so the pick-mode reply has to come
    // first.
    answers = {1, 1, 0};  // pick mode; "Nem" keeps the row, "Igen" removes it
    std::vector<std::string> counts;
    test::whenModalShown<Thozzaadfm>([&](Thozzaadfm* pick) {
        whenMasterShown({}, "A002");
        pick->b_hozzaadClick();
        counts.push_back(count(pick));
        pick->b_kiveszClick();
        counts.push_back(count(pick));
        pick->b_kiveszClick();
        counts.push_back(count(pick));
        pick->close();
    });
    run(form, "hozzaadas");
    EXPECT_EQ(counts, (std::vector<std::string>{"Kigyűjtött tétel: 1", "Kigyűjtött tétel: 1",
                                                "Kigyűjtött tétel: 0"}));
    // The size is asserted before indexing. The three questions are the pick mode and one
    // confirmation for each removal attempt.
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[1], "Árukód: A002\nBiztos, hogy törli a sort?");
    // The work table is empty by now, so the output ends with the message about no matching rows.
    run(form, "Kepernyore");
    EXPECT_EQ(messages, std::vector<std::string>{kNoMatchingRowsMessage});
}
