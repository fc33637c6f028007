/*
 * Drives the main window by triggering menu items and clicking buttons, then looks at the forms
 * that result. A trigger finds or makes a form by class name, fills its mode fields by name and
 * usually shows it; the tests read those fields through mode() and the form through existing(). A
 * class without a registered form gets a PlaceholderForm that keeps the fields it was given. The
 * form registry is shared by the tests, so the fixture empties it before and after each one.
 * Rights and features come from td and the tables MENUK and TABLAK, which the tests change before
 * they click or apply the rights.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "core/altproccodes.h"
#include "core/menujog.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/ui/menujogfm.h"
#include "core/ui/menujogui.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/menus.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

// An invoice list as the menu sees it: two mode fields and a menu of its own.
class InvoiceList : public ui::Form, public ModeFields {
  public:
    explicit InvoiceList(Td&) : ui::Form("vszamlafm") {
        // Counts constructions, so a test can tell a reused form from a new one.
        ++made;
        // The menu writes by field name through these addresses, so the strings must live as long
        // as the form does.
        bindMode("DocTypeCode", &DocTypeCode);
        bindMode("ControlModule", &ControlModule);
        auto* almenu = new QMenuBar(this);
        almenu->setObjectName("almenu");
        setMenuBar(almenu);
        QMenu* heading = ui::addSubmenu(almenu, "Szamla", "&Számla");
        ui::setTag(heading->menuAction(), 1);
        // The object name Stornoz is what a MENUK row of form vszamlafm refers to.
        ui::setTag(ui::addItem(heading, "Stornoz", "Stornó"), 2);
    }
    std::string DocTypeCode;
    std::string ControlModule;
    static inline int made = 0;
};

class MainFormMenuTest : public test::TdFixture {
  protected:
    MainFormMenuTest() {
        // Forms left by an earlier test would be found and reused, with their old mode values, so
        // they go first.
        ui::forms().clear();
        InvoiceList::made = 0;
        RegisterFormClass<InvoiceList>("Tvszamlafm");
        RegisterFormClass<Tmenujogfm>("Tmenujogfm");
        // E is an ordinary user; tests that need an administrator switch to W.
        td.UserRights = "E";
    }
    ~MainFormMenuTest() override {
        // The forms are hidden while the registry still lists them; after clear() they could no
        // longer be reached.
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    QAction* item(const char* name) { return ui::findControl<QAction>(&mainForm, name); }
    QWidget* mm() { return ui::findControl<QWidget>(&mainForm, "mm"); }
    QPushButton* button(const char* name) { return ui::findControl<QPushButton>(&mainForm, name); }
    ui::Form* existing(const char* className) { return ExistingFormOfClass(className); }
    // The text mode field of a form made from the menu.
    std::string mode(const char* className, const char* field) {
        // dynamic_cast of a null pointer is null, so a form never made and a form without mode
        // fields both give "<no form>".
        auto* fields = dynamic_cast<ModeFields*>(existing(className));
        if (!fields) return "<no form>";
        const auto value = fields->ModeField(field);
        // "<unset>" keeps a field nobody set apart from one set to an empty text, which several
        // tests expect.
        if (!value) return "<unset>";
        if (const auto* text = std::get_if<std::string>(&*value)) return *text;
        // Every value that is not a text is taken as a bool; std::get throws if it is neither.
        return std::get<bool>(*value) ? "on" : "off";
    }

    ui::Application& app = test::uiApplication();
    // Declared after app, since Qt needs its application object before the first widget is made.
    Tzeribmainfm mainForm{td};
};

}  // namespace

TEST_F(MainFormMenuTest, OneInvoiceListServesEveryInvoiceKindWithTheClickedCaption) {
    // The user's rights are E and this item asks for X, so applying the list's rights must hide
    // Stornoz.
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) "
        "values ('vszamlafm', 'Stornoz', 'Stornó', 'X', '000', 2)");
    item("kiskerszamla")->trigger();
    auto* list = dynamic_cast<InvoiceList*>(existing("Tvszamlafm"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->DocTypeCode, "EBK");
    EXPECT_EQ(list->ControlModule, "VKISKER");
    // The caption is copied from the menu item as it is, including the blank at its end.
    EXPECT_EQ(list->caption(), "Kisker számla ");
    EXPECT_TRUE(list->isVisible());
    // The rights of the list's own menu were applied under its rights name.
    EXPECT_FALSE(ui::findControl<QAction>(list, "Stornoz")->isVisible());

    item("nagykerszamla")->trigger();
    // The same object now serves the second item, so the pointer in list stays good and shows the
    // new type.
    EXPECT_EQ(InvoiceList::made, 1);
    EXPECT_EQ(list->DocTypeCode, "EBN");
    EXPECT_EQ(list->caption(), "Számla készítése");

    // "Technikai számla" switches the type but keeps the caption the form had.
    item("Technikaiszamla")->trigger();
    EXPECT_EQ(list->DocTypeCode, "EBT");
    EXPECT_EQ(list->caption(), "Számla készítése");
}

TEST_F(MainFormMenuTest, QuickButtonsOpenAsTheirMenuItems) {
    button("b_nagykerszamlak")->click();
    ASSERT_NE(existing("Tvszamlafm"), nullptr);
    EXPECT_EQ(existing("Tvszamlafm")->caption(), "Számla készítése");
    // A button that stands for a menu item must hand over the item's mode fields as well as its
    // caption.
    EXPECT_EQ(mode("Tvszamlafm", "DocTypeCode"), "EBN");

    // Bound straight to the handler: the button is the clicked item.
    button("b_vevoszlev")->click();
    EXPECT_EQ(existing("Tvszallevfm")->caption(), "Vevő szállítólevelek");
    EXPECT_EQ(mode("Tvszallevfm", "DocTypeCode"), "EBS");
    EXPECT_EQ(mode("Tvszallevfm", "ReturnDocTypeCode"), "VBS");
}

TEST_F(MainFormMenuTest, NewDocumentButtonsStartADocumentWithoutAList) {
    struct Started {
        std::string type, base, module;
    };
    std::vector<Started> started;
    // The service is replaced by a recorder, so the clicks are observed without any document being
    // started.
    mainForm.Services.StartDocumentEntry =
        [&started](const std::string& type, const std::string& base, const std::string& module) {
            started.push_back({type, base, module});
        };
    for (const char* name : {"b_ujnagykerszamla", "b_ujkiskerszamla", "b_ujnyugta", "b_foglalas"})
        button(name)->click();
    ASSERT_EQ(started.size(), 4u);
    // type and base differ in the receipt alone: an EBY is started on the base EBK, while the
    // others use the same code twice.
    const Started expected[] = {{"EBN", "EBN", "VNAGYKER"},
                                {"EBK", "EBK", "VKISKER"},
                                {"EBY", "EBK", "VNYUGTA"},
                                {"EBF", "EBF", "VRENDELES"}};
    // Started has no comparison of its own, so the fields are compared one by one.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(started[i].type, expected[i].type);
        EXPECT_EQ(started[i].base, expected[i].base);
        EXPECT_EQ(started[i].module, expected[i].module);
    }
    EXPECT_EQ(existing("Tvszamlafm"), nullptr);
}

TEST_F(MainFormMenuTest, TheReturnListIsToldWhetherItsTypeChanged) {
    // Reads the field right after the click, before another item can change it.
    const auto open = [this](const char* name) {
        item(name)->trigger();
        return mode("Tvvisszarufm", "NeedsRequery");
    };
    EXPECT_EQ(open("Szallitonakvisszaru"), "on");  // first opening: the type was empty
    EXPECT_EQ(open("Szallitonakvisszaru"), "off");
    // The type goes from empty to SBS (on), SBS again (off), SBS to SBK (on), SBK again (on by its
    // fixed flag) and back to SBS (on).
    EXPECT_EQ(open("Szallitonakvisszaruszamlarol"), "on");
    EXPECT_EQ(open("Szallitonakvisszaruszamlarol"), "on");  // always on
    EXPECT_EQ(open("Szallitonakvisszaru"), "on");
    EXPECT_EQ(mode("Tvvisszarufm", "DocTypeCode"), "SBS");

    item("Vevovisszaru")->trigger();
    // The two codes differ for this item, so one must not be filled from the other.
    EXPECT_EQ(mode("Tvvisszarufm", "DocTypeCode"), "VBN");
    EXPECT_EQ(mode("Tvvisszarufm", "InvoiceReturnDocTypeCode"), "VBV");
}

TEST_F(MainFormMenuTest, ReceiptListsOpenWithoutCounterTypeOrEntryDefinition) {
    // The transfer item goes first and fills the shared form. The second item must then write
    // empty values over what is there, not merely leave fields out.
    item("raktarkozi")->trigger();
    item("Raktarkoziatvetel")->trigger();
    EXPECT_EQ(mode("Trkozifm", "DocTypeCode"), "MR+");
    // An empty text, not "<unset>": the item sets the field explicitly.
    EXPECT_EQ(mode("Trkozifm", "CounterDocTypeCode"), "");
    EXPECT_EQ(mode("Trkozifm", "ControlModule"), "");
    EXPECT_EQ(mode("Trkozifm", "ShowProductColumn"), "off");
    // A form whose unit is still missing stands in under its name and lists what it got.
    auto* stand = dynamic_cast<PlaceholderForm*>(existing("Trkozifm"));
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->objectName(), QStringLiteral("rkozifm"));
    // The names keep the order in which they were given, and each stands once although two items
    // were triggered.
    EXPECT_EQ(stand->ModeFieldNames(),
              (std::vector<std::string>{"DocTypeCode", "CounterDocTypeCode", "ControlModule",
                                        "ShowProductColumn"}));
}

TEST_F(MainFormMenuTest, TheDocumentSummaryGetsItsFilterAndTheItemCaptionAsTitle) {
    answers = {};
    item("Idoszakibeszerzes")->trigger();
    EXPECT_EQ(mode("Tbizossz2fm", "DocTypeCode"), "BBK");
    EXPECT_EQ(mode("Tbizossz2fm", "DocTypeFilter"),
              "WHERE SZALLITOI='I' AND (RKESZLET<>0 OR KKESZLET<>0)");
    // The title is taken from the clicked item's caption when the item is triggered.
    EXPECT_EQ(mode("Tbizossz2fm", "TitleText"), "Időszaki beszerzés");
    EXPECT_EQ(mode("Tbizossz2fm", "CustomerCode"), "");
    // Its own caption stays.
    EXPECT_EQ(existing("Tbizossz2fm")->caption(), "bizossz2fm");
}

TEST_F(MainFormMenuTest, ArticlesDoNothingForAUserWhoMayNotSeeThem) {
    // Seeing and writing ARU both ask for Q, which the user's E does not cover.
    exec("update TABLAK set NEZHETI_JOG = 'Q', IRHATJA_JOG = 'Q' where TABLANEV = 'ARU'");
    item("Cikkek")->trigger();
    button("b_cikkek")->click();
    EXPECT_EQ(existing("Tcikktorzsfm"), nullptr);
    // One message for the item and one for the button, so both ways in check the right.
    EXPECT_EQ(messages.size(), 2u);

    // Only the user's rights change, not the table; the next click must look at them afresh.
    td.UserRights = "Q";
    button("b_cikkek")->click();
    EXPECT_EQ(mode("Tcikktorzsfm", "BrowseTable"), "ARU");
    EXPECT_EQ(mode("Tcikktorzsfm", "CachedUpdates"), "on");
    EXPECT_EQ(mode("Tcikktorzsfm", "TitleText"), "Cikkek");
    // Opening the articles also makes the article list form, which stays hidden until it is asked
    // for.
    EXPECT_NE(existing("Tarulistafm"), nullptr);
    EXPECT_FALSE(existing("Tarulistafm")->isVisible());
}

TEST_F(MainFormMenuTest, OnlineInvoicesOpenOnlyWhenReportingIsOn) {
    // The setting is looked at on each click, so turning it on later needs no rebuilding of the
    // menu.
    td.NavOnlineOn = false;
    item("NAVonlinebekldttszmlk1")->trigger();
    EXPECT_EQ(existing("Tnavonlinefm"), nullptr);
    td.NavOnlineOn = true;
    item("NAVonlinebekldttszmlk1")->trigger();
    ASSERT_NE(existing("Tnavonlinefm"), nullptr);
    EXPECT_TRUE(existing("Tnavonlinefm")->isVisible());
}

TEST_F(MainFormMenuTest, TheUploadFormGetsTheStoredSettingsInPlainText) {
    db::Statement store(td.db1,
                        "UPDATE CEG SET FTPUHOST = :h, FTPUUSERID = :u, FTPUPWDID = :p, "
                        "FTPUFOLDER = :f");
    // The values are stored scrambled and passed as parameters, so an apostrophe such as the one
    // in mentes'o needs no doubling.
    store.setParam("h", ScrambleText("ftp.pelda.hu"));
    store.setParam("u", ScrambleText("mentes'o"));
    store.setParam("p", ScrambleText("Titok 42!"));
    store.setParam("f", ScrambleText("/mentes/2024"));
    store.execute();
    // q_ceg still holds the row read earlier; without reopening it the form would get the old
    // settings.
    Td::ReopenQuery(td.q_ceg);
    item("gdbupload")->trigger();
    EXPECT_EQ(mode("Tftpkuldfm", "UploadHost"), "ftp.pelda.hu");
    EXPECT_EQ(mode("Tftpkuldfm", "UploadUser"), "mentes'o");
    EXPECT_EQ(mode("Tftpkuldfm", "UploadPassword"), "Titok 42!");
    EXPECT_EQ(mode("Tftpkuldfm", "UploadFolder"), "/mentes/2024");
}

TEST_F(MainFormMenuTest, RightsRowsKeyedByItemNamesHideItemsAndTheirQuickButtons) {
    // An installation without the telephone table hides the item of its feature.
    td.db1.executeImmediate("drop table TELEFON");
    // This row and the next ask for the same right B but have SZINT texts of three and two
    // characters. The first item ends up hidden; the second, once its feature exists, is shown
    // greyed out.
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) "
        "values ('zeribmainfm', 'kiskerszamla', 'Kisker számla', 'B', '015', 2)");
    exec(
        "insert into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT, SZINT, SORREND) "
        "values ('zeribmainfm', 'telefonia', 'Telefónia', 'B', '06', 2)");
    ApplyAllMenuRights(td, mainForm);
    EXPECT_FALSE(item("kiskerszamla")->isVisible());
    // The quick button is disabled, not hidden, when its menu item is taken away.
    EXPECT_FALSE(button("b_ujkiskerszamla")->isEnabled());
    EXPECT_TRUE(item("nagykerszamla")->isVisible());
    // nagykerszamla has no row in MENUK yet; it stays usable, and so does its button.
    EXPECT_TRUE(button("b_ujnagykerszamla")->isEnabled());
    // Items of missing features are hidden whatever their right.
    EXPECT_FALSE(item("tervezes")->isVisible());
    EXPECT_FALSE(item("telefonia")->isVisible());
    // The telephone table present: shown, but greyed out by its right.
    td.db1.executeImmediate("create table TELEFON (KOD varchar(10))");
    // The second pass must look for the table again, since it was created after the first.
    ApplyAllMenuRights(td, mainForm);
    EXPECT_TRUE(item("telefonia")->isVisible());
    EXPECT_FALSE(item("telefonia")->isEnabled());
    // An item met for the first time was recorded with its level and position path: the
    // form's Tag, the heading's position, the item's position under it.
    QAction* heading = item("Forgalom1");
    const std::vector<QAction*> entries = ui::items(heading);
    const auto at = std::find(entries.begin(), entries.end(), item("nagykerszamla"));
    // Stops here if the item is not under this heading, as the position computed below would then
    // mean nothing.
    ASSERT_NE(at, entries.end());
    const std::vector<QAction*> bar = ui::items(mm());
    const auto headingAt = std::find(bar.begin(), bar.end(), heading);
    // The path is worked out from the live menu and not written as a fixed text. With Forgalom1 at
    // position 1 and nagykerszamla at 20, separators counted and both from zero, it is 0120, and
    // the row reads 0120|2.
    EXPECT_EQ(column("select SZINT || '|' || SORREND from MENUK where FORM = 'zeribmainfm' and "
                     "MENUITEM = 'nagykerszamla'"),
              std::vector<std::string>{"0" + std::to_string(headingAt - bar.begin()) +
                                       std::to_string(at - entries.begin()) + "|2"});
}

TEST_F(MainFormMenuTest, HidingThePictureAndClickingTheVersionShowsItAgain) {
    // Builds the window without showing it. The test asks isHidden() because isVisible() is false
    // for any child of a window not on screen.
    mainForm.create();
    auto* picture = ui::findControl<QWidget>(&mainForm, "Panel2");
    auto* version = ui::findControl<QWidget>(&mainForm, "l_verzio");
    button("b_keprejt")->click();
    EXPECT_TRUE(picture->isHidden());
    EXPECT_EQ(version->toolTip(), QStringLiteral("Kép mutatás"));
    // The label is no button to click, so its handler is called directly.
    mainForm.l_verzioClick();
    EXPECT_FALSE(picture->isHidden());
}

TEST_F(MainFormMenuTest, TheRightsEditorOpensFromTheMenuForAdministratorsOnly) {
    item("Menpontokjogosultsgai1")->trigger();
    // The form is made even for a user without the right; the refusal leaves it hidden and shows a
    // message.
    EXPECT_FALSE(existing("Tmenujogfm")->isVisible());
    EXPECT_EQ(messages.size(), 1u);
    td.UserRights = "W";
    item("Menpontokjogosultsgai1")->trigger();
    EXPECT_TRUE(dynamic_cast<Tmenujogfm*>(existing("Tmenujogfm"))->isVisible());
    EXPECT_EQ(existing("Tmenujogfm")->caption(), "Menüpontok jogosultságai");
}

TEST_F(MainFormMenuTest, TableEditorsOfTheMenuFollowTheTableRights) {
    exec("update TABLAK set NEZHETI_JOG = 'E', IRHATJA_JOG = 'Q' where TABLANEV = 'ARU'");
    // The editor is modal: look at it once it shows, then close it.
    const auto openAndClose = [this](const char* name) {
        // Triggering the item blocks until the modal editor closes, so the closing has to be
        // queued beforehand; it runs inside the editor's own event loop.
        QTimer::singleShot(0, [] {
            // When no editor opens, the timer stays queued and fires in a later loop, where the
            // active modal widget may be null; the check covers that.
            if (auto* editor = qobject_cast<ui::Form*>(QApplication::activeModalWidget()))
                editor->close();
        });
        item(name)->trigger();
    };
    openAndClose("Pnzgyirutrzskarbantartsa1");
    EXPECT_EQ(mode("Ttorzsfm", "BrowseTable"), "ARU");
    EXPECT_EQ(mode("Ttorzsfm", "AllowEdit"), "off");  // may view, may not edit
    // Without the right to edit, the caption speaks of choosing from a dictionary; the editable
    // table further down gets the caption for maintenance.
    EXPECT_EQ(existing("Ttorzsfm")->caption(), "Választás szótárból * Szótár neve : Cikktörzs");

    exec("update TABLAK set NEZHETI_JOG = 'Q' where TABLANEV = 'ARU'");
    exec(
        "insert into TABLAK (TABLANEV, MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG) "
        "values ('GYARISZAM', 'Gyári számok', 'E', 'E')");
    openAndClose("Pnzgyirutrzskarbantartsa1");
    EXPECT_EQ(messages.size(), 1u);  // no right to view: nothing opens
    // The form of the first opening is still there, so its fields stay readable after the refusal.
    EXPECT_EQ(mode("Ttorzsfm", "BrowseTable"), "ARU");
    openAndClose("gyariszamok");
    EXPECT_EQ(mode("Ttorzsfm", "BrowseTable"), "GYARISZAM");
    EXPECT_EQ(mode("Ttorzsfm", "AllowEdit"), "on");
    EXPECT_EQ(existing("Ttorzsfm")->caption(), "Törzs karbantartás * Tábla neve : Gyári számok");
}

TEST_F(MainFormMenuTest, FeatureItemsStayHiddenAfterALaterLogin) {
    td.HasSerialNumbers = false;
    ApplyAllMenuRights(td, mainForm);
    EXPECT_FALSE(item("gyariszamok")->isVisible());
    // A second pass starts from an item already hidden; it must not make it visible again while
    // the feature is off.
    ApplyAllMenuRights(td, mainForm);  // as a later login does
    EXPECT_FALSE(item("gyariszamok")->isVisible());
    td.HasSerialNumbers = true;
    // Hiding is not final: with the feature back, the same pass shows the item again.
    ApplyAllMenuRights(td, mainForm);
    EXPECT_TRUE(item("gyariszamok")->isVisible());
}

TEST_F(MainFormMenuTest, StocktakingItemsPrepareTheirForms) {
    // Takes the column away, so that the preparing item has to add it again.
    td.db1.executeImmediate("alter table LELVEZ drop SZAMOLAS");
    item("Leltrelksztsresbizonylatoknyomtsa1")->trigger();
    // Firebird's system table RDB$RELATION_FIELDS lists the columns; a count of 1 means SZAMOLAS
    // is back.
    EXPECT_EQ(column("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'LELVEZ' "
                     "and RDB$FIELD_NAME = 'SZAMOLAS'"),
              std::vector<std::string>{"1"});

    // The result list shows non-modally; the posting closes it first and shows it modally.
    item("Leltreredmnylista1")->trigger();
    ui::Form* result = existing("TLelkiertfm");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(mode("TLelkiertfm", "PostMode"), "off");
    // Starts as false, so the test also fails if the timer never gets to run.
    bool shownModal = false;
    // Must be queued before the item is triggered, because the modal form holds up that call until
    // it is closed. The pointer in result is still good, as the same form is used again.
    QTimer::singleShot(0, [result, &shownModal] {
        shownModal = result->isShownModal();
        result->close();
    });
    item("Leltreredmnytvezetseakszletbe1")->trigger();
    EXPECT_TRUE(shownModal);
    // The form was opened with the field off before, so the posting item has to write it anew.
    EXPECT_EQ(mode("TLelkiertfm", "PostMode"), "on");
}
