// The query builder form offscreen, opened from its main-menu item on the demo definitions:
// the group tabs, marking fields in the grid, the condition dialog with its value picker, and
// the free-SQL tab and the picked values kept for the users with the rights.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "querybuilder/brindel5.h"
#include "querybuilder/ui/brindel5fm.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using querybuilder::Tbrindel5fm;

// Shared by all the form tests. open() must run before the other helpers, since they look up their
// controls in form_.
class Brindel5FormTest : public TdFixture {
  protected:
    // The application object comes first because Qt widgets cannot exist without one. Forms left
    // in the registry are cleared so that each test gets a new builder, and the class is
    // registered under its name so that the menu can open it.
    Brindel5FormTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tbrindel5fm>("Tbrindel5fm");
        td.LoginUserCode = "ADM";
    }
    // The forms were created on td, which belongs to the base class. They are hidden and destroyed
    // here because the base destructor, which ends td, runs after this one.
    ~Brindel5FormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Goes through the main menu's item instead of constructing the form, so the link from menu
    // item to class name is tested each time. The form is then fetched from the registry by that
    // same class name.
    Tbrindel5fm& open() {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("Sajtsszelltslista1");
        auto* form = dynamic_cast<Tbrindel5fm*>(core::ExistingFormOfClass("Tbrindel5fm"));
        EXPECT_NE(form, nullptr);
        EXPECT_TRUE(form && form->isVisible());
        showActive(form);
        form_ = form;
        return *form;
    }
    template <class T>
    T* control(const char* name) {
        // The lookup is by object name within the open form, and a control that is not found is
        // reported under that name.
        T* found = ui::findControl<T>(form_, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTableWidget* grid() { return control<QTableWidget>("SG"); }
    // Searches the rows now in the grid, so the answer holds for the current tab only. An alias
    // that is not shown fails the test and gives -1.
    int rowOf(const std::string& alias) {
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (ui::utf8(grid()->item(r, Tbrindel5fm::AliasCol)->text()) == alias) return r;
        ADD_FAILURE() << alias;
        return -1;
    }
    // The cell is scrolled into view first because visualItemRect gives viewport coordinates, and
    // a click outside the visible part would not reach the cell. The event goes to the viewport,
    // which is the widget that receives a table's mouse input.
    void clickCell(int row, int column) {
        QTableWidget* sg = grid();
        sg->scrollToItem(sg->item(row, column));
        QTest::mouseClick(sg->viewport(), Qt::LeftButton, {},
                          sg->visualItemRect(sg->item(row, column)).center());
    }
    std::string cellText(const std::string& alias, int column) {
        return ui::utf8(grid()->item(rowOf(alias), column)->text());
    }
    void click(const char* button) { control<QPushButton>(button)->click(); }
    // The condition dialog on a field: operator line and values, then OK.
    void condition(const std::string& alias, int operatorLine, const char* value,
                   const char* value2 = "") {
        // The dialog works on the grid's current row. The name column is chosen because moving
        // there sets no mark.
        grid()->setCurrentCell(rowOf(alias), Tbrindel5fm::NameCol);
        click("b_where");
        // The operator is chosen before the values, as a user would do it, since this choice
        // decides whether the second box is shown. Both boxes are then written, so no text from an
        // earlier condition remains in them.
        control<QListWidget>("lb_muv")->setCurrentRow(operatorLine);
        control<QLineEdit>("e_szuro")->setText(ui::qs(value));
        control<QLineEdit>("e_ig")->setText(ui::qs(value2));
        click("b_okfelt");
    }
    // Reads the form's own field data, not the grid, so a test can tell a stored value from one
    // that is merely displayed. For an unknown alias the index is -1, and at() throws instead of
    // reading outside the list.
    const querybuilder::FieldEntry& entry(const std::string& alias) {
        return form_->fields().at(querybuilder::brindidefsor(form_->fields(), alias));
    }

    Tbrindel5fm* form_ = nullptr;
};

TEST_F(Brindel5FormTest, MenuOpensTheBuilderOnTheDemoDefinitions) {
    Tbrindel5fm& form = open();
    EXPECT_EQ(form.caption(), "Brindel 5.0");
    EXPECT_EQ(grid()->rowCount(), 12);
    EXPECT_EQ(cellText("UGYKOD", Tbrindel5fm::NameCol), "Ügyfél kódja");
    auto* tabs = control<QTabWidget>("pc_brindi");
    // A fatal check, as the page at index 3 is used below. The four tabs are groups 0 to 3.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(ui::utf8(tabs->tabText(2)), "Bizonylatok");
    EXPECT_EQ(ui::utf8(tabs->widget(3)->objectName()), "ts_3");
    // isHidden() tells whether the box itself was hidden, whatever the state of its parents. The
    // demo database lacks the optional tables, so both boxes are off.
    EXPECT_TRUE(control<QCheckBox>("CB_BERIDO")->isHidden());
    EXPECT_TRUE(control<QCheckBox>("cb_kilepettek")->isHidden());
    // Changing the tab refills the grid with that group's fields, and going back to the first tab
    // brings all twelve again.
    tabs->setCurrentIndex(3);
    EXPECT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(cellText("ARUNEV", Tbrindel5fm::NameCol), "Cikk neve");
    tabs->setCurrentIndex(0);
    EXPECT_EQ(grid()->rowCount(), 12);
}

TEST_F(Brindel5FormTest, ClicksNumberTheOutputsAndCloseThemUp) {
    open();
    // Three clicks give A, B and C in this order. The row is looked up by alias each time, so the
    // test does not depend on the grid's sequence.
    for (const char* alias : {"UGYKOD", "UGYNEV", "BIZSZAM"})
        clickCell(rowOf(alias), Tbrindel5fm::OutputCol);
    EXPECT_EQ(cellText("BIZSZAM", Tbrindel5fm::OutputCol), "C");
    // Clearing B moves C down to B. Both the cell and the entry are checked, because a redraw
    // without the stored change, or the reverse, would show up in only one of them.
    clickCell(rowOf("UGYNEV"), Tbrindel5fm::OutputCol);
    EXPECT_EQ(cellText("UGYNEV", Tbrindel5fm::OutputCol), "");
    EXPECT_EQ(cellText("BIZSZAM", Tbrindel5fm::OutputCol), "B");
    EXPECT_EQ(entry("BIZSZAM").kell, "B");
    clickCell(rowOf("ARUNEV"), Tbrindel5fm::OutputCol);
    EXPECT_EQ(cellText("ARUNEV", Tbrindel5fm::OutputCol), "C");
    // Sorting and grouping are numbered apart from the outputs: three outputs are already marked,
    // yet both columns begin at 1.
    clickCell(rowOf("MENNY"), Tbrindel5fm::SortCol);
    clickCell(rowOf("UGYKOD"), Tbrindel5fm::GroupCol);
    EXPECT_EQ(entry("MENNY").orderBy, "1");
    EXPECT_EQ(entry("UGYKOD").groupBy, "1");

    click("b_new");
    for (const querybuilder::FieldEntry& e : form_->fields())
        EXPECT_TRUE(e.kell.empty() && e.orderBy.empty() && e.groupBy.empty()) << e.alias;
    EXPECT_EQ(cellText("BIZSZAM", Tbrindel5fm::OutputCol), "");
    // After b_new the first click must give A again, which shows that the counters were reset
    // along with the marks. With old counters it would have continued the former numbering.
    clickCell(rowOf("BIZSZAM"), Tbrindel5fm::OutputCol);
    EXPECT_EQ(cellText("BIZSZAM", Tbrindel5fm::OutputCol), "A");
}

// Where leavers can be asked for, marking a field of the second group limits the person's
// date to today and says so, once.
TEST_F(Brindel5FormTest, MarkingAWageFieldLimitsThePersonDateToToday) {
    // The table and the date field are added before open(), so that the form finds both when it
    // reads the definitions.
    ddl("CREATE TABLE ORAATM (ID INTEGER)");
    exec(
        "INSERT INTO BRINDELUJ (SORREND, MEGNEVEZES, TABLA, ALIAS, TIPUS, FULSORSZAM) "
        "VALUES ('200', 'Állapot napja', 'F', 'SZEMDATUM', 'C10', 2)");
    open();
    EXPECT_FALSE(control<QCheckBox>("cb_kilepettek")->isHidden());
    EXPECT_TRUE(control<QCheckBox>("CB_BERIDO")->isHidden());
    // A field outside the second group leaves the date alone and brings no message.
    clickCell(rowOf("UGYKOD"), Tbrindel5fm::OutputCol);
    EXPECT_TRUE(messages.empty());
    clickCell(rowOf("BIZSZAM"), Tbrindel5fm::OutputCol);
    EXPECT_EQ(cellText("SZEMDATUM", Tbrindel5fm::ConditionCol), " = '%ma%'");
    EXPECT_EQ(messages, std::vector<std::string>{querybuilder::kBrindelPersonDateMessage});
    // The date already has its condition from the click before, so a further mark changes nothing
    // and the number of messages stays at 1.
    clickCell(rowOf("MENNY"), Tbrindel5fm::SortCol);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Brindel5FormTest, ConditionDialogStoresRefusesAndNegates) {
    open();
    // A second condition on the same field is joined to the first with "vagy". The apostrophe in
    // the value is kept as typed, not doubled, in the stored text.
    condition("UGYNEV", 0, "O'Neil");
    condition("UGYNEV", 0, "Kis es Nagy");
    EXPECT_EQ(cellText("UGYNEV", Tbrindel5fm::ConditionCol), " = 'O'Neil' vagy  = 'Kis es Nagy'");
    EXPECT_TRUE(control<QFrame>("p_where")->isHidden());

    condition("MENNY", 6, "5");
    EXPECT_EQ(entry("MENNY").feltetel, "");
    EXPECT_EQ(messages.back(), "Szám típusú adathoz ez a feltétel nem kérhetö.");

    // The type field allows "=" only: the operator list moves there, and a second condition
    // replaces the first.
    condition("BIZTIPUS", 1, "EBK");
    EXPECT_EQ(entry("BIZTIPUS").feltetel, " = 'EBK'");
    condition("BIZTIPUS", 0, "SZA");
    EXPECT_EQ(cellText("BIZTIPUS", Tbrindel5fm::ConditionCol), " = 'SZA'");

    condition("BIZKELT", 9, "%zarthoeleje%", "%zarthovege%");
    EXPECT_EQ(entry("BIZKELT").feltetel, " between '%zarthoeleje%' and '%zarthovege%'");

    grid()->setCurrentCell(rowOf("UGYNEV"), Tbrindel5fm::NameCol);
    // The button works as a switch. The first press puts "NEM " in front, and the second removes
    // it together with the blank that followed, so " = 'O'Neil'" comes back as "= 'O'Neil'".
    click("b_negal");
    EXPECT_EQ(entry("UGYNEV").feltetel, "NEM  = 'O'Neil' vagy  = 'Kis es Nagy'");
    click("b_negal");
    EXPECT_EQ(entry("UGYNEV").feltetel, "= 'O'Neil' vagy  = 'Kis es Nagy'");
    // Clears the condition of the current row, still UGYNEV here. The next button empties the
    // conditions of all fields.
    click("b_wheretorol");
    EXPECT_EQ(cellText("UGYNEV", Tbrindel5fm::ConditionCol), "");
    click("b_wheremindtorol");
    for (const querybuilder::FieldEntry& e : form_->fields()) EXPECT_EQ(e.feltetel, "") << e.alias;

    // A condition typed into the grid reaches the field.
    grid()->item(rowOf("UGYVAROS"), Tbrindel5fm::ConditionCol)->setText("üres");
    EXPECT_EQ(entry("UGYVAROS").feltetel, "üres");
}

TEST_F(Brindel5FormTest, RangeShowsTheSecondValueBox) {
    open();
    grid()->setCurrentCell(rowOf("BIZKELT"), Tbrindel5fm::NameCol);
    click("b_where");
    EXPECT_TRUE(control<QLineEdit>("e_ig")->isHidden());
    control<QListWidget>("lb_muv")->setCurrentRow(9);
    EXPECT_FALSE(control<QLineEdit>("e_ig")->isHidden());
    EXPECT_FALSE(control<QLabel>("l_ig")->isHidden());
    control<QListWidget>("lb_muv")->setCurrentRow(0);
    EXPECT_TRUE(control<QLineEdit>("e_ig")->isHidden());
    // Cancelling closes the panel and leaves the field without a condition, although operators had
    // been chosen.
    click("b_megsem");
    EXPECT_TRUE(control<QFrame>("p_where")->isHidden());
    EXPECT_EQ(entry("BIZKELT").feltetel, "");
}

TEST_F(Brindel5FormTest, EnterInTheValueBoxesStoresTheCondition) {
    open();
    struct Case {
        const char* alias;
        int operatorLine;
        const char* expected;
    };
    for (const Case& c : {Case{"UGYVAROS", 8, " like 'Buda%'"},
                          Case{"BIZKELT", 9, " between 'Buda' and '2026.12.31'"}}) {
        grid()->setCurrentCell(rowOf(c.alias), Tbrindel5fm::NameCol);
        click("b_where");
        control<QListWidget>("lb_muv")->setCurrentRow(c.operatorLine);
        auto* from = control<QLineEdit>("e_szuro");
        auto* to = control<QLineEdit>("e_ig");
        from->setFocus();
        from->setText("Buda");
        // Enter in the first box stores the condition when that box is the only one. In a range it
        // moves the focus to the second box, and nothing is stored until Enter is pressed there.
        QTest::keyClick(from, Qt::Key_Return);
        if (!to->isHidden()) {
            EXPECT_TRUE(to->hasFocus()) << c.alias;
            EXPECT_EQ(entry(c.alias).feltetel, "") << c.alias;
            to->setText("2026.12.31");
            QTest::keyClick(to, Qt::Key_Return);
        }
        EXPECT_EQ(entry(c.alias).feltetel, c.expected) << c.alias;
        EXPECT_TRUE(control<QFrame>("p_where")->isHidden()) << c.alias;
    }
}

TEST_F(Brindel5FormTest, ValuePickerFillsTheValueBox) {
    // The doubled apostrophe is SQL quoting, and the stored name has a single one. It checks that
    // the picker copes with an apostrophe both in the typed beginning and in the value found.
    exec("INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV) VALUES ('V000009', 'O''Neil Bt.', 'I', 'I')");
    open();
    grid()->setCurrentCell(rowOf("UGYNEV"), Tbrindel5fm::NameCol);
    click("b_where");
    control<QListWidget>("lb_muv")->setCurrentRow(0);
    // The text in the box narrows the picker to values that begin this way, which leaves one of
    // the customers.
    control<QLineEdit>("e_szuro")->setText("O'N");
    click("b_values1");
    auto* list = control<QListWidget>("lb_valaszt");
    ASSERT_FALSE(list->isHidden());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(ui::utf8(list->item(0)->text()), "O'Neil Bt.");
    // No row is clicked in the list: with its single value offered, OK takes that value in place
    // of the typed beginning.
    click("b_okfelt");
    EXPECT_EQ(entry("UGYNEV").feltetel, " = 'O'Neil Bt.'");
}

TEST_F(Brindel5FormTest, ValuePickerRefusesATableTheUserMayNotView) {
    // The table now asks for K and the user holds E. With no letter in common, the picker must
    // refuse to read values from it.
    exec("UPDATE TABLAK SET NEZHETI_JOG = 'K' WHERE TABLANEV = 'UGYFEL'");
    td.UserRights = "E";
    open();
    grid()->setCurrentCell(rowOf("UGYNEV"), Tbrindel5fm::NameCol);
    click("b_where");
    click("b_values1");
    EXPECT_EQ(messages.back(), querybuilder::kBrindelNoRightMessage);
    EXPECT_TRUE(control<QListWidget>("lb_valaszt")->isHidden());
    // After the refusal the operator list stays in place, so the user can still type a value by
    // hand.
    EXPECT_FALSE(control<QListWidget>("lb_muv")->isHidden());
}

TEST_F(Brindel5FormTest, FreeSqlOnlyForTheHoldersOfEveryRight) {
    struct Case {
        const char* rights;
        bool advanced;
    };
    // The same checks run for both users, so the free-SQL tab and the b_kesz button must follow
    // the rights each time the form is opened, not just the first time.
    for (const Case& c : {Case{"E", false}, Case{"W", true}}) {
        td.UserRights = c.rights;
        open();
        auto* pages = control<QTabWidget>("pc_fo");
        EXPECT_EQ(pages->isTabVisible(1), c.advanced) << c.rights;
        EXPECT_EQ(!control<QPushButton>("b_kesz")->isHidden(), c.advanced) << c.rights;
        // The shortcut must respect the rights as well: F11 leads to the second page for W, while
        // for E it stays on the first.
        QTest::keyClick(control<QLineEdit>("e_cim"), Qt::Key_F11);
        EXPECT_EQ(pages->currentIndex(), c.advanced ? 1 : 0) << c.rights;
        EXPECT_EQ(control<QPlainTextEdit>("m_sql")->isVisible(), c.advanced) << c.rights;
        // Hidden so that the next round opens the form again through the menu, under the new
        // rights.
        form_->hide();
    }
}

TEST_F(Brindel5FormTest, WithoutDefinitionsOnlyTheAdvancedTabServes) {
    // Dropping this one table is enough for the form to count as without definitions. It still
    // opens, with the grid hidden and empty and cb_marad ticked.
    ddl("DROP TABLE TJOINS");
    open();
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_TRUE(control<QCheckBox>("cb_marad")->isChecked());
    QTest::keyClick(control<QLineEdit>("e_cim"), Qt::Key_F11);
    auto* sql = control<QPlainTextEdit>("m_sql");
    EXPECT_TRUE(sql->isVisible());
    sql->setPlainText("select * from UGYFEL");
    // The button must leave the typed statement as it is, even when there are no definitions to
    // work with.
    click("b_dbvalt");
    EXPECT_EQ(ui::utf8(sql->toPlainText()), "select * from UGYFEL");
}

TEST_F(Brindel5FormTest, DatabaseListNamesConnectionsWithoutTheirPasswords) {
    exec(
        "INSERT INTO DBASES (DBSERVER, DBUSER, DBPW) VALUES ('szerver:/adat/ber.fdb', 'BER', "
        "'titok')");
    open();
    // The program's own database password is in no box either.
    EXPECT_EQ(ui::utf8(control<QLineEdit>("e_pw")->text()), "");
    QTest::keyClick(control<QLineEdit>("e_cim"), Qt::Key_F11);
    auto* list = control<QComboBox>("cd_dbases");
    // The program's own database comes first and the stored row second, hence index 1 below.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(ui::utf8(list->itemText(1)), "szerver:/adat/ber.fdb,BER");
    list->setCurrentIndex(1);
    // QComboBox sends activated() when a user picks an item, not when the index is set from code,
    // so the signal is sent by hand.
    emit list->activated(1);
    EXPECT_EQ(ui::utf8(control<QLineEdit>("e_sv")->text()), "szerver:/adat/ber.fdb");
    EXPECT_EQ(ui::utf8(control<QLineEdit>("e_us")->text()), "BER");
    // The label names the chosen connection by server and user. The password box stays empty
    // although the row has a stored password, so the user can see which connection is meant
    // without seeing its secret.
    EXPECT_EQ(ui::utf8(control<QLabel>("l_pw")->text()), "(szerver:/adat/ber.fdb,BER)");
    EXPECT_EQ(ui::utf8(control<QLineEdit>("e_pw")->text()), "");
}

}  // namespace
}  // namespace zerib::test
