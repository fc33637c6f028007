/*
 * Exercises the letter rule that decides who may use a menu item, and the passes that record menu
 * items in MENUK and show, hide or disable them by the JOGOSULT letters stored there. The tests
 * put the current user's letters in the shared td.UserRights, apply the rights, then read the
 * state back from the menu actions and the table. The order matters: an action keeps its old state
 * until the rights are applied again. Later tests take the same rows through the rights editor,
 * the main form's menu and a change of user, where open windows have to close before the next
 * login.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/Password.h"
#include "core/menujog.h"
#include "core/ui/Passwordfm.h"
#include "core/ui/menujogfm.h"
#include "core/ui/menujogui.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "platform/db/errors.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

// One row of the rule table: the letters an item asks for, the letters a user holds, and whether
// that user may use the item.
struct RightCase {
    const char* item;
    const char* user;
    bool granted;
};

class HasRightTest : public ::testing::TestWithParam<RightCase> {};

// A form with a menu "almenu": two headings, the second with a separator and a submenu.
class MenuForm : public ui::Form {
  public:
    MenuForm() : Form("probafm") {
        // The form is the parent, so the menu bar and its menus are destroyed with it.
        almenu = new QMenuBar(this);
        almenu->setObjectName("almenu");
        QMenu* first = ui::addSubmenu(almenu, "Fajl", "&Fájl");
        // The tags follow the depth: 1 for a heading, 2 for what hangs under it, 3 for the entry
        // in the nested submenu. The SORREND values expected in MENUK are the same 1 and 2.
        ui::setTag(first->menuAction(), 1);
        ui::setTag(ui::addItem(first, "Nyomtat", "&Nyomtatás"), 2);
        QMenu* second = ui::addSubmenu(almenu, "Beallit", "&Beállítások");
        ui::setTag(second->menuAction(), 1);
        // The separator takes position 0 in this menu, which puts Tovabb at position 1. That is
        // why its expected SZINT is 711 and not 710.
        ui::addSeparator(second);
        QMenu* sub = ui::addSubmenu(second, "Tovabb", "T&ovább");
        ui::setTag(sub->menuAction(), 2);
        ui::setTag(ui::addItem(sub, "Mely", "Mély"), 3);
    }
    QMenuBar* almenu;
};

// Joins the database fixture to the small form, so one test can write MENUK rows, apply them and
// look at the resulting actions.
class MenuRightsTest : public test::TdFixture {
  protected:
    QAction* item(const char* name) { return ui::findControl<QAction>(&form, name); }
    // Declared before the form because members are initialised in this order, and Qt widgets need
    // the application object to exist first.
    ui::Application& app = test::uiApplication();
    MenuForm form;
};

}  // namespace

TEST_P(HasRightTest, LettersOfTheItemAgainstTheUsers) {
    const RightCase& c = GetParam();
    // The quotes around both strings make blank ones readable in a failure message, such as "AB"
    // against two spaces.
    EXPECT_EQ(HasRight(c.item, c.user), c.granted) << '"' << c.item << "\" / \"" << c.user << '"';
}

// The table fixes these rules. An item without letters, or with blanks alone, is open to everyone.
// Otherwise one shared letter is enough, so "AB" admits "CB" but not "C", and case counts. A user
// with W passes items asking for other letters, as "E" against "9W" shows, and a user with no
// letters passes "AB". An item marked X alone stays shut to W, to no letters and even to a user
// holding X, while "XY" still opens through its Y. Blanks around the letters are ignored, so " E "
// acts as "E".
INSTANTIATE_TEST_SUITE_P(Cases, HasRightTest,
                         ::testing::Values(RightCase{"X", "W", false}, RightCase{"x", "W", false},
                                           RightCase{"X", "", false}, RightCase{"X", "X", false},
                                           RightCase{"", "E", true}, RightCase{"", "", true},
                                           RightCase{"AB", "W", true}, RightCase{"AB", "A", true},
                                           RightCase{"AB", "CB", true}, RightCase{"AB", "C", false},
                                           RightCase{"AB", "", true}, RightCase{"AB", "  ", true},
                                           RightCase{"ab", "AB", false}, RightCase{"W", "E", false},
                                           RightCase{"E", "9W", true}, RightCase{"9", "9", true},
                                           RightCase{"XY", "Y", true}, RightCase{"E", "w", false},
                                           RightCase{"   ", "E", true}, RightCase{" ", "", true},
                                           RightCase{" E ", "E", true},
                                           RightCase{" X ", "W", false},
                                           RightCase{" E", "A", false}));

TEST_F(MenuRightsTest, NewItemsAreShownAndRecordedWithTheirPathAndLevel) {
    td.UserRights = "E";
    // The 7 becomes the first digit of each SZINT, followed by the item's position at each depth,
    // counted from 0. Fajl is 70, its first entry 700, Beallit 71 and Tovabb 711.
    ApplyMenuRights(td, "probafm", form.almenu, 7);
    // JOGOSULT goes through coalesce because joining a null would turn the whole line into null.
    // The expected order, 70, 700, 71, 711, is that of text, which keeps each heading directly
    // before its entries; numeric order would put 71 before 700.
    EXPECT_EQ(column("select MENUITEM || '|' || MEGNEVEZES || '|' || coalesce(JOGOSULT, '') || "
                     "'|' || SZINT || '|' || SORREND from MENUK where FORM = 'probafm' "
                     "order by SZINT"),
              (std::vector<std::string>{"Fajl|Fájl||70|1", "Nyomtat|Nyomtatás||700|2",
                                        "Beallit|Beállítások||71|1", "Tovabb|Tovább||711|2"}));
    // The new rows carry no letters, so the user with E may use all of them. Mely is enabled too,
    // although the third level gets no row.
    for (const char* name : {"Fajl", "Nyomtat", "Beallit", "Tovabb", "Mely"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    // Applying again finds the rows and adds none.
    ApplyMenuRights(td, "probafm", form.almenu, 7);
    // Four of the five items have rows; Mely, on the third level, is the one left out.
    EXPECT_EQ(column("select count(*) from MENUK where FORM = 'probafm'"),
              std::vector<std::string>{"4"});
}

TEST_F(MenuRightsTest, AnItemAnotherStationRecordedMeanwhileIsNoFailure) {
    // The other station's row lands between reading the rows and writing the new one.
    ddl("create trigger MENUK_MASIK for MENUK before insert as begin "
        "if (NEW.MENUITEM = 'Nyomtat' and NEW.MEGNEVEZES <> 'masik') then "
        "in autonomous transaction do "
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES) values (NEW.FORM, NEW.MENUITEM, 'masik'); "
        "end");
    td.UserRights = "E";
    ApplyMenuRights(td, "probafm", form.almenu);
    EXPECT_TRUE(item("Nyomtat")->isVisible());
    EXPECT_TRUE(item("Beallit")->isVisible());  // the items after it were still done
    // A single row with the other station's text shows that the late insert neither replaced it
    // nor added a second one.
    EXPECT_EQ(column("select MEGNEVEZES from MENUK where MENUITEM = 'Nyomtat'"),
              std::vector<std::string>{"masik"});
    // The collision must not reach the user as an error either.
    EXPECT_TRUE(reports.empty());
}

TEST_F(MenuRightsTest, TheRightsOfTheRowsHideTheItemsOfAFormsSubmenu) {
    exec("insert into MENUK (FORM, MENUITEM, JOGOSULT) values ('probafm', 'Nyomtat', 'A')");
    exec("insert into MENUK (FORM, MENUITEM, JOGOSULT) values ('probafm', 'Tovabb', 'X')");
    // This row has the name of an item in the tested form but belongs to another form. If rows
    // were matched by MENUITEM alone, its X would hide Fajl below.
    exec("insert into MENUK (FORM, MENUITEM, JOGOSULT) values ('masikfm', 'Fajl', 'X')");
    td.UserRights = "E";
    ApplyMenuRights(td, "probafm", form.almenu);
    EXPECT_TRUE(item("Fajl")->isVisible());
    EXPECT_FALSE(item("Nyomtat")->isEnabled());
    EXPECT_FALSE(item("Nyomtat")->isVisible());
    EXPECT_FALSE(item("Tovabb")->isVisible());
    EXPECT_TRUE(item("Beallit")->isVisible());
    EXPECT_TRUE(item("Mely")->isEnabled());  // third level keeps its state

    // Nothing is reset in between: the second pass has to bring back the item that the first one
    // hid.
    td.UserRights = "A";
    ApplyMenuRights(td, "probafm", form.almenu);
    EXPECT_TRUE(item("Nyomtat")->isVisible());
    EXPECT_FALSE(item("Tovabb")->isVisible());

    // W opens the item marked A, but the X on Tovabb holds against W as well.
    td.UserRights = "W";
    ApplyMenuRights(td, "probafm", form.almenu);
    EXPECT_TRUE(item("Nyomtat")->isEnabled());
    EXPECT_FALSE(item("Tovabb")->isEnabled());
}

TEST_F(MenuRightsTest, TheLoggedInUsersLettersDecide) {
    td.UserRights = "E";
    EXPECT_FALSE(HasRight(td, "A"));
    // One letter in common is enough; the A that this user lacks does no harm.
    EXPECT_TRUE(HasRight(td, "EA"));
    td.UserRights = "W";
    EXPECT_TRUE(HasRight(td, "A"));
    EXPECT_FALSE(HasRight(td, "x"));
}

TEST_F(MenuRightsTest, TheEditorListsTheUsersTheLettersGrant) {
    // The doubled quote is SQL escaping, so the stored letters are A, a quote and a percent sign.
    // They check that such characters are compared as plain letters.
    exec(
        "insert into SZ_JUZER (KOD, NEV, NEV2, JOGOK, AKTIV) values ('Q', 'IDEZO', 'B', "
        "'A''%', 'I')");
    // REGI holds E but has 'N' in AKTIV, and must therefore be missing from each list below, even
    // from the one for a blank right.
    exec("insert into SZ_JUZER (KOD, NEV, NEV2, JOGOK, AKTIV) values ('R', 'REGI', 'C', 'E', 'N')");
    using Names = std::vector<std::string>;
    EXPECT_EQ(usersGrantedBy(td, ""), (Names{"IDEZO", "ADMIN", "ELADO"}));
    EXPECT_EQ(usersGrantedBy(td, "   "), (Names{"IDEZO", "ADMIN", "ELADO"}));
    EXPECT_EQ(usersGrantedBy(td, " E "), (Names{"ADMIN", "ELADO"}));
    EXPECT_EQ(usersGrantedBy(td, "E"), (Names{"ADMIN", "ELADO"}));
    // ADMIN holds W and is listed here, although HasRight refuses X to a user with W. The list and
    // the rule differ on this point.
    EXPECT_EQ(usersGrantedBy(td, "X"), (Names{"ADMIN"}));
    EXPECT_EQ(usersGrantedBy(td, "'"), (Names{"IDEZO", "ADMIN"}));
    // Taken as a wildcard, the percent sign would bring in ELADO too.
    EXPECT_EQ(usersGrantedBy(td, "%"), (Names{"IDEZO", "ADMIN"}));
    EXPECT_EQ(usersGrantedBy(td, "e"), (Names{"ADMIN"}));
}

TEST(MenuRightsLines, DetailAndOrderChoices) {
    // The argument is the position chosen in the editor's list. Position 0 gives an empty line, so
    // no filter applies, and a position n keeps rows down to depth n.
    EXPECT_EQ(menukDetailLine(0), "");
    EXPECT_EQ(menukDetailLine(1), "Where SORREND <= 1");
    EXPECT_EQ(menukDetailLine(4), "Where SORREND <= 4");
    EXPECT_EQ(menukOrderLine(0), "order by SZINT, FORM");
    EXPECT_EQ(menukOrderLine(1), "order by MEGNEVEZES");
    EXPECT_EQ(menukOrderLine(2), "order by FORM,MENUITEM");
}

TEST_F(MenuRightsTest, TheEditorIsForAdministratorsAndShowsTheRecordedItems) {
    exec("delete from MENUK");  // the probe form's items only, not the demo's rows
    td.UserRights = "E";
    ApplyMenuRights(td, "probafm", form.almenu);
    Tmenujogfm editor{td};
    editor.showNonModal();
    EXPECT_FALSE(editor.isVisible());
    // The refusal is told to the user in exactly one message. The check is an ASSERT because the
    // rest of the test builds on this state.
    ASSERT_EQ(messages.size(), 1u);

    td.UserRights = "W";
    editor.showNonModal();
    ASSERT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.q_menuk.RecordCount(), 4);
    auto* detail = ui::findControl<QComboBox>(&editor, "cb_szint");
    // Position 1 stands for "SORREND <= 1", which leaves the two headings, Fajl and Beallit, of
    // the four rows.
    detail->setCurrentIndex(1);
    editor.cb_szintChange();
    EXPECT_EQ(editor.q_menuk.RecordCount(), 2);

    // A right entered in the editor is written to its row.
    editor.q_menuk.First();
    editor.q_menuk.Edit();
    editor.q_menuk.FieldByName("JOGOSULT").SetAsString("X");
    editor.q_menuk.Post();
    EXPECT_EQ(column("select MENUITEM from MENUK where JOGOSULT = 'X'"),
              std::vector<std::string>{"Fajl"});
    // Back on the row, the users list names the holders of "W" or "X".
    editor.q_menuk.Next();
    editor.q_menuk.First();
    EXPECT_EQ(editor.q_juzer.RecordCount(), 1);
    editor.close();
}

TEST_F(MenuRightsTest, AFeatureShowsAnItemItsRightHidesGreyedAndQuickButtonsFollowItems) {
    ui::Form mainForm("zeribmainfm");
    auto* mm = new QMenuBar(&mainForm);
    mm->setObjectName("mm");
    QMenu* special = ui::addSubmenu(mm, "Specialis", "&Speciális");
    ui::addItem(special, "telefonia", "Telefónia");
    ui::addItem(special, "tervezes", "Tervezés");
    ui::addItem(special, "Cikkek", "Cikkek");
    auto* quick = new QPushButton("Cikkek", &mainForm);
    quick->setObjectName("b_cikkek");
    // The FORM value has to equal the name given to mainForm above, since rows are matched per
    // form.
    exec("insert into MENUK (FORM, MENUITEM, JOGOSULT) values ('zeribmainfm', 'telefonia', 'A')");
    exec("insert into MENUK (FORM, MENUITEM, JOGOSULT) values ('zeribmainfm', 'Cikkek', 'A')");
    td.UserRights = "E";
    ApplyAllMenuRights(td, mainForm);
    QAction* telefonia = ui::findControl<QAction>(&mainForm, "telefonia");
    // Visible and enabled are checked apart: the missing A disables telefonia but does not hide
    // it, unlike the ordinary items in the earlier tests.
    EXPECT_TRUE(telefonia->isVisible());
    EXPECT_FALSE(telefonia->isEnabled());
    EXPECT_FALSE(ui::findControl<QAction>(&mainForm, "tervezes")->isVisible());
    // The button has no row of its own; it is disabled because the menu item Cikkek is refused to
    // E.
    EXPECT_FALSE(quick->isEnabled());

    td.UserRights = "A";
    ApplyAllMenuRights(td, mainForm);
    EXPECT_TRUE(telefonia->isEnabled());
    EXPECT_TRUE(quick->isEnabled());
}

// No rights are inserted here, so the outcome rests on the rows that the test database already
// holds for the real main menu.
TEST_F(MenuRightsTest, TheDemoSellerSeesNeitherControlTablesNorAdministration) {
    Tzeribmainfm mainForm{td};
    const char* const administration[] = {"Felhasznlkjelszavakjogosultsgok1",
                                          "Menpontokjogosultsgai1",
                                          "Vezrltblk1",
                                          "Foglaltsberagadtbizonylatokfelszabadtsa1",
                                          "Egykistakarts1",
                                          "veszrs1",
                                          "Programfrisstseazinternetrl1"};
    // Both passes run on the same form, so the second one also shows that items hidden for E come
    // back for W.
    for (const char* rights : {"E", "W"}) {
        td.UserRights = rights;
        ApplyAllMenuRights(td, mainForm);
        const bool administrator = std::string(rights) == "W";
        for (const char* name : administration)
            EXPECT_EQ(ui::findControl<QAction>(&mainForm, name)->isVisible(), administrator)
                << name << " / " << rights;
        EXPECT_TRUE(ui::findControl<QAction>(&mainForm, "Partnerek")->isVisible()) << rights;
        // The database upload shows where the database has its settings, usable only so.
        EXPECT_EQ(ui::findControl<QAction>(&mainForm, "gdbupload")->isEnabled(), administrator)
            << rights;
    }
}

namespace {

// A window that keeps its unsaved edits: its close is refused.
class KeepingForm : public ui::Form {
  public:
    KeepingForm() : Form("megtartofm") {}

  protected:
    // With None as the action, close() leaves the window open, which the caller can notice and
    // stop at.
    void FormClose(ui::CloseAction& action) override { action = ui::CloseAction::None; }
};

// The main form with the real login form and rights, ADMIN logged in.
class UserSwitchTest : public MenuRightsTest {
  protected:
    UserSwitchTest() {
        // The name is emptied first so that the session starts from nobody being logged in, then
        // ADMIN is opened through the same check a login uses.
        td.LoginUserName.clear();
        openSession(td, checkLogin(td, "ADMIN", "ADMIN").User);
        // The main form calls the login and the rights pass through these two hooks. They capture
        // this, so they may run only while the fixture and its forms live.
        mainForm.Steps.ShowLogin = [this] { return passwordForm.ShowLogin(false); };
        mainForm.Steps.ApplyAllMenuRights = [this] { ApplyAllMenuRights(td, mainForm); };
    }
    // Has to be called before the step that shows the login form, because a modal form blocks
    // until something answers it. The name is typed as the password too, which fits the test
    // accounts. The pointer is kept until the form shows, so it must stay valid until then; the
    // callers pass literals.
    void logInAs(const char* name) {
        test::whenModalShown<TPasswordFM>([name](TPasswordFM* form) {
            ui::findControl<QLineEdit>(form, "E_NEV")->setText(name);
            ui::findControl<QLineEdit>(form, "E_JELSZO")->setText(name);
            ui::findControl<QPushButton>(form, "OKBtn")->click();
        });
    }
    std::vector<std::string> yearEndRight() {
        return column("select JOGOSULT from MENUK where MENUITEM = 'veszrs1'");
    }

    Tzeribmainfm mainForm{td};
    TPasswordFM passwordForm{td};
};

}  // namespace

TEST_F(UserSwitchTest, TheNextUserFindsNoneOfThePreviousUsersWindows) {
    Tmenujogfm editor{td};
    editor.showNonModal();
    ASSERT_TRUE(editor.isVisible());
    // ADMIN began to empty the right of the year-end closing and did not store it.
    ASSERT_TRUE(editor.q_menuk.Locate("MENUITEM", std::string("veszrs1")));
    editor.q_menuk.Edit();
    // An empty right would open the year-end closing to everyone, so storing this edit by accident
    // while the windows close would be the worst outcome.
    editor.q_menuk.FieldByName("JOGOSULT").SetAsString("");

    logInAs("ELADO");
    mainForm.KijelentkezesClick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(td.LoginUserName, "ELADO");
    EXPECT_EQ(td.UserRights, "E");
    // The stored 9 is unchanged: the pending edit was dropped, not posted, when the editor closed.
    EXPECT_EQ(yearEndRight(), std::vector<std::string>{"9"});

    // Reached by ELADO anyway, the editor's store is refused where it writes.
    messages.clear();
    // The query is opened directly, past the editor's own check on showing, so that the check made
    // at the write itself is what gets tested.
    editor.q_menuk.Open();
    ASSERT_TRUE(editor.q_menuk.Locate("MENUITEM", std::string("veszrs1")));
    editor.q_menuk.Edit();
    editor.q_menuk.FieldByName("JOGOSULT").SetAsString("");
    EXPECT_THROW(editor.q_menuk.Post(), SilentAbort);
    // The refused Post leaves the row in edit mode. Cancel drops the edit, so that Delete is tried
    // on an untouched row.
    editor.q_menuk.Cancel();
    EXPECT_THROW(editor.q_menuk.Delete(), SilentAbort);
    // One message for Post and one for Delete; SilentAbort itself adds no further text.
    EXPECT_EQ(messages, (std::vector<std::string>{kMenuRightsAdministratorOnly,
                                                  kMenuRightsAdministratorOnly}));
    editor.q_menuk.Close();
    EXPECT_EQ(yearEndRight(), std::vector<std::string>{"9"});
    // Nor does it open for him.
    editor.showNonModal();
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(UserSwitchTest, AWindowThatKeepsItsEditsKeepsTheSession) {
    KeepingForm keeping;
    keeping.create();
    keeping.showNonModal();
    mainForm.KijelentkezesClick();  // no login form shows: nothing answers it
    EXPECT_TRUE(keeping.isVisible());
    EXPECT_EQ(td.LoginUserName, "ADMIN");
    EXPECT_EQ(td.UserRights, "W");
    // The form refuses close(), so it is hidden directly to take it off the screen.
    keeping.hide();
}
