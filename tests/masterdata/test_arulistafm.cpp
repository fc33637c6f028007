/*
 * Works the article list form as a user would: it opens from the main menu, fields are typed,
 * pickers are answered and a run is started by its menu action. The effects are read from the
 * form, from its ArticleList and by SQL from the work table. A run first checks the fields, may
 * ask a question or open a picker, then settles the price group and fills the table. Modal forms
 * are worked by callbacks set up before the step that opens them, and the messages and questions
 * shown are recorded by the fixture.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "masterdata/ui/arulistafm.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/hozzaadfm.h"
#include "masterdata/ui/torzsbrindelfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The list form on the demo company, opened as the main menu opens it.
class ArulistafmTest : public test::TdFixture {
  protected:
    // The catalogue starts empty, and the forms that a run or a button opens are registered before
    // the list form exists. The user's warehouse is set here as well, because the form takes it as
    // a default when it opens.
    ArulistafmTest() {
        ui::forms().clear();
        core::RegisterFormClass<Tarulistafm>("Tarulistafm");
        core::RegisterFormClass<Thozzaadfm>("Thozzaadfm");
        RegisterCodeTableEditor();
        td.LoginUserCode = "ADM";
        td.UserRights = "E";
        td.UserWarehouse = "1";
    }
    ~ArulistafmTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The main form lives only for this call. The list form belongs to the catalogue, so the
    // returned reference stays good until the fixture clears it.
    Tarulistafm& open() {
        core::Tzeribmainfm mainForm{td};
        ui::findControl<QAction>(&mainForm, "Cikklistk1")->trigger();
        auto* form = dynamic_cast<Tarulistafm*>(core::ExistingFormOfClass("Tarulistafm"));
        mainForm.hide();
        EXPECT_NE(form, nullptr);
        return *form;
    }
    static QLineEdit* edit(Tarulistafm& form, const char* name) {
        return form.findChild<QLineEdit*>(name);
    }
    static QCheckBox* box(Tarulistafm& form, const char* name) {
        return form.findChild<QCheckBox*>(name);
    }
    // A run may be stopped by a check on the way. The tests recognise that by the recorded
    // messages and by the state of the work table.
    static void run(Tarulistafm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
    // Call this only after a run has made the work table. Before that its name is empty and the
    // statement would have no table to read.
    std::vector<std::string> rows(Tarulistafm& form) {
        return column("SELECT KOD FROM " + form.List().WorkTable() + " ORDER BY KOD");
    }

    // Initialised before the constructor body, so the application is there before the first form
    // is created.
    ui::Application& app = test::uiApplication();
};

}  // namespace

TEST_F(ArulistafmTest, TheMenuOpensTheFormWithItsDefaults) {
    Tarulistafm& form = open();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.OpenedFrom, "MENU");
    // The 1 is the warehouse of the user who logged in, set by the fixture.
    EXPECT_EQ(ui::utf8(edit(form, "e_raktar")->text()), "1");
    EXPECT_EQ(ui::utf8(edit(form, "e_mikori")->text()), core::TodayText());
    EXPECT_EQ(ui::utf8(edit(form, "e_szorzo")->text()), "1");
    EXPECT_TRUE(box(form, "cb_aktiv")->isChecked());
    EXPECT_TRUE(box(form, "cb_listas")->isChecked());
    EXPECT_TRUE(edit(form, "e_acsop3")->isVisible());  // the schema has the third group
    // Opening the form builds nothing; the first run makes the table.
    EXPECT_TRUE(form.List().WorkTable().empty());
}

TEST_F(ArulistafmTest, ARunFillsTheWorkTableAndAnUnchangedRunKeepsIt) {
    Tarulistafm& form = open();
    // The blanks around the list are dropped, and the cleaned text is put back into the field, as
    // checked after the run.
    edit(form, "e_acsop")->setText(" VEG, ");
    edit(form, "e_szorzo")->setText("1,2");
    run(form, "Nyomtatora");
    // The group counts as a filter, so the question about missing filters does not come up.
    EXPECT_TRUE(questions.empty());
    ASSERT_FALSE(form.List().WorkTable().empty());
    EXPECT_EQ(rows(form), (std::vector<std::string>{"B001", "B002"}));
    EXPECT_EQ(ui::utf8(edit(form, "e_acsop")->text()), "VEG,");
    // Nobody's list: the anyone group, and no partner rows asked for.
    EXPECT_EQ(form.List().PriceGroup, kAnyCustomerGroup);
    // The form's own box is unticked too, so the user sees what the run really used.
    EXPECT_FALSE(box(form, "cb_listas")->isChecked());
    EXPECT_DOUBLE_EQ(form.List().PriceMultiplier, 1.2);
    // The default warehouse 1 gives a single parameter.
    EXPECT_EQ(form.StockSql.lines.back(), "and RAKTAR in (:raktar0)");

    // The added row would be lost if the next run filled the table again. That run uses another
    // output action with the same filters, so the output does not count as a change of the
    // selection.
    exec("INSERT INTO " + form.List().WorkTable() + " (KOD) VALUES ('A001')");
    run(form, "Kepernyore");
    EXPECT_EQ(rows(form), (std::vector<std::string>{"A001", "B001", "B002"}));
}

TEST_F(ArulistafmTest, TheChecksAndThePickModeQuestion) {
    Tarulistafm& form = open();
    edit(form, "e_jelol")->setText("AB");
    run(form, "hozzaadas");
    EXPECT_EQ(messages, std::vector<std::string>{kMarkingListMessage});
    // The marking is checked before anything is built, so there is still no table.
    EXPECT_TRUE(form.List().WorkTable().empty());

    edit(form, "e_jelol")->clear();
    // Of the three states only this one was ticked, so now none is left.
    box(form, "cb_aktiv")->setChecked(false);
    run(form, "hozzaadas");
    EXPECT_EQ(messages.back(), kNoStateMessage);
    EXPECT_TRUE(form.List().WorkTable().empty());

    // No filter at all: the hand pick starts on an empty table.
    box(form, "cb_aktiv")->setChecked(true);
    // Answer 1 goes on without filters to the hand pick, which the callback closes at once without
    // choosing an article.
    answers = {1};
    test::whenModalShown<Thozzaadfm>([](Thozzaadfm* pick) { pick->close(); });
    run(form, "hozzaadas");
    EXPECT_EQ(questions, std::vector<std::string>{"Nem adott szűrőfeltételt!"});
    // The table has been made although it is empty, since the hand pick needs somewhere to put its
    // articles.
    ASSERT_FALSE(form.List().WorkTable().empty());
    EXPECT_TRUE(rows(form).empty());

    // After the conditions are cleared the question comes again; "Mégis ad feltételt" stops.
    form.findChild<QAction*>("Feltetelektorlese")->trigger();
    // Answer 2 goes back to the filters. The run ends before the pick form, so no callback is set
    // up this time.
    answers = {2};
    run(form, "hozzaadas");
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(ArulistafmTest, AWarehouseIsAddedAsAWholeItem) {
    Tarulistafm& form = open();
    // The field already contains the character 1 inside 11. Picking warehouse 1 still has to add
    // it, because the list is compared item by item.
    edit(form, "e_raktar")->setText("11,");
    exec("INSERT INTO SZ_RAKTAR (KOD, NEV, HELYI, AKTIV) VALUES ('11', 'Tizenegyes', 'I', 'I')");
    test::whenModalShown<Ttorzsfm>([](Ttorzsfm* picker) {
        ASSERT_TRUE(picker->ChosenRow().Locate("KOD", std::string("1")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    ui::runGuarded([&] { form.findChild<QPushButton*>("b_raktar")->click(); });
    // The new item goes to the end with a closing comma, so the next pick can be added the same
    // way.
    EXPECT_EQ(ui::utf8(edit(form, "e_raktar")->text()), "11,1,");
}

TEST_F(ArulistafmTest, LeavingAnEmptyCustomerFieldOpensTheCustomerPicker) {
    Tarulistafm& form = open();
    // Qt gives keyboard focus only in an active window, and this test depends on the customer
    // field having it.
    test::showActive(&form);
    edit(form, "e_acsop")->setText("VEG,");
    edit(form, "e_ugyfel")->setFocus();
    // The field is still empty when the run starts, so the picker comes up during the run. The run
    // then goes on with the customer chosen here.
    test::whenModalShown<Ttorzsfm>([](Ttorzsfm* picker) {
        ASSERT_NE(picker->ChosenRow().FindField("VAROS"), nullptr);
        ASSERT_TRUE(picker->ChosenRow().Locate("KOD", std::string("V000001")));
        picker->findChild<QPushButton*>("b_kivalaszt")->click();
    });
    run(form, "Kepernyore");
    // One choice fills both the code and the name.
    EXPECT_EQ(ui::utf8(edit(form, "e_ugyfel")->text()), "V000001");
    EXPECT_EQ(ui::utf8(edit(form, "e_ugyfelnev")->text()), "Alfa Építő Kft.");
    // A customer is given: the group is the customer's and the partner box stays.
    EXPECT_EQ(form.List().PriceGroup, "VISZONT");
    // With a customer given, the box is not unticked as it is for a list for nobody.
    EXPECT_TRUE(box(form, "cb_listas")->isChecked());
    EXPECT_EQ(rows(form), (std::vector<std::string>{"B001", "B002"}));
}

TEST_F(ArulistafmTest, TheRangeButtonsTakeTheArticleChosenInTheMaster) {
    core::RegisterFormClass<Tcikktorzsfm>("Tcikktorzsfm");
    // Lets the user open the article master, which the range buttons use for the choice.
    td.ArticleTableAccess = "FULL";
    Tarulistafm& form = open();
    // The master is sorted by code for the code buttons and by name for the name buttons,
    // whatever sort it was left with.
    struct Case {
        // Each case names the button, the article to choose, the field that has to take its code,
        // the name field that must not stay empty, and how the master's sort line has to begin.
        const char* button;
        const char* code;
        const char* filled;
        const char* nameFilled;
        const char* order;
    };
    // The sort goes from code to name and back to code, so a button that relied on the sort left
    // by the one before would fail.
    const Case cases[] = {{"b_tol", "B002", "e_tol", "e_nevtol", "order by ARU.KOD"},
                          {"b_nevig", "K001", "e_ig", "e_nevig", "order by ARU.NEV,"},
                          {"b_ig", "B001", "e_ig", "e_nevig", "order by ARU.KOD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string code = c.code;
        const std::string order = c.order;
        test::whenModalShown<Tcikktorzsfm>([code, order](Tcikktorzsfm* master) {
            const db::SqlLines& sql = master->Articles().SQL();
            // The sort is the last line of the statement. Only its beginning is compared, because
            // the name order goes on with further fields after the comma.
            EXPECT_EQ(sql[sql.Count() - 1].substr(0, order.size()), order);
            EXPECT_EQ(master->TitleText, "Cikk kiválasztása");
            ASSERT_TRUE(master->Articles().Locate("KOD", code));
            master->Choose();
        });
        ui::runGuarded([&] { form.findChild<QPushButton*>(c.button)->click(); });
        EXPECT_EQ(ui::utf8(edit(form, c.filled)->text()), c.code);
        EXPECT_FALSE(edit(form, c.nameFilled)->text().isEmpty());
    }
}

TEST_F(ArulistafmTest, AnExtraColumnChosenInTheTableListMakesANewTable) {
    Tarulistafm& form = open();
    // Of the SZE articles the typed condition takes out A001, and 125 is inactive, which is not
    // ticked. That leaves A002.
    edit(form, "E_brindiwhere")->setText("KOD <> 'A001'");
    edit(form, "e_acsop")->setText("SZE,");
    run(form, "Kepernyore");
    const std::string plain = form.List().WorkTable();
    EXPECT_EQ(rows(form), std::vector<std::string>{"A002"});

    test::whenModalShown<Ttorzsbrindelfm>([](Ttorzsbrindelfm* list) {
        auto* sg = ui::findControl<QTableWidget>(list, "sg");
        // Looks for the row by its caption in the second column, so the test does not depend on
        // the order of the fields.
        for (int row = 0; row < sg->rowCount(); ++row)
            if (sg->item(row, 1) && sg->item(row, 1)->text() == ui::qs("Jelölés")) {
                // A click needs a place that is visible, so the row is scrolled into view before
                // its rectangle is taken. The click goes to the viewport, where a table widget
                // receives its mouse events.
                sg->scrollToItem(sg->item(row, 2));
                const QRect rect = sg->visualRect(sg->model()->index(row, 2));
                QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, rect.center());
            }
        ui::findControl<QPushButton>(list, "b_befejez")->click();
    });
    ui::runGuarded([&] { form.findChild<QPushButton*>("b_sokcikk")->click(); });
    // The chosen field comes back with its table name and a closing comma, the form in which
    // BuildWorkTable takes extra columns.
    EXPECT_EQ(form.ExtraFields, "ARU.JELOLES,");
    EXPECT_EQ(ui::utf8(form.findChild<QLabel*>("l_plus")->text()), "+ARU.JELOLES,");
    // The list's condition, empty here, takes the place of the typed one.
    EXPECT_EQ(ui::utf8(edit(form, "E_brindiwhere")->text()), "");
    run(form, "Kepernyore");
    // The additional column changes the structure of the table, so the old one cannot be filled
    // again and a new one is made.
    EXPECT_NE(form.List().WorkTable(), plain);
    // A001 is back because its excluding condition was replaced by the empty one. Neither article
    // has a marking, so the null shows as a dash.
    EXPECT_EQ(column("SELECT KOD || '/' || COALESCE(JELOLES, '-') FROM " + form.List().WorkTable()),
              (std::vector<std::string>{"A001/-", "A002/-"}));

    // Leaving the list without a choice drops the extra columns and keeps the condition.
    test::whenModalShown<Ttorzsbrindelfm>(
        [](Ttorzsbrindelfm* list) { ui::findControl<QPushButton>(list, "b_vissza")->click(); });
    // Leaving by b_vissza is a choice of no extra columns, so ExtraFields is emptied and does not
    // keep the earlier field.
    ui::runGuarded([&] { form.findChild<QPushButton*>("b_sokcikk")->click(); });
    EXPECT_EQ(form.ExtraFields, "");
    EXPECT_EQ(ui::utf8(form.findChild<QLabel*>("l_plus")->text()), "+ARU.JELOLES,");
}
